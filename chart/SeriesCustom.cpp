// The chain-drawing engine shared by line, point and area series: segments, stair steps, areas, 3D
// ribbons, point symbols, stacking, the shadow and outline passes, margins, legend symbol and hit test.
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "chart/PlotEngineAxis.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotProcsServices.h"
#include "chart/Series.h"
#include "platform/rtl/ScopeGuard.h"

namespace chart {

// Draws a series as a chain of segments from one point to the next, with variants for stairs,
// areas, depth and stacking. DrawAllValues runs up to three passes, shadow, outline and the series
// itself, and DrawPass lets a pass either paint point by point or gather the segments and paint
// them together. DrawValue hands its pixels on through the FPrev fields, so points must come in
// drawing order. Stacked positions come from PointOrigin, whose lists of series are rebuilt on
// demand unless PinStack holds them. Margins and hit testing follow the geometry of the drawing.
PLAT_CLASS_INFO(TCustomLineSeries, TChartSeries)
PLAT_CLASS_INFO(TCustomSeries, TCustomLineSeries)

TCustomSeries::TCustomSeries(plat::TComponent* AOwner) : TCustomLineSeries(AOwner) {
    FPointer = std::make_unique<TSeriesPointer>(this);
    FAreaLinesPen = CreateChartPen();
    FOutLine = std::make_unique<TChartHiddenPen>(RepaintHandler());
    FShadow = std::make_unique<TPlotShadow>(RepaintHandler());
    FAreaChartBrush = std::make_unique<TChartBrush>(RepaintHandler());
    FAreaChartBrush->SetStyle(plat::bsSolid);
    FGradient = std::make_unique<TPlotGradient>(RepaintHandler());
    SetDrawBetweenPoints(true);
}

TCustomSeries::~TCustomSeries() = default;

void TCustomSeries::Assign(plat::TPersistent* Source) {
    if (auto* source = dynamic_cast<TCustomSeries*>(Source)) {
        FAreaChartBrush->Assign(source->FAreaChartBrush.get());
        FAreaColor = source->FAreaColor;
        FAreaLinesPen->Assign(source->FAreaLinesPen.get());
        FClickableLine = source->FClickableLine;
        FColorEachLine = source->FColorEachLine;
        FDark3D = source->FDark3D;
        FDrawArea = source->FDrawArea;
        FDrawLine = source->FDrawLine;
        FInvertedStairs = source->FInvertedStairs;
        FLineHeight = source->FLineHeight;
        FOutLine->Assign(source->FOutLine.get());
        FPointer->Assign(source->FPointer.get());
        FShadow->Assign(source->FShadow.get());
        // Written straight into the field: SetStacked would change other series of the chart as
        // well.
        FStacked = source->FStacked;
        FStairs = source->FStairs;
        FTransparency = source->FTransparency;
        FGradient->Assign(source->FGradient.get());
    }
    TChartSeries::Assign(Source);
}

void TCustomSeries::SetParentChart(TCustomAxisPanel* Value) {
    TChartSeries::SetParentChart(Value);
    FPointer->SetParent(ParentChart());
}

void TCustomSeries::Added() {
    TChartSeries::Added();
    FPointer->SetParent(ParentChart());
}

void TCustomSeries::Removed() {
    TChartSeries::Removed();
    // The pointer must not keep a chart that may be freed after the series left it.
    FPointer->SetParent(nullptr);
}

// The new mode also goes to the other series in the chart whose class this one is or descends
// from. Their fields are written directly, so the setters do not call one another and this chart
// is invalidated once.
void TCustomSeries::SetStacked(TCustomSeriesStack Value) {
    if (FStacked == Value)
        return;
    FStacked = Value;
    if (TCustomAxisPanel* chart = ParentChart()) {
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            auto* other = dynamic_cast<TCustomSeries*>(chart->SeriesAt(i));
            if (other && other != this && InheritsFrom(other->ClassType()))
                other->FStacked = Value;
        }
    }
    InvalidateParentChart();
}

void TCustomSeries::SetTransparency(int Value) {
    SetIntegerProperty(FTransparency, std::clamp(Value, 0, 100));
}

TSeriesPointerStyle TCustomSeries::GetPointerStyle(int ValueIndex) {
    return OnGetPointerStyle ? OnGetPointerStyle(this, ValueIndex) : FPointer->Style();
}

int TCustomSeries::MarkDistance() {
    TMarksCallout* callout = Marks()->Callout();
    return callout->Length() + callout->Distance();
}

bool TCustomSeries::Chart3D() const {
    return ParentChart() && ParentChart()->View3D();
}

TColor TCustomSeries::AreaColorFor(TColor Color) const {
    return (FColorEachPoint || FAreaColor == AutoColor) ? Color : FAreaColor;
}

// The first index in drawing order, which is the last visible one when the series draws backward.
// While a line chain is gathered, the answer is the one DrawPass stored.
int TCustomSeries::FirstDrawnIndex() {
    if (FChaining)
        return FPassFirstDrawn;
    return DrawValuesForward() ? FirstVisibleIndex() : LastVisibleIndex();
}

int TCustomSeries::LastDrawnIndex() {
    if (FChaining)
        return FPassLastDrawn;
    return DrawValuesForward() ? LastVisibleIndex() : FirstVisibleIndex();
}

// The drawing passes change the colour without telling anybody: no colour event, nothing stored.
TColor TCustomSeries::SetSeriesColorSilently(TColor Value) {
    const TColor old = FColor;
    FColor = Value;
    return old;
}

void TCustomSeries::RestoreSeriesColor(TColor Stored, TColor LastAssigned) {
    FColor = Stored;
    FLastAssignedColor = LastAssigned;
}

// --- Stacking and origin ----------------------------------------------------------------------------

void TCustomSeries::FindStack() {
    // FStackBelow gets the active family members placed before this series in the chart, FStackAll
    // also this series and those after it. With A, B and C stacked, B has A below it and all three
    // in its total.
    FStackBelow.clear();
    FStackAll.clear();
    TCustomAxisPanel* chart = ParentChart();
    // Only a stacked series sums the others; any other would keep a list of every series of its kind
    // and walk the chart for it on every paint.
    if (!chart || (FStacked != cssStack && FStacked != cssStack100)) {
        FStackBelow.shrink_to_fit();
        FStackAll.shrink_to_fit();
        return;
    }
    bool below = true;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* s = chart->SeriesAt(i);
        if (s == this)
            below = false;
        if (!s->Active() || !SameSeriesFamily(s, this))
            continue;
        FStackAll.push_back(s);
        if (below)
            FStackBelow.push_back(s);
    }
}

