/*
 * Draws a sheet of paper in the proportions of the printer's page with charts on it, lets the
 * mouse drag the first chart's margins, and prints the charts. A paint runs from DrawChart through
 * DrawPage, which sets FPaperRect, to CalcChartRect, which turns the chart's percentage margins
 * into FPreviewChartRect. The mouse methods work on those two rectangles as last left by a paint
 * or a drag, and write percentages back to the chart. Images cached for a drag live from its first
 * paint until MouseUp.
 */
#include "chart_dialogs/PlotPreviewPanel.h"

#include <algorithm>
#include <cstdlib>

#include "chart/PlotProcs.h"
#include "platform/gfx/Printer.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO(TPreviewChartPen, TChartPen)
PLAT_CLASS_INFO_CREATABLE(TPlotPreviewPanel, TCustomPlotPanelExtended)

namespace {

// The cursor over each drag part.
constexpr TCursor kDragCursors[] = {crDefault,  crHSplit,   crVSplit,   crHSplit,   crVSplit,
                                    crPlotHand, crSizeNWSE, crSizeNESW, crSizeNESW, crSizeNWSE};
// The table is indexed by drag part, so its order must follow the enumeration; a part inserted
// before pdpBottomRight without a cursor stops the build here.
static_assert(std::size(kDragCursors) == pdpBottomRight + 1);

// Closer than this to an edge of the chart rectangle takes hold of the edge.
constexpr int kNearPixels = 5;

// All four edges count as inside, so a mouse exactly on the paper's right or bottom edge can still
// drag.
bool Inside(const TRect& R, int X, int Y) {
    return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}

// Dividing by 10.0 keeps the fraction for Round: 312 gives 31.2 and so 31.
int RoundedTenth(int Value) {
    return static_cast<int>(Round(Value / 10.0));
}

int RoundedFifth(int Value) {
    return static_cast<int>(Round(Value / 5.0));
}

} // namespace

// Checked before asking for a page size or setting an orientation, since an empty list has no
// printer to answer.
bool PrinterInstalled() {
    return Printer()->Printers()->Count() > 0;
}

// ---- TPreviewChartPen ----

TPreviewChartPen::TPreviewChartPen(TNotifyEvent ChangeHandler) : TChartPen(std::move(ChangeHandler)) {
    SetStyle(psDot);
    FSmallDots = true;
}

PLAT_PROPERTIES(TPreviewChartPen) {
    // These defaults repeat what the constructor sets and have to change together with it.
    props.Default("Style", psDot);
    props.Default("SmallDots", true);
}

// ---- TPlotPreviewPanel ----

TPlotPreviewPanel::TPlotPreviewPanel(TComponent* AOwner) : TCustomPlotPanelExtended(AOwner) {
    // Pen and shadow report their changes through these handlers, so altering either one repaints
    // the sheet. The panel owns both, so the captured pointer outlives them.
    FMargins = std::make_unique<TPreviewChartPen>([this](TObject*) { Invalidate(); });
    FPaperShadow = std::make_unique<TPlotShadow>([this](TObject*) { Invalidate(); });
    // Colour and size are each set twice, once as the default and once as the current value, so
    // that a new panel starts out at its defaults.
    FPaperShadow->SetDefaultColor(clGray);
    FPaperShadow->SetDefaultSize(4);
    FPaperShadow->SetColor(clGray);
    FPaperShadow->SetBothSizes(4);
    SetWidth(432);
    SetHeight(312);
}

// Charts still alive must forget this panel, or they would later notify an object that is gone.
TPlotPreviewPanel::~TPlotPreviewPanel() {
    for (TCustomPlotPanel* panel : Panels())
        panel->RemoveFreeNotification(this);
}

TCustomPlotPanel* TPlotPreviewPanel::Panel() const {
    return FPanels.empty() ? nullptr : FPanels.front().Get();
}

