/*
 * Gives a chart its window: change tracking, buffered painting, export to pictures, printing, and
 * the passing on of mouse events. A change goes through Invalidate, which counts it, to
 * AskForPaint, which marks the buffered picture stale; Paint then shows a ready picture or has
 * DrawToCanvas make one. DrawOnce sets the panel rectangle, derives the chart rectangle from it
 * and calls DrawChart, in that order, since each step reads the result of the one before. Exports
 * and prints use the same path with the buffer switched off, and afterwards point the drawing
 * surface back at the window. The change count ties these parts together: it tells whether a
 * picture, or the layer kept beneath the tools, still matches the chart.
 */
#include "chart/PlotProcsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/gfx/DeviceCaps.h"
#include "platform/gfx/Printer.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/SystemMetrics.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO(TPlotEvent, TObject)
PLAT_CLASS_INFO(TPlotMouseEvent, TPlotEvent)
PLAT_CLASS_INFO(TPlotView3DEvent, TPlotEvent)
PLAT_CLASS_INFO(TZoomPanning, TPersistent)
PLAT_CLASS_INFO(TCustomPanelNoCaption, TCustomPanel)
PLAT_CLASS_INFO(TCustomPlotPanel, TCustomPanelNoCaption)

bool PlotClipWhenPrinting = true;
// Read by ClippingAllowed for metafile drawing that is not part of a print.
bool PlotClipWhenMetafiling = true;
// While set, WM_ERASEBKGND reaches the base class. It is shared by all panels, and constructing
// one outside the designer clears it.
bool PlotEraseBackground = false;
// While clear, a print leaves out the bevels and the frame of the border width; the border pen is
// drawn either way.
bool PlotPaintBackWhenPrinting = false;

namespace {

// The border pen of a panel: hidden, with flat ends also as its stored default.
class TPanelBorderPen : public TChartHiddenPen {
public:
    explicit TPanelBorderPen(TNotifyEvent ChangeHandler) : TChartHiddenPen(std::move(ChangeHandler)) {
        FEndStyle = esFlat;
        FDefaultEndStyle = esFlat;
    }
};

} // namespace

// a * b / c with the product in 64 bits and halves rounded away from zero: 5 * 1 / 2 gives 3 and
// -5 * 1 / 2 gives -3. A zero divisor gives 0. The quotient must fit an int.
int MulDiv(int a, int b, int c) {
    if (c == 0)
        return 0;
    const long long n = static_cast<long long>(a) * b;
    long long q = n / c;
    const long long r = n % c;
    if (2 * std::llabs(r) >= std::llabs(c))
        q += ((n < 0) != (c < 0)) ? -1 : 1;
    return static_cast<int>(q);
}

// --- Listeners --------------------------------------------------------------------------------------

int TPlotEventListeners::AttachListener(IChartEventListener* Listener) {
    // A listener already in the list keeps its place and is not added twice, so one detach is
    // enough to remove it.
    const int index = IndexOf(Listener);
    if (index >= 0)
        return index;
    FItems.push_back(Listener);
    return Count() - 1;
}

// Returns the index the listener had, or -1. Those behind it move down by one, which
// BroadcastEvent allows for when this happens during a broadcast.
int TPlotEventListeners::DetachListener(IChartEventListener* Listener) {
    const int index = IndexOf(Listener);
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
    return index;
}