// The outermost pin rebuilds the lists and forgets the remembered origin; nested pins reuse both.
// Hold the returned object only while the chart's series and their values stay as they are, since
// nothing is refreshed in between.
plat::ScopedCount<int> TCustomSeries::PinStack() {
    if (FStackPinned == 0) {
        FindStack();
        FPinnedOriginIndex = -1;
    }
    return plat::ScopedCount<int>(FStackPinned);
}

// Sums what lies below a point, or the whole stack when All is true. Positive and negative values
// pile up apart: over 3, -2 and 4, a value of 5 starts at 7 and a value of -1 starts at -2.
// Without a pin the lists are rebuilt at each call.
double TCustomSeries::PointOrigin(int ValueIndex, bool All) {
    if (FStackPinned == 0)
        FindStack();
    // A point's pixel and its origin both ask for the sum below it, one right after the other.
    else if (!All && ValueIndex == FPinnedOriginIndex)
        return FPinnedOrigin;
    // A zero value stacks with the positive ones, so that it sits on top of them.
    const bool positive = MandatoryValue(ValueIndex) >= 0;
    double sum = 0;
    for (TChartSeries* s : All ? FStackAll : FStackBelow) {
        // A shorter series has no value at this index and adds nothing.
        if (s->Count() <= ValueIndex)
            continue;
        const double v = s->MandatoryValue(ValueIndex);
        if (positive ? v > 0 : v < 0)
            sum += v;
    }
    if (FStackPinned > 0 && !All) {
        FPinnedOriginIndex = ValueIndex;
        FPinnedOrigin = sum;
    }
    return sum;
}

// Gives the pixel of a value set on top of what lies below it. For cssStack100 the sum becomes a
// share of the total: 30 below, a value of 20 and a total of 200 give 25. Negative points have a
// negative total, so their shares are positive too.
int TCustomSeries::StackedPixel(int ValueIndex, double Value) {
    TChartAxis* axis = MandatoryAxis();
    if (!axis)
        return 0;
    const double before = PointOrigin(ValueIndex, false);
    if (FStacked == cssStack100) {
        const double all = PointOrigin(ValueIndex, true);
        // A total of zero cannot be divided into shares, so the point goes to the end of the axis.
        if (all == 0)
            return axis->EndPixel();
        return CalcPosValue((before + Value) * 100 / all);
    }
    return std::min(CalcPosValue(before + Value), axis->EndPixel());
}

// Where the area of a point ends: on the stack below it, found by stacking a value of 0, or else
// at the edge of the axis. Vertical kinds start from EndPixel() and horizontal ones from
// StartPixel(); an inverted axis swaps the two.
int TCustomSeries::OriginPosition(int ValueIndex) {
    if (FStacked == cssStack || FStacked == cssStack100)
        return StackedPixel(ValueIndex, 0);
    TChartAxis* axis = MandatoryAxis();
    if (!axis)
        return 0;
    if (FYMandatory)
        return axis->Inverted() ? axis->StartPixel() : axis->EndPixel();
    return axis->Inverted() ? axis->EndPixel() : axis->StartPixel();
}

// Stacking moves a point along its value axis only, which is this one for horizontal kinds and
// that of ScreenY for vertical ones.
int TCustomSeries::ScreenX(int ValueIndex) {
    if (!FYMandatory && (FStacked == cssStack || FStacked == cssStack100))
        return StackedPixel(ValueIndex, MandatoryValue(ValueIndex));
    return TChartSeries::ScreenX(ValueIndex);
}

int TCustomSeries::ScreenY(int ValueIndex) {
    if (FYMandatory && (FStacked == cssStack || FStacked == cssStack100))
        return StackedPixel(ValueIndex, MandatoryValue(ValueIndex));
    return TChartSeries::ScreenY(ValueIndex);
}

// The sums matter only on the value axis of a stacked series; MinX, MaxY and MinY follow the same
// scheme. Shares span 0 to 100. In a plain stack a value of 5 on a base of 7 raises the limit to
// 12.
double TCustomSeries::MaxX() {
    if (FYMandatory || FStacked == cssNone || FStacked == cssOverlap)
        return TChartSeries::MaxX();
    if (FStacked == cssStack100)
        return 100;
    double result = TChartSeries::MaxX();
    // Without the pin, PointOrigin would walk the chart's series again for each point.
    const auto pin = PinStack();
    for (int i = 0; i < Count(); ++i)
        result = std::max(result, PointOrigin(i, false) + MandatoryValue(i));
    return result;
}

double TCustomSeries::MinX() {
    if (FYMandatory || FStacked == cssNone || FStacked == cssOverlap)
        return TChartSeries::MinX();
    if (FStacked == cssStack100)
        return 0;
    double result = TChartSeries::MinX();
    const auto pin = PinStack();
    for (int i = 0; i < Count(); ++i)
        result = std::min(result, PointOrigin(i, false) + MandatoryValue(i));
    return result;
}

double TCustomSeries::MaxY() {
    if (!FYMandatory || FStacked == cssNone || FStacked == cssOverlap)
        return TChartSeries::MaxY();
    if (FStacked == cssStack100)
        return 100;
    double result = TChartSeries::MaxY();
    const auto pin = PinStack();
    for (int i = 0; i < Count(); ++i)
        result = std::max(result, PointOrigin(i, false) + MandatoryValue(i));
    return result;
}

double TCustomSeries::MinY() {
    if (!FYMandatory || FStacked == cssNone || FStacked == cssOverlap)
        return TChartSeries::MinY();
    if (FStacked == cssStack100)
        return 0;
    double result = TChartSeries::MinY();
    const auto pin = PinStack();
    for (int i = 0; i < Count(); ++i)
        result = std::min(result, PointOrigin(i, false) + MandatoryValue(i));
    return result;
}

