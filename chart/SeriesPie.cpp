// Circled series and the pie: the circle rectangle (with several pies in a grid and room for the marks),
// slice angles, explosion, the "Other" slice, 2D wedges and 3D slices, marks around the circle, the
// hit test, the legends and the gallery sub-types.
#include "chart/SeriesPie.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chart/PlotConst.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotEngineMarks.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/SystemMetrics.h"

namespace chart {

// Draws series that live inside a circle and, on top of that, the pie. Before drawing, the pie
// folds small values into one "Other" point, may narrow the chart rectangle to its own grid cell,
// and the circled base fits the circle into that rectangle. Drawing then turns values into angles,
// shrinks the circle for exploded slices and paints slice by slice; marks, the hit test and the
// slice offsets reuse those angles. The angles are dropped whenever points are removed or swapped,
// and code that reads them treats an empty list as nothing to show. A circled series also replaces
// the chart's 3D view and gives it back when it leaves.
PLAT_CLASS_INFO(TCircledSeries, TChartSeries)
PLAT_CLASS_INFO(TPieOtherSlice, plat::TPersistent)
PLAT_CLASS_INFO(TPieShadow, TPlotShadow)
PLAT_CLASS_INFO(TPieGradient, TPlotGradient)
PLAT_CLASS_INFO_CREATABLE(TPieSeries, TCircledSeries)

namespace {

constexpr double kPi = std::numbers::pi;

const char* const kPieOtherStyleNames[] = {"poNone", "poBelowPercent", "poBelowValue"};
// The table is indexed by the enum value. The assertion catches a missing or surplus name, but not
// two names in the wrong order.
static_assert(std::size(kPieOtherStyleNames) == poBelowValue + 1);
const char* const kMultiPieNames[] = {"mpAutomatic", "mpDisabled"};
static_assert(std::size(kMultiPieNames) == mpDisabled + 1);

const plat::TBrushStyle kSlicePatterns[] = {plat::bsHorizontal, plat::bsVertical, plat::bsFDiagonal,
                                            plat::bsBDiagonal,  plat::bsCross,    plat::bsDiagCross};

const std::string* const kPieSampleLabels[] = {&ChartTextPieSampleCars,   &ChartTextPieSamplePhones,
                                               &ChartTextPieSampleTables, &ChartTextPieSampleMonitors,
                                               &ChartTextPieSampleLamps,  &ChartTextPieSampleKeyboards,
                                               &ChartTextPieSampleBikes,  &ChartTextPieSampleChairs};

struct TSeriesPieRegistrar {
    TSeriesPieRegistrar() { plat::RegisterClass(TPieSeries::StaticClass()); }
} seriesPieRegistrar;

} // namespace

// --- TCircledSeries ---------------------------------------------------------------------------------

PLAT_PROPERTIES(TCircledSeries) {
    props.Boolean("Circled", &TCircledSeries::Circled, &TCircledSeries::SetCircled, false);
    props.Integer("CustomXRadius", &TCircledSeries::CustomXRadius, &TCircledSeries::SetCustomXRadius, 0);
    props.Integer("CustomYRadius", &TCircledSeries::CustomYRadius, &TCircledSeries::SetCustomYRadius, 0);
    // Drawn inside its circle, never against axes.
    props.Hide("HorizAxis");
    props.Hide("VertAxis");
    props.Hide("Depth");
}

TCircledSeries::TCircledSeries(plat::TComponent* AOwner) : TChartSeries(AOwner) {
    SetCalcVisiblePoints(false);
    XValues()->SetName(ChartTextValuesAngle);
    // A plain gradient for circled series in general; TPieSeries replaces it with a TPieGradient
    // in its own constructor.
    FGradient = std::make_unique<TPlotGradient>(RepaintHandler());
}

TCircledSeries::~TCircledSeries() {
    // The series core leaves the chart only after this part is gone.
    RestoreView3D();
}

void TCircledSeries::Assign(plat::TPersistent* Source) {
    if (auto* source = dynamic_cast<TCircledSeries*>(Source)) {
        FCircled = source->FCircled;
        // Goes through the setter because the radians used for drawing must change together with
        // the degrees. The other fields are copied directly, so the values do not spread to the
        // rest of the family.
        SetRotationAngle(source->FRotationAngle);
        FCustomXRadius = source->FCustomXRadius;
        FCustomYRadius = source->FCustomYRadius;
        FCircleBackColor = source->FCircleBackColor;
        FGradient->Assign(source->FGradient.get());
    }
    TChartSeries::Assign(Source);
}

// The relation runs one way: a class derived from TPieSeries counts a plain TPieSeries as family,
// but the plain one does not count the derived one.
bool TCircledSeries::SameFamily(TChartSeries* Series) const {
    return dynamic_cast<TCircledSeries*>(Series) != nullptr && InheritsFrom(Series->ClassType());
}

template <class F> void TCircledSeries::ForEachOfFamily(F Action) {
    if (!FParent)
        return;
    // This series is skipped because the setters have already changed it. The static_cast holds
    // since SameFamily has checked the type.
    for (int i = 0; i < FParent->SeriesCount(); ++i)
        if (TChartSeries* s = FParent->SeriesAt(i); s != this && SameFamily(s))
            Action(*static_cast<TCircledSeries*>(s));
}

void TCircledSeries::SetCircled(bool Value) {
    SetBooleanProperty(FCircled, Value);
    // The others are changed through their fields and not through SetCircled, which would come
    // back to this series and never end.
    ForEachOfFamily([this, Value](TCircledSeries& s) {
        s.SetBooleanProperty(s.FCircled, Value);
        // Custom radii take precedence in CalcRadius and would defeat the flag, so the others lose
        // theirs. While this series is loading they are left alone, as they may come from the
        // layout.
        if (!IsLoading()) {
            s.FCustomXRadius = 0;
            s.FCustomYRadius = 0;
        }
    });
}

void TCircledSeries::SetCustomXRadius(int Value) {
    SetIntegerProperty(FCustomXRadius, Value);
    ForEachOfFamily([Value](TCircledSeries& s) { s.SetIntegerProperty(s.FCustomXRadius, Value); });
}

void TCircledSeries::SetCustomYRadius(int Value) {
    SetIntegerProperty(FCustomYRadius, Value);
    ForEachOfFamily([Value](TCircledSeries& s) { s.SetIntegerProperty(s.FCustomYRadius, Value); });
}

void TCircledSeries::SetRotationAngle(int Value) {
    // The remainder keeps its sign: 450 becomes 90, while -90 stays -90. Both give the right
    // direction once turned into radians.
    SetIntegerProperty(FRotationAngle, Value % 360);
    FRotationRadians = FRotationAngle * kPi / 180;
}

void TCircledSeries::Added() {
    TChartSeries::Added();
    // An inactive series leaves the chart's view alone; SetActive takes the view over later, when
    // the series is switched on.
    if (FActive)
        SaveView3D();
}

void TCircledSeries::Removed() {
    RestoreView3D();
    TChartSeries::Removed();
}

void TCircledSeries::SetActive(bool Value) {
    // The base decides whether the flag really changes, so the view is saved or restored only
    // after comparing the state before and after.
    const bool was = FActive;
    TChartSeries::SetActive(Value);
    if (was == FActive)
        return;
    if (FActive)
        SaveView3D();
    else
        RestoreView3D();
}

void TCircledSeries::BeforeDestruction() {
    // Leaving the chart (the base) gives the chart its view back.
    RestoreView3D();
    TChartSeries::BeforeDestruction();
}

void TCircledSeries::SaveView3D() {
    // A copy already held must not be overwritten: by then the chart shows this series' own view,
    // and the one to give back would be lost. A canvas that is truly 3D keeps its view, and so
    // does a chart while the series is loading.
    if (!FParent || FSavedView3D || FParent->Canvas()->IsTrue3D() || IsLoading())
        return;
    FSavedView3D = std::make_unique<TView3DOptions>();
    FSavedView3D->Assign(FParent->View3DOptions());
    // Changes the chart's options in place, which is why the copy has to be made first.
    SetOwnView3D(FParent->View3DOptions());
}

void TCircledSeries::RestoreView3D() {
    if (!FSavedView3D)
        return;
    // The copy is taken out of the field first, so a second call, for instance from the destructor
    // after BeforeDestruction, finds nothing to do.
    std::unique_ptr<TView3DOptions> saved = std::move(FSavedView3D);
    if (FParent && !ChartIsDestroying()) {
        FParent->View3DOptions()->Assign(saved.get());
        FParent->Invalidate();
    }
}

// Angles are in radians, counted counterclockwise from three o'clock after adding the rotation. Y
// is subtracted because screen rows grow downwards: with centre (100, 100), radii of 50 and no
// rotation, a quarter turn gives (100, 50).
TPoint TCircledSeries::AngleToPos(double Angle, double AXRadius, double AYRadius) const {
    return TPoint(FCircleXCenter + RoundToInt(std::cos(FRotationRadians + Angle) * AXRadius),
                  FCircleYCenter - RoundToInt(std::sin(FRotationRadians + Angle) * AYRadius));
}

// An explicit colour wins, even on a monochrome chart. Otherwise the result is white without a
// chart or in monochrome, and the chart's back colour in the remaining case.
TColor TCircledSeries::CalcCircleBackColor() {
    if (FCircleBackColor != AutoColor)
        return FCircleBackColor;
    if (!FParent)
        return plat::clWhite;
    if (FParent->Monochrome())
        return plat::clWhite;
    return FParent->GetBackColor();
}

// Makes both sides even, so that the centre and the half widths are whole pixels. A rectangle from
// 10 to 111 is cut to 110, giving width 100 and centre 60. Sides that are too small or negative,
// as when the marks take all the room, are raised to 4.
void TCircledSeries::AdjustCircleRect() {
    TRect& r = FCircleRect;
    if ((r.Right - r.Left) % 2 != 0)
        --r.Right;
    if ((r.Bottom - r.Top) % 2 != 0)
        --r.Bottom;
    if (r.Right - r.Left < 4)
        r.Right = r.Left + 4;
    if (r.Bottom - r.Top < 4)
        r.Bottom = r.Top + 4;
    FCircleWidth = r.Right - r.Left;
    FCircleHeight = r.Bottom - r.Top;
    FCircleXCenter = (r.Left + r.Right) / 2;
    FCircleYCenter = (r.Top + r.Bottom) / 2;
}

// Needs the centre and size that AdjustCircleRect leaves behind. A custom radius replaces the
// computed one, and the rectangle is then rebuilt around the unchanged centre, so radii, size and
// rectangle agree again.
void TCircledSeries::CalcRadius() {
    if (FCustomXRadius != 0) {
        FXRadius = FCustomXRadius;
        FCircleWidth = 2 * FCustomXRadius;
    } else {
        FXRadius = FCircleWidth / 2;
    }
    if (FCustomYRadius != 0) {
        FYRadius = FCustomYRadius;
        FCircleHeight = 2 * FCustomYRadius;
    } else {
        FYRadius = FCircleHeight / 2;
    }
    FCircleRect = TRect(FCircleXCenter - FXRadius, FCircleYCenter - FYRadius, FCircleXCenter + FXRadius,
                        FCircleYCenter + FYRadius);
}

void TCircledSeries::CalcCircleRect() {
    if (!FParent)
        return;
    TPlotCanvas3D& canvas = *FParent->Canvas();
    // For a pie in a grid this is already the cell, since TPieSeries::DoBeforeDrawValues sets it
    // before calling the base.
    FCircleRect = FParent->ChartRect();
    AdjustCircleRect();

    // Room for the marks around the circle. A series that shows none takes the room of the first of
    // its family that does, so that pies with and without marks line up.
    TChartSeries* withMarks = Marks()->Visible() ? this : nullptr;
    for (int i = 0; !withMarks && i < FParent->SeriesCount(); ++i) {
        TChartSeries* s = FParent->SeriesAt(i);
        if (s != this && s->Active() && SameFamily(s) && s->Marks()->Visible())
            withMarks = s;
    }
    if (withMarks) {
        TSeriesMarks* marks = withMarks->Marks();
        int length = marks->Callout()->Length();
        // The frame adds its width on both sides of the text. With Length 8 and a visible pen of
        // width 1 the sum is 10; a text height of 15 then costs 25 pixels at the top and at the
        // bottom.
        if (marks->Pen()->Visible())
            length += 2 * marks->Pen()->Width();
        // The font has to be selected before the two measurements below, which depend on it.
        canvas.UseFont(marks->Font());
        const int h = canvas.TextHeight("W");
        const int w = canvas.TextWidth("W") + FParent->MaxMarkWidth() + length;
        FCircleRect.Top += length + h;
        FCircleRect.Bottom -= length + h;
        FCircleRect.Left += w;
        FCircleRect.Right -= w;
        AdjustCircleRect();
    }

    if (FCircled) {
        const int sw = plat::GetSystemMetrics(plat::SM_CXSCREEN);
        const int sh = plat::GetSystemMetrics(plat::SM_CYSCREEN);
        const double device = TCustomPlotPanel::DeviceAspectRatio(canvas.TargetCanvas());
        // Without a known device the pixels are taken as square.
        const double r = device == 0 || sh == 0 ? 1.0 : (static_cast<double>(sw) / sh) / device;
        CalcRadius();
        // The longer half axis is cut down to the shorter one. With square pixels and radii of 100
        // and 60, both the left and the right side give up 40, and a circle of radius 60 remains.
        if (RoundToInt(FYRadius * r) < FXRadius) {
            const int d = FXRadius - RoundToInt(FYRadius * r);
            FCircleRect.Left += d;
            FCircleRect.Right -= d;
        } else {
            const int d = FYRadius - RoundToInt(FXRadius / r);
            FCircleRect.Top += d;
            FCircleRect.Bottom -= d;
        }
        AdjustCircleRect();
    }
    // Runs last so that the radii follow the trimmed rectangle. Custom radii are put in again here
    // and so win over the circled shape.
    CalcRadius();
}

void TCircledSeries::DoBeforeDrawValues() {
    // The base call comes second, so that it already finds the circle in place.
    CalcCircleRect();
    TChartSeries::DoBeforeDrawValues();
}

void TCircledSeries::DrawCircleBack() {
    if (!FParent)
        return;
    TPlotCanvas3D& canvas = *FParent->Canvas();
    const bool view3D = FParent->View3D();
    // The back is painted through a flat elliptical clip, which does not fit a freely rotated
    // view. In 3D it is therefore drawn only in the orthogonal view, moved to the depth of the
    // back.
    if (view3D && !FParent->View3DOptions()->Orthogonal())
        return;
    const TRect r = view3D ? canvas.CalcRect3D(FCircleRect, EndZ()) : FCircleRect;
    canvas.ClipEllipse(r);
    plat::ScopeGuard unclip([&canvas] { canvas.UnClip(); });
    TPlotGradient back;
    // The end colour goes into the local gradient, so the series' own gradient keeps its settings.
    FGradient->EndingIn(CalcCircleBackColor(), back)->FillRectangle(canvas, r);
}

// --- TSliceValueList --------------------------------------------------------------------------------

int TSliceValueList::Value(int Index) const {
    // Entries past the end read as 0. The list only grows as far as the highest index that was
    // set, so a slice that was never mentioned counts as not exploded.
    return Index >= 0 && Index < Count() ? FItems[Index] : 0;
}

void TSliceValueList::SetValue(int Index, int Value) {
    if (Index < 0)
        return;
    // Grows before comparing, so even a 0 set past the end lengthens the list, though without a
    // repaint. The length matters: DrawAllValues and SliceEndZ look at the count of slice heights.
    if (Index >= Count())
        FItems.resize(Index + 1, 0);
    if (FItems[Index] == Value)
        return;
    FItems[Index] = Value;
    if (FOwner)
        FOwner->Repaint();
}

// Later entries move down by one, as the points do, so values stay with their slices. An index
// past the end needs no work.
void TSliceValueList::Delete(int Index) {
    if (Index >= 0 && Index < Count())
        FItems.erase(FItems.begin() + Index);
}

// Size is the number of points. Padding with zeros up to it first lets a value move to a slice
// that the shorter list did not cover yet.
void TSliceValueList::Exchange(int Index1, int Index2, int Size) {
    if (Count() < Size)
        FItems.resize(Size, 0);
    if (Index1 >= 0 && Index2 >= 0 && Index1 < Count() && Index2 < Count())
        std::swap(FItems[Index1], FItems[Index2]);
}

// --- TPieOtherSlice ---------------------------------------------------------------------------------

PLAT_PROPERTIES(TPieOtherSlice) {
    props.Color("Color", &TPieOtherSlice::Color, &TPieOtherSlice::SetColor, AutoColor);
    props.Enum("Style", &TPieOtherSlice::Style, &TPieOtherSlice::SetStyle, kPieOtherStyleNames, poNone);
    props.String("Text", &TPieOtherSlice::StoredText, &TPieOtherSlice::SetText)
        .Stored(&TPieOtherSlice::IsTextStored);
    props.Float("Value", &TPieOtherSlice::Value, &TPieOtherSlice::SetValue);
}

TPieOtherSlice::TPieOtherSlice(TPieSeries* Owner) : FOwner(Owner) {}

TPieOtherSlice::~TPieOtherSlice() = default;

void TPieOtherSlice::Assign(plat::TPersistent* Source) {
    auto* source = dynamic_cast<TPieOtherSlice*>(Source);
    if (!source) {
        plat::TPersistent::Assign(Source);
        return;
    }
    FColor = source->FColor;
    // A legend is created here only if the source has one; otherwise an existing one is dropped,
    // so both sides end up alike.
    if (source->FLegend)
        Legend()->Assign(source->FLegend.get());
    else
        FLegend.reset();
    FStyle = source->FStyle;
    FText = source->FText;
    FValue = source->FValue;
}

void TPieOtherSlice::SetColor(TColor Value) {
    if (FColor == Value)
        return;
    FColor = Value;
    FOwner->Repaint();
}

// Creates the legend on first use, hidden and bound to the pie. Code that only wants to know about
// it asks HasLegend first, as LegendItemCount does, because calling this brings one into being.
TChartLegend* TPieOtherSlice::Legend() {
    if (!FLegend) {
        FLegend = std::make_unique<TChartLegend>(FOwner->ParentChart());
        FLegend->SetVisible(false);
        FLegend->SetSeries(FOwner);
    }
    return FLegend.get();
}

// Null drops the legend; anything else is copied, so the caller's object is not taken over.
void TPieOtherSlice::SetLegend(TChartLegend* Value) {
    if (Value)
        Legend()->Assign(Value);
    else
        FLegend.reset();
}

void TPieOtherSlice::SetStyle(TPieOtherStyle Value) {
    if (FStyle == Value)
        return;
    FStyle = Value;
    FOwner->Repaint();
}

std::string TPieOtherSlice::Text() const {
    // An empty text stands for the standard caption, so setting an empty string brings that
    // caption back.
    return FText.empty() ? ChartTextOther : FText;
}

void TPieOtherSlice::SetText(const std::string& Value) {
    if (FText == Value)
        return;
    FText = Value;
    FOwner->Repaint();
}

// The limit below which values are grouped, read as a percentage with poBelowPercent and as a
// plain value with poBelowValue.
void TPieOtherSlice::SetValue(double Value) {
    if (FValue == Value)
        return;
    FValue = Value;
    FOwner->Repaint();
}

// --- TPieShadow -------------------------------------------------------------------------------------

TPieShadow::TPieShadow(TNotifyEvent ChangeHandler) : TPlotShadow(std::move(ChangeHandler)) {
    // Default and current colour are set together, so a fresh shadow starts out at its default.
    SetDefaultColor(0xA0A0A0);
    SetColor(0xA0A0A0);
}

// --- TPieGradient -----------------------------------------------------------------------------------

TPieGradient::TPieGradient(TNotifyEvent ChangeHandler) : TPlotGradient(std::move(ChangeHandler)) {
    FStartColor = 0xFFFFFF;
    FDirection = gdRadial;
}

PLAT_PROPERTIES(TPieGradient) {
    // Has to agree with the direction set in the constructor.
    props.Default("Direction", gdRadial);
}

// --- TPieSeries: construction -----------------------------------------------------------------------

PLAT_PROPERTIES(TPieSeries) {
    props.Integer("AngleSize", &TPieSeries::AngleSize, &TPieSeries::SetAngleSize, 360);
    props.Boolean("AutoMarkPosition", &TPieSeries::AutoMarkPosition, &TPieSeries::SetAutoMarkPosition, true);
    props.Color("CircleBackColor", &TPieSeries::CircleBackColor, &TPieSeries::SetCircleBackColor, AutoColor);
    // The constructor turns this on for pies, so the declared default follows it.
    props.Default("ColorEachPoint", true);
    props.Boolean("Dark3D", &TPieSeries::Dark3D, &TPieSeries::SetDark3D, true);
    props.Integer("DarkPen", &TPieSeries::DarkPen, &TPieSeries::SetDarkPen, 0);
    props.Integer("ExplodeBiggest", &TPieSeries::ExplodeBiggest, &TPieSeries::SetExplodeBiggest, 0);
    props.Object("Gradient", &TPieSeries::Gradient, &TPieSeries::SetGradient);
    props.Enum("MultiPie", &TPieSeries::MultiPie, &TPieSeries::SetMultiPie, kMultiPieNames, mpAutomatic);
    props.Object("OtherSlice", &TPieSeries::OtherSlice, &TPieSeries::SetOtherSlice);
    props.Object("PiePen", &TPieSeries::PiePen, &TPieSeries::SetPiePen);
    props.Object("PieValues", &TPieSeries::PieValues, &TPieSeries::SetPieValues);
    props.Integer("RotationAngle", &TPieSeries::RotationAngle, &TPieSeries::SetRotationAngle, 0);
    props.Object("Shadow", &TPieSeries::Shadow, &TPieSeries::SetShadow);
    props.Boolean("UsePatterns", &TPieSeries::UsePatterns, &TPieSeries::SetUsePatterns, false);
    props.Hide("XValues");
    props.Hide("YValues");
}

TPieSeries::TPieSeries(plat::TComponent* AOwner)
    : TCircledSeries(AOwner), FExplodedSlice(this), FSliceHeights(this) {
    FOtherSlice = std::make_unique<TPieOtherSlice>(this);
    FShadow = std::make_unique<TPieShadow>(RepaintHandler());
    XValues()->SetName(std::string());
    YValues()->SetName(ChartTextValuesPie);
    Marks()->SetVisible(true);
    Marks()->Callout()->SetDefaultLength(8);
    Marks()->Callout()->SetLength(8);
    FColorEachPoint = true;
    FUseSeriesColor = false;
    // X is not the user's data here: PrepareForDraw refills it with indexes and uses it to mark
    // grouped points and the "Other" slice. Storing it would save that scratch state.
    FHasOwnXValues = false;
    FStoreXValues = false;
    FGradient = std::make_unique<TPieGradient>(RepaintHandler());
}

TPieSeries::~TPieSeries() = default;

void TPieSeries::Assign(plat::TPersistent* Source) {
    if (auto* source = dynamic_cast<TPieSeries*>(Source)) {
        FAngleSize = source->FAngleSize;
        FAutoMarkPosition = source->FAutoMarkPosition;
        FDark3D = source->FDark3D;
        FDarkPen = source->FDarkPen;
        FExplodeBiggest = source->FExplodeBiggest;
        FUsePatterns = source->FUsePatterns;
        FOtherSlice->Assign(source->FOtherSlice.get());
        FShadow->Assign(source->FShadow.get());
    }
    TCircledSeries::Assign(Source);
    // After the points: copying them empties the slice lists.
    if (auto* source = dynamic_cast<TPieSeries*>(Source)) {
        FExplodedSlice.Assign(source->FExplodedSlice);
        FSliceHeights.Assign(source->FSliceHeights);
    }
    // A source of another kind may have had this off, so it is turned on whatever was copied.
    SetColorEachPoint(true);
}

void TPieSeries::SetAngleSize(int Value) {
    SetIntegerProperty(FAngleSize, Value);
    // The old angles belong to the old size. Until the next draw works them out again, marks and
    // the pie's own hit test have nothing to go by.
    FAngles.clear();
}

void TPieSeries::SetExplodeBiggest(int Value) {
    SetIntegerProperty(FExplodeBiggest, Value);
    ApplyExplodeBiggest();
}

void TPieSeries::SetMultiPie(TMultiPie Value) {
    if (FMultiPie == Value)
        return;
    FMultiPie = Value;
    Repaint();
}

// Called by SaveView3D on the chart's own options, after they have been copied, to give the pie
// its tilted look without perspective.
void TPieSeries::SetOwnView3D(TView3DOptions* View) {
    View->SetOrthogonal(false);
    View->SetRotation(360);
    View->SetElevation(315);
    View->SetPerspective(0);
    View->SetTilt(0);
}

// --- Points -----------------------------------------------------------------------------------------

void TPieSeries::ClearLists() {
    TCircledSeries::ClearLists();
    FExplodedSlice.Clear();
    FSliceHeights.Clear();
    FAngles.clear();
}

void TPieSeries::DeletePoint(int ValueIndex) {
    TCircledSeries::DeletePoint(ValueIndex);
    // Both lists run parallel to the points by index, so each removal must be repeated here. The
    // angles are dropped because the shares of all slices change.
    FExplodedSlice.Delete(ValueIndex);
    FSliceHeights.Delete(ValueIndex);
    FAngles.clear();
}

void TPieSeries::SwapValueIndex(int A, int B) {
    TCircledSeries::SwapValueIndex(A, B);
    // Sorting may swap points, and an explosion or height has to travel with its value.
    FExplodedSlice.Exchange(A, B, Count());
    FSliceHeights.Exchange(A, B, Count());
    FAngles.clear();
}

// The "Other" point is recognised by its X marker alone, not by its label or position. Returns -1
// when there is none.
int TPieSeries::OtherSliceIndex() {
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (XValues()->Items(i) == OtherSliceX)
            return i;
    return -1;
}

// Rebuilds the grouping from scratch before a draw: the previous "Other" point is removed, the
// markers are wiped, and small values are marked and summed into a new point. The user's own
// points keep their Y values throughout.
void TPieSeries::PrepareForDraw() {
    TChartValueList* x = XValues();
    TChartValueList* y = YValues();
    int other = OtherSliceIndex();
    TSeriesMarkPosition kept;
    bool keepPosition = false;
    // A mark that the user has moved belongs to the "Other" point, which is about to be deleted,
    // so its position is copied for the new one.
    if (other != -1)
        if (TSeriesMarkPosition* p = Marks()->Positions().Position(other); p && p->Custom) {
            kept.Assign(*p);
            keepPosition = true;
        }
    if (y->Order() != loNone)
        y->Sort();
    // Sorting may have moved the point, so the index found earlier no longer counts.
    other = OtherSliceIndex();
    if (other != -1)
        DeletePoint(other);
    // Overwrites the GroupedX markers of the last draw, so each point starts as ungrouped.
    x->FillWithIndexes();
    FAngles.clear();

    const double total = y->TotalABS();
    // A total of 0 would be divided by below, and has nothing to group anyway.
    if (FOtherSlice->Style() == poNone || total <= 0)
        return;
    double grouped = 0;
    bool any = false;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        const double a = std::fabs(y->Items(i));
        // Take the values 50, 30, 12, 5 and 3 with a limit of 10 percent: 5 and 3 fall below it
        // and are marked, and grouped becomes 8. Signs are ignored, so -5 counts like 5. A value
        // exactly at the limit stays on its own.
        const double v = FOtherSlice->Style() == poBelowPercent ? a * 100 / total : a;
        if (v < FOtherSlice->Value()) {
            grouped += a;
            x->SetItems(i, GroupedX);
            any = true;
        }
    }
    if (!any)
        return;
    const int index = AddPoint(OtherSliceX, grouped, FOtherSlice->Text(), FOtherSlice->Color());
    // Percentages count the grouped values once, in the other slice.
    y->SetTotalABS(y->TotalABS() - grouped);
    if (keepPosition && index >= 0)
        Marks()->Positions().Put(index, kept);
}

