// The axis as a persistent object: construction, settings, copying and streaming; its pens, title and
// custom labels; the chart's lists of axes.
#include "chart/PlotEngineAxis.h"

#include <cmath>

#include "chart/PlotConst.h"
#include "chart/PlotEngineAxisPanel.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

using namespace plat;

namespace {

// Names stand in the order of the enumerators, since a name's position is its enumerator's value:
// "lmCylinder" is entry 1. Put a new name where its enumerator comes, not simply at the end.
const char* const kLineModeNames[] = {"lmLine", "lmCylinder", "lmRectangle"};

// Counts only: the last enumerator has value 2, so three names are needed. An enumerator added
// before the last one without a name stops the build, but two names in the wrong order pass
// unnoticed.
static_assert(std::size(kLineModeNames) == lmRectangle + 1);
const char* const kLabelStyleNames[] = {"talAuto", "talNone", "talValue", "talMark", "talText"};
static_assert(std::size(kLabelStyleNames) == talText + 1);
const char* const kLabelAlignNames[] = {"alDefault", "alOpposite"};
static_assert(std::size(kLabelAlignNames) == alOpposite + 1);

// Angles are kept in 0..359 so that the label layout recognises 90, 180 and 270 whatever the sign.
int NormalizeAngle(int Value) {
    // The remainder takes the sign of Value, so -90 gives -90 here and becomes 270 below, 450
    // gives 90 and -360 gives 0.
    int a = Value % 360;
    return a < 0 ? a + 360 : a;
}

// The chart that owns a collection of custom axes, or null.
TCustomAxisPanel* ChartOfCollection(TCollection* Collection) {
    // The cast gives null for a collection whose owner is not a chart, so an axis created in it
    // starts without a chart.
    return Collection ? dynamic_cast<TCustomAxisPanel*>(Collection->Owner()) : nullptr;
}

// While the chart is read from a stream, its settings arrive one at a time in the stream's order.
bool ChartLoading(const TCustomAxisPanel* Chart) {
    // An axis without a chart counts as not loading, so the checks in its setters apply in full.
    return Chart && (Chart->ComponentState() & (csLoading | csReading)) != 0;
}

} // namespace

// ---- TChartAxisPen ----

PLAT_CLASS_INFO(TChartAxisPen, TChartPen)

TChartAxisPen::TChartAxisPen(TNotifyEvent ChangeHandler) : TChartPen(nullptr) {
    // The width is set while no handler is attached, so building the pen reports no change to the
    // axis that is still creating its parts. The value must agree with the "Width" default
    // declared in the properties below.
    SetWidth(2);
    OnChange = std::move(ChangeHandler);
}

void TChartAxisPen::SetLineMode(TPenLineMode Value) {
    if (Value != FLineMode) {
        FLineMode = Value;
        Changed();
    }
}

// Copies the mode straight into the field, which reports nothing by itself, before the base class
// copies the rest. A source of another pen class leaves the mode as it is and still passes on what
// the base class can take from it.
void TChartAxisPen::Assign(TPersistent* Source) {
    if (auto* p = dynamic_cast<TChartAxisPen*>(Source))
        FLineMode = p->FLineMode;
    TChartPen::Assign(Source);
}

PLAT_PROPERTIES(TChartAxisPen) {
    props.Default("Width", 2);
    props.Enum("LineMode", &TChartAxisPen::LineMode, &TChartAxisPen::SetLineMode, kLineModeNames, lmLine);
}

// ---- TAxisGridPen ----

PLAT_CLASS_INFO(TAxisGridPen, TDottedGrayPen)

TAxisGridPen::TAxisGridPen(TNotifyEvent ChangeHandler) : TDottedGrayPen(std::move(ChangeHandler)) {}

// Reports through OnChange alone; a pen without a handler changes silently. The setters below call
// this only when the value really differs, so setting the same value again costs no repaint.
void TAxisGridPen::Changed() {
    if (OnChange)
        OnChange(this);
}

void TAxisGridPen::SetCentered(bool Value) {
    if (Value != FCentered) {
        FCentered = Value;
        Changed();
    }
}

void TAxisGridPen::SetDrawEvery(int Value) {
    if (Value != FDrawEvery) {
        FDrawEvery = Value;
        Changed();
    }
}

void TAxisGridPen::SetZPosition(double Value) {
    if (Value != FZPosition) {
        FZPosition = Value;
        Changed();
    }
}

// The three fields are in place before the base class copies its part, so a handler called during
// that copy already sees the new grid settings. Any other kind of source reaches the base class
// only.
void TAxisGridPen::Assign(TPersistent* Source) {
    if (auto* p = dynamic_cast<TAxisGridPen*>(Source)) {
        FCentered = p->FCentered;
        FDrawEvery = p->FDrawEvery;
        FZPosition = p->FZPosition;
    }
    TDottedGrayPen::Assign(Source);
}