// Returns a separate list without charts that have gone, so callers can loop over it even if
// FPanels changes meanwhile.
std::vector<TCustomPlotPanel*> TPlotPreviewPanel::Panels() const {
    std::vector<TCustomPlotPanel*> out;
    for (const TPersistentRef<TCustomPlotPanel>& panel : FPanels)
        if (panel)
            out.push_back(panel);
    return out;
}

// Only stores the wish; the printer is turned by ApplyOrientation at the next paper calculation or
// print.
void TPlotPreviewPanel::SetOrientation(TPlotPreviewPanelOrientation Value) {
    if (Value == FOrientation)
        return;
    FOrientation = Value;
    Invalidate();
}

void TPlotPreviewPanel::SetPanel(TCustomPlotPanel* Value) {
    // The panel refuses itself, as drawing its own picture inside itself would never end.
    if (Value == Panel() || Value == this)
        return;
    const auto shows = [this](TCustomPlotPanel* Chart) {
        return std::any_of(FPanels.begin(), FPanels.end(),
                           [Chart](const TPersistentRef<TCustomPlotPanel>& p) { return p.Get() == Chart; });
    };
    if (!FPanels.empty()) {
        TCustomPlotPanel* old = FPanels.front();
        // The entry is erased before the check, so that shows() tells whether another entry still
        // names the old chart; only then does the notification have to stay.
        FPanels.erase(FPanels.begin());
        if (old && !shows(old))
            old->RemoveFreeNotification(this);
    }
    // A chart already listed is neither added nor registered a second time.
    if (Value != nullptr && !shows(Value)) {
        FPanels.emplace_back(Value);
        Value->FreeNotification(this);
    }
    // A chart on a true 3D canvas is previewed and printed as a bitmap, others as a metafile; each
    // new chart decides this afresh.
    if (Panel() != nullptr)
        SetAsBitmap(Panel()->Canvas()->IsTrue3D());
    Invalidate();
}

void TPlotPreviewPanel::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomPlotPanelExtended::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == Panel())
        SetPanel(nullptr);
    // A chart further down the list goes too; it is never drawn again.
    std::erase_if(FPanels,
                  [AComponent](const TPersistentRef<TCustomPlotPanel>& p) { return p.Get() == AComponent; });
    // Pictures of a chart that goes in the middle of a drag are dropped with it.
    std::erase_if(FDragImages,
                  [AComponent](const TDragImageCache& c) { return c.Panel.Get() == AComponent; });
}

// With ppoDefault the printer keeps the orientation it has.
void TPlotPreviewPanel::ApplyOrientation() {
    if (FOrientation != ppoDefault && PrinterInstalled())
        Printer()->SetOrientation(FOrientation == ppoLandscape ? poLandscape : poPortrait);
}

// Fits the page into the client area, leaving about a tenth free at both ends of the tighter
// direction and centring it in the other. Without a printer the screen's size stands in for the
// page.
TRect TPlotPreviewPanel::CalcPaperRect() {
    ApplyOrientation();
    int pw = GetSystemMetrics(SM_CXSCREEN);
    int ph = GetSystemMetrics(SM_CYSCREEN);
    if (PrinterInstalled()) {
        try {
            pw = Printer()->PageWidth();
            ph = Printer()->PageHeight();
        } catch (const EPrinter&) {
            // A printer that cannot tell its page previews on the screen's proportions.
            pw = GetSystemMetrics(SM_CXSCREEN);
            // Both sizes are set again, because the width may have been read before the height
            // failed.
            ph = GetSystemMetrics(SM_CYSCREEN);
        }
    }
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    TRect r;
    // Compares pw/ph with cw/ch by cross-multiplying, which needs no division, and in 64 bits so
    // the products cannot overflow. A 2100 by 2970 page in a 432 by 312 client gives 655200 <
    // 1283040, so height is the limit: top 31, height 312 - 62 = 250, width 177, left 127, right
    // 304.
    if (static_cast<int64_t>(pw) * ch < static_cast<int64_t>(ph) * cw) {
        r.Top = RoundedTenth(ch);
        const int h = ch - RoundedFifth(ch);
        r.Bottom = r.Top + h;
        // A page height of zero must not reach MulDiv as a divisor.
        const int w = ph <= 0 ? cw : MulDiv(h, pw, ph);
        r.Left = (cw - w) / 2;
        r.Right = r.Left + w;
    } else {
        r.Left = RoundedTenth(cw);
        const int w = cw - RoundedFifth(cw);
        r.Right = r.Left + w;
        // A page reporting zero for both sizes ends up in this branch, where the check keeps the
        // division away.
        const int h = pw <= 0 ? ch : MulDiv(w, ph, pw);
        r.Top = (ch - h) / 2;
        r.Bottom = r.Top + h;
    }
    return r;
}