void TPieSeries::CalcVisibleRange() {
    // With grouping the whole series is shown and paging is ignored, as the "Other" slice sums up
    // points from all of it. An empty series gives -1 for both ends.
    if (FOtherSlice->Style() != poNone) {
        const int n = Count();
        FFirstVisibleIndex = n > 0 ? 0 : -1;
        FLastVisibleIndex = n - 1;
        return;
    }
    CalcFirstLastPage(FFirstVisibleIndex, FLastVisibleIndex);
}

void TPieSeries::CalcAngles() {
    TChartValueList* y = YValues();
    const int n = Count();
    FAngles.assign(n, TPieAngle());
    const bool visible = FFirstVisibleIndex >= 0 && FLastVisibleIndex >= FFirstVisibleIndex;
    double total = 0;
    // With grouping the total is the one PrepareForDraw corrected. Otherwise only the visible page
    // is summed, so that each page fills the whole pie.
    if (FOtherSlice->Style() != poNone || !visible) {
        total = y->TotalABS();
    } else {
        for (int i = FFirstVisibleIndex; i <= FLastVisibleIndex && i < n; ++i)
            total += std::fabs(y->Items(i));
    }
    if (!visible)
        return;
    const double full = FAngleSize * kPi / 180;
    // Turns a value into radians. For 30 and 70 in a full circle the factor is 2 pi / 100, so the
    // first slice ends at 0.6 pi and the second at 2 pi.
    const double factor = total == 0 ? 0 : full / total;
    double sum = 0;
    double previousEnd = 0;
    for (int i = FFirstVisibleIndex; i <= FLastVisibleIndex && i < n; ++i) {
        TPieAngle& a = FAngles[i];
        if (total == 0) {
            // Nothing to share out: every slice is the whole pie.
            a.StartAngle = 0;
            a.EndAngle = full;
        } else {
            a.StartAngle = previousEnd;
            // A grouped point adds nothing, so it starts and ends where the slice before it ended;
            // its value comes in with the "Other" slice.
            if (!IsGrouped(i))
                sum += std::fabs(y->Items(i));
            // The last slice is closed exactly at the full angle, as the multiplication could miss
            // it by a rounding error and leave a gap.
            a.EndAngle = sum == total ? full : sum * factor;
            if (a.EndAngle - a.StartAngle > full)
                a.EndAngle = a.StartAngle + full;
        }
        a.MidAngle = (a.StartAngle + a.EndAngle) / 2;
        previousEnd = a.EndAngle;
    }
}