PLAT_PROPERTIES(TAxisGridPen) {
    props.Integer("DrawEvery", &TAxisGridPen::DrawEvery, &TAxisGridPen::SetDrawEvery, 1);
    // Has no fixed default here; IsZPositionStored decides whether the value is written.
    props.Float("ZPosition", &TAxisGridPen::ZPosition, &TAxisGridPen::SetZPosition)
        .Stored(&TAxisGridPen::IsZPositionStored);
}

// ---- TChartAxisTitle ----

PLAT_CLASS_INFO(TChartAxisTitle, TPlotCustomShape)

TChartAxisTitle::TChartAxisTitle(TCustomPlotPanel* Parent) : TPlotCustomShape(Parent) {}

// A title has no change event: it asks its chart directly for a repaint, and a title of an axis
// without a chart just keeps the new value.
void TChartAxisTitle::Changed() {
    if (Parent())
        Parent()->Invalidate();
}

void TChartAxisTitle::SetAngle(int Value) {
    // Normalised before the comparison, so asking for 450 on a title that stands at 90 is no
    // change and no repaint.
    int a = NormalizeAngle(Value);
    if (a != FAngle) {
        FAngle = a;
        Changed();
    }
}

void TChartAxisTitle::SetCaption(const std::string& Value) {
    if (Value != FCaption) {
        FCaption = Value;
        Changed();
    }
}

// Angle and caption come only from another axis title; any source is then handed to the base class
// for the settings that shapes share.
void TChartAxisTitle::Assign(TPersistent* Source) {
    if (auto* t = dynamic_cast<TChartAxisTitle*>(Source)) {
        FAngle = t->FAngle;
        FCaption = t->FCaption;
    }
    TPlotCustomShape::Assign(Source);
}

PLAT_PROPERTIES(TChartAxisTitle) {
    props.Integer("Angle", &TChartAxisTitle::Angle, &TChartAxisTitle::SetAngle)
        .Stored(&TChartAxisTitle::IsAngleStored);
    props.String("Caption", &TChartAxisTitle::Caption, &TChartAxisTitle::SetCaption);
    props.Object("Font", &TPlotCustomShape::Font, &TPlotCustomShape::SetFont);
    props.Boolean("Visible", &TPlotCustomShapeBrushPen::Visible, &TPlotCustomShapeBrushPen::SetVisible, true);
}

// ---- TAxisItem, TAxisItems ----

PLAT_CLASS_INFO(TAxisItem, TPlotCustomShape)

TAxisItem::TAxisItem(TCustomPlotPanel* Parent) : TPlotCustomShape(Parent) {
    // Value and default are set together, so an item that nobody touched counts as being at its
    // default when IsTransparentStored is asked.
    SetTransparent(true);
    SetDefaultTransparent(true);
}

void TAxisItem::SetText(const std::string& Value) {
    if (Value != FText) {
        FText = Value;
        if (Parent())
            Parent()->Invalidate();
    }
}

// Changes the value in place and does not move the item within its list, so items stay in the
// order in which they were added.
void TAxisItem::SetValue(double Value) {
    if (Value != FValue) {
        FValue = Value;
        if (Parent())
            Parent()->Invalidate();
    }
}

PLAT_PROPERTIES(TAxisItem) {
    props.String("Text", &TAxisItem::Text, &TAxisItem::SetText);
    props.Float("Value", &TAxisItem::Value, &TAxisItem::SetValue);
    props.Enum("Bevel", &TPlotCustomShape::Bevel, &TPlotCustomShape::SetBevel, kBevelCutNames, bvNone);
    props.Integer("BevelWidth", &TPlotCustomShape::BevelWidth, &TPlotCustomShape::SetBevelWidth, 2);
    props.Color("Color", &TPlotCustomShape::Color, &TPlotCustomShape::SetColor, clWhite);
    props.Object("Font", &TPlotCustomShape::Font, &TPlotCustomShape::SetFont);
    props.Object("Gradient", &TPlotCustomShape::Gradient, &TPlotCustomShape::SetGradient)
        .Stored(&TPlotCustomShape::HasGradient);
    props.Object("Shadow", &TPlotCustomShape::Shadow, &TPlotCustomShape::SetShadow);
    props.Enum("ShapeStyle", &TPlotCustomShape::ShapeStyle, &TPlotCustomShape::SetShapeStyle,
               kShapeStyleNames, fosRectangle);
    props.Integer("Transparency", &TPlotCustomShape::Transparency, &TPlotCustomShape::SetTransparency, 0);
    props.Boolean("Transparent", &TPlotCustomShape::Transparent, &TPlotCustomShape::SetTransparent)
        .Stored(&TPlotCustomShape::IsTransparentStored);
}

// The custom labels of one axis. Besides its items the list holds one format shape, which also
// carries the visibility and the font of the axis labels in general; it therefore exists even when
// there are no items.
PLAT_CLASS_INFO(TAxisItems, TList)