// With FZOrder at -1 the series takes the chart's highest slot so far instead of a new one. While
// MaxZOrder() is below zero there is no slot to share, and the inherited method decides.
void TCustomSeries::CalcZOrder() {
    TCustomAxisPanel* chart = ParentChart();
    // Stacked and overlapped series share the depth slot of the series before them.
    if (FStacked != cssNone && chart && chart->View3D() && FZOrder == -1 && chart->MaxZOrder() >= 0) {
        FZOrderSlot = chart->MaxZOrder();
        return;
    }
    TChartSeries::CalcZOrder();
}

// --- Margins ----------------------------------------------------------------------------------------

void TCustomSeries::GetHorizMargins(int& LeftMargin, int& RightMargin) {
    TChartSeries::GetHorizMargins(LeftMargin, RightMargin);
    FPointer->PointerHorizMargins(LeftMargin, RightMargin);
    if (FDrawLine) {
        if (FStairs) {
            LeftMargin = std::max(LeftMargin, LinePen()->Width());
            RightMargin = std::max(RightMargin, LinePen()->Width());
        }
        if (FOutLine->Visible()) {
            LeftMargin = std::max(LeftMargin, FOutLine->Width());
            RightMargin = std::max(RightMargin, FOutLine->Width());
        }
    }
    // Marks of horizontal kinds need the room on the right, those of vertical kinds on top, so
    // just that side is widened. The largest need wins; margins are not added together.
    if (!FYMandatory && Marks()->Visible())
        RightMargin = std::max(RightMargin, MarkDistance());
}

void TCustomSeries::GetVertMargins(int& TopMargin, int& BottomMargin) {
    TChartSeries::GetVertMargins(TopMargin, BottomMargin);
    FPointer->PointerVertMargins(TopMargin, BottomMargin);
    if (FDrawLine) {
        if (FStairs) {
            TopMargin = std::max(TopMargin, LinePen()->Width());
            BottomMargin = std::max(BottomMargin, LinePen()->Width());
        }
        if (FOutLine->Visible()) {
            TopMargin = std::max(TopMargin, FOutLine->Width());
            BottomMargin = std::max(BottomMargin, FOutLine->Width());
        }
    }
    if (FYMandatory && Marks()->Visible())
        TopMargin = std::max(TopMargin, MarkDistance());
    // The ribbon's front face hangs FLineHeight below the line, as DrawArea3DRibbon paints it.
    if (Chart3D() && FLineHeight > 0 && !FDrawArea)
        BottomMargin = std::max(BottomMargin, FLineHeight);
}

// --- Drawing all points -----------------------------------------------------------------------------

namespace {

// Puts back what a drawing pass changed, also when the pass raises.
class TAxisShift {
public:
    // An offset of 0 or a missing axis stores no axis, and then neither the constructor nor the
    // destructor touches any pixels.
    TAxisShift(TChartAxis* Axis, int Offset) : FAxis(Offset != 0 ? Axis : nullptr), FOffset(Offset) {
        if (FAxis)
            FAxis->SetPixels(FAxis->StartPixel() + FOffset, FAxis->EndPixel() + FOffset);
    }
    ~TAxisShift() {
        if (FAxis)
            FAxis->SetPixels(FAxis->StartPixel() - FOffset, FAxis->EndPixel() - FOffset);
    }
    TAxisShift(const TAxisShift&) = delete;
    TAxisShift& operator=(const TAxisShift&) = delete;

private:
    TChartAxis* FAxis;
    int FOffset;
};

} // namespace

// Tells whether the segments may be gathered into polylines. Symbols are drawn between the
// segments, so a line painted after them would run over them; 3D and areas paint each segment in
// their own way.
bool TCustomSeries::CanChainLines() {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || chart->View3D() || !FDrawLine || FDrawArea || PointerShown())
        return false;
    TChartPen* pen = PassPen();
    return pen->Visible() && pen->Width() < 2 && pen->Style() == plat::psSolid && !pen->SmallDots();
}

// One polygon can replace the segments only if they share a colour and a plain fill. A visible
// area pen also draws the sides between neighbouring segments, which a single polygon does not
// have.
bool TCustomSeries::CanChainArea() {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || chart->View3D() || !FDrawArea || FStairs || PointerShown() || FAreaLinesPen->Visible())
        return false;
    TPlotGradient* gradient = GetGradient();
    return !HasColors() && !FColorEachPoint && GetTransparency() == 0 && !(gradient && gradient->Visible()) &&
           !FAreaChartBrush->HasImage() && FAreaChartBrush->Style() == plat::bsSolid;
}

// Adds the segment from the previous point to the current one. FAreaTop holds the line and
// FAreaBase the origin under each of its points, in the same order. A new colour, or a segment
// that does not start where the last one ended, begins a new polygon.
void TCustomSeries::ChainArea(int X, int Y, TColor Color) {
    const TPoint from(FPrevX, FPrevY);
    if (FAreaTop.empty() || Color != FAreaChainColor || !(FAreaTop.back() == from)) {
        FlushAreaChain();
        FAreaChainColor = Color;
        FAreaTop.push_back(from);
        FAreaBase.push_back(FYMandatory ? TPoint(FPrevX, FPrevOriginPixel)
                                        : TPoint(FPrevOriginPixel, FPrevY));
    }
    FAreaTop.emplace_back(X, Y);
    FAreaBase.push_back(FYMandatory ? TPoint(X, FOriginPixel) : TPoint(FOriginPixel, Y));
}

void TCustomSeries::FlushAreaChain() {
    if (FAreaTop.size() >= 2) {
        TCustomAxisPanel* chart = ParentChart();
        TPlotCanvas3D& canvas = *chart->Canvas();
        const TColor area = AreaColorFor(FAreaChainColor);
        canvas.UseChartPenWithColor(FAreaLinesPen.get(), FAreaChainColor);
        TColor back = FAreaChartBrush->Color() == AutoColor ? SeriesColor() : FAreaChartBrush->Color();
        chart->SetCanvasBrush(area, FAreaChartBrush.get(), back);
        // Counted before the base points are appended in reverse. Tops A, B, C over bases a, b, c
        // give the outline A B C c b a, and the line then uses just the first three. Polygon and
        // Polyline take the last index, here 5 and 2.
        const size_t top = FAreaTop.size();
        FAreaTop.insert(FAreaTop.end(), FAreaBase.rbegin(), FAreaBase.rend());
        canvas.Polygon(FAreaTop.data(), static_cast<int>(FAreaTop.size()) - 1);
        if (PassPen()->Visible()) {
            canvas.UseChartPen(PassPen());
            canvas.Polyline(FAreaTop.data(), static_cast<int>(top) - 1);
        }
    }
    FAreaTop.clear();
    FAreaBase.clear();
}