// --- Drawing ----------------------------------------------------------------------------------------

bool TPieSeries::IsMultiPieMember(TChartSeries* Series) const {
    return Series->Active() && dynamic_cast<TPieSeries*>(Series) != nullptr;
}

void TPieSeries::MultiPieCell(int& Index, int& Count) {
    Index = 0;
    Count = 0;
    if (!FParent)
        return;
    for (int i = 0; i < FParent->SeriesCount(); ++i) {
        TChartSeries* s = FParent->SeriesAt(i);
        // The cell number is the count of active pies before this one, so inactive pies and other
        // series leave no hole in the grid.
        if (s == this)
            Index = Count;
        if (IsMultiPieMember(s))
            ++Count;
    }
}

void TPieSeries::DoBeforeDrawValues() {
    if (FParent) {
        FSavedChartRect = FParent->ChartRect();
        FChartRectSaved = true;
        int k = 0, n = 0;
        MultiPieCell(k, n);
        if (FMultiPie == mpAutomatic && n >= 2) {
            const TRect r = FSavedChartRect;
            // Three pies give 2 columns and 2 rows, five give 2 columns and 3 rows, and two are
            // stacked in a single column. In the grid for three, the pie numbered 2 lands in
            // column 0 of row 1.
            const int columns = RoundToInt(std::sqrt(static_cast<double>(n)));
            const int rows = RoundToInt(std::sqrt(static_cast<double>(n)) + 0.5);
            const int w = (r.Right - r.Left) / columns;
            const int h = (r.Bottom - r.Top) / rows;
            const int left = r.Left + (k % columns) * w;
            const int top = r.Top + (k / columns) * h;
            // Changes the chart itself, but only for this series' draw: DoAfterDrawValues puts the
            // saved rectangle back. Without that the next pie would divide a single cell instead
            // of the whole area.
            FParent->SetChartRect(TRect(left, top, left + w, top + h));
        }
    }
    TCircledSeries::DoBeforeDrawValues();
}