TAxisItems::TAxisItems(TChartAxis* Axis) : FAxis(Axis) {
    // Takes the chart from the axis, so the axis must have its parent chart set before it creates
    // this list. The chart may be null.
    FFormat = std::make_unique<TPlotShape>(Axis->ParentChart());
    FFormat->SetTransparent(true);
    FFormat->SetDefaultTransparent(true);
}

// The items go with the list: nothing else owns them.
TAxisItems::~TAxisItems() {
    FreeItems();
}

// Deletes the items without asking for a repaint, which lets the destructor and CopyItemsFrom use
// it; Clear adds the repaint.
void TAxisItems::FreeItems() {
    for (int i = 0; i < Count(); ++i)
        delete Item(i);
    // The qualified name matters: a plain Clear() would be this class's own, which calls FreeItems
    // again without end.
    TList::Clear();
}

// The list owns the new item; the pointer returned is for setting it up further and is valid until
// the items are freed. Values are not compared with those present, so duplicates are kept.
TAxisItem* TAxisItems::Add(double Value) {
    auto* item = new TAxisItem(FAxis->ParentChart());
    item->SetValue(Value);
    TList::Add(item);
    return item;
}

TAxisItem* TAxisItems::Add(double Value, const std::string& Text) {
    TAxisItem* item = Add(Value);
    item->SetText(Text);
    return item;
}

void TAxisItems::CopyItemsFrom(TAxisItems* Source) {
    // Copying from itself must stop here, because FreeItems below would delete the very items that
    // are to be copied. A null source leaves the list unchanged.
    if (!Source || Source == this)
        return;
    FFormat->Assign(Source->FFormat.get());
    FreeItems();
    // Makes new items from value and text, so the two lists never share an item and each can free
    // its own.
    for (int i = 0; i < Source->Count(); ++i)
        Add(Source->Item(i)->Value(), Source->Item(i)->Text());
}

void TAxisItems::Clear() {
    FreeItems();
    if (TCustomAxisPanel* chart = FAxis->ParentChart())
        chart->Invalidate();
}

// ---- TChartAxis: construction ----

PLAT_CLASS_INFO(TChartAxis, TCollectionItem)

TChartAxis::TChartAxis(TCollection* Collection) : TCollectionItem(Collection) {
    Init(ChartOfCollection(Collection));
}

TChartAxis::TChartAxis(TCustomAxisPanel* Chart) : TCollectionItem(nullptr) {
    Init(Chart);
}

// Completes the axis in a fixed order: the chart first, because the item list and the title take
// it over, then the parts, and the entry in the chart's list last, so that whoever walks that list
// finds no axis with missing pens.
void TChartAxis::Init(TCustomAxisPanel* Chart) {
    FParentChart = Chart;
    FAxisValuesFormat = ChartTextValueFormat;
    // One handler serves all six pens. It captures this axis, which is sound as long as the axis
    // owns the pens and they do not outlive it; a pen must not be handed to another owner with
    // this handler attached.
    TNotifyEvent changed = [this](TObject* Sender) { PenChanged(Sender); };
    FItems = std::make_unique<TAxisItems>(this);
    FTitle = std::make_unique<TChartAxisTitle>(Chart);
    FTicks = std::make_unique<TDarkGrayPen>(changed);
    FMinorTicks = std::make_unique<TDarkGrayPen>(changed);
    FTicksInner = std::make_unique<TDarkGrayPen>(changed);
    FGrid = std::make_unique<TAxisGridPen>(changed);
    FMinorGrid = std::make_unique<TChartHiddenPen>(changed);
    FAxis = std::make_unique<TChartAxisPen>(changed);
    SelectPositionFunctions();
    // Axes() can be null as well as the chart; the axis is then complete but stands in no list.
    if (TChartAxes* axes = Chart ? Chart->Axes() : nullptr)
        axes->Add(this);
}

TChartAxis::~TChartAxis() {
    // The tools told below, and whoever holds the axis, must already find it gone.
    ReleaseWatches();
    // The items go while the parent chart is still there, before the tools and the chart's list
    // are told about the axis.
    FItems.reset();
    if (!FParentChart)
        return;
    // Series bound to the axis, in this chart or another, and custom axes that followed it let go
    // through their references.
    if (TChartTools* tools = FParentChart->Tools())
        for (int i = 0; i < tools->Count(); ++i)
            tools->Items(i)->AxisRemoved(this);
    // The axis takes itself out of the chart's list, so code that deletes axes in a loop must
    // expect the list to shrink; TChartAxes::Clear relies on this.
    if (TChartAxes* axes = FParentChart->Axes())
        axes->Remove(this);
}

void TChartAxis::PenChanged(TObject*) {
    Repaint();
}

// Without a chart there is nothing to repaint; the setting that led here is kept all the same.
void TChartAxis::Repaint() const {
    if (FParentChart)
        FParentChart->Invalidate();
}