// Chooses how a pass paints: area gathered, line gathered, or point by point. The flags set here
// change what DrawSegment does, so they must be off again when the pass ends, even by an
// exception.
void TCustomSeries::DrawPass() {
    if (CanChainArea()) {
        FAreaChaining = true;
        plat::ScopeGuard dropChain([this] {
            FAreaChaining = false;
            FAreaTop.clear();
            FAreaBase.clear();
        });
        TChartSeries::DrawAllValues();
        FAreaChaining = false;
        FlushAreaChain();
        return;
    }
    if (!CanChainLines()) {
        TChartSeries::DrawAllValues();
        return;
    }
    // The drawing order cannot change during the pass; asking once spares a question per point.
    FPassFirstDrawn = FirstDrawnIndex();
    FPassLastDrawn = LastDrawnIndex();
    FPassForward = DrawValuesForward();
    // Comes after the three fields above are filled: with the flag on, FirstDrawnIndex and
    // LastDrawnIndex just return those fields and would repeat the values of an earlier pass.
    FChaining = true;
    FChain.clear();
    // A pass that fails leaves no chain behind for the next one to flush.
    plat::ScopeGuard dropChain([this] {
        FChaining = false;
        FChain.clear();
    });
    if (HasPlainPoints())
        ChainPlainPoints();
    else
        TChartSeries::DrawAllValues();
    FChaining = false;
    FlushChain();
    dropChain.Dismiss();
}

bool TCustomSeries::HasPlainPoints() {
    // Kinds of their own may place or colour points differently, so only the known ones qualify.
    const std::type_info& kind = typeid(*this);
    if (kind != typeid(TLineSeries) && kind != typeid(THorizLineSeries))
        return false;
    // ChainPlainPoints uses one colour and takes the pixels straight from the axes, which fits
    // neither coloured nor stacked points. With clNone there are no segments to gather.
    return !HasColors() && !ColorEachPoint() && SeriesColor() != plat::clNone && FStacked != cssStack &&
           FStacked != cssStack100;
}

// Appends the end of a segment, for stairs with the corner before it. From (10,50) to (20,30) the
// corner is (20,50), or (10,30) when inverted. DrawStairsOrLine and PointAtPixel use the same
// corners, so change them together.
inline void TCustomSeries::ChainTo(int FromX, int FromY, int X, int Y) {
    if (FStairs)
        FChain.push_back(FInvertedStairs ? TPoint(FromX, Y) : TPoint(X, FromY));
    FChain.emplace_back(X, Y);
}

// What DrawValue does for each point of a plain chain, with the pixels of all points found in two calls.
// The first point still goes through DrawValue, which also joins it to the point left of the view.
void TCustomSeries::ChainPlainPoints() {
    const int first = FirstVisibleIndex(), last = LastVisibleIndex();
    if (first < 0 || last < first)
        return;
    // Position 0 in the pixel lists is the first visible point. A missing axis leaves its list at
    // 0.
    const int count = last - first + 1;
    FPixelsX.assign(count, 0);
    FPixelsY.assign(count, 0);
    if (TChartAxis* horiz = GetHorizAxis())
        horiz->HorizValuesToPixels(FX->Value().data() + first, count, FPixelsX.data());
    if (TChartAxis* vert = GetVertAxis())
        vert->VertValuesToPixels(FY->Value().data() + first, count, FPixelsY.data());
    const TColor color = SeriesColor();
    const bool forward = FPassForward;
    DrawValue(forward ? first : last);
    FChain.reserve(FChain.size() + (FStairs ? 2 : 1) * static_cast<size_t>(count) + 1);
    // Once a segment has begun the chain in this colour, every next one continues it.
    bool continues = false;
    for (int k = 1; k < count; ++k) {
        // With points 3 to 7 visible and drawn backward, DrawValue has done point 7, and k = 1
        // gives position 3, which is point 6.
        const int at = forward ? k : count - 1 - k;
        const int x = FPixelsX[at], y = FPixelsY[at];
        // A point on the same pixel as the one before adds nothing, as in DrawSegment.
        if (x != FPrevX || y != FPrevY) {
            if (continues) {
                ChainTo(FPrevX, FPrevY, x, y);
            } else {
                // This segment goes through ChainSegment because the part left of the view may
                // already have opened a chain, which it then continues.
                ChainSegment(FPrevX, FPrevY, x, y, color);
                continues = true;
            }
        }
        FPrevX = x;
        FPrevY = y;
    }
    // Leaves the fields as a DrawValue call for the last point would.
    FPrevColor = color;
    FPrevOriginPixel = FOriginPixel;
}

void TCustomSeries::DrawAllValues() {
    const auto pin = PinStack();
    const TColor storedColor = FColor;
    const TColor lastAssigned = FLastAssignedColor;
    // The series keeps its own colour after each pass, in 2D as in 3D: taking the outline's colour would
    // turn every outlined line series the outline's colour for good.
    auto restoreColor = [this, storedColor, lastAssigned] { RestoreSeriesColor(storedColor, lastAssigned); };
    if (std::max(FShadow->HorizSize(), FShadow->VertSize()) != 0) {
        plat::ScopeGuard restore(restoreColor);
        plat::TemporaryChange<bool> shadowPass(FShadowPass, true);
        SetSeriesColorSilently(FShadow->Color());
        TAxisShift horiz(GetHorizAxis(), FShadow->HorizSize());
        TAxisShift vert(GetVertAxis(), FShadow->VertSize());
        DrawPass();
    }
    if (FOutLine->Visible()) {
        TChartPen outline;
        outline.Assign(FOutLine.get());
        outline.SetWidth(2 * LinePen()->Width() + FOutLine->Width() + 1);
        plat::ScopeGuard restore(restoreColor);
        // The pen is a local, so the pointer to it must be withdrawn first; declared after the
        // pen, this change is undone before the pen goes.
        plat::TemporaryChange<TChartPen*> outlinePass(FPassPen, &outline);
        SetSeriesColorSilently(FOutLine->Color());
        DrawPass();
    }
    DrawPass();
}