void TPieSeries::DoAfterDrawValues() {
    if (FParent && FChartRectSaved)
        FParent->SetChartRect(FSavedChartRect);
    FChartRectSaved = false;
    TCircledSeries::DoAfterDrawValues();
}

void TPieSeries::ApplyExplodeBiggest() {
    if (FExplodeBiggest <= 0 || Count() == 0)
        return;
    int first = 0, last = Count() - 1;
    // With paging only the current page is searched, so the largest slice on view is the one that
    // moves out.
    if (FParent && FParent->Pages()->MaxPointsPerPage() > 0)
        CalcFirstLastPage(first, last);
    int biggest = -1;
    for (int i = first; i <= last && i >= 0; ++i)
        if (biggest == -1 || YValues()->Items(i) > YValues()->Items(biggest))
            biggest = i;
    if (biggest >= 0)
        FExplodedSlice.SetValue(biggest, FExplodeBiggest);
}

// The distance is a percentage of the radius along the middle of the slice: 30 with a radius of
// 100 and a middle angle of 0 gives (30, 0). OffsetY counts upwards, so callers subtract it.
// FAnyExploded and the angles must be set beforehand, or the result is zero.
void TPieSeries::CalcExplodedOffset(int ValueIndex, int& OffsetX, int& OffsetY) {
    OffsetX = 0;
    OffsetY = 0;
    if (!FAnyExploded || ValueIndex < 0 || ValueIndex >= static_cast<int>(FAngles.size()))
        return;
    const int e = FExplodedSlice.Value(ValueIndex);
    if (e <= 0)
        return;
    double angle = FAngles[ValueIndex].MidAngle;
    if (FParent && FParent->Canvas()->IsTrue3D())
        angle += FAngleSize * kPi / 45 + kPi;
    angle += FRotationRadians;
    OffsetX = RoundToInt(std::cos(angle) * FXRadius * e * 0.01);
    OffsetY = RoundToInt(std::sin(angle) * e * 0.01 * FYRadius);
}