// ---- Settings ----

void TChartAxis::SetAutomatic(bool Value) {
    StoreAndRepaint(FAutomatic, Value);
    // Outside loading the switch drives both ends. During loading the ends keep their own flags:
    // with a fixed maximum and an automatic minimum, Automatic is false, and passing that on would
    // also fix the minimum, whose flag is at its default of true.
    if (!ChartLoading(FParentChart)) {
        FAutomaticMinimum = Value;
        FAutomaticMaximum = Value;
    }
}

// Keeps FAutomatic equal to "both ends automatic": fixing one end clears it at once, and freeing
// one end sets it only if the other is free too. SetAutomaticMinimum is the mirror image.
void TChartAxis::SetAutomaticMaximum(bool Value) {
    StoreAndRepaint(FAutomaticMaximum, Value);
    if (!Value)
        FAutomatic = false;
    else if (FAutomaticMinimum)
        FAutomatic = true;
}

void TChartAxis::SetAutomaticMinimum(bool Value) {
    StoreAndRepaint(FAutomaticMinimum, Value);
    if (!Value)
        FAutomatic = false;
    else if (FAutomaticMaximum)
        FAutomatic = true;
}

void TChartAxis::SetIncrement(double Value) {
    // Also refuses NaN, which no label step could follow.
    if (!(Value >= 0))
        throw AxisException(ChartTextAxisIncrement);
    StoreAndRepaint(FIncrement, Value);
}

// Equal ends are accepted. While loading the order is not checked, because the two ends arrive
// separately: a maximum of -50 read while the minimum is still 0 would be refused, although the
// minimum of -100 is yet to come.
void TChartAxis::SetMaximum(double Value) {
    if (Value < FMinimum && !ChartLoading(FParentChart))
        throw AxisException(ChartTextAxisMaximum);
    StoreAndRepaint(FMaximum, Value);
}

// Outside loading, the order of two calls matters. To move a range from 0..10 to 20..30 set the
// maximum first, since a minimum of 20 against the old maximum of 10 raises the exception; to move
// it down set the minimum first.
void TChartAxis::SetMinimum(double Value) {
    if (Value > FMaximum && !ChartLoading(FParentChart))
        throw AxisException(ChartTextAxisMinimum);
    StoreAndRepaint(FMinimum, Value);
}

// Checks are made before the flag is stored, so a refusal leaves the axis linear. Switching off
// needs no checks.
void TChartAxis::SetLogarithmic(bool Value) {
    if (Value == FLogarithmic)
        return;
    if (Value) {
        if (HasDateTimeValues())
            throw AxisException(ChartTextDateTimeNotLogarithmic);
        // Brings the range up to date first, so the test below judges current values and not those
        // of an earlier drawing. Only a negative end is refused; an end of exactly 0 passes.
        UpdateRange();
        if (FRangeMin < 0 || FRangeMax < 0)
            throw AxisException(ChartTextLogarithmicMinMax);
    }
    StoreAndRepaint(FLogarithmic, Value);
    // The scales and the chosen position functions still belong to the old mode at this point;
    // both must follow the flag, or positions would be worked out the linear way on a logarithmic
    // axis and the reverse.
    UpdateScales();
    SelectPositionFunctions();
}

void TChartAxis::SetLogarithmicBase(double Value) {
    // Written as a negated condition so that NaN is refused along with zero and negative bases.
    // Base 1 is out because its logarithm is 0, which cannot serve as a divisor; a base between 0
    // and 1 is accepted.
    if (!(Value > 0 && Value != 1))
        throw AxisException(ChartTextLogarithmicBase);
    StoreAndRepaint(FLogarithmicBase, Value);
}

void TChartAxis::SetMaximumOffset(int Value) {
    StoreAndRepaint(FMaximumOffset, Value);
}

void TChartAxis::SetMinimumOffset(int Value) {
    StoreAndRepaint(FMinimumOffset, Value);
}

void TChartAxis::SetInverted(bool Value) {
    StoreAndRepaint(FInverted, Value);
}

void TChartAxis::SetHorizontal(bool Value) {
    StoreAndRepaint(FHorizontal, Value);
    // The direction takes part in choosing the position functions, so they are chosen again after
    // the flag is set.
    SelectPositionFunctions();
}

void TChartAxis::SetOtherSide(bool Value) {
    StoreAndRepaint(FOtherSide, Value);
}

void TChartAxis::SetVisible(bool Value) {
    StoreAndRepaint(FVisible, Value);
}

void TChartAxis::SetStartPosition(double Value) {
    StoreAndRepaint(FStartPosition, Value);
}

void TChartAxis::SetEndPosition(double Value) {
    StoreAndRepaint(FEndPosition, Value);
}

void TChartAxis::SetZPosition(double Value) {
    StoreAndRepaint(FZPosition, Value);
    // Zero is never kept: it becomes 0.01, so a caller that sets 0 reads back 0.01.
    // IsZPositionStored counts on this substitute.
    if (FZPosition == 0)
        FZPosition = 0.01;
}