int TPlotEventListeners::IndexOf(IChartEventListener* Listener) const {
    auto it = std::find(FItems.begin(), FItems.end(), Listener);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// --- Drag state -------------------------------------------------------------------------------------

void TZoomPanning::Activate(int X, int Y) {
    // Both corners start at the same point, so a drag begins as an empty rectangle.
    X0 = X1 = X;
    Y0 = Y1 = Y;
    FActive = true;
}

// Puts the corners in order for a drag that went left or up. Afterwards X0 and Y0 need no longer
// be the point where the drag began.
void TZoomPanning::Check() {
    if (X0 > X1)
        std::swap(X0, X1);
    if (Y0 > Y1)
        std::swap(Y0, Y1);
}

// --- Panels -----------------------------------------------------------------------------------------

TCustomPanelNoCaption::TCustomPanelNoCaption(TComponent* AOwner) : TCustomPanel(AOwner) {
    FControlStyle &= ~csSetCaption;
}

TCustomPlotPanel::TCustomPlotPanel(TComponent* AOwner) : TCustomPanelNoCaption(AOwner) {
    SetBounds(Left(), Top(), 400, 250);
    // The callbacks given to these parts capture this panel. The panel owns the parts, so they
    // must not be handed to anything that outlives it.
    FView3DOptions = std::make_unique<TView3DOptions>([this] { Invalidate(); });
    FDrawCanvas = std::make_unique<TPlotCanvas3D>();
    // The surface draws to the window from the start; exports borrow it and set this target again
    // when done.
    FDrawCanvas->SetTargetCanvas(TCustomControl::Canvas());
    FPanning = std::make_unique<TZoomPanning>();
    FSavedCursor = Cursor();
    FShadow = std::make_unique<TPlotShadow>([this](TObject* s) { SubObjectChanged(s); });
    FBorder = std::make_unique<TPanelBorderPen>([this](TObject* s) { SubObjectChanged(s); });
    if (PlotEraseBackground && !(ComponentState() & csDesigning))
        PlotEraseBackground = false;
    // Set last, when the parts that a paint uses exist; AskForPaint drops requests while it is
    // false.
    FRepaintEnabled = true;
}

TCustomPlotPanel::~TCustomPlotPanel() {
    // Turned off first, so that a part reporting a change while the panel is torn down asks for no
    // paint.
    FRepaintEnabled = false;
    FListeners.Clear();
}

void TCustomPlotPanel::SetBorderRound(int Value) {
    if (FBorderRound == Value)
        return;
    FBorderRound = Value;
    Invalidate();
    // While a form loads, the size may still change, so the window's shape waits for Loaded.
    if (!(ComponentState() & csLoading))
        ApplyRoundRegion();
}

// Indexes 0 to 3 are left, top, right and bottom, the order ComputeChartRect reads; any other
// index is ignored.
void TCustomPlotPanel::SetMargin(int Index, int Value) {
    if (Index >= 0 && Index < 4)
        SetIntegerField(FMargins[Index], Value);
}

// The margins keep their numbers when the unit changes: 3 percent becomes 3 pixels.
void TCustomPlotPanel::SetMarginUnits(TPlotUnits Value) {
    if (FMarginUnits == Value)
        return;
    FMarginUnits = Value;
    Invalidate();
}

bool TCustomPlotPanel::Monochrome() const {
    return FDrawCanvas->GetMonochrome();
}

void TCustomPlotPanel::SetMonochrome(bool Value) {
    if (Value == Monochrome())
        return;
    FDrawCanvas->SetMonochrome(Value);
    Invalidate();
}

bool TCustomPlotPanel::GetOffscreenBuffering() const {
    return FDrawCanvas->GetBuffered();
}

void TCustomPlotPanel::SetOffscreenBuffering(bool Value) {
    if (Value == GetOffscreenBuffering())
        return;
    FDrawCanvas->SetBuffered(Value);
    Invalidate();
}

// Listeners get the event even when the value stays the same; only the repaint depends on a
// change.
void TCustomPlotPanel::SetView3D(bool Value) {
    SetBooleanField(FView3D, Value);
    TPlotView3DEvent event;
    BroadcastEvent(event);
}

// --- Drawing ----------------------------------------------------------------------------------------

TColor TCustomPlotPanel::GetBackColor() {
    return Color();
}

// DrawOnce calls this with the rectangles already computed and paint requests held back. A plain
// panel adds nothing to the picture.
void TCustomPlotPanel::DrawChart(const TRect&) {}

// False keeps the off-screen buffer in use. DrawOnce may draw straight to the window only when the
// answer is True.
bool TCustomPlotPanel::PaintsWholeBack() {
    return false;
}

void TCustomPlotPanel::Redraw() {
    Invalidate();
}

// A panel without a parent takes its stored size instead of asking for a client area, so it can
// still be rendered to a picture.
TRect TCustomPlotPanel::GetChartRect() {
    if (Parent() != nullptr)
        return ClientRect();
    return TRect(0, 0, Width(), Height());
}

// The count goes up even when the paint request is then dropped or held, so DrawOnce and
// RestoreSeriesLayer still notice the change.
void TCustomPlotPanel::Invalidate() {
    ++FChanges;
    AskForPaint();
}

// Leaves FChanges alone, so the layer saved beneath the tools stays valid and RestoreSeriesLayer
// can reuse it. The flag makes later draws keep such a layer and go through the buffer.
void TCustomPlotPanel::InvalidateTools() {
    FToolsRepaintAlone = true;
    AskForPaint();
}

// Counts a change and marks the picture stale without asking for a paint; the next paint, whatever
// causes it, draws anew.
void TCustomPlotPanel::DrawnBeneathTools() {
    ++FChanges;
    FDrawCanvas->MarkDirty();
}

void TCustomPlotPanel::SetKeepPictureBeneathTools(bool Value) {
    if (FKeepPictureBeneathTools == Value)
        return;
    FKeepPictureBeneathTools = Value;
    // The layer is dropped on either switch, so a picture from before can't come back later.
    FSeriesLayer.reset();
    Invalidate();
}

void TCustomPlotPanel::AskForPaint() {
    if (!FRepaintEnabled)
        return;
    // During a draw the request is only noted; DrawOnce reports it and DrawToCanvas decides when
    // to act on it.
    if (FHoldsPaint) {
        FPaintHeld = true;
        return;
    }
    // Sizing in the constructor comes before the drawing surface exists, hence the test.
    if (FDrawCanvas)
        FDrawCanvas->MarkDirty();
    // The base method is named outright, as this class's own Invalidate would count a change and
    // call back here without end.
    TCustomPanelNoCaption::Invalidate();
}

// Copies the buffer as it stands into the layer, so it must run after the series are drawn and
// before the tools. When the draw isn't a buffered one to the window, or no tool has asked to
// repaint alone, an existing layer is discarded.
void TCustomPlotPanel::KeepSeriesLayer() {
    TBitmap* picture = FDrawCanvas->Bitmap();
    if (!FKeepPictureBeneathTools || !FToolsRepaintAlone || !FDrawingWindow || !FDrawCanvas->GetBuffered() ||
        FDrawCanvas->BypassBuffer() || picture == nullptr) {
        FSeriesLayer.reset();
        return;
    }
    if (!FSeriesLayer)
        FSeriesLayer = std::make_unique<TBitmap>();
    FSeriesLayer->SetSize(picture->Width(), picture->Height());
    FSeriesLayer->Canvas()->Handle()->BitBlt(0, 0, picture->Width(), picture->Height(),
                                             picture->Canvas()->Handle(), 0, 0, SRCCOPY);
    FSeriesLayerPanelRect = FPanelRect;
    FSeriesLayerChartRect = FChartRect;
    // Stamped with the count from the start of the draw, not the present one. If the draw began at
    // 7 and a handler raised the count to 8, the layer carries 7 and RestoreSeriesLayer refuses
    // it.
    FSeriesLayerChanges = FDrawChanges;
}

// Puts the saved layer back into the buffer so that only the tools need drawing. Any difference in
// change count, panel rectangle or picture size gives False with nothing altered, and the caller
// must then draw the series in full.
bool TCustomPlotPanel::RestoreSeriesLayer() {
    TBitmap* picture = FDrawCanvas->Bitmap();
    if (!FSeriesLayer || FSeriesLayerChanges != FChanges || !FKeepPictureBeneathTools || !FDrawingWindow ||
        !FDrawCanvas->GetBuffered() || FDrawCanvas->BypassBuffer() || picture == nullptr ||
        FPanelRect != FSeriesLayerPanelRect || picture->Width() != FSeriesLayer->Width() ||
        picture->Height() != FSeriesLayer->Height())
        return false;
    picture->Canvas()->Handle()->BitBlt(0, 0, picture->Width(), picture->Height(),
                                        FSeriesLayer->Canvas()->Handle(), 0, 0, SRCCOPY);
    // DrawOnce has just recomputed the chart rectangle from the margins; the tools need the one
    // the saved picture ended with, and the width, height and centre that follow from it.
    FChartRect = FSeriesLayerChartRect;
    UpdateChartDimensions();
    return true;
}

void TCustomPlotPanel::Paint() {
    // The drawing surface is then in use for the printer, and a window draw would take it away in
    // the middle of the job.
    if (FPrinting)
        return;
    // Without the off-screen picture there is nothing to reuse: the window needs the whole draw.
    if (GetOffscreenBuffering() && FDrawCanvas->EndDraw())
        return;
    try {
        DrawToCanvas(TCustomControl::Canvas(), ClientRect());
    } catch (...) {
        // A failing draw must not leave the window unpainted (it would be asked to paint forever): the
        // error goes to the application's handler and the next invalidation tries again.
        if (Application == nullptr)
            throw;
        Application->HandleException(this);
    }
}

void TCustomPlotPanel::DrawToCanvas(TCanvas* Canvas, const TRect& Rect) {
    // Also a draw that code asks for (an export, a print) runs handlers that may free the chart.
    const plat::TComponentAtWork atWork(this);
    // What a handler changes as the chart draws, in this chart or another window, shows at the next round
    // of paints, which comes after the loop's idle time: a handler that changes something at every draw
    // costs a draw a turn of the loop, and one that stops leaves its last change on the screen.
    const TNextRoundPaints nextRound;
    // Only a window draw may be repeated at once; an export or print is drawn a single time, since
    // a second pass would land on top of the first.
    const bool toWindow = Canvas == TCustomControl::Canvas();
    bool held = DrawOnce(Canvas, Rect);
    // A change made while the chart drew (a handler's) may have come after what it changes was drawn,
    // and the draw held its paint back. The window draws once more at once rather than at a paint asked
    // for, which could come after the chart was hidden and shown again and then be a first draw, not
    // this second one. A draw that a change of the last one asked for draws once: a chain of changes
    // goes on at one draw a round.
    if (toWindow && held && !FChangedByItsLastDraw)
        held = DrawOnce(Canvas, Rect);
    // If a handler changes the chart at every draw, the first paint draws twice and sets this
    // flag, and each later paint draws once. A draw that holds back no request clears it again.
    if (toWindow)
        FChangedByItsLastDraw = held;
    // What the last draw changed in turn is in no picture yet: the window asks for the paint it held.
    if (held)
        AskForPaint();
}

bool TCustomPlotPanel::DrawOnce(TCanvas* Canvas, const TRect& Rect) {
    TCanvas* window = TCustomControl::Canvas();
    const bool toWindow = Canvas == window;
    // The buffer also hides what lies under a back that is not painted all over; only a chart that
    // covers its window can do without it, unless it keeps a picture beneath its tools, which is taken
    // from the buffer.
    FDrawCanvas->SetBypassBuffer(toWindow && !FDrawCanvas->IsTrue3D() && PaintsWholeBack() &&
                                 !(FKeepPictureBeneathTools && FToolsRepaintAlone));
    // Both values are put back when the method ends, also by an exception; KeepSeriesLayer and
    // RestoreSeriesLayer read them during DrawChart.
    TemporaryChange drawingWindow(FDrawingWindow, toWindow);
    TemporaryChange drawChanges(FDrawChanges, FChanges);
    FPanelRect = FDrawCanvas->InitWindow(Canvas, FView3DOptions.get(), Color(), FView3D, Rect);
    // A failed draw leaves the surface pointing at the window, unclipped, and the picture marked for a
    // redraw.
    ScopeGuard recover([this, window] {
        // The guard may run while another exception is unwinding, where a second one leaving it
        // would end the program.
        try {
            FDrawCanvas->UnClip();
        } catch (...) {
            // The draw's own failure is the one to report; the target is reset regardless.
        }
        FDrawCanvas->SetTargetCanvas(window);
        FDrawCanvas->MarkDirty();
    });
    // Needs the FPanelRect just returned by InitWindow, and must precede DrawChart, which draws
    // within the result.
    ComputeChartRect();
    UpdateChartDimensions();
    bool held = false;
    {
        // A paint asked while the chart draws would come while the draw still runs.
        TemporaryChange holding(FHoldsPaint, true);
        TemporaryChange asked(FPaintHeld, false);
        DrawChart(FPanelRect);
        // Read inside the block, because leaving it restores the earlier value of FPaintHeld.
        held = FPaintHeld;
    }
    // The picture is complete from here on, so the guard must not mark it stale or reset the
    // target.
    recover.Dismiss();
    FDrawCanvas->ShowImage(Canvas, window, Rect);
    // The picture may not hold what changed while it was drawn.
    if (FChanges != FDrawChanges)
        FDrawCanvas->MarkDirty();
    return held;
}

// Takes the margins and everything drawn around the edge off the panel rectangle. A 400 by 250
// panel with margins of 3, 4, 3 and 4 percent and one bevel of width 1 gives 13, 11, 387, 239.
void TCustomPlotPanel::ComputeChartRect() {
    const int w = FPanelRect.Right - FPanelRect.Left;
    const int h = FPanelRect.Bottom - FPanelRect.Top;
    int b = BorderWidth();
    if (BevelInner() != bvNone)
        b += BevelWidth();
    if (BevelOuter() != bvNone)
        b += BevelWidth();
    if (FBorder->Visible())
        b += FBorder->Width();
    // A rectangle set by hand is left as it is.
    if (FCustomChartRect)
        return;
    int m[4];
    // Even indexes are left and right, measured against the width; odd ones are top and bottom,
    // against the height. The division drops fractions of a pixel.
    for (int i = 0; i < 4; ++i) {
        if (FMarginUnits == muPixels)
            m[i] = FMargins[i];
        else
            m[i] = FMargins[i] * ((i % 2 == 0) ? w : h) / 100;
    }
    FChartRect = TRect(FPanelRect.Left + m[0] + b, FPanelRect.Top + m[1] + b, FPanelRect.Right - m[2] - b,
                       FPanelRect.Bottom - m[3] - b);
}

// Margins larger than the panel would make the edges cross; here the rectangle gets at least one
// pixel each way, or the control's full size where two edges coincide. The width, height and
// centre are derived afterwards, for a custom rectangle too, so this must follow every change to
// FChartRect.
void TCustomPlotPanel::UpdateChartDimensions() {
    if (!FCustomChartRect) {
        TRect& r = FChartRect;
        r.Left = std::max(r.Left, FPanelRect.Left);
        r.Top = std::max(r.Top, FPanelRect.Top);
        if (r.Right < r.Left)
            r.Right = r.Left + 1;
        else if (r.Right == r.Left)
            r.Right = r.Left + Width();
        if (r.Bottom < r.Top)
            r.Bottom = r.Top + 1;
        else if (r.Bottom == r.Top)
            r.Bottom = r.Top + Height();
    }
    FChartWidth = FChartRect.Right - FChartRect.Left;
    FChartHeight = FChartRect.Bottom - FChartRect.Top;
    FChartXCenter = (FChartRect.Left + FChartRect.Right) / 2;
    FChartYCenter = (FChartRect.Top + FChartRect.Bottom) / 2;
}

void TCustomPlotPanel::DrawBorderAndBevels(const TRect& Rect) {
    TPlotCanvas3D& c = *FDrawCanvas;
    TRect r = Rect;
    // The frame belongs to the window rather than the 3D scene, so it is drawn without rotation;
    // the guard turns rotation on again even if drawing fails.
    c.DisableRotation();
    ScopeGuard enableRotation([&c] { c.EnableRotation(); });
    // With a clear brush the rectangles below are outlines and don't cover what is already drawn
    // inside them.
    c.Brush()->SetStyle(bsClear);
    if (FBorder->Visible()) {
        c.UseChartPen(FBorder.get());
        int i = 1;
        const bool dots = FBorder->SmallDots();
        if (!dots) {
            // A wide pen paints to both sides of its line, so the line moves inward to keep the
            // whole stroke visible. For a width of 5, each edge moves in by 2, and the InflateRect
            // after drawing takes off 3 more, which leaves r just inside the 5 pixels.
            const int a = FBorder->Width() - 1;
            if (a > 0) {
                const int h = a / 2;
                r.Left += h + (a % 2 != 0 ? 1 : 0);
                r.Top += h + (a % 2 != 0 ? 1 : 0);
                i = h - (h % 2 != 0 ? 1 : 0);
                r.Right -= i;
                r.Bottom -= i;
            }
        }
        if (FBorderRound < 1) {
            c.DrawRectangle(r);
            if (!dots)
                ++i;
        } else {
            // The rounded outline is drawn one pixel short on the right and bottom so that it
            // stays within r.
            --r.Right;
            --r.Bottom;
            c.DrawRoundRect(r, FBorderRound, FBorderRound);
        }
        InflateRect(r, -i, -i);
    }
    if (!FPrinting || PlotPaintBackWhenPrinting) {
        // The border pen above leaves its own style and width on the canvas, and the rounded bevel
        // sets only a colour.
        c.Pen()->SetStyle(psSolid);
        c.Pen()->SetWidth(1);
        c.Pen()->SetMode(pmCopy);
        DrawBevel(BevelOuter(), r, BevelWidth(), FBorderRound);
        // Both colours are the panel's own, which makes this frame a plain gap between the two
        // bevels.
        if (BorderWidth() > 0)
            c.Frame3D(r, Color(), Color(), BorderWidth());
        DrawBevel(BevelInner(), r, BevelWidth(), FBorderRound);
    }
}

// Rect is passed by reference, and the rounded branch shrinks it by Width so that whatever comes
// next is drawn inside. Straight bevels are light at the top left and dark at the bottom right,
// exchanged when lowered and light all round for bvSpace. A rounded bevel has a single colour.
void TCustomPlotPanel::DrawBevel(TBevelCut Kind, TRect& Rect, int Width, int Corner) {
    if (Kind == bvNone)
        return;
    TPlotCanvas3D& c = *FDrawCanvas;
    if (Corner < 1) {
        TColor topLeft = clBtnHighlight, bottomRight = clBtnShadow;
        if (Kind == bvLowered) {
            topLeft = clBtnShadow;
            bottomRight = clBtnHighlight;
        } else if (Kind == bvSpace) {
            bottomRight = clBtnHighlight;
        }
        c.Frame3D(Rect, topLeft, bottomRight, Width);
        return;
    }
    c.Pen()->SetColor(Kind == bvLowered ? clBtnShadow : clBtnHighlight);
    c.DrawRoundRect(Rect, Corner, Corner);
    InflateRect(Rect, -Width, -Width);
}

void TCustomPlotPanel::ApplyRoundRegion() {
    // Without a parent there is no window to shape. The flag stops a nested call, as setting a
    // region can send size messages, and Resize calls this method.
    if (Parent() == nullptr || FApplyingRegion)
        return;
    TemporaryChange applying(FApplyingRegion, true);
    if (FBorderRound > 0) {
        TRegion region = CreateRoundRectRgn(0, 0, Width(), Height(), FBorderRound, FBorderRound);
        SetWindowRgn(Handle(), &region, true);
    } else {
        // A null region gives the window its full rectangle back.
        SetWindowRgn(Handle(), nullptr, true);
    }
}

// This and the four setters below store and invalidate only on a real change, so assigning the
// same value again costs no redraw.
void TCustomPlotPanel::SetStringField(std::string& Field, const std::string& Value) {
    if (Field != Value) {
        Field = Value;
        Invalidate();
    }
}

void TCustomPlotPanel::SetDoubleField(double& Field, double Value) {
    // The comparison is exact, so the smallest difference repaints; NaN differs even from itself
    // and repaints each time.
    if (Field != Value) {
        Field = Value;
        Invalidate();
    }
}

void TCustomPlotPanel::SetColorField(TColor& Field, TColor Value) {
    if (Field != Value) {
        Field = Value;
        Invalidate();
    }
}

void TCustomPlotPanel::SetBooleanField(bool& Field, bool Value) {
    if (Field != Value) {
        Field = Value;
        Invalidate();
    }
}

void TCustomPlotPanel::SetIntegerField(int& Field, int Value) {
    if (Field != Value) {
        Field = Value;
        Invalidate();
    }
}

TPoint TCustomPlotPanel::CursorClientPos() const {
    TPoint p;
    GetCursorPos(p);
    return ScreenToClient(p);
}

// A pattern in the same colour as its background could not be seen, so it is drawn in black, or in
// white on a black background. Solid brushes keep their colour.
void TCustomPlotPanel::SetCanvasBrush(TColor Colour, TChartBrush* Brush, TColor BackColor) {
    if (Brush->Style() != bsSolid && Colour == BackColor)
        Colour = BackColor == clBlack ? clWhite : clBlack;
    FDrawCanvas->UseChartBrushWithColor(Brush, Colour, BackColor);
}

double TCustomPlotPanel::DeviceAspectRatio(TCanvas* Canvas) {
    // The screen's pixel area as it measures on the canvas' device: the screen's pixel ratio corrected
    // by the shape of the device's pixels, so that a circle drawn for the screen keeps round there.
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    const TDeviceContext* dc = Canvas ? Canvas->Handle() : nullptr;
    const int ppiX = GetDeviceCaps(dc, LOGPIXELSX);
    const int ppiY = GetDeviceCaps(dc, LOGPIXELSY);
    // 0 tells the caller that no ratio could be worked out.
    if (h == 0 || ppiX == 0 || ppiY == 0)
        return 0;
    // A 1920 by 1080 screen gives about 1.78 on a device with equal resolutions, and 3.2 / 3.6,
    // about 0.89, on one with 600 by 300 dots per inch.
    return (static_cast<double>(w) / ppiX) / (static_cast<double>(h) / ppiY);
}

bool TCustomPlotPanel::ClippingAllowed() {
    if (FDrawCanvas->IsTrue3D())
        return false;
    // Tested before metafiling, because PrintToCanvas draws through DrawToMetafileCanvas and both
    // states are then on; a print has to follow its own switch.
    if (FPrinting)
        return PlotClipWhenPrinting;
    if (FDrawCanvas->Metafiling())
        return PlotClipWhenMetafiling;
    return true;
}

// --- Pictures ---------------------------------------------------------------------------------------

void TCustomPlotPanel::DrawUnbuffered(TCanvas* Canvas, const TRect& Rect) {
    const bool buffered = FDrawCanvas->GetBuffered();
    // The keep flag is raised before the buffer is switched off and lowered only after it is on
    // again, so it covers both switches.
    FDrawCanvas->SetKeepBitmap(true);
    FDrawCanvas->SetBuffered(false);
    ScopeGuard restore([&] {
        FDrawCanvas->SetBuffered(buffered);
        FDrawCanvas->SetKeepBitmap(false);
        // The draw left the surface, and the panel and chart rectangles, set for the other canvas.
        // Restoring the target and invalidating makes the next paint compute them for the window
        // again.
        FDrawCanvas->SetTargetCanvas(TCustomControl::Canvas());
        FDrawCanvas->MarkDirty();
        Invalidate();
    });
    DrawToCanvas(Canvas, Rect);
}

void TCustomPlotPanel::DrawToMetafileCanvas(TCanvas* Canvas, const TRect& Rect) {
    // The former state is put back rather than cleared, so a call made during another metafile
    // draw doesn't end that one's mode.
    const bool old = FDrawCanvas->Metafiling();
    FDrawCanvas->SetMetafiling(true);
    ScopeGuard restore([this, old] { FDrawCanvas->SetMetafiling(old); });
    DrawUnbuffered(Canvas, Rect);
}

std::unique_ptr<TMetafile> TCustomPlotPanel::RenderToMetafile(bool Enhanced, const TRect& Rect) {
    auto metafile = std::make_unique<TMetafile>();
    // Keeps a metafile at one pixel or more each way, even for an empty rectangle.
    metafile->SetWidth(std::max(1, Rect.Right - Rect.Left));
    metafile->SetHeight(std::max(1, Rect.Bottom - Rect.Top));
    metafile->SetEnhanced(Enhanced);
    {
        // The inner block matters: the recorded drawing goes into the metafile when its canvas is
        // destroyed, which must happen before the metafile is returned.
        TMetafileCanvas canvas(metafile.get(), nullptr);
        DrawToMetafileCanvas(&canvas, Rect);
    }
    return metafile;
}

namespace {
void SaveMetafile(TMetafile& Metafile, const std::string& FileName) {
    // The picture is built in memory first, so a failure while it is being made leaves an existing
    // file untouched.
    TMemoryStream stream;
    Metafile.SaveToStream(stream);
    WriteFileAtomically(FileName, stream.Bytes());
}
} // namespace

void TCustomPlotPanel::SaveAsWMF(const std::string& FileName) {
    std::unique_ptr<TMetafile> metafile = RenderToMetafile(false, GetChartRect());
    SaveMetafile(*metafile, FileName);
}

void TCustomPlotPanel::SaveAsEMF(const std::string& FileName) {
    std::unique_ptr<TMetafile> metafile = RenderToMetafile(true, GetChartRect());
    SaveMetafile(*metafile, FileName);
}

// Rect gives both the bitmap's size and the place drawn to inside it, so a rectangle that starts
// at 0,0 fills the bitmap exactly. A true 3D canvas gets 24-bit pixels whatever Format asks for.
std::unique_ptr<TBitmap> TCustomPlotPanel::RenderToBitmap(TColor BackColor, const TRect& Rect,
                                                          TPixelFormat Format) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(FDrawCanvas->IsTrue3D() ? pf24bit : Format);
    bitmap->SetSize(std::max(0, Rect.Right - Rect.Left), std::max(0, Rect.Bottom - Rect.Top));
    // White needs no fill, as a new bitmap is taken to be white already; an empty bitmap has
    // nothing to fill.
    if (BackColor != clWhite && !bitmap->Empty()) {
        TCanvas* c = bitmap->Canvas();
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(BackColor);
        c->FillRect(Rect);
    }
    DrawUnbuffered(bitmap->Canvas(), Rect);
    return bitmap;
}