int TPieSeries::SliceEndZ(int ValueIndex) {
    // Heights are percentages of the series' depth: 50 in a depth of 20 ends 10 beyond StartZ.
    // Slices past the end of the list take the full depth.
    if (ValueIndex < FSliceHeights.Count())
        return StartZ() + RoundToInt(FSliceHeights.Value(ValueIndex) * (EndZ() - StartZ()) * 0.01);
    return EndZ();
}

void TPieSeries::DrawAllValues() {
    if (!FParent)
        return;
    TPlotCanvas3D& canvas = *FParent->Canvas();
    // Explosions and angles have to come first, as the search for the largest offset and the
    // shrinking of the circle below depend on both.
    ApplyExplodeBiggest();
    CalcAngles();
    int maxExploded = -1;
    for (int i = FFirstVisibleIndex; i <= FLastVisibleIndex && i >= 0; ++i)
        if (FExplodedSlice.Value(i) > 0 &&
            (maxExploded == -1 || FExplodedSlice.Value(i) > FExplodedSlice.Value(maxExploded)))
            maxExploded = i;
    // Set before the offset is asked for, since CalcExplodedOffset returns zero without it.
    // Differing heights count as well, because they too uncover the sides of neighbouring slices.
    FAnyExploded = maxExploded != -1 || FSliceHeights.Count() > 0;
    if (maxExploded != -1) {
        int dx = 0, dy = 0;
        CalcExplodedOffset(maxExploded, dx, dy);
        // Each side gives up the whole offset, not half of it: with half, a slice moved out far runs
        // past the chart and is cut off.
        dx = std::abs(dx);
        dy = std::abs(dy);
        FCircleRect.Left += dx;
        FCircleRect.Right -= dx;
        FCircleRect.Top += dy;
        FCircleRect.Bottom -= dy;
        // Brings centre, size and radii in line with the smaller rectangle. The offsets are taken
        // anew for each slice: an explosion of 30 on a radius of 100 leaves a radius of 70 and an
        // offset of 21, which stays within the former circle.
        AdjustCircleRect();
        CalcRadius();
    }
    // The first slice starts here. In 2D each drawn slice then passes its end point on as the
    // start of the next, so neighbours share the same pixel and no gap opens.
    const TPoint start = AngleToPos(0, FXRadius, FYRadius);
    FSliceStartX = start.X;
    FSliceStartY = start.Y;

    FShadow->DrawEllipse(canvas, FCircleRect, EndZ() - 10);
    if (FGradient->Visible())
        DrawCircleBack();

    const bool view3D = FParent->View3D();
    // Sorting matters only where a projected 3D slice can cover another through its sides: with
    // exploded slices, differing heights or a hole in the middle.
    if (!view3D || (!FAnyExploded && FDonutPercent == 0) || canvas.IsTrue3D()) {
        TCircledSeries::DrawAllValues();
    } else {
        // Farthest slices first, so that nearer ones cover them.
        const double full = FAngleSize * kPi / 180;
        std::vector<std::pair<double, int>> order;
        for (int i = FFirstVisibleIndex; i <= FLastVisibleIndex; ++i) {
            double a = FAngles[i].MidAngle + FRotationRadians;
            // Rotation can carry the middle past a full turn, and comparing directions needs it
            // back within one.
            if (a > 2 * kPi)
                a -= 2 * kPi;
            // For a full circle the reference is a quarter turn, the top of the pie, which lies
            // farthest away. A slice centred there gets 0 and is drawn first; one at the bottom
            // gets pi and comes last. Distances over pi are measured the other way round.
            double d = std::fabs(a - full / 4);
            if (d > kPi)
                d = 2 * kPi - d;
            order.emplace_back(d, i);
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        FSortedSlices.clear();
        for (const auto& o : order)
            FSortedSlices.push_back(o.second);
        // A ring that is not closed shows the cut faces of its first and last slice, so those two
        // are drawn with sides even when nothing is exploded. The flag returns to its former state
        // after each slice.
        const bool cutFaces = FAngleSize < 360 && FDonutPercent > 0;
        for (int i : FSortedSlices) {
            const bool ends = cutFaces && (i == FFirstVisibleIndex || i == FLastVisibleIndex);
            plat::TemporaryChange<bool> sides(FAnyExploded, FAnyExploded || ends);
            DrawValue(i);
        }
    }

    if (FOtherSlice->HasLegend() && FOtherSlice->Legend()->Visible()) {
        TChartLegend* legend = FOtherSlice->Legend();
        // The legend may have been created while the pie was on no chart or on another one.
        if (legend->Parent() != FParent)
            legend->SetParent(FParent);
        TCustomChartLegend* old = CustomLegend();
        SetCustomLegend(legend);
        // The series has to name this legend as its own only while it is drawn; the guard puts the
        // previous one back however the block is left.
        plat::ScopeGuard restore([this, old] { SetCustomLegend(old); });
        legend->Draw();
    }
}

plat::TBrushStyle TPieSeries::SlicePattern(int ValueIndex) {
    // The patterns repeat after six: slice 7 gets the vertical one, like slice 1. The index must
    // not be negative, which is why PrepareLegendCanvas checks it first.
    return kSlicePatterns[ValueIndex % std::size(kSlicePatterns)];
}

bool TPieSeries::UsesPatterns() {
    // In monochrome all slices are black, so only the pattern tells them apart.
    return FUsePatterns || (FParent && FParent->Monochrome());
}

void TPieSeries::DrawValue(int ValueIndex) {
    // AdjustCircleRect never goes below a side of 4, so a circle that has collapsed is caught by
    // the limit of 5. Grouped points are shown by the "Other" slice alone.
    if (!FParent || FCircleWidth < 5 || FCircleHeight < 5 || IsGrouped(ValueIndex) ||
        ValueIndex >= static_cast<int>(FAngles.size()))
        return;
    TPlotCanvas3D& canvas = *FParent->Canvas();
    const bool mono = FParent->Monochrome();
    const TColor color = mono ? plat::clBlack : ValueColor(ValueIndex);
    // The slice's pattern and the gradient ending in its colour go to copies: the pie keeps the brush
    // and gradient it was given, and a draw changes nothing of the chart.
    TPlotGradient* gradient = FGradient->Visible() ? FGradient.get() : nullptr;
    TPlotGradient sliceGradient;
    if (color == plat::clNone) {
        canvas.Brush()->SetStyle(plat::bsClear);
    } else {
        TChartBrush sliceBrush;
        const plat::TBrushStyle style = UsesPatterns() ? SlicePattern(ValueIndex) : Brush()->Style();
        FParent->SetCanvasBrush(color, BrushInStyle(style, sliceBrush), CalcCircleBackColor());
        if (gradient)
            gradient = gradient->EndingIn(color, sliceGradient);
    }
    // The outline takes a shade of the slice's own colour. PrepareLegendCanvas makes the same
    // choice, so legend and pie match.
    if (FDarkPen > 0 && color != plat::clNone)
        canvas.UseChartPenWithColor(PiePen(), DarkerColor(color, 255 - FDarkPen));
    else
        canvas.UseChartPen(PiePen());
    DrawSlice(ValueIndex, gradient);
}

void TPieSeries::DrawSlice(int ValueIndex, TPlotGradient* Gradient) {
    TPlotCanvas3D& canvas = *FParent->Canvas();
    const TPieAngle& a = FAngles[ValueIndex];
    int dx = 0, dy = 0;
    CalcExplodedOffset(ValueIndex, dx, dy);
    if (FParent->View3D()) {
        canvas.PieSlice3D(FCircleXCenter + dx, FCircleYCenter - dy, FXRadius, FYRadius, StartZ(),
                          SliceEndZ(ValueIndex), a.StartAngle + FRotationRadians,
                          a.EndAngle + FRotationRadians, FDark3D, FAnyExploded, FDonutPercent, Gradient);
        return;
    }
    if (FDonutPercent > 0) {
        canvas.DonutSlice(FCircleXCenter + dx, FCircleYCenter - dy, FXRadius, FYRadius,
                          a.StartAngle + FRotationRadians, a.EndAngle + FRotationRadians, FDonutPercent);
        return;
    }
    const TPoint end = AngleToPos(a.EndAngle, FXRadius, FYRadius);
    FEndX = end.X;
    FEndY = end.Y;
    // A slice too thin to reach the next pixel has equal start and end points, which could just as
    // well mean a whole pie. It is drawn only if it is the sole point or spans more than 1 radian,
    // so a sliver never fills the circle.
    if (FEndX != FSliceStartX || FEndY != FSliceStartY || Count() == 1 || a.EndAngle - a.StartAngle > 1) {
        canvas.Pie(FCircleRect.Left + dx, FCircleRect.Top - dy, FCircleRect.Right + dx,
                   FCircleRect.Bottom - dy, FSliceStartX + dx, FSliceStartY - dy, FEndX + dx, FEndY - dy);
        FSliceStartX = FEndX;
        FSliceStartY = FEndY;
    }
}

void TPieSeries::DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition* Position) {
    // The angles can be missing for a point, for instance before the first draw, and then there is
    // no place for its mark.
    if (IsGrouped(ValueIndex) || !Position || ValueIndex >= static_cast<int>(FAngles.size()))
        return;
    const bool true3D = FParent && FParent->Canvas()->IsTrue3D();
    // Moves the mark outwards with its slice. With radius 100, explosion 20, Distance 2 and Length
    // 8 the arrow runs from 122 to 130 pixels from the centre.
    const double factor = 1 + FExplodedSlice.Value(ValueIndex) * 0.01;
    const double rx = FXRadius * factor;
    const double ry = FYRadius * factor;
    double angle = FAngles[ValueIndex].MidAngle;
    if (true3D)
        angle += 3 * kPi / 2;
    Marks()->SetZPosition(true3D ? StartZ() : SliceEndZ(ValueIndex));
    TMarksCallout* callout = Marks()->Callout();
    const int length = callout->Length();
    const int distance = callout->Distance();
    Position->ArrowFix = true;
    Position->ArrowTo = AngleToPos(angle, rx + length + distance, ry + length + distance);
    Position->ArrowFrom = AngleToPos(angle, rx + distance, ry + distance);
    // The box is placed on the far side of the arrow's end: to the right of it in the right half,
    // and ending at it in the left. The vertical rule is the same, so the text stays clear of the
    // pie.
    Position->LeftTop.X =
        Position->ArrowTo.X > FCircleXCenter ? Position->ArrowTo.X : Position->ArrowTo.X - Position->Width;
    Position->LeftTop.Y =
        Position->ArrowTo.Y > FCircleYCenter ? Position->ArrowTo.Y : Position->ArrowTo.Y - Position->Height;
    // Runs once the box has its place, and before the base draws it, because it may still move the
    // position.
    if (FAutoMarkPosition)
        Marks()->RemoveOverlap(FFirstVisibleIndex, ValueIndex, *Position);
    TCircledSeries::DrawMark(ValueIndex, Text, Position);
}

