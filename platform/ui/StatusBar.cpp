/*
 * Keeps a row of text panels, or one simple panel, and paints them with a size grip in the corner.
 * A changed panel reports to its collection, whose Update repaints the whole bar. PanelRect and
 * SizeGripRect compute the layout afresh from the current size, and both painting and mouse
 * handling use them, so what is drawn and what is hit agree. No rectangle is stored, so none can
 * go stale.
 */
#include "platform/ui/StatusBar.h"

#include <algorithm>

#include "platform/gfx/FrameControls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/SystemMetrics.h"

namespace plat {

PLAT_CLASS_INFO(TStatusPanel, TCollectionItem)
PLAT_CLASS_INFO(TStatusPanels, TOwnedCollection)
PLAT_CLASS_INFO_CREATABLE(TStatusBar, TCustomControl)

namespace {
const char* const kBevelNames[] = {"pbNone", "pbLowered", "pbRaised"};
// The names are looked up by enum value, so their order must match the enum's; this checks just
// the count.
static_assert(std::size(kBevelNames) == pbRaised + 1);
const char* const kPanelStyleNames[] = {"psText", "psOwnerDraw"};
static_assert(std::size(kPanelStyleNames) == psOwnerDraw + 1);
// Room above the panels and between two of them.
constexpr int kTopGap = 2;
constexpr int kPanelGap = 2;
// Sizing code of the bottom-right corner for a window's size command.
constexpr WPARAM kSizeBottomRight = 8;
// Registers the bar during static initialisation, before main runs, so the registry must already
// be usable then.
struct TStatusBarRegistrar {
    TStatusBarRegistrar() { RegisterClass(TStatusBar::StaticClass()); }
} statusBarRegistrar;
} // namespace

PLAT_PROPERTIES(TStatusPanel) {
    props.Enum("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment, kAlignmentNames,
               taLeftJustify);
    props.Enum("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel, kBevelNames, pbLowered);
    props.Enum("Style", &TStatusPanel::Style, &TStatusPanel::SetStyle, kPanelStyleNames, psText);
    props.String("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
    props.Integer("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
}

PLAT_PROPERTIES(TStatusBar) {
    // Inherited property whose default differs for this class; it matches the constructor.
    props.Default("Align", static_cast<int>(alBottom));
    props.Collection("Panels", &TStatusBar::Panels);
    props.Boolean("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel, false);
    props.String("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
    props.Boolean("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip, true);
    props.Event("OnDrawPanel", &TStatusBar::OnDrawPanel);
}

// ---- TStatusPanel ----

TStatusPanel::TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

void TStatusPanel::SetText(const std::string& Value) {
    if (FText != Value) {
        FText = Value;
        Changed(false);
    }
}

void TStatusPanel::SetWidth(int Value) {
    // Negative widths become 0, which keeps the sum of widths in PanelRect from running backwards.
    Value = std::max(0, Value);
    if (FWidth != Value) {
        FWidth = Value;
        // Passes true because a new width moves the panels after this one; the setters for text
        // and look pass false, as they affect this panel alone.
        Changed(true);
    }
}

void TStatusPanel::SetAlignment(TAlignment Value) {
    if (FAlignment != Value) {
        FAlignment = Value;
        Changed(false);
    }
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
    if (FBevel != Value) {
        FBevel = Value;
        Changed(false);
    }
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
    if (FStyle != Value) {
        FStyle = Value;
        Changed(false);
    }
}

std::string TStatusPanel::DisplayName() const {
    return FText.empty() ? TCollectionItem::DisplayName() : FText;
}

// Copies the fields directly so that one Changed call covers them all, instead of one for each
// setter. A source of another class goes to the base class.
void TStatusPanel::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TStatusPanel*>(Source);
    if (!src) {
        TCollectionItem::Assign(Source);
        return;
    }
    FText = src->FText;
    FWidth = src->FWidth;
    FAlignment = src->FAlignment;
    FBevel = src->FBevel;
    FStyle = src->FStyle;
    Changed(false);
}

// ---- TStatusPanels ----

TStatusPanels::TStatusPanels(TStatusBar* StatusBar)
    : TOwnedCollection(StatusBar, TCollectionItemClass::Of<TStatusPanel>()), FStatusBar(StatusBar) {}

// The item is ignored: whether one panel or all of them changed, the whole bar is repainted.
void TStatusPanels::Update(TCollectionItem*) {
    if (FStatusBar)
        FStatusBar->Invalidate();
}

// ---- TStatusBar ----

TStatusBar::TStatusBar(TComponent* AOwner)
    : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)) {
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
    FColor = clBtnFace;
    FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csOpaque;
}

TStatusBar::~TStatusBar() {
    // The collection points back to the bar and may call Invalidate on it, so the panels are freed
    // while the bar is still whole.
    FPanels.reset();
}

void TStatusBar::SetSimplePanel(bool Value) {
    if (FSimplePanel != Value) {
        FSimplePanel = Value;
        Invalidate();
    }
}

void TStatusBar::SetSimpleText(const std::string& Value) {
    if (FSimpleText != Value) {
        FSimpleText = Value;
        // Text set while the panels show is kept, and appears when SimplePanel is turned on.
        if (FSimplePanel)
            Invalidate();
    }
}

void TStatusBar::SetSizeGrip(bool Value) {
    if (FSizeGrip != Value) {
        FSizeGrip = Value;
        Invalidate();
    }
}

// The grip shows only when the form can be sized by its border and is not maximized. The form is
// asked each time, so a change of its state needs no notice here. The const_cast is there because
// GetParentForm takes a non-const control.
bool TStatusBar::SizeGripShown() const {
    if (!FSizeGrip)
        return false;
    TCustomForm* form = GetParentForm(const_cast<TStatusBar*>(this));
    if (!form)
        return false;
    TFormBorderStyle style = form->BorderStyle();
    return (style == bsSizeable || style == bsSizeToolWin) && form->WindowState() != wsMaximized;
}

// A square in the bottom-right corner, limited by the bar's height. With a client area of 200 by
// 19 and a scroll bar 17 wide it is (183, 2, 200, 19); an empty rectangle means no grip.
TRect TStatusBar::SizeGripRect() const {
    if (!SizeGripShown())
        return TRect();
    int h = ClientHeight();
    int w = std::min(h, GetSystemMetrics(SM_CXVSCROLL));
    return TRect(ClientWidth() - w, h - std::min(h, w), ClientWidth(), h);
}

// An index out of range gives an empty rectangle, as does any index but 0 in simple mode.
TRect TStatusBar::PanelRect(int Index) const {
    int right = ClientWidth();
    TRect grip = SizeGripRect();
    if (!grip.IsEmpty())
        right = grip.Left;
    if (FSimplePanel)
        return Index == 0 ? TRect(0, kTopGap, right, ClientHeight()) : TRect();
    if (Index < 0 || Index >= FPanels->Count())
        return TRect();
    int x = 0;
    for (int i = 0; i < Index; ++i)
        x += FPanels->Items(i)->Width();
    bool last = Index == FPanels->Count() - 1;
    // The gap comes out of the panel's own width, and the last panel ignores its width and fills
    // the rest. With widths 50, 60 and 40 in a bar of 200 without a grip, the panels span 0 to 48,
    // 50 to 108 and 110 to 200. With a grip starting at 183, the last one ends there.
    int r = last ? std::max(right, x) : x + FPanels->Items(Index)->Width() - kPanelGap;
    // A width below the gap would put the right edge left of x; it is raised to x, which gives an
    // empty panel that Paint skips.
    return TRect(x, kTopGap, std::max(x, r), ClientHeight());
}

// Returns -1 for a point in the strip above the panels or in a gap: with a first panel of width
// 50, x = 49 hits nothing. In simple mode 0 stands for the simple panel.
int TStatusBar::PanelAt(TPoint P) const {
    int count = FSimplePanel ? 1 : FPanels->Count();
    for (int i = 0; i < count; ++i)
        if (PanelRect(i).Contains(P))
            return i;
    return -1;
}

void TStatusBar::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_SIZE) {
        // The base class handles the new size first. The full repaint is needed because the last
        // panel and the grip follow the right edge.
        TCustomControl::Dispatch(Message);
        Invalidate();
        return;
    }
    TCustomControl::Dispatch(Message);
}

void TStatusBar::MouseMove(TShiftState Shift, int X, int Y) {
    TCursor want = SizeGripRect().Contains(TPoint(X, Y)) ? crSizeNWSE : crDefault;
    // Switches only between the default and the sizing cursor, so another cursor chosen for the
    // bar is kept.
    if (Cursor() != want && (Cursor() == crDefault || Cursor() == crSizeNWSE))
        SetCursor(want);
    TCustomControl::MouseMove(Shift, X, Y);
}

void TStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !SizeGripRect().Contains(TPoint(X, Y)))
        return;
    // The grip sizes the form as its own corner would.
    TCustomForm* form = GetParentForm(this);
    // Without a window handle there is nothing to send the command to.
    if (!form || !form->HandleAllocated())
        return;
    // The press gave the bar the mouse capture. It is released first because the form's sizing
    // needs the mouse for itself.
    SetMouseCapture(false);
    // The low digits of a size command name the edge or corner, so the code is added to SC_SIZE.
    // The position goes along in screen coordinates.
    SendMessage(form->Handle(), WM_SYSCOMMAND, SC_SIZE + kSizeBottomRight,
                PointToLParam(ClientToScreen(TPoint(X, Y))));
}