std::unique_ptr<TBitmap> TCustomPlotPanel::CreateChartBitmap() {
    return RenderToBitmap(Color(), GetChartRect(), pfDevice);
}

void TCustomPlotPanel::SaveRectAsBMP(const std::string& FileName, const TRect& Rect) {
    // Drawing leaves a device bitmap's alpha bytes empty; a file of that format shows as transparent in
    // programs that read its alpha, so the file gets colours only.
    std::unique_ptr<TBitmap> bitmap = RenderToBitmap(clWhite, Rect, pf24bit);
    bitmap->SaveToFile(FileName);
}

void TCustomPlotPanel::PutBitmapRectOnClipboard(const TRect& Rect) {
    std::unique_ptr<TBitmap> bitmap = RenderToBitmap(clWhite, Rect, pfDevice);
    Clipboard()->Assign(bitmap.get());
}

void TCustomPlotPanel::PutMetafileRectOnClipboard(bool Enhanced, const TRect& Rect) {
    std::unique_ptr<TMetafile> metafile = RenderToMetafile(Enhanced, Rect);
    Clipboard()->Assign(metafile.get());
}

void TCustomPlotPanel::AssignTo(TPersistent* Dest) {
    // Lets a picture or graphic take the chart as its source, in the form of a bitmap in the
    // panel's own colour. Other targets are left to the base class.
    if (dynamic_cast<TGraphic*>(Dest) != nullptr || dynamic_cast<TPicture*>(Dest) != nullptr) {
        std::unique_ptr<TBitmap> bitmap = CreateChartBitmap();
        Dest->Assign(bitmap.get());
        return;
    }
    TCustomPanelNoCaption::AssignTo(Dest);
}