int TPieSeries::ScreenX(int ValueIndex) {
    // The X of the "Other" slice is a marker and not a coordinate, so it must not be converted to
    // pixels.
    if (XValues()->Items(ValueIndex) == OtherSliceX)
        return 0;
    return TCircledSeries::ScreenX(ValueIndex);
}

int TPieSeries::PointAtPixel(int X, int Y) {
    // The base gets the first say; only when it finds nothing are the slices themselves tested.
    const int inherited = TCircledSeries::PointAtPixel(X, Y);
    if (inherited != -1 || FAngles.empty() || !FParent)
        return inherited;
    TPlotCanvas3D& canvas = *FParent->Canvas();
    const TPoint mouse(X, Y);
    // Points added since the last draw have no angle yet and cannot be hit.
    const int n = std::min(Count(), static_cast<int>(FAngles.size()));
    std::vector<TPoint> polygon(31);
    for (int i = 0; i < n; ++i) {
        if (IsGrouped(i))
            continue;
        const TPieAngle& a = FAngles[i];
        int dx = 0, dy = 0;
        CalcExplodedOffset(i, dx, dy);
        // Each slice becomes a polygon of its centre and 30 points along the arc; for a slice of
        // 60 degrees they lie 2 degrees apart. The corners go through the chart's projection, so
        // the test follows the current 3D view and the slice's offset.
        polygon[0] = canvas.Calc3DPoint(FCircleXCenter + dx, FCircleYCenter - dy, EndZ());
        const double step = (a.EndAngle - a.StartAngle) / 30;
        for (int k = 0; k < 30; ++k) {
            const TPoint p = AngleToPos(a.EndAngle - k * step, FXRadius, FYRadius);
            polygon[k + 1] = canvas.Calc3DPoint(p.X + dx, p.Y - dy, EndZ());
        }
        if (PointInPolygon(mouse, polygon))
            return i;
    }
    return -1;
}