void TChartAxis::SetIsDepthAxis(bool Value) {
    if (Value != FIsDepthAxis) {
        FIsDepthAxis = Value;
        SelectPositionFunctions();
    }
}

// The axis has no flag of its own for this; visibility and font of the labels live in the format
// shape of the item list, and the next three methods go there too.
bool TChartAxis::Labels() const {
    return FItems->Format()->Visible();
}

void TChartAxis::SetLabels(bool Value) {
    FItems->Format()->SetVisible(Value);
}

TPlotFont* TChartAxis::LabelsFont() const {
    return FItems->Format()->Font();
}

void TChartAxis::SetLabelsFont(TPlotFont* Value) {
    FItems->Format()->SetFont(Value);
}

void TChartAxis::SetLabelsAlign(TAxisLabelAlign Value) {
    StoreAndRepaint(FLabelsAlign, Value);
}

void TChartAxis::SetLabelsAlternate(bool Value) {
    StoreAndRepaint(FLabelsAlternate, Value);
}

void TChartAxis::SetLabelsAngle(int Value) {
    // Kept in 0..359 like the title angle, so a caller that sets -90 reads back 270.
    StoreAndRepaint(FLabelsAngle, NormalizeAngle(Value));
}

void TChartAxis::SetLabelsExponent(bool Value) {
    StoreAndRepaint(FLabelsExponent, Value);
}

void TChartAxis::SetLabelsMultiLine(bool Value) {
    StoreAndRepaint(FLabelsMultiLine, Value);
}

void TChartAxis::SetLabelsOnAxis(bool Value) {
    StoreAndRepaint(FLabelsOnAxis, Value);
}

void TChartAxis::SetLabelsSeparation(int Value) {
    // Zero is allowed; only a negative separation raises the exception, before anything is stored.
    if (Value < 0)
        throw AxisException(ChartTextLabelsSeparation);
    StoreAndRepaint(FLabelsSeparation, Value);
}

void TChartAxis::SetLabelsSize(int Value) {
    StoreAndRepaint(FLabelsSize, Value);
}

void TChartAxis::SetLabelStyle(TAxisLabelStyle Value) {
    StoreAndRepaint(FLabelStyle, Value);
}

void TChartAxis::SetAxisValuesFormat(const std::string& Value) {
    StoreAndRepaint(FAxisValuesFormat, Value);
}

void TChartAxis::SetDateTimeFormat(const std::string& Value) {
    StoreAndRepaint(FDateTimeFormat, Value);
}

void TChartAxis::SetExactDateTime(bool Value) {
    StoreAndRepaint(FExactDateTime, Value);
}

void TChartAxis::SetRoundFirstLabel(bool Value) {
    StoreAndRepaint(FRoundFirstLabel, Value);
}

// Copies the settings into the axis's own pen; the caller keeps the object passed in. The other
// pen setters and SetTitle work the same way, so pointers to the axis's parts stay valid.
void TChartAxis::SetAxis(TChartAxisPen* Value) {
    FAxis->Assign(Value);
}

void TChartAxis::SetTitle(TChartAxisTitle* Value) {
    FTitle->Assign(Value);
}

void TChartAxis::SetTitleSize(int Value) {
    StoreAndRepaint(FTitleSize, Value);
}

void TChartAxis::SetGrid(TAxisGridPen* Value) {
    FGrid->Assign(Value);
}

void TChartAxis::SetMinorGrid(TChartHiddenPen* Value) {
    FMinorGrid->Assign(Value);
}

void TChartAxis::SetTicks(TDarkGrayPen* Value) {
    FTicks->Assign(Value);
}

void TChartAxis::SetTicksInner(TDarkGrayPen* Value) {
    FTicksInner->Assign(Value);
}

void TChartAxis::SetMinorTicks(TDarkGrayPen* Value) {
    FMinorTicks->Assign(Value);
}

void TChartAxis::SetMinorTickCount(int Value) {
    StoreAndRepaint(FMinorTickCount, Value);
}

void TChartAxis::SetMinorTickLength(int Value) {
    StoreAndRepaint(FMinorTickLength, Value);
}

void TChartAxis::SetTickInnerLength(int Value) {
    StoreAndRepaint(FTickInnerLength, Value);
}

void TChartAxis::SetTickLength(int Value) {
    StoreAndRepaint(FTickLength, Value);
}

void TChartAxis::SetTickOnLabelsOnly(bool Value) {
    StoreAndRepaint(FTickOnLabelsOnly, Value);
}

void TChartAxis::SetPositionPercent(double Value) {
    StoreAndRepaint(FPositionPercent, Value);
}

void TChartAxis::SetPositionUnits(TPlotUnits Value) {
    StoreAndRepaint(FPositionUnits, Value);
}