// --- Printing ---------------------------------------------------------------------------------------

TRect TCustomPlotPanel::PrinterPageArea() {
    // Worked out again at each call and stored, so a change in the chart's shape or the page is
    // followed and margins set by hand are replaced.
    if (FPrintProportional)
        FPrintMargins = ProportionalPrintMargins();
    TPrinter* printer = Printer();
    const double pw = printer->PageWidth();
    const double ph = printer->PageHeight();
    // The margins are percentages of the page: 15 on the left and right of a page 5000 wide gives
    // 750 and 4250.
    return TRect(RoundToInt(FPrintMargins.Left * pw / 100), RoundToInt(FPrintMargins.Top * ph / 100),
                 RoundToInt(pw - FPrintMargins.Right * pw / 100),
                 RoundToInt(ph - FPrintMargins.Bottom * ph / 100));
}

TRect TCustomPlotPanel::ProportionalPrintMargins() {
    const TRect chart = GetChartRect();
    const int w = chart.Right - chart.Left;
    const int h = chart.Bottom - chart.Top;
    double pw = 0, ph = 0, f = 1;
    try {
        TPrinter* printer = Printer();
        pw = printer->PageWidth();
        ph = printer->PageHeight();
    } catch (const EPrinter&) {
        // Without a usable printer the screen's size stands in for the page.
        pw = GetSystemMetrics(SM_CXSCREEN);
        ph = GetSystemMetrics(SM_CYSCREEN);
        f = 1;
    }
    // A chart or page without area has no aspect ratio to keep.
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0)
        return TRect(15, 15, 15, 15);
    // Side a keeps 15 percent at each end, so 70 percent of it is printed; ratio turns that into
    // the length needed along b, and what remains is split in two. A 400 by 200 chart on a 5000 by
    // 7000 page prints 3500 wide and 1750 high, leaving 75 percent of the height and margins of
    // 37.
    auto margin = [f](double a, double b, double ratio) {
        const int n = RoundToInt((b - (a - a * 30 * 0.01) * ratio * f) * 100 / b);
        return n / 2;
    };
    int left = 15, top = 15;
    if (h < w)
        top = margin(pw, ph, static_cast<double>(h) / w);
    else
        left = margin(ph, pw, static_cast<double>(w) / h);
    return TRect(left, top, left, top);
}