// --- Legend -----------------------------------------------------------------------------------------

int TPieSeries::LegendItemCount(TCustomChartLegend* Legend) {
    // The points are split between two legends: the "Other" legend lists the grouped ones, the
    // remaining legends everything else, including the "Other" slice. LegendSourceIndex must use
    // the same split, or rows and counts drift apart.
    const bool otherLegend = FOtherSlice->HasLegend() && Legend == FOtherSlice->Legend();
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        if (IsGrouped(i) == otherLegend)
            ++n;
    return n;
}

int TPieSeries::LegendSourceIndex(TCustomChartLegend* Legend, int Index) {
    const bool otherLegend = FOtherSlice->HasLegend() && Legend == FOtherSlice->Legend();
    int n = -1;
    for (int i = 0; i < Count(); ++i)
        if (IsGrouped(i) == otherLegend && ++n == Index)
            return i;
    return Index;
}

void TPieSeries::PrepareLegendCanvas(int ValueIndex, TColor& BackColor, plat::TBrushStyle& BrushStyle) {
    BackColor = CalcCircleBackColor();
    if (FParent) {
        TPlotCanvas3D& canvas = *FParent->Canvas();
        // A negative index stands for the series as a whole, so its own colour is used.
        const TColor color = ValueIndex >= 0 ? ValueColor(ValueIndex) : SeriesColor();
        if (FDarkPen > 0 && color != plat::clNone)
            canvas.UseChartPenWithColor(PiePen(), DarkerColor(color, 255 - FDarkPen));
        else
            canvas.UseChartPen(PiePen());
    }
    if (UsesPatterns() && ValueIndex >= 0)
        BrushStyle = SlicePattern(ValueIndex);
}