// The first six places of the chart's list belong to its fixed axes, whose direction follows from
// their place. Index 6 and up are custom axes, which must write theirs, as must an axis without a
// list.
bool TChartAxis::IsHorizontalStored() const {
    TChartAxes* axes = FParentChart ? FParentChart->Axes() : nullptr;
    return !axes || axes->IndexOf(this) >= 6;
}

bool TChartAxis::IsZPositionStored() const {
    if (FIsDepthAxis)
        return false;
    // An axis on the other side is taken to stand at 100, so only a different position is written.
    if (FOtherSide)
        return FZPosition != 100;
    // The limit lies just above the 0.01 that SetZPosition puts in place of 0, so an axis set to 0
    // writes nothing.
    return FZPosition > 0.011;
}

// ---- Copying ----

void TChartAxis::Assign(TPersistent* Source) {
    auto* a = dynamic_cast<TChartAxis*>(Source);
    // A null source or one of another class is left to the base class, and nothing of this axis
    // changes here.
    if (!a) {
        TCollectionItem::Assign(Source);
        return;
    }
    // Pens, title and items are copied by content into this axis's own objects, so the two axes
    // stay independent afterwards. The parent chart and the place in its list are not touched.
    FAxis->Assign(a->FAxis.get());
    FItems->CopyItemsFrom(a->FItems.get());
    FLabelsAlign = a->FLabelsAlign;
    FLabelsAlternate = a->FLabelsAlternate;
    FLabelsAngle = a->FLabelsAngle;
    FLabelsExponent = a->FLabelsExponent;
    FLabelsMultiLine = a->FLabelsMultiLine;
    FLabelsSeparation = a->FLabelsSeparation;
    FLabelsSize = a->FLabelsSize;
    FLabelStyle = a->FLabelStyle;
    FLabelsOnAxis = a->FLabelsOnAxis;
    FTicks->Assign(a->FTicks.get());
    FTicksInner->Assign(a->FTicksInner.get());
    FTitleSize = a->FTitleSize;
    FGrid->Assign(a->FGrid.get());
    FMinorTicks->Assign(a->FMinorTicks.get());
    FMinorGrid->Assign(a->FMinorGrid.get());
    FTickLength = a->FTickLength;
    FMinorTickLength = a->FMinorTickLength;
    FMinorTickCount = a->FMinorTickCount;
    FTickInnerLength = a->FTickInnerLength;
    FAxisValuesFormat = a->FAxisValuesFormat;
    FIncrement = a->FIncrement;
    // The ends are written straight to the fields. Through the setters, taking over 20..30 on an
    // axis at 0..10 could raise an exception, depending on which end came first.
    FMaximum = a->FMaximum;
    FMaximumOffset = a->FMaximumOffset;
    FMinimum = a->FMinimum;
    FMinimumOffset = a->FMinimumOffset;
    // All three flags are copied directly for a similar reason: SetAutomatic would overwrite the
    // flags of both ends with its own value.
    FAutomatic = a->FAutomatic;
    FAutomaticMaximum = a->FAutomaticMaximum;
    FAutomaticMinimum = a->FAutomaticMinimum;
    FTitle->Assign(a->FTitle.get());
    FDateTimeFormat = a->FDateTimeFormat;
    FGrid->SetCentered(a->FGrid->Centered());
    FLogarithmic = a->FLogarithmic;
    FLogarithmicBase = a->FLogarithmicBase;
    FInverted = a->FInverted;
    FExactDateTime = a->FExactDateTime;
    FRoundFirstLabel = a->FRoundFirstLabel;
    FTickOnLabelsOnly = a->FTickOnLabelsOnly;
    FIsDepthAxis = a->FIsDepthAxis;
    FStartPosition = a->FStartPosition;
    FEndPosition = a->FEndPosition;
    FPositionPercent = a->FPositionPercent;
    FPositionUnits = a->FPositionUnits;
    FVisible = a->FVisible;
    FHorizontal = a->FHorizontal;
    FOtherSide = a->FOtherSide;
    // The logarithmic, depth and horizontal flags were written above without their setters, so the
    // position functions are chosen here, once, after the last of them.
    SelectPositionFunctions();
}

// ---- Streaming ----