// --- Drawing one point ------------------------------------------------------------------------------

void TCustomSeries::DrawValue(int ValueIndex) {
    // Links the previous point to this one and then makes this one the previous. The first drawn
    // point has nothing to link to, except a point left of the view.
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    TPlotCanvas3D& canvas = *chart->Canvas();
    const TColor c = ValueColor(ValueIndex);
    const int x = ScreenX(ValueIndex);
    const int y = ScreenY(ValueIndex);
    // A gathered chain draws with the line pen only, so the canvas colours do not matter meanwhile.
    if (!FChaining) {
        if (canvas.Pen()->Color() != plat::clBlack)
            canvas.Pen()->SetColor(plat::clBlack);
        if (canvas.Brush()->Color() != c)
            canvas.Brush()->SetColor(c);
    }
    // After a gap the segment starts and ends at this point, so DrawSegment finds no length and
    // draws no line across the gap.
    if (FPrevColor == plat::clNone) {
        FPrevX = x;
        FPrevY = y;
    }
    // The origin serves only areas, which are never gathered into a chain.
    if (!FChaining)
        FOriginPixel = OriginPosition(ValueIndex);
    const int firstDrawn = FirstDrawnIndex();
    if (ValueIndex == firstDrawn) {
        if (FDark3D) {
            // The slope of the depth direction on screen: 10 high and 20 wide gives 0.5.
            // DrawArea3DRibbon compares segments with it. A width of 0 cannot be divided by and
            // gives 1.0.
            const int w = chart->SeriesWidth3D();
            FDarkSlope = w == 0 ? 1.0 : std::fabs(static_cast<double>(chart->SeriesHeight3D()) / w);
        }
        // A series drawn backward begins at its last visible point, so the join to the left is
        // made only when the first drawn point is also the first visible one.
        if (firstDrawn == FirstVisibleIndex() && ValueIndex > 0) {
            // The part of the chain left of the first visible point.
            const int prev = ValueIndex - 1;
            if (FDrawArea || !FYMandatory || !GetHorizAxis()) {
                FPrevX = ScreenX(prev);
                FPrevY = ScreenY(prev);
                FPrevOriginPixel = OriginPosition(prev);
            } else {
                TChartAxis* horiz = GetHorizAxis();
                const TRect& r = chart->ChartRect();
                const int edge = horiz->Inverted() ? r.Right : r.Left;
                FPrevX = edge;
                FPrevY = ScreenY(prev);
                if (!FStairs) {
                    const double x0 = FX->Items(prev), x1 = FX->Items(ValueIndex);
                    const double y0 = FY->Items(prev), y1 = FY->Items(ValueIndex);
                    if (x1 - x0 != 0) {
                        const double xe = horiz->PixelToValue(edge);
                        // The share of the way to this point at which the edge lies. With x from 2
                        // to 6 and the edge at 3 it is 0.25, so y from 10 to 30 gives 15. On a
                        // logarithmic axis the logarithms are interpolated, as the line is
                        // straight on screen in that scale: halfway between 10 and 1000 lies 100.
                        const double t = (xe - x0) / (x1 - x0);
                        TChartAxis* vert = GetVertAxis();
                        double ye = vert && vert->Logarithmic() && y0 > 0 && y1 > 0
                                        ? std::exp(std::log(y0) + (std::log(y1) - std::log(y0)) * t)
                                        : y0 + t * (y1 - y0);
                        if (std::isfinite(ye))
                            FPrevY = CalcYPosValue(ye);
                    }
                }
            }
            // A null point left of the view leaves a gap. The false keeps the symbol of the unseen
            // point from being drawn.
            if (!PointIsNull(prev))
                DrawSegment(ValueIndex, x, y, c, false);
        }
        // A lone visible point is first and last at once, and no later segment would draw its
        // symbol.
        if (ValueIndex == LastDrawnIndex() && PointerShown())
            DrawPointer(x, y, c, ValueIndex);
        if (canvas.IsTrue3D() && FDrawArea && chart->View3D())
            canvas.VertRectangle3D(x, y, FOriginPixel, StartZ(), EndZ());
    } else {
        DrawSegment(ValueIndex, x, y, c, true);
    }
    // Written last, because DrawSegment still needs the values of the previous point.
    FPrevX = x;
    FPrevY = y;
    FPrevOriginPixel = FOriginPixel;
    FPrevColor = c;
}

// Paints one segment in layers: the ribbon in 3D, then the area or the flat line, then symbols. A
// segment without length, or one that ends in a point coloured clNone, gets no line or area.
void TCustomSeries::DrawSegment(int ValueIndex, int X, int Y, TColor Color, bool WithPointers) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D& canvas = *chart->Canvas();
    if (!(X == FPrevX && Y == FPrevY) && Color != plat::clNone) {
        const bool is3D = chart->View3D();
        if (is3D && (FDrawArea || FDrawLine))
            DrawArea3DRibbon(ValueIndex, X, Y, Color);
        if (FDrawArea && FAreaChaining) {
            ChainArea(X, Y, Color);
        } else if (FDrawArea) {
            const TColor area = AreaColorFor(Color);
            canvas.Brush()->SetColor(area);
            if (FAreaLinesPen->Color() == AutoColor || !FAreaLinesPen->Visible())
                canvas.UseChartPenWithColor(FAreaLinesPen.get(), Color);
            else
                canvas.UseChartPen(FAreaLinesPen.get());
            FillArea(ValueIndex, X, Y, area);
        } else if (!is3D && FDrawLine) {
            const TColor lineColor = (FColorEachPoint && FColorEachLine) ? Color : SeriesColor();
            if (FChaining) {
                ChainSegment(FPrevX, FPrevY, X, Y, lineColor);
            } else {
                PrepareLinePen(lineColor);
                DrawStairsOrLine(X, Y);
            }
        }
    }
    if (WithPointers && PointerShown()) {
        // The point drawn before this one: the previous index forward, the next one backward.
        const int previous =
            (FChaining ? FPassForward : DrawValuesForward()) ? ValueIndex - 1 : ValueIndex + 1;
        // The symbol of the previous point waits for the segment that leaves it, so that it covers
        // both segments meeting there.
        if (FPrevColor != plat::clNone)
            DrawPointer(FPrevX, FPrevY, FPrevColor, previous);
        if (ValueIndex == LastDrawnIndex() && Color != plat::clNone)
            DrawPointer(X, Y, Color, ValueIndex);
    }
}