// Turns percentage margins into pixels on the sheet. On paper from 127,31 to 304,281 margins of 15
// percent are 27 pixels across and 38 down, giving a chart from 154,69 to 277,243. Without a chart
// 15 percent is used on each side.
TRect TPlotPreviewPanel::CalcChartRect(const TRect& PaperRect) {
    const int w = PaperRect.Right - PaperRect.Left;
    const int h = PaperRect.Bottom - PaperRect.Top;
    TRect m(15, 15, 15, 15);
    if (TCustomPlotPanel* panel = Panel()) {
        // This calculation also writes to the chart: proportional margins are worked out again
        // each time, so they follow a change of printer or orientation.
        if (panel->PrintProportional() && PrinterInstalled())
            panel->SetPrintMargins(panel->ProportionalPrintMargins());
        m = panel->PrintMargins();
    }
    return TRect(PaperRect.Left + MulDiv(m.Left, w, 100), PaperRect.Top + MulDiv(m.Top, h, 100),
                 PaperRect.Right - MulDiv(m.Right, w, 100), PaperRect.Bottom - MulDiv(m.Bottom, h, 100));
}

// Draws the chart at the logical size that ApplyPrintResolution derives from Rect and the chart's
// own size. The caller stretches the result to its target, so the image need not be as large as
// Rect.
std::unique_ptr<TGraphic> TPlotPreviewPanel::RenderImage(TCustomPlotPanel* Chart, const TRect& Rect) {
    Chart->SetPrinting(true);
    // The chart leaves printing mode even when rendering throws; otherwise its normal painting
    // would go on as if for paper.
    ScopeGuard notPrinting([Chart] { Chart->SetPrinting(false); });
    const TRect own = Chart->GetChartRect();
    const TRect view(0, 0, own.Right - own.Left, own.Bottom - own.Top);
    TRect scaled = Rect;
    int oldW = 0, oldH = 0, lw = 0, lh = 0;
    Chart->ApplyPrintResolution(scaled, view, oldW, oldH, lw, lh);
    const TRect logical(0, 0, lw, lh);
    if (!FAsBitmap)
        return Chart->RenderToMetafile(true, logical);
    // A chart on paper leaves its back unpainted, and a new bitmap holds no colour, not even white: the
    // paper goes in first, or the chart would print on black.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(lw, lh);
    bitmap->Canvas()->Brush()->SetStyle(bsSolid);
    bitmap->Canvas()->Brush()->SetColor(FPaperColor);
    bitmap->Canvas()->FillRect(logical);
    Chart->DrawUnbuffered(bitmap->Canvas(), logical);
    return bitmap;
}

// The key is the chart's size and resolution, not Rect: while a margin is dragged Rect changes
// with each move, and the picture made for the first one is stretched to fit. The cache entry owns
// the image, so callers must not delete it.
TGraphic* TPlotPreviewPanel::DragImageOf(TCustomPlotPanel* Chart, const TRect& Rect) {
    const TRect own = Chart->GetChartRect();
    const int w = own.Right - own.Left, h = own.Bottom - own.Top;
    for (TDragImageCache& cached : FDragImages)
        if (cached.Panel.Get() == Chart && cached.Width == w && cached.Height == h &&
            cached.Resolution == Chart->PrintResolution())
            return cached.Image.get();
    FDragImages.push_back(
        {TPersistentRef<TCustomPlotPanel>(Chart), w, h, Chart->PrintResolution(), RenderImage(Chart, Rect)});
    return FDragImages.back().Image.get();
}