// Starts no print job and ends none; that is left to the caller.
void TCustomPlotPanel::PrintIntoRect(const TRect& Rect) {
    PrintToCanvas(Printer()->Canvas(), Rect);
}

// Works out the logical size in which a print is laid out. A resolution of 0 keeps the chart's own
// size, while -100 turns a width of 400 into 800, so details come out at half the size on paper. P
// is converted from device to logical units, and its former extent is returned in OldWidth and
// OldHeight.
void TCustomPlotPanel::ApplyPrintResolution(TRect& P, const TRect& C, int& OldWidth, int& OldHeight,
                                            int& ViewWidth, int& ViewHeight) {
    const int cw = C.Right - C.Left;
    const int ch = C.Bottom - C.Top;
    ViewWidth = cw - MulDiv(cw, FPrintResolution, 100);
    ViewHeight = ch - MulDiv(ch, FPrintResolution, 100);
    OldWidth = P.Right - P.Left;
    OldHeight = P.Bottom - P.Top;
    // An empty printing rectangle keeps its coordinates rather than dividing by its size.
    if (OldWidth != 0) {
        P.Left = MulDiv(P.Left, ViewWidth, OldWidth);
        P.Right = MulDiv(P.Right, ViewWidth, OldWidth);
    }
    if (OldHeight != 0) {
        P.Top = MulDiv(P.Top, ViewHeight, OldHeight);
        P.Bottom = MulDiv(P.Bottom, ViewHeight, OldHeight);
    }
}