void TStatusBar::Paint() {
    TCanvas& c = *Canvas();
    // The style includes csOpaque, so the bar has to cover its whole area itself, gaps included.
    PaintBackground(c, ClientRect());
    if (FSimplePanel) {
        PaintPanel(c, PanelRect(0), FSimpleText, taLeftJustify, pbLowered);
    } else {
        for (int i = 0; i < FPanels->Count(); ++i) {
            TStatusPanel* p = FPanels->Items(i);
            TRect r = PanelRect(i);
            if (r.IsEmpty())
                continue;
            if (p->Style() == psOwnerDraw) {
                // The empty text makes PaintPanel draw just the bevel. The handler then gets the
                // full rectangle, bevel included, and can paint over it.
                PaintPanel(c, r, std::string(), p->Alignment(), p->Bevel());
                DrawPanel(p, r);
            } else {
                PaintPanel(c, r, p->Text(), p->Alignment(), p->Bevel());
            }
        }
    }
    // Painted last so that it lies on top of any panel that reaches under it.
    TRect grip = SizeGripRect();
    if (!grip.IsEmpty())
        PaintSizeGrip(c, grip);
}

void TStatusBar::PaintBackground(TCanvas& Canvas, const TRect& Rect) {
    Canvas.Brush()->SetStyle(bsSolid);
    Canvas.Brush()->SetColor(Color());
    Canvas.FillRect(Rect);
}