void TPieSeries::DrawLegendSymbol(int ValueIndex, const TRect& Rect) {
    // Only a gradient needs its own drawing; otherwise the base draws the symbol with the pen and
    // pattern from PrepareLegendCanvas.
    if (!FGradient->Visible() || !FParent) {
        TCircledSeries::DrawLegendSymbol(ValueIndex, Rect);
        return;
    }
    const TColor color =
        FParent->Monochrome() ? plat::clBlack : (ValueIndex >= 0 ? ValueColor(ValueIndex) : SeriesColor());
    if (color == plat::clNone)
        return;
    TPlotCanvas3D& canvas = *FParent->Canvas();
    TPlotGradient symbol;
    FGradient->EndingIn(color, symbol)->FillRectangle(canvas, Rect);
    canvas.UseChartPen(PiePen());
    // Without the clear brush the rectangle would paint over the gradient and not just frame it.
    canvas.Brush()->SetStyle(plat::bsClear);
    canvas.DrawRectangle(Rect);
}

// --- Sample values and gallery ----------------------------------------------------------------------

void TPieSeries::AddSampleValues(int NumValues, bool /*OnlyMandatory*/) {
    for (int i = 0; i < NumValues; ++i)
        AddValue(1 + RandomBelow(1000), *kPieSampleLabels[i % std::size(kPieSampleLabels)]);
}

void TPieSeries::PrepareForGallery(bool Enabled) {
    TCircledSeries::PrepareForGallery(Enabled);
    // Eight values use each sample label once.
    FillSampleValues(8);
    if (FParent) {
        FParent->SetChart3DPercent(75);
        TView3DOptions* view = FParent->View3DOptions();
        view->SetOrthogonal(false);
        view->SetRotation(0);
        view->SetElevation(305);
    }
    Marks()->Callout()->SetLength(0);
    Marks()->SetDrawEvery(1);
    FGradient->SetVisible(true);
    SetColorEachPoint(Enabled);
}

void TPieSeries::AddGallerySubTypes(const TChartSubGalleryProc& AddSubChart) {
    TCircledSeries::AddGallerySubTypes(AddSubChart);
    if (!AddSubChart)
        return;
    // The names stand in the order of cases 1 to 7 in ApplyGallerySubType, from patterns to the
    // dark border, and the two lists must change together.
    for (const std::string* name :
         {&ChartTextSubGalleryPatterns, &ChartTextSubGalleryExploded, &ChartTextSubGalleryShadow,
          &ChartTextSubGalleryMarks, &ChartTextSubGallerySemiPie, &ChartTextSubGalleryNoBorder,
          &ChartTextSubGalleryDarkBorder})
        AddSubChart(*name);
}

void TPieSeries::ApplyGallerySubType(int Index) {
    switch (Index) {
    case 1:
        SetUsePatterns(true);
        break;
    case 2:
        SetExplodeBiggest(30);
        break;
    case 3:
        FShadow->SetHorizSize(10);
        FShadow->SetVertSize(10);
        break;
    case 4:
        Marks()->SetVisible(true);
        // Replaces the sample values by two slices of 30 and 70, so that the marks remain readable
        // in a small preview.
        ClearPoints();
        AddValue(30, "A");
        AddValue(70, "B");
        break;
    case 5:
        SetAngleSize(180);
        break;
    case 6:
        PiePen()->SetVisible(false);
        break;
    case 7:
        SetDarkPen(32);
        break;
    default:
        break;
    }
}

void TPieSeries::GallerySwitch3D(bool Value) {
    TCircledSeries::GallerySwitch3D(Value);
    if (FParent) {
        TView3DOptions* view = FParent->View3DOptions();
        view->SetOrthogonal(false);
        view->SetRotation(0);
        view->SetElevation(305);
    }
    // The flat pie is shown as a true circle, while the 3D one may fill its rectangle as an
    // ellipse. The setter passes this on to the other pies of the family.
    SetCircled(!Value);
}

} // namespace chart