void TPlotPreviewPanel::DrawPanelImage(TCustomPlotPanel* Chart, const TRect& Rect) {
    // Owns the picture only when it is made for this one paint; a cached picture stays with
    // FDragImages.
    std::unique_ptr<TGraphic> rendered;
    TGraphic* image = nullptr;
    // The picture depends only on the chart's size and print resolution, which a drag does not change.
    if (FDragImage && FDragPart != pdpNone) {
        image = DragImageOf(Chart, Rect);
    } else {
        rendered = RenderImage(Chart, Rect);
        image = rendered.get();
    }
    TPlotCanvas3D& c = *DrawCanvas();
    auto* bitmap = dynamic_cast<TBitmap*>(image);
    const int w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
    // Smoothing needs pixels on both sides, so a metafile, an empty bitmap or a target without
    // area takes the plain stretch below.
    if (bitmap != nullptr && FSmoothBitmap && w > 0 && h > 0 && !bitmap->Empty()) {
        TBitmap fitted;
        fitted.SetPixelFormat(pf24bit);
        fitted.SetSize(w, h);
        SmoothStretch(bitmap, &fitted, false);
        c.DrawGraphic(Rect.Left, Rect.Top, &fitted);
    } else {
        c.StretchDraw(Rect, image);
    }
}

void TPlotPreviewPanel::DrawPage(const TRect& Rect) {
    TPlotCanvas3D& c = *DrawCanvas();
    const int w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
    const bool dragging = FDragImage && FDragPart != pdpNone;
    // During a drag the background and empty sheet do not change, so the copy saved by the first
    // paint is reused as long as the panel's size still matches.
    if (dragging && FDragPage && FDragPage->Width() == w && FDragPage->Height() == h) {
        c.TargetCanvas()->Handle()->BitBlt(Rect.Left, Rect.Top, w, h, FDragPage->Canvas()->Handle(), 0, 0,
                                           SRCCOPY);
        // The copy went straight to the device handle, past the canvas's own state, so that state
        // is reset before the chart is drawn.
        c.ResetToDefaults();
        FPaperRect = CalcPaperRect();
        if (OnGetPaperRect)
            OnGetPaperRect(this, FPaperRect);
        return;
    }
    DrawPanelBack(Rect);
    UpdateChartDimensions();
    c.CalcCenter(100, ChartRect());
    c.ResetToDefaults();

    FPaperRect = CalcPaperRect();
    if (OnGetPaperRect)
        OnGetPaperRect(this, FPaperRect);

    c.Pen()->SetStyle(psSolid);
    c.Pen()->SetColor(clBlack);
    c.Pen()->SetWidth(1);
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(FPaperColor);
    c.DrawRectangle(FPaperRect);
    FPaperShadow->DrawForRect(c, FPaperRect);
    // Saved after the paper and its shadow but before any chart, so that the copy holds just the
    // parts a drag leaves in place.
    if (dragging && w > 0 && h > 0) {
        FDragPage = std::make_unique<TBitmap>();
        FDragPage->SetSize(w, h);
        FDragPage->Canvas()->Handle()->BitBlt(0, 0, w, h, c.TargetCanvas()->Handle(), Rect.Left, Rect.Top,
                                              SRCCOPY);
    }
}

