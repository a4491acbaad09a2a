// The page area of the print preview: a simulated sheet of paper with the chart drawn where it will be
// printed. Dragging the chart's rectangle on the sheet moves or resizes it, which sets the chart's print
// margins; Print sends the chart to the printer the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "chart/PlotProcsPanel.h"
#include "platform/rtl/Persistent.h"

namespace chart {

enum TPlotPreviewPanelOrientation : uint8_t { ppoDefault, ppoPortrait, ppoLandscape };
inline constexpr const char* kPlotPreviewPanelOrientationNames[] = {"ppoDefault", "ppoPortrait",
                                                                    "ppoLandscape"};
static_assert(std::size(kPlotPreviewPanelOrientationNames) == ppoLandscape + 1);

using TOnChangeMarginsEvent =
    plat::TEvent<void(plat::TObject* Sender, bool DisableProportional, const TRect& NewMargins)>;
using TOnGetPaperRect = plat::TEvent<void(plat::TObject* Sender, TRect& PaperRect)>;

// The margin lines: small black dots.
class TPreviewChartPen : public TChartPen {
    PLAT_CLASS(TPreviewChartPen)
public:
    explicit TPreviewChartPen(TNotifyEvent ChangeHandler = nullptr);
};

// What a press at a point of the sheet takes hold of.
enum TPreviewDragPart : uint8_t {
    pdpNone,
    pdpLeft,
    pdpTop,
    pdpRight,
    pdpBottom,
    pdpMove,
    pdpTopLeft,
    pdpTopRight,
    pdpBottomLeft,
    pdpBottomRight
};

class TPlotPreviewPanel : public TCustomPlotPanelExtended {
    PLAT_CLASS(TPlotPreviewPanel)
public:
    explicit TPlotPreviewPanel(plat::TComponent* AOwner);
    ~TPlotPreviewPanel() override;

    bool AllowResize() const { return FAllowResize; }
    void SetAllowResize(bool Value) { FAllowResize = Value; }
    bool AllowMove() const { return FAllowMove; }
    void SetAllowMove(bool Value) { FAllowMove = Value; }
    bool AsBitmap() const { return FAsBitmap; }
    void SetAsBitmap(bool Value) { SetBooleanField(FAsBitmap, Value); }
    bool DragImage() const { return FDragImage; }
    void SetDragImage(bool Value) { FDragImage = Value; }
    TPreviewChartPen* Margins() const { return FMargins.get(); }
    void SetMargins(TPreviewChartPen* Value) { FMargins->Assign(Value); }
    TPlotPreviewPanelOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPlotPreviewPanelOrientation Value);
    TColor PaperColor() const { return FPaperColor; }
    void SetPaperColor(TColor Value) { SetColorField(FPaperColor, Value); }
    TPlotShadow* PaperShadow() const { return FPaperShadow.get(); }
    void SetPaperShadow(TPlotShadow* Value) { FPaperShadow->Assign(Value); }
    bool ShowImage() const { return FShowImage; }
    void SetShowImage(bool Value) { SetBooleanField(FShowImage, Value); }
    bool SmoothBitmap() const { return FSmoothBitmap; }
    void SetSmoothBitmap(bool Value) { SetBooleanField(FSmoothBitmap, Value); }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }

    // The first of the charts shown on the sheet, or null.
    TCustomPlotPanel* Panel() const;
    void SetPanel(TCustomPlotPanel* Value);
    // The charts shown, a freed one left out.
    std::vector<TCustomPlotPanel*> Panels() const;

    // Fired at every mouse move of a drag with the chart's new print margins.
    TOnChangeMarginsEvent OnChangeMargins;
    // Lets the owner change the sheet before it is drawn.
    TOnGetPaperRect OnGetPaperRect;

    // The sheet in client pixels: the printer page's proportions (the screen's without a printer), 80 %
    // of the client's width or height, centred.
    TRect CalcPaperRect();
    // Where Panel lands on the given sheet (its print margins; 15 % all round without a chart).
    TRect CalcChartRect(const TRect& PaperRect);
    // The sheet and the chart rectangle of the last drawing.
    const TRect& PaperRect() const { return FPaperRect; }
    const TRect& PreviewChartRect() const { return FPreviewChartRect; }
    // The part of the chart rectangle at a client point, as a press there would take hold of it.
    TPreviewDragPart HitTest(int X, int Y) const;
    TPreviewDragPart DragPart() const { return FDragPart; }

    // The margin lines of the chart rectangle in not-XOR: drawing them twice leaves the sheet as it was.
    void DrawMarginLines();
    // Prints every chart of the list into its print margins, one job.
    void Print();

    void DrawChart(const TRect& Rect) override;

protected:
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void ApplyOrientation();
    // The panel's back and the sheet, drawn, or during an image drag taken from the first frame's.
    void DrawPage(const TRect& Rect);
    void DrawPanelImage(TCustomPlotPanel* Chart, const TRect& Rect);
    // The chart as drawn on the sheet before it is fitted to its rectangle: a bitmap, or a metafile.
    std::unique_ptr<plat::TGraphic> RenderImage(TCustomPlotPanel* Chart, const TRect& Rect);
    plat::TGraphic* DragImageOf(TCustomPlotPanel* Chart, const TRect& Rect);

    bool FAllowResize = true;
    bool FAllowMove = true;
    bool FAsBitmap = false;
    std::vector<plat::TPersistentRef<TCustomPlotPanel>> FPanels;
    bool FDragImage = false;
    std::unique_ptr<TPreviewChartPen> FMargins;
    TPlotPreviewPanelOrientation FOrientation = ppoDefault;
    TColor FPaperColor = plat::clWhite;
    std::unique_ptr<TPlotShadow> FPaperShadow;
    bool FShowImage = true;
    bool FSmoothBitmap = true;
    std::string FTitle;
    TPreviewDragPart FDragPart = pdpNone;
    int FDragStartX = 0;
    int FDragStartY = 0;
    TRect FStartRect;
    TRect FPreviewChartRect;
    TRect FPaperRect;
    // While the chart is dragged as an image nothing but its place changes: the page behind it and the
    // charts' pictures are drawn once and kept until the mouse lets go.
    struct TDragImageCache {
        plat::TPersistentRef<TCustomPlotPanel> Panel;
        int Width = 0, Height = 0;
        int Resolution = 0;
        std::unique_ptr<plat::TGraphic> Image;
    };
    std::vector<TDragImageCache> FDragImages;
    std::unique_ptr<plat::TBitmap> FDragPage;
};

// Whether the program's printer has any entry to print on.
bool PrinterInstalled();

} // namespace chart