void TCustomPlotPanel::PrintToCanvas(TCanvas* Canvas, const TRect& Rect) {
    TRect scaled = Rect;
    int oldW = 0, oldH = 0, vw = 0, vh = 0;
    ApplyPrintResolution(scaled, GetChartRect(), oldW, oldH, vw, vh);
    TDeviceContext* dc = Canvas->Handle();
    const int saved = dc->SaveDC();
    // The mode has to come first, because Windows ignores the extents set below in its default
    // mapping mode. With a logical width of 400 and a rectangle 2000 wide, one chart pixel covers
    // 5 printer pixels.
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowOrgEx(0, 0);
    // An extent of zero isn't usable, hence the minimum of 1.
    dc->SetWindowExtEx(std::max(1, vw), std::max(1, vh));
    dc->SetViewportExtEx(std::max(1, oldW), std::max(1, oldH));
    // The chart is laid out from its own corner, as in its window, and the viewport takes that corner to
    // the rectangle's: whatever sits at a pixel of the chart (a text box, a legend moved by hand, what an
    // event handler draws) lands on that pixel of the printed chart, not of the page.
    dc->SetViewportOrgEx(Rect.Left, Rect.Top);
    TRect p(0, 0, vw, vh);
    // Set before ClippingAllowed is asked, so that the printing switch decides; it also keeps
    // Paint from drawing meanwhile.
    FPrinting = true;
    bool clipped = false;
    ScopeGuard finish([&] {
        // The clip region is undone before RestoreDC brings back the mapping and the rest of the
        // saved state.
        if (clipped)
            RestoreClipRegion(Canvas);
        FPrinting = false;
        dc->RestoreDC(saved);
    });
    if (ClippingAllowed()) {
        ClipCanvasToRect(Canvas, p);
        clipped = true;
    }
    // Runs with the mapping in place and before the chart is drawn, so a handler draws in chart
    // coordinates and beneath the chart.
    if (OnBeforePrint)
        OnBeforePrint(this, Canvas, p);
    DrawToMetafileCanvas(Canvas, p);
}