// In 3D the line is a surface, so the brush carries its colour; in 2D the pen does.
void TCustomSeries::PrepareLinePen(TColor Color) {
    TPlotCanvas3D& canvas = *ParentChart()->Canvas();
    if (canvas.GetMonochrome())
        Color = plat::clWhite;
    if (!Chart3D()) {
        canvas.Brush()->SetStyle(plat::bsClear);
        canvas.UseChartPenWithColor(PassPen(), Color);
        return;
    }
    plat::TBitmap* image = Brush()->HasImage() ? Brush()->ImageBitmap() : nullptr;
    if (image) {
        canvas.Brush()->SetBitmap(image);
    } else {
        // The canvas brush is shared, so a bitmap left by earlier drawing has to go before the
        // colour and style are set.
        canvas.Brush()->SetBitmap(nullptr);
        canvas.Brush()->SetColor(Color);
        canvas.Brush()->SetStyle(LineBrush());
    }
    canvas.UseChartPen(PassPen());
}

void TCustomSeries::DrawStairsOrLine(int X, int Y) {
    TPlotCanvas3D& canvas = *ParentChart()->Canvas();
    canvas.MoveTo(FPrevX, FPrevY);
    if (FStairs) {
        if (FInvertedStairs)
            canvas.LineTo(FPrevX, Y);
        else
            canvas.LineTo(X, FPrevY);
    }
    canvas.LineTo(X, Y);
}

void TCustomSeries::ChainSegment(int FromX, int FromY, int X, int Y, TColor Color) {
    if (FChain.empty() || Color != FChainColor || FChain.back().X != FromX || FChain.back().Y != FromY) {
        // Comes before the colour changes, because FlushChain paints with FChainColor.
        FlushChain();
        FChainColor = Color;
        FChain.emplace_back(FromX, FromY);
    }
    ChainTo(FromX, FromY, X, Y);
}

void TCustomSeries::FlushChain() {
    if (FChain.size() >= 2) {
        PrepareLinePen(FChainColor);
        ParentChart()->Canvas()->Polyline(FChain.data(), static_cast<int>(FChain.size()) - 1);
    }
    FChain.clear();
}

// Paints the surface of a segment between StartZ and EndZ, and also a front face when the line has
// a height and there is no area. Stairs are split into a flat and an upright part.
void TCustomSeries::DrawArea3DRibbon(int ValueIndex, int X, int Y, TColor Color) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D& canvas = *chart->Canvas();
    canvas.UseChartPen(PassPen());
    const TColor brushColor = (FColorEachLine || FDrawArea) ? AreaColorFor(Color) : SeriesColor();
    plat::TBitmap* image = Brush()->HasImage() ? Brush()->ImageBitmap() : nullptr;
    if (image) {
        canvas.Brush()->SetBitmap(image);
    } else {
        canvas.Brush()->SetBitmap(nullptr);
        canvas.Brush()->SetColor(brushColor);
        canvas.Brush()->SetStyle(LineBrush());
    }
    const int z0 = StartZ(), z1 = EndZ();
    const bool ribbon = FLineHeight > 0 && !FDrawArea;
    auto darken = [&]() {
        canvas.Brush()->SetColor(canvas.GetMonochrome() ? plat::clWhite : DarkerColor(brushColor, 64));
    };
    if (!FStairs) {
        if (ribbon) {
            const TPoint face[4] = {TPoint(X, Y), TPoint(FPrevX, FPrevY),
                                    TPoint(FPrevX, FPrevY + FLineHeight), TPoint(X, Y + FLineHeight)};
            canvas.PolygonWithZ(face, 3, z0);
            if (ValueIndex == LastDrawnIndex())
                canvas.VertRectangle3D(X, Y, Y + FLineHeight, z0, z1);
        }
        // Depth runs right and up on screen. A segment that rises more steeply, say 30 over 40
        // pixels against a slope of 0.5, shows its underside, so it is darkened and drawn at the
        // ribbon's lower edge. X != FPrevX guards the division.
        const bool dark = FDark3D && !canvas.IsTrue3D() && X != FPrevX && FDarkSlope != 0 &&
                          static_cast<double>(FPrevY - Y) / (X - FPrevX) > FDarkSlope;
        int lower = 0;
        if (dark) {
            darken();
            if (ribbon)
                lower = FLineHeight;
        }
        canvas.Plane(TPoint(X, Y + lower), TPoint(FPrevX, FPrevY + lower), z0, z1);
        return;
    }
    // A step: the flat part at its level, the upright part between the two levels.
    const bool levelFirst = FYMandatory != FInvertedStairs;
    auto flat = [&](int X0, int X1, int Level) { canvas.HorizRectangle3D(X0, Level, X1, z0, z1); };
    auto upright = [&](int At, int Y0, int Y1) {
        if (FDark3D)
            darken();
        canvas.VertRectangle3D(At, Y0, Y1, z0, z1);
    };
    if (levelFirst) {
        flat(FPrevX, X, FPrevY);
        upright(X, FPrevY, Y);
    } else {
        upright(FPrevX, FPrevY, Y);
        // The upright part may have darkened the brush, so the flat one needs its colour set
        // again. The branch above draws the flat part first and can do without.
        canvas.Brush()->SetColor(brushColor);
        flat(FPrevX, X, Y);
    }
}