PLAT_PROPERTIES(TChartAxis) {
    // A default given here stands for the value an axis has when the stream says nothing, so it
    // has to match the initial value of the field. Change both together, or axes at the old
    // default load differently.
    props.Boolean("Automatic", &TChartAxis::Automatic, &TChartAxis::SetAutomatic, true);
    props.Boolean("AutomaticMaximum", &TChartAxis::AutomaticMaximum, &TChartAxis::SetAutomaticMaximum, true);
    props.Boolean("AutomaticMinimum", &TChartAxis::AutomaticMinimum, &TChartAxis::SetAutomaticMinimum, true);
    props.Object("Axis", &TChartAxis::Axis, &TChartAxis::SetAxis);
    // The default is a message text that Init assigns, so it is compared when the axis is written
    // instead of being given as a constant.
    props.String("AxisValuesFormat", &TChartAxis::AxisValuesFormat, &TChartAxis::SetAxisValuesFormat)
        .Stored([](const TChartAxis& a) { return a.AxisValuesFormat() != ChartTextValueFormat; });
    props.String("DateTimeFormat", &TChartAxis::DateTimeFormat, &TChartAxis::SetDateTimeFormat);
    props.Float("EndPosition", &TChartAxis::EndPosition, &TChartAxis::SetEndPosition, 100);
    props.Boolean("ExactDateTime", &TChartAxis::ExactDateTime, &TChartAxis::SetExactDateTime, true);
    props.Object("Grid", &TChartAxis::Grid, &TChartAxis::SetGrid);
    // Centring is a setting of the grid pen but is written with the axis; the pen's own properties
    // do not include it.
    props.Boolean("GridCentered", &TChartAxis::GridCentered, &TChartAxis::SetGridCentered, false);
    props.Boolean("Horizontal", &TChartAxis::Horizontal, &TChartAxis::SetHorizontal)
        .Stored(&TChartAxis::IsHorizontalStored);
    props.Float("Increment", &TChartAxis::Increment, &TChartAxis::SetIncrement);
    props.Boolean("Inverted", &TChartAxis::Inverted, &TChartAxis::SetInverted, false);
    props.Boolean("Labels", &TChartAxis::Labels, &TChartAxis::SetLabels, true);
    props.Enum("LabelsAlign", &TChartAxis::LabelsAlign, &TChartAxis::SetLabelsAlign, kLabelAlignNames,
               alDefault);
    props.Boolean("LabelsAlternate", &TChartAxis::LabelsAlternate, &TChartAxis::SetLabelsAlternate, false);
    props.Integer("LabelsAngle", &TChartAxis::LabelsAngle, &TChartAxis::SetLabelsAngle, 0);
    props.Boolean("LabelsExponent", &TChartAxis::LabelsExponent, &TChartAxis::SetLabelsExponent, false);
    props.Object("LabelsFont", &TChartAxis::LabelsFont, &TChartAxis::SetLabelsFont);
    props.Boolean("LabelsMultiLine", &TChartAxis::LabelsMultiLine, &TChartAxis::SetLabelsMultiLine, false);
    props.Boolean("LabelsOnAxis", &TChartAxis::LabelsOnAxis, &TChartAxis::SetLabelsOnAxis, true);
    props.Integer("LabelsSeparation", &TChartAxis::LabelsSeparation, &TChartAxis::SetLabelsSeparation, 10);
    props.Integer("LabelsSize", &TChartAxis::LabelsSize, &TChartAxis::SetLabelsSize, 0);
    props.Enum("LabelStyle", &TChartAxis::LabelStyle, &TChartAxis::SetLabelStyle, kLabelStyleNames, talAuto);
    props.Boolean("Logarithmic", &TChartAxis::Logarithmic, &TChartAxis::SetLogarithmic, false);
    props.Float("LogarithmicBase", &TChartAxis::LogarithmicBase, &TChartAxis::SetLogarithmicBase, 10);
    props.Float("Maximum", &TChartAxis::Maximum, &TChartAxis::SetMaximum)
        .Stored(&TChartAxis::IsMaximumStored);
    props.Integer("MaximumOffset", &TChartAxis::MaximumOffset, &TChartAxis::SetMaximumOffset, 0);
    props.Float("Minimum", &TChartAxis::Minimum, &TChartAxis::SetMinimum)
        .Stored(&TChartAxis::IsMinimumStored);
    props.Integer("MinimumOffset", &TChartAxis::MinimumOffset, &TChartAxis::SetMinimumOffset, 0);
    props.Object("MinorGrid", &TChartAxis::MinorGrid, &TChartAxis::SetMinorGrid);
    props.Integer("MinorTickCount", &TChartAxis::MinorTickCount, &TChartAxis::SetMinorTickCount, 3);
    props.Integer("MinorTickLength", &TChartAxis::MinorTickLength, &TChartAxis::SetMinorTickLength, 2);
    props.Object("MinorTicks", &TChartAxis::MinorTicks, &TChartAxis::SetMinorTicks);
    props.Boolean("OtherSide", &TChartAxis::OtherSide, &TChartAxis::SetOtherSide, false);
    props.Float("PositionPercent", &TChartAxis::PositionPercent, &TChartAxis::SetPositionPercent);
    props.Enum("PositionUnits", &TChartAxis::PositionUnits, &TChartAxis::SetPositionUnits, kPlotUnitsNames,
               muPercent);
    props.Boolean("RoundFirstLabel", &TChartAxis::RoundFirstLabel, &TChartAxis::SetRoundFirstLabel, true);
    props.Float("StartPosition", &TChartAxis::StartPosition, &TChartAxis::SetStartPosition);
    props.Integer("TickInnerLength", &TChartAxis::TickInnerLength, &TChartAxis::SetTickInnerLength, 0);
    props.Integer("TickLength", &TChartAxis::TickLength, &TChartAxis::SetTickLength, 4);
    props.Boolean("TickOnLabelsOnly", &TChartAxis::TickOnLabelsOnly, &TChartAxis::SetTickOnLabelsOnly, true);
    props.Object("Ticks", &TChartAxis::Ticks, &TChartAxis::SetTicks);
    props.Object("TicksInner", &TChartAxis::TicksInner, &TChartAxis::SetTicksInner);
    props.Object("Title", &TChartAxis::Title, &TChartAxis::SetTitle);
    props.Integer("TitleSize", &TChartAxis::TitleSize, &TChartAxis::SetTitleSize, 0);
    props.Boolean("Visible", &TChartAxis::Visible, &TChartAxis::SetVisible, true);
    props.Float("ZPosition", &TChartAxis::ZPosition, &TChartAxis::SetZPosition)
        .Stored(&TChartAxis::IsZPositionStored);
    props.Event("OnDrawLabel", &TChartAxis::OnDrawLabel);
}