void TPlotPreviewPanel::DrawChart(const TRect& Rect) {
    TPlotCanvas3D& c = *DrawCanvas();
    DrawPage(Rect);

    // Set even when there is no chart, because the margin lines and HitTest work from it.
    FPreviewChartRect = CalcChartRect(FPaperRect);
    for (TCustomPlotPanel* panel : Panels()) {
        const TRect r = CalcChartRect(FPaperRect);
        panel->SetPrinting(true);
        // Clipping and printing mode are undone after each chart, also when drawing it throws.
        ScopeGuard done([&] {
            c.UnClip();
            panel->SetPrinting(false);
        });
        // A chart that does not allow clipping may spill over its margins, but not off the sheet.
        c.ClipRectangle(panel->ClippingAllowed() ? r : FPaperRect);
        if (FShowImage)
            DrawPanelImage(panel, r);
    }
    // Comes after the charts because the lines invert what lies under them; a chart drawn later
    // would cover them.
    DrawMarginLines();
    c.ResetToDefaults();
    if (OnAfterDraw)
        OnAfterDraw(this);
}

void TPlotPreviewPanel::DrawMarginLines() {
    if (!FMargins->Visible())
        return;
    TPlotCanvas3D& c = *DrawCanvas();
    // MouseMove calls this outside a paint, when there may be no canvas to draw on.
    if (c.TargetCanvas() == nullptr)
        return;
    c.UseChartPen(FMargins.get());
    // In this mode drawing the same line twice restores the pixels beneath, which MouseMove uses
    // to erase the old lines without a repaint.
    c.Pen()->SetMode(pmNotXor);
    c.Brush()->SetStyle(bsClear);
    c.Brush()->SetColor(FPaperColor);
    c.SetBackMode(TRANSPARENT);
    ScopeGuard copyMode([&c] {
        c.SetBackMode(OPAQUE);
        c.Pen()->SetMode(pmCopy);
    });
    const TRect& r = FPreviewChartRect;
    // The left and top lines lie one pixel outside the chart's rectangle, and the right and bottom
    // ones on its far edges, so they frame the chart. They run the length of the sheet, inside its
    // border.
    c.VertLine(r.Left - 1, FPaperRect.Top + 1, FPaperRect.Bottom);
    c.VertLine(r.Right, FPaperRect.Top + 1, FPaperRect.Bottom);
    c.HorizLine(FPaperRect.Left + 1, FPaperRect.Right, r.Top - 1);
    c.HorizLine(FPaperRect.Left + 1, FPaperRect.Right, r.Bottom);
}

// Nearness looks at one coordinate only, so a margin line can be caught anywhere along the sheet.
// With the left edge at 154, an X of 158 catches it and 159 does not.
TPreviewDragPart TPlotPreviewPanel::HitTest(int X, int Y) const {
    const TRect& r = FPreviewChartRect;
    const bool nearL = std::abs(X - r.Left) < kNearPixels;
    const bool nearR = std::abs(X - r.Right) < kNearPixels;
    const bool nearT = std::abs(Y - r.Top) < kNearPixels;
    const bool nearB = std::abs(Y - r.Bottom) < kNearPixels;
    TPreviewDragPart part = pdpNone;
    // Corners come first, since a point near a corner is near two sides as well and would
    // otherwise be taken for one of them.
    if (nearL && nearT)
        part = pdpTopLeft;
    else if (nearL && nearB)
        part = pdpBottomLeft;
    else if (nearR && nearT)
        part = pdpTopRight;
    else if (nearR && nearB)
        part = pdpBottomRight;
    else if (nearL)
        part = pdpLeft;
    else if (nearR)
        part = pdpRight;
    else if (nearT)
        part = pdpTop;
    else if (nearB)
        part = pdpBottom;
    else if (Inside(r, X, Y))
        return FAllowMove ? pdpMove : pdpNone;
    // With resizing off, a point near an edge gives pdpNone, not a move, even when it lies inside
    // the chart.
    return FAllowResize ? part : pdpNone;
}

void TPlotPreviewPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomPlotPanelExtended::MouseDown(Button, Shift, X, Y);
    FDragPart = HitTest(X, Y);
    // Only a move needs a starting point and rectangle; a dragged side simply takes the mouse
    // position.
    if (FDragPart == pdpMove) {
        FDragStartX = X;
        FDragStartY = Y;
        FStartRect = FPreviewChartRect;
    }
}

void TPlotPreviewPanel::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomPlotPanelExtended::MouseMove(Shift, X, Y);
    const TRect& p = FPaperRect;
    // Leaving the paper pauses a drag without ending it; it goes on when the mouse returns.
    if (!Inside(p, X, Y))
        return;
    if (FDragPart == pdpNone) {
        SetCursor(kDragCursors[HitTest(X, Y)]);
        return;
    }
    // Erases the lines at their old place. The second call at the end of the method draws them at
    // the new one, so nothing between the two may leave the method early.
    if (!FDragImage)
        DrawMarginLines();
    TRect& c = FPreviewChartRect;
    // A side may move only between the edge of the paper and the opposite side of the chart, so
    // the rectangle never turns inside out.
    const bool left = p.Left <= X && X < c.Right;
    const bool top = p.Top <= Y && Y < c.Bottom;
    const bool right = c.Left < X && X <= p.Right;
    const bool bottom = c.Top < Y && Y <= p.Bottom;
    // A corner moves in both directions or not at all.
    auto take = [&](bool horizontal, bool vertical, int* xSide, int* ySide) {
        if (horizontal && vertical) {
            *xSide = X;
            *ySide = Y;
        }
    };
    switch (FDragPart) {
    case pdpLeft:
        if (left)
            c.Left = X;
        break;
    case pdpTop:
        if (top)
            c.Top = Y;
        break;
    case pdpRight:
        if (right)
            c.Right = X;
        break;
    case pdpBottom:
        if (bottom)
            c.Bottom = Y;
        break;
    case pdpTopLeft:
        take(left, top, &c.Left, &c.Top);
        break;
    case pdpTopRight:
        take(right, top, &c.Right, &c.Top);
        break;
    case pdpBottomLeft:
        take(left, bottom, &c.Left, &c.Bottom);
        break;
    case pdpBottomRight:
        take(right, bottom, &c.Right, &c.Bottom);
        break;
    case pdpMove: {
        // Against the left and top edge the chart keeps its size; against the right and bottom it shrinks.
        TRect moved;
        // With a chart from 154 to 277 on paper from 127 to 304, moving 40 pixels left stops at
        // 127 and keeps the width, ending at 250; moving 46 right gives 200 to 304, as the right
        // side is cut off.
        moved.Left = std::max(p.Left, X - FDragStartX + FStartRect.Left);
        moved.Top = std::max(p.Top, Y - FDragStartY + FStartRect.Top);
        moved.Right = std::min(p.Right, FStartRect.Right - FStartRect.Left + moved.Left);
        moved.Bottom = std::min(p.Bottom, FStartRect.Bottom - FStartRect.Top + moved.Top);
        if (Inside(p, moved.Left, moved.Top) && Inside(p, moved.Right, moved.Bottom))
            c = moved;
        break;
    }
    case pdpNone:
        break;
    }
    // A sheet without area (a collapsed window) has no percentages to give.
    const int pw = p.Right - p.Left, ph = p.Bottom - p.Top;
    TCustomPlotPanel* panel = Panel();
    if (panel != nullptr && pw > 0 && ph > 0) {
        // Has to be switched off along with the new margins, or CalcChartRect would replace them
        // with proportional ones at the next paint.
        panel->SetPrintProportional(false);
        // Pixels become whole percentages of the sheet: a left edge 27 pixels into a width of 177
        // is stored as 15.
        panel->SetPrintMargins(TRect(MulDiv(c.Left - p.Left, 100, pw), MulDiv(c.Top - p.Top, 100, ph),
                                     MulDiv(p.Right - c.Right, 100, pw),
                                     MulDiv(p.Bottom - c.Bottom, 100, ph)));
        // Passing true tells the listener that proportional printing has ended; the margins are
        // read back from the chart as it took them.
        if (OnChangeMargins)
            OnChangeMargins(this, true, panel->PrintMargins());
    }
    // With the drag image on, the whole panel repaints and the chart follows the mouse; otherwise
    // only the lines move.
    if (FDragImage)
        Invalidate();
    else
        DrawMarginLines();
}

void TPlotPreviewPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    SetCancelMouse(false);
    TCustomPlotPanelExtended::MouseUp(Button, Shift, X, Y);
    if (FDragPart == pdpNone)
        return;
    FDragPart = pdpNone;
    // The cached pictures are good for one drag only, since the chart may look different by the
    // next.
    FDragImages.clear();
    FDragPage.reset();
    // Without the drag image the chart has stayed in its old place during the drag and moves to
    // the new margins now.
    if (!FDragImage)
        Invalidate();
}

void TPlotPreviewPanel::Print() {
    const std::vector<TCustomPlotPanel*> panels = Panels();
    if (panels.empty())
        return;
    Screen->SetCursor(crHourGlass);
    ScopeGuard cursor([] { Screen->SetCursor(crDefault); });
    // The orientation and the title are set before BeginDoc, as they belong to the job it starts.
    ApplyOrientation();
    TPrinter* printer = Printer();
    // The panel's own title comes first, then the first chart's name; with neither, the printer
    // keeps the title it has.
    if (!FTitle.empty())
        printer->Title = FTitle;
    else if (!panels.front()->Name().empty())
        printer->Title = panels.front()->Name();
    printer->BeginDoc();
    // A chart that fails to print takes the job down with it.
    ScopeGuard abort([printer] {
        if (printer->Printing())
            printer->Abort();
    });
    // No new page is started between charts, so they all land on the same page, each in its own
    // area.
    for (TCustomPlotPanel* panel : panels) {
        const TRect area = panel->PrinterPageArea();
        if (FAsBitmap) {
            std::unique_ptr<TGraphic> image = RenderImage(panel, area);
            printer->Canvas()->StretchDraw(area, image.get());
        } else {
            panel->PrintIntoRect(area);
        }
    }
    // Called before EndDoc, while the page is still open for a handler to add to it.
    if (OnAfterDraw)
        OnAfterDraw(this);
    printer->EndDoc();
    // Dismissed only after EndDoc has succeeded, so an error in closing the job still aborts it.
    abort.Dismiss();
}

PLAT_PROPERTIES(TPlotPreviewPanel) {
    using P = TPlotPreviewPanel;
    props.Boolean("AllowResize", &P::AllowResize, &P::SetAllowResize, true);
    props.Boolean("AllowMove", &P::AllowMove, &P::SetAllowMove, true);
    props.Boolean("AsBitmap", &P::AsBitmap, &P::SetAsBitmap, false);
    props.Boolean("DragImage", &P::DragImage, &P::SetDragImage, false);
    props.Object("Margins", &P::Margins, &P::SetMargins);
    props.Enum("Orientation", &P::Orientation, &P::SetOrientation, kPlotPreviewPanelOrientationNames,
               ppoDefault);
    // Assignment goes through SetPanel, which also registers for the chart's going.
    props.Component("Panel", &P::Panel, &P::SetPanel);
    props.Color("PaperColor", &P::PaperColor, &P::SetPaperColor, clWhite);
    props.Object("PaperShadow", &P::PaperShadow, &P::SetPaperShadow);
    props.Boolean("ShowImage", &P::ShowImage, &P::SetShowImage, true);
    props.Boolean("SmoothBitmap", &P::SmoothBitmap, &P::SetSmoothBitmap, true);
    props.String("Title", &P::Title, &P::SetTitle);
    props.Event("OnChangeMargins", &P::OnChangeMargins);
    props.Event("OnGetPaperRect", &P::OnGetPaperRect);
}

} // namespace chart