// Fills the space between one segment and the origin, a rectangle for stairs and four corners
// otherwise, and then draws the series line. The two origin pixels can differ, since a stacked
// series rests on the uneven top of the one below.
void TCustomSeries::FillArea(int ValueIndex, int X, int Y, TColor Color) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D& canvas = *chart->Canvas();
    const bool is3D = chart->View3D();
    const int z0 = StartZ(), z1 = EndZ();

    TColor back = FAreaChartBrush->Color() == AutoColor ? SeriesColor() : FAreaChartBrush->Color();
    if (FAreaChartBrush->HasImage() && back == Color)
        back = plat::clWhite;
    chart->SetCanvasBrush(Color, FAreaChartBrush.get(), back);

    if (is3D && ValueIndex == LastDrawnIndex()) {
        if (FYMandatory)
            canvas.VertRectangle3D(X, Y, FOriginPixel, z0, z1);
        else
            canvas.HorizRectangle3D(FOriginPixel, Y, X, z0, z1);
    }
    const int transparency = GetTransparency();
    TPlotGradient* gradient = GetGradient();
    const bool useGradient = gradient && gradient->Visible();

    if (FStairs) {
        TRect r;
        if (FYMandatory) {
            // Level and base must come from the same point, the previous one for normal stairs and
            // the current one for inverted. From (10,40) to (20,60) with an origin of 100, a
            // normal step fills 40 to 100 and an inverted one 60 to 100.
            const int level = FInvertedStairs ? Y : FPrevY;
            const int base = FInvertedStairs ? FOriginPixel : FPrevOriginPixel;
            r = OrderRect(TRect(FPrevX, level, X + 1, base));
        } else {
            const int level = FInvertedStairs ? X : FPrevX;
            const int base = FInvertedStairs ? FOriginPixel : FPrevOriginPixel;
            r = OrderRect(TRect(level, FPrevY, base, Y + 1));
        }
        std::unique_ptr<TPlotBlend> blend;
        // The blend needs the bounds on screen, which in 3D differ from the flat rectangle.
        // Without transparency the pointer stays null and there is no blend to end.
        if (transparency > 0)
            blend = canvas.BeginBlend(is3D ? canvas.RectBounds3D(r, z0) : r, transparency);
        if (is3D) {
            canvas.RectangleWithZ(r, z0);
            if (canvas.IsTrue3D())
                canvas.RectangleWithZ(r, z1);
        } else if (useGradient) {
            gradient->FillRectangle(canvas, r);
            if (canvas.Pen()->Style() != plat::psClear) {
                canvas.Brush()->SetStyle(plat::bsClear);
                canvas.DrawRectangle(r);
            }
        } else {
            canvas.DrawRectangle(r);
        }
        if (blend)
            canvas.EndBlend(std::move(blend));
        // Comes after the blend has ended, so the step line is not blended with the area.
        if (PassPen()->Visible() && !FAreaLinesPen->Visible()) {
            canvas.UseChartPen(PassPen());
            if (FInvertedStairs) {
                canvas.VertLine3D(FPrevX, FPrevY, Y, z0);
                canvas.HorizLine3D(FPrevX, X, Y, z0);
            } else {
                canvas.HorizLine3D(FPrevX, X, FPrevY, z0);
                canvas.VertLine3D(X - 1, FPrevY, Y, z0);
            }
        }
        return;
    }

    // The corners go from the origin at the previous point through both points to the origin at
    // the current one. In another order the polygon could cross itself, and p[1] to p[2] would no
    // longer be the series line.
    TPoint p[4];
    if (FYMandatory) {
        p[0] = TPoint(FPrevX, FPrevOriginPixel);
        p[1] = TPoint(FPrevX, FPrevY);
        p[2] = TPoint(X, Y);
        p[3] = TPoint(X, FOriginPixel);
    } else {
        p[0] = TPoint(FPrevOriginPixel, FPrevY);
        p[1] = TPoint(FPrevX, FPrevY);
        p[2] = TPoint(X, Y);
        p[3] = TPoint(FOriginPixel, Y);
    }
    std::unique_ptr<TPlotBlend> blend;
    if (transparency > 0) {
        // PolygonBounds and ClipPolygon take the number of corners, Polygon and PolygonWithZ the
        // last index.
        TRect bounds = PolygonBounds(p, 4);
        blend = canvas.BeginBlend(is3D ? canvas.RectBounds3D(bounds, z0) : bounds, transparency);
    }
    if (is3D) {
        const double rotation = chart->View3DOptions() ? chart->View3DOptions()->RotationFloat() : 0;
        // At 45 degrees the area is painted on the plane at z0, at 180 degrees on the one at z1.
        const bool front = (rotation >= 0 && rotation <= 90) || (rotation >= 270 && rotation <= 360);
        auto fill = [&](int z) {
            if (useGradient)
                gradient->FillPlane(canvas, p, z);
            else
                canvas.PolygonWithZ(p, 3, z);
        };
        fill(front ? z0 : z1);
        if (canvas.IsTrue3D())
            fill(z1);
    } else if (useGradient) {
        // One gradient over the whole series: the same band of values behind every segment. The band
        // also reaches the origin, or the part of the area below the smallest value would stay unpainted.
        const TRect band = OrderRect(FYMandatory ? TRect(FPrevX, CalcPosValue(FMandatory->MaxValue()), X,
                                                         CalcPosValue(FMandatory->MinValue()))
                                                 : TRect(CalcPosValue(FMandatory->MinValue()), FPrevY,
                                                         CalcPosValue(FMandatory->MaxValue()), Y));
        // The band grows to take in the area: a band from 50 to 300 and an area from 120 to 400
        // give 50 to 400.
        const TRect area = PolygonBounds(p, 4);
        TRect r = band;
        if (FYMandatory) {
            r.Top = std::min(band.Top, area.Top);
            r.Bottom = std::max(band.Bottom, area.Bottom);
        } else {
            r.Left = std::min(band.Left, area.Left);
            r.Right = std::max(band.Right, area.Right);
        }
        TPoint clip[4] = {p[0], p[1], p[2], p[3]};
        canvas.ClipPolygon(clip, 4);
        gradient->FillRectangle(canvas, r);
        // The clip must go before further drawing, which would otherwise be cut to this segment.
        canvas.UnClip();
        if (canvas.Pen()->Style() != plat::psClear) {
            if (FYMandatory)
                canvas.Line(FPrevX, FPrevY, FPrevX, FPrevOriginPixel);
            else
                canvas.Line(FPrevX, FPrevY, FPrevOriginPixel, FPrevY);
        }
    } else {
        canvas.Polygon(p, 3);
    }
    if (blend)
        canvas.EndBlend(std::move(blend));
    if (PassPen()->Visible()) {
        canvas.UseChartPen(PassPen());
        canvas.LineWithZ(FPrevX, FPrevY, X, Y, z0);
    }
}

