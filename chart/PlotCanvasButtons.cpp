#include "chart/PlotCanvasButtons.h"

#include "platform/rtl/ClassRegistry.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/SystemMetrics.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TPlotButton, TButton)
PLAT_CLASS_INFO_CREATABLE(TButtonColor, TPlotButton)
PLAT_CLASS_INFO_CREATABLE(TComboFlat, TComboBox)

PLAT_PROPERTIES(TPlotButton) {
    props.Integer("Width", &TPlotButton::Width, &TPlotButton::SetWidth, 75);
    props.Integer("Height", &TPlotButton::Height, &TPlotButton::SetHeight, 25);
}

PLAT_PROPERTIES(TButtonColor) {}

PLAT_PROPERTIES(TComboFlat) {
    props.Integer("DropDownWidth", &TComboFlat::DropDownWidth, &TComboFlat::SetDropDownWidth)
        .Stored(&TComboFlat::IsDropDownWidthStored);
    props.Default("Height", 21);
    props.Default("ItemHeight", 13);
    props.Default("Style", csDropDownList);
}

namespace {
struct TPlotCanvasButtonsRegistrar {
    TPlotCanvasButtonsRegistrar() {
        RegisterClasses(
            {&TPlotButton::StaticClass(), &TButtonColor::StaticClass(), &TComboFlat::StaticClass()});
    }
} plotCanvasButtonsRegistrar;
} // namespace

// ---- TPlotButton -----------------------------------------------------------------------------------------

TPlotButton::TPlotButton(TComponent* AOwner) : TButton(AOwner) {
    SetBounds(Left(), Top(), 75, 25);
    // The sample of a freed object disappears with it.
    FInstance.OnFreed = [this] { Invalidate(); };
}

void TPlotButton::AttachTo(TPersistent* Instance, const std::string& PropertyName) {
    FInstance = Instance;
    if (!Instance)
        return;
    FProperty = PropertyName.empty() ? nullptr : GetPropInfo(Instance, PropertyName);
    Invalidate();
}

TRect TPlotButton::SymbolRect() const {
    const int w = Width();
    const int h = Height();
    return TRect(w - 19, h - (h / 4) * 3, w - 6, h - h / 4);
}

void TPlotButton::DrawSymbol(TPlotCanvas&) {}

void TPlotButton::Paint() {
    TButton::Paint();
    TPlotCanvas3D canvas;
    canvas.SetTargetCanvas(Canvas());
    // The sample starts from a plain black pen and a solid brush, whatever the face painting left.
    canvas.Pen()->SetColor(clBlack);
    canvas.Pen()->SetWidth(1);
    canvas.Pen()->SetStyle(psSolid);
    canvas.Brush()->SetStyle(bsSolid);
    DrawSymbol(canvas);
}

// ---- TButtonColor ----------------------------------------------------------------------------------------

TButtonColor::TButtonColor(TComponent* AOwner) : TPlotButton(AOwner) {}

TColor TButtonColor::SymbolColor() const {
    if (OnQueryColor)
        return OnQueryColor();
    if (const TPropInfo* prop = Property())
        return ColorToRGB(static_cast<TColor>(GetOrdProp(Instance(), prop)));
    return FColor;
}

void TButtonColor::SetSymbolColor(TColor Value) {
    if (const TPropInfo* prop = Property())
        SetOrdProp(Instance(), prop, Value);
    else
        FColor = Value;
    Invalidate();
}

void TButtonColor::Click() {
    TColor color = SymbolColor();
    // While the dialog shows, the object whose colour this is may be freed, and the button with the
    // page it is on; the dialog is owned by no component, so nothing frees it inside its own loop. The
    // button may also be given another object meanwhile: the colour was chosen for the one it showed.
    const TPersistentRef<TButtonColor> self(this);
    const TPersistentRef<TPersistent> instance(Instance());
    const TPropInfo* property = Property();
    if (!ModalRun([&] { return RunColorDialog(nullptr, color); }, self, instance) ||
        Instance() != instance.Get() || Property() != property)
        return;
    SetSymbolColor(color);
    Repaint();
    TPlotButton::Click();
}

void TButtonColor::DrawSymbol(TPlotCanvas& Canvas) {
    const TColor color = SymbolColor();
    if (color == clNone)
        return;
    Canvas.Brush()->SetColor(color);
    if (!Enabled())
        Canvas.Pen()->SetStyle(psClear);
    Canvas.DrawRectangle(SymbolRect());
}

// ---- TComboFlat ------------------------------------------------------------------------------------------

TComboFlat::TComboFlat(TComponent* AOwner) : TComboBox(AOwner) {
    SetStyle(csDropDownList);
    SetItemHeight(13);
    SetBounds(Left(), Top(), Width(), 21);
}

void TComboFlat::SetDropDownWidth(int Value) {
    TComboBox::SetDropDownWidth(Value);
}

void TComboFlat::Paint() {
    TComboBox::Paint();
    if (FMouseInside || Focused())
        return;
    TCanvas& c = *Canvas();
    c.Brush()->SetStyle(bsClear);
    c.Pen()->SetStyle(psSolid);
    c.Pen()->SetWidth(1);
    c.Pen()->SetColor(clBtnFace);
    TRect r = ClientRect();
    c.Rectangle(r);
    InflateRect(r, -1, -1);
    c.Rectangle(r);
    // The drop-down button loses its raised edge.
    TRect button(r.Right - GetSystemMetrics(SM_CXSIZE) - 2, r.Top + 1, r.Right, r.Bottom - 1);
    c.Pen()->SetColor(clWindow);
    c.Rectangle(button);
    c.MoveTo(button.Right - 2, button.Top);
    c.LineTo(button.Right - 2, button.Bottom);
}

void TComboFlat::Dispatch(TMessage& Message) {
    TComboBox::Dispatch(Message);
    switch (Message.Msg) {
    case CM_MOUSEENTER:
        FMouseInside = true;
        Invalidate();
        break;
    case CM_MOUSELEAVE:
    case CM_FOCUSCHANGED:
        FMouseInside = false;
        Invalidate();
        break;
    }
}

} // namespace chart