// ---- TChartDepthAxis ----

PLAT_CLASS_INFO(TChartDepthAxis, TChartAxis)

void TChartDepthAxis::InitDepth() {
    // A depth axis starts hidden, which matches the default of false for "Visible" declared below.
    // Marking it as a depth axis also chooses its position functions again.
    SetVisible(false);
    SetIsDepthAxis(true);
}

// The two depth axes of a chart are kept inverted alike: setting one sets the other.
void TChartDepthAxis::SetInverted(bool Value) {
    TChartAxis::SetInverted(Value);
    TChartAxes* axes = ParentChart() ? ParentChart()->Axes() : nullptr;
    // Both depth axes are among the first six, so the pair is complete only once the list has six
    // entries; until then the setting stays with this axis.
    if (!axes || axes->Count() < 6)
        return;
    TChartAxis* other = axes->ChartDepthAxis() == this ? axes->ChartDepthTopAxis() : axes->ChartDepthAxis();
    // Calls the base class version on the other axis, so that axis does not go looking for its own
    // partner in turn.
    if (other != this && other->Inverted() != Value)
        other->TChartAxis::SetInverted(Value);
}

PLAT_PROPERTIES(TChartDepthAxis) {
    // Replaces the inherited default of true, so that a depth axis that has been made visible is
    // written and a hidden one is not.
    props.Default("Visible", false);
}

// ---- TChartAxes, TChartCustomAxes ----

PLAT_CLASS_INFO(TChartAxes, TList)

void TChartAxes::Clear() {
    // Takes the first axis each time, because a deleted axis removes itself and the rest move up;
    // counting an index upwards would skip every second one.
    while (Count() > 0) {
        TChartAxis* axis = AxisAt(0);
        delete axis;
        // An axis of another chart's list would not leave this one.
        if (Count() > 0 && AxisAt(0) == axis)
            Delete(0);
    }
    TList::Clear();
}

// Behind and Visible are kept in the chart, not in this list. Without a chart both read as false
// and setting them does nothing.
bool TChartAxes::GetBehind() const {
    return FChart && FChart->AxisBehind();
}

void TChartAxes::SetBehind(bool Value) {
    if (FChart)
        FChart->SetAxisBehind(Value);
}

bool TChartAxes::GetVisible() const {
    return FChart && FChart->AxisVisible();
}

void TChartAxes::SetVisible(bool Value) {
    if (FChart)
        FChart->SetAxisVisible(Value);
}

void TChartAxes::SetFastCalc(bool Value) {
    if (Value == FFastCalc)
        return;
    FFastCalc = Value;
    // The axes hold the functions they chose earlier, so the new setting takes effect only when
    // each one chooses again.
    for (int i = 0; i < Count(); ++i)
        AxisAt(i)->SelectPositionFunctions();
}

void TChartAxes::PassRangeToCustomAxes(TChartAxis* Axis) {
    // Starts at 6 because only custom axes follow a master; the fixed ones before them are left
    // alone. An axis named as its own master is skipped.
    for (int i = 6; i < Count(); ++i) {
        TChartAxis* a = AxisAt(i);
        if (a != Axis && a->MasterAxis() == Axis)
            a->SetAxisRange(Axis->Minimum(), Axis->Maximum());
    }
}

// The chart is the owner of the collection, which is where a new custom axis finds it. Init then
// adds the axis to the chart's list of axes too, so a custom axis stands in both.
PLAT_CLASS_INFO(TChartCustomAxes, TOwnedCollection)

TChartCustomAxes::TChartCustomAxes(TCustomAxisPanel* Chart)
    : TOwnedCollection(Chart, TCollectionItemClass::Of<TChartAxis>()) {}

} // namespace chart