void TCustomSeries::DrawPointer(int X, int Y, TColor Color, int ValueIndex) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    // Comes first, since a kind such as TBubbleSeries sets the size for the point here.
    PreparePointer(ValueIndex);
    FPointer->PrepareCanvas(*chart->Canvas(), Color);
    FPointer->Draw(X, Y, Color, GetPointerStyle(ValueIndex));
}

// --- Legend and marks -------------------------------------------------------------------------------

void TCustomSeries::DrawLegendSymbol(int ValueIndex, const TRect& Rect) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    TPlotCanvas3D& canvas = *chart->Canvas();
    const TColor color = ValueIndex == -1 ? SeriesColor() : LegendItemColor(ValueIndex);
    const bool defaultPen = chart->LegendPen() == nullptr;
    TChartPen* symbolPen = defaultPen ? LinePen() : chart->LegendPen();
    const int midY = (Rect.Top + Rect.Bottom) / 2;
    auto lineThrough = [&]() {
        if (defaultPen)
            PrepareLinePen(color);
        canvas.HorizLine(Rect.Left, Rect.Right, midY);
    };
    if (FPointer->Visible()) {
        if (FDrawLine)
            lineThrough();
        const int w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
        const bool penVisible = symbolPen->Visible();
        // Limits the symbol to its cell: a width of 30 allows 10 with a visible pen and 16
        // without.
        const int hs = std::min(FPointer->HorizSize(), penVisible ? w / 3 : w / 2 + 1);
        const int vs = std::min(FPointer->VertSize(), penVisible ? h / 3 : h / 2 + 1);
        FPointer->PrepareCanvas(canvas, color);
        // Set after PrepareCanvas, so that the legend's pen is the one in force when the symbol is
        // drawn.
        if (!defaultPen)
            canvas.UseChartPen(chart->LegendPen());
        FPointer->DrawPointer(canvas, false, (Rect.Left + Rect.Right) / 2, midY, hs, vs, color,
                              FPointer->Style());
        return;
    }
    if (!FDrawLine || FDrawArea) {
        TChartSeries::DrawLegendSymbol(ValueIndex, Rect);
        return;
    }
    if (chart->View3D()) {
        if (defaultPen)
            PrepareLinePen(color);
        canvas.DrawRectangle(Rect);
    } else {
        lineThrough();
    }
}

void TCustomSeries::DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition* Position) {
    Marks()->SetZPosition(StartZ());
    if (FYMandatory && Position)
        Marks()->Callout()->ApplyLength(*Position);
    TChartSeries::DrawMark(ValueIndex, Text, Position);
}

// --- Mouse ------------------------------------------------------------------------------------------

bool TCustomSeries::HasClickEvents() {
    return TChartSeries::HasClickEvents() || (FPointer->Visible() && OnClickPointer != nullptr);
}

// The sizes are half extents, made current for this point by PreparePointer. The border itself
// does not count as a hit, and a point without a symbol cannot be hit.
bool TCustomSeries::IsPointAt(int ValueIndex, int PX, int PY, int X, int Y) {
    PreparePointer(ValueIndex);
    return GetPointerStyle(ValueIndex) != psNothing && std::abs(PX - X) < FPointer->HorizSize() &&
           std::abs(PY - Y) < FPointer->VertSize();
}

int TCustomSeries::PointAtPixel(int X, int Y) {
    TCustomAxisPanel* chart = ParentChart();
    if (chart)
        chart->Canvas()->PlaneToPoint(X, Y, StartZ());
    const int inherited = TChartSeries::PointAtPixel(X, Y);
    if (inherited != -1 || FirstVisibleIndex() < 0)
        return inherited;
    const TPoint mouse(X, Y);
    const int w3 = chart ? chart->SeriesWidth3D() : 0;
    const int h3 = chart ? chart->SeriesHeight3D() : 0;
    const bool is3D = Chart3D();
    // In 3D the segment is a band shifted by the depth, right by w3 and up by h3. In 2D both parts
    // of a stair step are tested.
    auto onSegment = [&](TPoint from, TPoint to) {
        if (is3D) {
            const TPoint quad[4] = {to, TPoint(to.X + w3, to.Y - h3), TPoint(from.X + w3, from.Y - h3), from};
            return PointInPolygon(mouse, quad, 3);
        }
        if (FStairs) {
            const TPoint corner = FInvertedStairs ? TPoint(from.X, to.Y) : TPoint(to.X, from.Y);
            return PointInLine(mouse, from, corner) || PointInLine(mouse, corner, to);
        }
        return PointInLine(mouse, from, to);
    };
    int start = FirstVisibleIndex();
    // The segment entering from the left of the view can be clicked too, so the loop starts one
    // point earlier.
    if (FClickableLine)
        start = std::max(0, start - 1);
    const int count = Count();
    TPoint prev;
    for (int k = start; k <= LastVisibleIndex() && k < count; ++k) {
        const TPoint p(ScreenX(k), ScreenY(k));
        if (FPointer->Visible() && IsPointAt(k, p.X, p.Y, X, Y)) {
            if (OnClickPointer)
                OnClickPointer(this, k, X, Y);
            return k;
        }
        if (p == mouse)
            return k;
        // A segment belongs to the lower of its two indexes: a hit between points 4 and 5 returns
        // 4. At the start index prev is not set yet.
        if (k > start && FClickableLine) {
            if (onSegment(prev, p))
                return k - 1;
            if (FDrawArea) {
                // Down to the origin on the value axis: across, for horizontal kinds.
                auto atOrigin = [&](TPoint At, int Index) {
                    const int origin = OriginPosition(Index);
                    return FYMandatory ? TPoint(At.X, origin) : TPoint(origin, At.Y);
                };
                // The corners follow the line and come back along the origin, each end with its
                // own, because stacked origins differ from point to point.
                const TPoint area[4] = {prev, p, atOrigin(p, k), atOrigin(prev, k - 1)};
                if (PointInPolygon(mouse, area, 3))
                    return k - 1;
            }
        }
        prev = p;
    }
    return -1;
}

} // namespace chart