// --- Listeners and mouse ----------------------------------------------------------------------------

TPlotEvent& TCustomPlotPanel::BroadcastEvent(TPlotEvent& Event) {
    // A panel being destroyed sends nothing, as listeners could reach for parts that are already
    // gone.
    if (ComponentState() & csDestroying)
        return Event;
    Event.Sender = this;
    const bool mouse = dynamic_cast<TPlotMouseEvent*>(&Event) != nullptr;
    // By index: a listener may detach itself (or another) while it handles the event.
    for (int i = 0; i < FListeners.Count(); ++i) {
        IChartEventListener* listener = FListeners.Items(i);
        listener->HandleChartEvent(Event);
        // A cancel ends the round for mouse events alone; other events go to the whole list.
        if (mouse && FCancelMouse)
            break;
        // If A detaches itself from A, B, C at index 0, B moves to 0; stepping back lets the
        // loop's increment land on B instead of skipping to C.
        if (i < FListeners.Count() && FListeners.Items(i) != listener)
            --i;
    }
    return Event;
}

void TCustomPlotPanel::BroadcastMouseEvent(TPlotMouseEventKind Kind, TMouseButton Button, TShiftState Shift,
                                           int X, int Y) {
    if (FListeners.Count() == 0)
        return;
    TPlotMouseEvent event;
    event.Event = Kind;
    event.Button = Button;
    event.Shift = Shift;
    event.X = X;
    event.Y = Y;
    BroadcastEvent(event);
}

void TCustomPlotPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Cleared before the base class runs its handlers, so that a cancel made by one of them counts
    // for this press.
    FCancelMouse = false;
    TCustomPanelNoCaption::MouseDown(Button, Shift, X, Y);
    BroadcastMouseEvent(meDown, Button, Shift, X, Y);
}

void TCustomPlotPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The cancel flag isn't cleared here: one still set from before lets the first listener see
    // the release and stops the rest.
    TCustomPanelNoCaption::MouseUp(Button, Shift, X, Y);
    BroadcastMouseEvent(meUp, Button, Shift, X, Y);
}

void TCustomPlotPanel::MouseMove(TShiftState Shift, int X, int Y) {
    FCancelMouse = false;
    TCustomPanelNoCaption::MouseMove(Shift, X, Y);
    // Listeners get no moves in the designer. A move has no button of its own, so mbLeft only
    // fills the field.
    if (FListeners.Count() > 0 && !(ComponentState() & csDesigning))
        BroadcastMouseEvent(meMove, mbLeft, Shift, X, Y);
}

void TCustomPlotPanel::DblClick() {
    FCancelMouse = false;
    TCustomPanelNoCaption::DblClick();
    // Abort raises the silent exception, which ends the handling of the double click without an
    // error box.
    if (FCancelMouse)
        Abort();
}

void TCustomPlotPanel::MouseLeave() {
    // Leaving the window ends a panning drag and brings back the cursor that was set before the
    // chart changed it.
    SetCursor(FSavedCursor);
    FPanning->SetActive(false);
}

void TCustomPlotPanel::SetDataHint(const std::string& Text) {
    // The copy lets Dispatch tell whether the hint being shown is still the one set here.
    FDataHint = Text;
    SetHint(Text);
}