void TStatusBar::PaintPanel(TCanvas& Canvas, const TRect& Rect, const std::string& Text, TAlignment Alignment,
                            TStatusPanelBevel Bevel) {
    TRect inner = Rect;
    if (Bevel == pbLowered)
        DrawEdge(*Canvas.Handle(), inner, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    else if (Bevel == pbRaised)
        DrawEdge(*Canvas.Handle(), inner, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    if (Text.empty())
        return;
    // A lowered panel from 0 to 48 has an inside of 1 to 47 after the bevel, so its text runs from
    // 3 to 45.
    TRect text(inner.Left + 2, inner.Top, inner.Right - 2, inner.Bottom);
    uint32_t align = Alignment == taCenter ? DT_CENTER : Alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    Canvas.Font()->Assign(Font());
    // A clear brush keeps the text from filling its background; the solid style is put back for
    // later drawing on the same canvas.
    Canvas.Brush()->SetStyle(bsClear);
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
    Canvas.TextRect(text, Text, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    Canvas.Brush()->SetStyle(bsSolid);
}

void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect) {
    if (!OnDrawPanel)
        return;
    TCanvas& c = *Canvas();
    // Font and brush are reset for each owner-drawn panel, so settings left by the handler for one
    // panel do not carry over to the next.
    c.Font()->Assign(Font());
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(Color());
    OnDrawPanel(this, Panel, Rect);
}

void TStatusBar::PaintSizeGrip(TCanvas& Canvas, const TRect& Rect) {
    // DrawFrameControl takes a rectangle it may change, so it gets a copy.
    TRect r = Rect;
    DrawFrameControl(*Canvas.Handle(), r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

} // namespace plat