void TCustomPlotPanel::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    // The base class fills in the hint record first, and the full text is written over it
    // afterwards.
    case CM_HINTSHOW:
        TCustomPanelNoCaption::Dispatch(Message);
        // The hint may have been set anew since, by someone else.
        if (!FDataHint.empty() && Hint() == FDataHint)
            reinterpret_cast<THintInfo*>(Message.LParam)->HintStr = FDataHint;
        return;
    case CM_MOUSELEAVE:
        MouseLeave();
        TCustomPanelNoCaption::Dispatch(Message);
        return;
    // Colours taken from the system have changed, so this counts as a change of the chart and not
    // merely a repaint.
    case CM_SYSCOLORCHANGE:
        TCustomPanelNoCaption::Dispatch(Message);
        Invalidate();
        return;
    case WM_GETDLGCODE:
        TCustomPanelNoCaption::Dispatch(Message);
        // Asks for the arrow keys, which a dialog would otherwise use to move the focus.
        Message.Result |= DLGC_WANTARROWS;
        return;
    case WM_ERASEBKGND:
        if (PlotEraseBackground)
            TCustomPanelNoCaption::Dispatch(Message);
        // Reports the background as erased, so Windows doesn't clear it before each paint and
        // cause flicker.
        Message.Result = 1;
        return;
    default:
        TCustomPanelNoCaption::Dispatch(Message);
    }
}

void TCustomPlotPanel::CreateParams(TCreateParams& Params) {
    TCustomPanelNoCaption::CreateParams(Params);
    // Windows paints a transparent window after the siblings beneath it. The style is read when
    // the window is created, so a later colour change needs a new window to take effect.
    if (Color() == clNone)
        Params.ExStyle |= WS_EX_TRANSPARENT;
}

void TCustomPlotPanel::Loaded() {
    TCustomPanelNoCaption::Loaded();
    // The constructor saved the cursor before the form's own value was read, so it is taken again
    // here.
    FSavedCursor = Cursor();
    if (FBorderRound > 0)
        ApplyRoundRegion();
}

void TCustomPlotPanel::Resize() {
    TCustomPanelNoCaption::Resize();
    // A region has a fixed size and must be rebuilt for the new one; during loading, Loaded does
    // this once.
    if (!(ComponentState() & csLoading))
        ApplyRoundRegion();
    Invalidate();
}

// --- Copying and streaming --------------------------------------------------------------------------

void TCustomPlotPanel::Assign(TPersistent* Source) {
    auto* panel = dynamic_cast<TCustomPlotPanel*>(Source);
    if (panel == nullptr) {
        TCustomPanelNoCaption::Assign(Source);
        return;
    }
    // Most values go straight into their fields, with one Invalidate at the end. Listeners are not
    // copied, and since SetView3D is bypassed they get no 3D event.
    FBorder->Assign(panel->FBorder.get());
    FBorderRound = panel->FBorderRound;
    SetOffscreenBuffering(panel->GetOffscreenBuffering());
    FPrintMargins = panel->FPrintMargins;
    FPrintProportional = panel->FPrintProportional;
    FPrintResolution = panel->FPrintResolution;
    for (int i = 0; i < 4; ++i)
        FMargins[i] = panel->FMargins[i];
    FMarginUnits = panel->FMarginUnits;
    SetMonochrome(panel->Monochrome());
    FShadow->Assign(panel->FShadow.get());
    FView3D = panel->FView3D;
    FView3DOptions->Assign(panel->FView3DOptions.get());
    SetColor(panel->Color());
    Invalidate();
}

void TCustomPlotPanel::ReadBorderStyle(TReader& Reader) {
    // Turns a streamed border style into the visibility of the border pen: bsSingle shows it, any
    // other name hides it.
    FBorder->SetVisible(Reader.ReadIdent() == "bsSingle");
}

void TCustomPlotPanel::DefineProperties(TFiler& Filer) {
    TCustomPanelNoCaption::DefineProperties(Filer);
    // There is a reader but no writer, so the value is accepted from a form and not written back;
    // the Border property carries the state instead.
    Filer.DefineProperty(
        "BorderStyle", [this](TReader& r) { ReadBorderStyle(r); }, nullptr, false);
}

PLAT_PROPERTIES(TCustomPlotPanel) {
    // Hidden as a property, the name is left to the reader in DefineProperties.
    props.Hide("BorderStyle");
    props.Hide("Caption");
    props.Object("Border", &TCustomPlotPanel::Border, &TCustomPlotPanel::SetBorder);
    props.Integer("BorderRound", &TCustomPlotPanel::BorderRound, &TCustomPlotPanel::SetBorderRound, 0);
    // The last argument is the property's default and has to agree with what a new panel starts
    // with, since streaming may leave out a value equal to it.
    props.Integer("MarginLeft", &TCustomPlotPanel::MarginLeft, &TCustomPlotPanel::SetMarginLeft, 3);
    props.Integer("MarginTop", &TCustomPlotPanel::MarginTop, &TCustomPlotPanel::SetMarginTop, 4);
    props.Integer("MarginRight", &TCustomPlotPanel::MarginRight, &TCustomPlotPanel::SetMarginRight, 3);
    props.Integer("MarginBottom", &TCustomPlotPanel::MarginBottom, &TCustomPlotPanel::SetMarginBottom, 4);
    props.Enum("MarginUnits", &TCustomPlotPanel::MarginUnits, &TCustomPlotPanel::SetMarginUnits,
               kPlotUnitsNames, muPercent);
    props.Boolean("Monochrome", &TCustomPlotPanel::Monochrome, &TCustomPlotPanel::SetMonochrome, false);
    props.Boolean("PrintProportional", &TCustomPlotPanel::PrintProportional,
                  &TCustomPlotPanel::SetPrintProportional, true);
    props.Object("Shadow", &TCustomPlotPanel::Shadow, &TCustomPlotPanel::SetShadow);
    props.Boolean("View3D", &TCustomPlotPanel::View3D, &TCustomPlotPanel::SetView3D, true);
    props.Object("View3DOptions", &TCustomPlotPanel::View3DOptions, &TCustomPlotPanel::SetView3DOptions);
    props.Default("BevelOuter", bvRaised);
    props.Default("Color", clBtnFace);
}

} // namespace chart
