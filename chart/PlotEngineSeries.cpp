// The element and series bases and the point data of TChartSeries: adding, inserting, deleting and
// clearing points with their colours and labels, update suspension and the notifications around them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "chart/PlotConst.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotEngineMarks.h"
#include "chart/PlotEngineSeries.h"
#include "platform/rtl/CpuFeatures.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/rtl/WorkTally.h"

namespace chart {

// --- TCustomChartElement ----------------------------------------------------------------------------

PLAT_CLASS_INFO(TCustomChartElement, plat::TComponent)

TCustomChartElement::TCustomChartElement(plat::TComponent* AOwner) : plat::TComponent(AOwner) {
    // The brush and the pen get the element's repaint handler, so a change made directly on either
    // of them can reach the chart without going through a setter here.
    FBrush = std::make_unique<TChartBrush>(RepaintHandler());
    FPen = CreateChartPen();
}

TCustomChartElement::~TCustomChartElement() = default;

// The handler is bound to this object's address, so whatever holds it must not outlive the
// element. The brush and the pen meet this because the element owns them.
TNotifyEvent TCustomChartElement::RepaintHandler() {
    return plat::BindMethod<&TCustomChartElement::Repaint>(this);
}

std::unique_ptr<TChartPen> TCustomChartElement::CreateChartPen() {
    return std::make_unique<TChartPen>(RepaintHandler());
}

// Only the active state, brush, pen and tag are copied; the parent chart and FShowInEditor stay as
// they were. FActive is written directly, so no seChangeActive event goes out from here. A source
// that is no chart element, null included, is left to the base class.
void TCustomChartElement::Assign(plat::TPersistent* Source) {
    if (auto* source = dynamic_cast<TCustomChartElement*>(Source)) {
        FActive = source->FActive;
        FBrush->Assign(source->FBrush.get());
        FPen->Assign(source->FPen.get());
        SetTag(source->Tag());
        return;
    }
    plat::TComponent::Assign(Source);
}

// Showing or hiding in the editor changes no drawing, so the chart is asked to refresh its editor
// list and is not invalidated.
void TCustomChartElement::SetShowInEditor(bool Value) {
    if (FShowInEditor == Value)
        return;
    FShowInEditor = Value;
    if (FParent)
        FParent->EditorListChanged();
}

void TCustomChartElement::SetActive(bool Value) {
    SetBooleanProperty(FActive, Value);
}

void TCustomChartElement::SetBrush(TChartBrush* Value) {
    FBrush->Assign(Value);
}

// EditorClassName is asked of an instance, so a temporary element without an owner is created just
// for the question, and the guard frees it on each way out, an exception included. A class that
// cannot be created, or is no chart element, gives an empty string.
std::string ElementEditorClassName(const plat::TClassInfo& ElementClass) {
    if (!ElementClass.Create || !ElementClass.InheritsFrom(TCustomChartElement::StaticClass()))
        return std::string();
    auto* element = static_cast<TCustomChartElement*>(ElementClass.Create(nullptr));
    plat::ScopeGuard free([element] { element->Free(); });
    return element->EditorClassName();
}

void TCustomChartElement::SetParentChart(TCustomAxisPanel* Value) {
    FParent = Value;
}

void TCustomChartElement::SetPen(TChartPen* Value) {
    FPen->Assign(Value);
}

void TCustomChartElement::Repaint() {
    InvalidateParentChart();
}

// The setters of this family write and invalidate only on a real change, so assigning the same
// value again costs no repaint. They work on the caller's field by reference, which lets derived
// classes use them for their own fields.
void TCustomChartElement::SetBooleanProperty(bool& Variable, bool Value) {
    if (Variable != Value) {
        Variable = Value;
        InvalidateParentChart();
    }
}

void TCustomChartElement::SetColorProperty(TColor& Variable, TColor Value) {
    if (Variable != Value) {
        Variable = Value;
        InvalidateParentChart();
    }
}

// The comparison is exact, with no tolerance. A not-a-number value compares unequal even to
// itself, so setting it again invalidates the chart each time.
void TCustomChartElement::SetDoubleProperty(double& Variable, double Value) {
    if (Variable != Value) {
        Variable = Value;
        InvalidateParentChart();
    }
}

void TCustomChartElement::SetIntegerProperty(int& Variable, int Value) {
    if (Variable != Value) {
        Variable = Value;
        InvalidateParentChart();
    }
}

void TCustomChartElement::SetStringProperty(std::string& Variable, const std::string& Value) {
    if (Variable != Value) {
        Variable = Value;
        InvalidateParentChart();
    }
}

// --- TCustomChartSeries -----------------------------------------------------------------------------

PLAT_CLASS_INFO(TCustomChartSeries, TCustomChartElement)

TCustomChartSeries::TCustomChartSeries(plat::TComponent* AOwner) : TCustomChartElement(AOwner) {}

// The fields are written directly instead of through SetTitle and its like, so copying sends no
// title event. The shared part is copied last by the base class, which also deals with sources of
// other kinds.
void TCustomChartSeries::Assign(plat::TPersistent* Source) {
    if (auto* source = dynamic_cast<TCustomChartSeries*>(Source)) {
        FShowInLegend = source->FShowInLegend;
        FTitle = source->FTitle;
        FStyle = source->FStyle;
        FIdentifier = source->FIdentifier;
    }
    TCustomChartElement::Assign(Source);
}

void TCustomChartSeries::DefineProperties(plat::TFiler& Filer) {
    TCustomChartElement::DefineProperties(Filer);
    // Identifier and Style are streamed by hand because they are not in the published property
    // table. The last argument decides whether anything is written: an empty identifier or a zero
    // style leaves no trace in the stream.
    Filer.DefineProperty(
        "Identifier", [this](plat::TReader& Reader) { FIdentifier = Reader.ReadString(); },
        [this](plat::TWriter& Writer) { Writer.WriteString(FIdentifier); }, !FIdentifier.empty());
    Filer.DefineProperty(
        "Style",
        [this](plat::TReader& Reader) { SetStyle(static_cast<TChartSeriesStyle>(Reader.ReadInteger())); },
        [this](plat::TWriter& Writer) { Writer.WriteInteger(FStyle); }, FStyle != 0);
}

// The base setter invalidates only on a change, but the event goes out on every call, so listeners
// must cope with a state that is the same as before.
void TCustomChartSeries::SetActive(bool Value) {
    TCustomChartElement::SetActive(Value);
    NotifySeriesEvent(seChangeActive);
}

// The 3D view belongs to the whole chart, so switching it for one series switches it for all
// series of that chart. Without a parent nothing happens.
void TCustomChartSeries::GallerySwitch3D(bool Value) {
    if (FParent)
        FParent->SetView3D(Value);
}

void TCustomChartSeries::SetShowInLegend(bool Value) {
    SetBooleanProperty(FShowInLegend, Value);
}

void TCustomChartSeries::SetTitle(const std::string& Value) {
    SetStringProperty(FTitle, Value);
    NotifySeriesEvent(seChangeTitle);
}

// The base series asks for no extra room. Both outputs are set, so a caller may pass uninitialised
// variables.
void TCustomChartSeries::GetHorizMargins(int& LeftMargin, int& RightMargin) {
    LeftMargin = 0;
    RightMargin = 0;
}

void TCustomChartSeries::GetVertMargins(int& TopMargin, int& BottomMargin) {
    TopMargin = 0;
    BottomMargin = 0;
}

void TCustomChartSeries::Removed() {
    FParent = nullptr;
}

// --- TChartSeries: construction ---------------------------------------------------------------------

PLAT_CLASS_INFO(TChartSeries, TCustomChartSeries)

namespace {

// The names are looked up by enumerator value, so their order must follow the enumeration. The
// assertion below checks only the length of the table; two names swapped by mistake would still
// compile.
const char* const kHorizAxisNames[] = {"aTopAxis", "aBottomAxis", "aBothHorizAxis", "aCustomHorizAxis"};

static_assert(std::size(kHorizAxisNames) == aCustomHorizAxis + 1);
const char* const kVertAxisNames[] = {"aLeftAxis", "aRightAxis", "aBothVertAxis", "aCustomVertAxis"};
static_assert(std::size(kVertAxisNames) == aCustomVertAxis + 1);

} // namespace

// What every series kind publishes; the kinds add their own.
PLAT_PROPERTIES(TChartSeries) {
    props.Boolean("Active", &TChartSeries::Active, &TChartSeries::SetActive, true);
    props.Object("Brush", &TChartSeries::Brush, &TChartSeries::SetBrush);
    props.Boolean("ColorEachPoint", &TChartSeries::ColorEachPoint, &TChartSeries::SetColorEachPoint, false);
    props.String("ColorSource", &TChartSeries::ColorSource, &TChartSeries::SetColorSource);
    props.Integer("Depth", &TChartSeries::Depth, &TChartSeries::SetDepth, -1);
    props.Enum("HorizAxis", &TChartSeries::HorizAxis, &TChartSeries::SetHorizAxis, kHorizAxisNames,
               aBottomAxis);
    props.Object("Marks", &TChartSeries::Marks, &TChartSeries::SetMarks);
    props.Component("ParentChart", &TChartSeries::ParentChart, &TChartSeries::SetParentChart);
    props.Component("DataSource", &TChartSeries::DataSource, &TChartSeries::SetDataSource);
    // Stored makes the writer ask IsPercentFormatStored, so the format is streamed only where it
    // differs from the library's default text. ValueFormat works the same way.
    props.String("PercentFormat", &TChartSeries::PercentFormat, &TChartSeries::SetPercentFormat)
        .Stored(&TChartSeries::IsPercentFormatStored);
    props.Color("SeriesColor", &TChartSeries::StoredSeriesColor, &TChartSeries::SetSeriesColor, AutoColor);
    props.Boolean("ShowInLegend", &TChartSeries::ShowInLegend, &TChartSeries::SetShowInLegend, true);
    props.String("Title", &TChartSeries::Title, &TChartSeries::SetTitle);
    props.String("ValueFormat", &TChartSeries::ValueFormat, &TChartSeries::SetValueFormat)
        .Stored(&TChartSeries::IsValueFormatStored);
    props.Enum("VertAxis", &TChartSeries::VertAxis, &TChartSeries::SetVertAxis, kVertAxisNames, aLeftAxis);
    props.String("XLabelsSource", &TChartSeries::XLabelsSource, &TChartSeries::SetXLabelsSource);
    props.Object("XValues", &TChartSeries::XValues, &TChartSeries::SetXValues);
    props.Object("YValues", &TChartSeries::YValues, &TChartSeries::SetYValues);
    props.Event("AfterDrawValues", &TChartSeries::AfterDrawValues);
    props.Event("BeforeDrawValues", &TChartSeries::BeforeDrawValues);
    props.Event("OnAfterAdd", &TChartSeries::OnAfterAdd);
    props.Event("OnBeforeAdd", &TChartSeries::OnBeforeAdd);
    props.Event("OnClearValues", &TChartSeries::OnClearValues);
    props.Event("OnClick", &TChartSeries::OnClick);
    props.Event("OnDblClick", &TChartSeries::OnDblClick);
    props.Event("OnGetMarkText", &TChartSeries::OnGetMarkText);
    props.Event("OnMouseEnter", &TChartSeries::OnMouseEnter);
    props.Event("OnMouseLeave", &TChartSeries::OnMouseLeave);
}

TChartSeries::TChartSeries(plat::TComponent* AOwner)
    : TCustomChartSeries(AOwner), FDataSources(this), FLabels(this) {
    // This list holds the dependents, that is, the series that use this one as their data source.
    // BeforeDestruction empties it and FrameWay looks at its count.
    FLinkedSeries = std::make_unique<TCustomSeriesList>();
    // The X list is created before the Y list, and code elsewhere counts on both taking the first
    // two places in FValuesList: AddPoint and ValueListByName start at index 2 to reach the
    // further lists.
    FX = new TChartValueList(this, ChartTextValuesX);
    FX->SetOrder(loAscending);
    // The not-mandatory list is the one that decides where a new point goes; the mandatory one
    // holds the plotted values. SetHorizontal exchanges the two roles.
    FNotMandatory = FX;
    FY = new TChartValueList(this, ChartTextValuesY);
    FMandatory = FY;
    FMarks = std::make_unique<TSeriesMarks>(this);
    FValueFormat = ChartTextValueFormat;
    FPercentFormat = ChartTextPercentFormat;
}

TChartSeries::~TChartSeries() {
    // This call covers a series destroyed without an earlier BeforeDestruction. If that has
    // already run, FDestructionDone makes this one return at once.
    BeforeDestruction();
}

// The steps run from the outside in: the function goes first, then the links to other series, then
// the points, and the chart last, since ClearPoints may still want to invalidate it. The base
// class follows when nothing here refers to other objects any more.
void TChartSeries::BeforeDestruction() {
    if (FDestructionDone)
        return;
    FDestructionDone = true;
    Destroying();
    if (FFunction) {
        // Both pointers between the series and its function are cut before the function is freed,
        // so neither side can reach the other while it is going away. It also keeps ClearPoints
        // below from calling a function that no longer exists.
        TPlotFunction* function = FFunction;
        FFunction = nullptr;
        function->FParent = nullptr;
        function->Free();
    }
    RemoveAllLinkedSeries();
    // A data source the series owns goes with the series' owned components.
    FDataSources.ClearEntries();
    // The dependents lose this series as their source.
    while (FLinkedSeries->Count() > 0) {
        TChartSeries* dependent = FLinkedSeries->Series(FLinkedSeries->Count() - 1);
        // The entry is taken out before the dependent is told, so the list shrinks on each turn
        // and the loop ends whatever RemoveDataSource does. Taking from the end spares moving the
        // other entries.
        FLinkedSeries->Delete(FLinkedSeries->Count() - 1);
        dependent->RemoveDataSource(this);
    }
    ClearPoints();
    if (FParent)
        SetParentChart(nullptr);
    TCustomChartSeries::BeforeDestruction();
}

// --- Points -----------------------------------------------------------------------------------------

int TChartSeries::GetCount() {
    return FX->Count();
}

double TChartSeries::GetXValue(int Index) {
    return FX->Items(Index);
}

double TChartSeries::GetYValue(int Index) {
    return FY->Items(Index);
}

double TChartSeries::MandatoryValue(int Index) {
    return FMandatory->Items(Index);
}

double TChartSeries::MandatoryListValue(int Index) {
    return FMandatory->Items(Index);
}

// The new point is placed by InsertXY, and the further lists, colours and labels then follow at
// the index it returned, so that one index addresses the same point everywhere. Returns that
// index, or -1 when OnBeforeAdd refuses the point.
int TChartSeries::AddPoint(double X, double Y, const std::string& Label, TColor Color) {
    // The coordinates are set as temporary values before OnBeforeAdd is asked, so the handler can
    // read the point it has to judge. They stay set even when the point is refused.
    FX->SetTempValue(X);
    FY->SetTempValue(Y);
    if (OnBeforeAdd && !OnBeforeAdd(this))
        return -1;
    const int index = InsertXY(X, Y);
    for (int t = 2; t < FValuesList.Count(); ++t) {
        // A further list takes whatever was put in its temporary value beforehand. A derived
        // series has to set it before calling AddPoint.
        TChartValueList* list = FValuesList.ValueListAt(t);
        list->InsertValue(index, list->TempValue());
    }
    // An empty colour table stands for all points automatic, which saves the memory in a series
    // without colours of its own. Once the table exists, automatic colours are inserted too, or
    // the colours behind the new point would slip by one.
    if (!FColors.empty()) {
        // Entries missing at the end (points added without colours) are automatic.
        if (static_cast<int>(FColors.size()) < index)
            FColors.resize(index, AutoColor);
        FColors.insert(FColors.begin() + index, Color);
    } else if (Color != AutoColor) {
        // The table is made after the point went in, so GetCount already includes it. Adding the
        // first coloured point to a series of 3 gives 4 entries, all automatic but the one at
        // index.
        FColors.assign(GetCount(), AutoColor);
        FColors[index] = Color;
    }
    // An empty label still has to be inserted once there are labels, to keep the later ones beside
    // their points. With no labels at all the list stays empty.
    if (!Label.empty() || FLabels.Count() > 0)
        FLabels.InsertLabel(index, Label);
    if (!UpdatesSuspended())
        AfterAddPoint(index);
    return index;
}

namespace {

// Whether no key of the run is beyond the next one in the list's order. Checked a vector of keys at a
// time without a branch per key, in chunks that can stop early: a frame of thousands of points is
// checked on every frame add.
template <bool Ascending, typename V>
[[gnu::always_inline]] inline bool RunInOrderBy(std::span<const double> Keys) {
    constexpr size_t lanes = sizeof(V) / sizeof(double);
    constexpr size_t chunk = 256;
    for (size_t start = 1; start < Keys.size(); start += chunk) {
        const size_t end = std::min(Keys.size(), start + chunk);
        // Comparing two vectors gives a vector of integers, nonzero in each lane where the test
        // holds. The results are gathered with or, so a whole chunk runs without a branch on any
        // key.
        decltype(V{} > V{}) wrong = {};
        size_t i = start;
        for (; i + lanes <= end; i += lanes) {
            V before, key;
            // The two loads overlap, shifted by one key, and memcpy is used because neither
            // address need be aligned. With two lanes and the keys 1, 2, 4, 3, the first step
            // compares (1, 2) with (2, 4) and finds nothing wrong; the pair 4, 3 is left for the
            // single-key loop.
            std::memcpy(&before, &Keys[i - 1], sizeof before);
            std::memcpy(&key, &Keys[i], sizeof key);
            wrong |= Ascending ? before > key : before < key;
        }
        bool any = false;
        for (size_t l = 0; l < lanes; ++l)
            any |= wrong[l] != 0;
        // The pairs that no longer fill a vector are compared singly, starting where the vector
        // loop left i.
        for (; i < end; ++i)
            any |= Ascending ? Keys[i - 1] > Keys[i] : Keys[i - 1] < Keys[i];
        if (any)
            return false;
    }
    return true;
}

// Two keys to a vector on every x86-64 machine, four with AVX, eight with AVX-512.
using V2 = double __attribute__((vector_size(16)));
template <bool Ascending> bool RunInOrderPlain(std::span<const double> Keys) {
    return RunInOrderBy<Ascending, V2>(Keys);
}

#if defined(__x86_64__) || defined(__i386__)
using V4 = double __attribute__((vector_size(32)));
using V8 = double __attribute__((vector_size(64)));
template <bool Ascending> [[gnu::target("avx")]] bool RunInOrderAvx(std::span<const double> Keys) {
    return RunInOrderBy<Ascending, V4>(Keys);
}
template <bool Ascending> [[gnu::target("avx512f")]] bool RunInOrderAvx512(std::span<const double> Keys) {
    return RunInOrderBy<Ascending, V8>(Keys);
}
#endif

// The widest vectors the processor has are chosen at run time. The check must come before the
// call, because running AVX code on a machine without it would fault.
template <bool Ascending> bool RunInOrder(std::span<const double> Keys) {
#if defined(__x86_64__) || defined(__i386__)
    if (plat::CpuHasAvx512())
        return RunInOrderAvx512<Ascending>(Keys);
    if (plat::CpuHasAvx())
        return RunInOrderAvx<Ascending>(Keys);
#endif
    return RunInOrderPlain<Ascending>(Keys);
}

// Whether AddPoint would put each key on the end of a list of that order whose last key is Last (none
// when HasLast is false): it scans back only from a key that its predecessor is beyond, so a
// not-a-number key, or one after it, stays on the end too.
bool KeysStayAtEnd(TChartListOrder Order, std::span<const double> Keys, bool HasLast, double Last) {
    if (Order == loNone || Keys.empty())
        return true;
    const bool ascending = Order == loAscending;
    // The seam between the stored points and the frame is tested first, as it costs one
    // comparison. Equal keys pass: with Last 5 in ascending order, a frame starting at 5 stays on
    // the end and one starting at 4 does not.
    if (HasLast && (ascending ? Last > Keys[0] : Last < Keys[0]))
        return false;
    return ascending ? RunInOrder<true>(Keys) : RunInOrder<false>(Keys);
}

// Whether AddPoint would put each key after every entry of a list of that order whose last key is Last
// (none when HasLast is false), so that the keys end up on the end in the list's order among themselves:
// no key is not-a-number (AddPoint leaves such a key, and the keys after it, where they fall), and none
// comes before Last (a not-a-number Last stops every search).
bool KeysGoAfterLast(TChartListOrder Order, std::span<const double> Keys, bool HasLast, double Last) {
    if (Order == loNone || Keys.empty())
        return false;
    const bool ascending = Order == loAscending;
    // Foremost is the key that would move furthest towards the front: the smallest when ascending,
    // the largest when descending. With Last 10 in ascending order, the keys 12, 11 have 11 as
    // foremost and qualify, while 12, 9 do not.
    double foremost = Keys[0];
    for (const double key : Keys) {
        if (std::isnan(key))
            return false;
        foremost = ascending ? std::min(foremost, key) : std::max(foremost, key);
    }
    return !HasLast || !(ascending ? Last > foremost : Last < foremost);
}

// Whether no key comes before the one ahead of it in the list's order: reversed, with each run of equal
// keys turned back, they are in order and equal keys keep their turn.
bool AgainstTheOrder(bool Ascending, std::span<const double> Keys) {
    // Stops at the first pair that is strictly in order. For ascending order 5, 3, 3, 1 passes to
    // the end, while 5, 3, 4 stops at the pair 3, 4 and needs a real sort.
    size_t i = 1;
    while (i < Keys.size() && (Ascending ? !(Keys[i - 1] < Keys[i]) : !(Keys[i - 1] > Keys[i])))
        ++i;
    plat::TallyVisited(std::min(i + 1, Keys.size()));
    return i >= Keys.size();
}

} // namespace

// Chooses how AppendXY takes in a frame. The plain append is tried first since it needs no
// sorting, then appending with the frame sorted, and what fits neither goes through AddPoint. The
// result must be the same whichever way is chosen.
TChartSeries::TFrameWay TChartSeries::FrameWay(std::span<const double> X, std::span<const double> Y) const {
    // In one step only where one AddPoint after another would do nothing else: no veto to ask, no
    // colours, labels or further lists to keep in step, nobody to tell of each point as it comes (the
    // chart's invalidation is the same once as many times), and every key going after the points the
    // series has.
    const TChartValueList* ordering = FNotMandatory;
    // Suspended updates silence OnAfterAdd and the dependents, so these then stand in the way of
    // nothing. OnBeforeAdd is tested apart because AddPoint asks it even while updates are
    // suspended.
    const bool told = !UpdatesSuspended() && (OnAfterAdd || FLinkedSeries->Count() > 0);
    if (told || OnBeforeAdd || !FColors.empty() || FLabels.Count() > 0 || FValuesList.Count() != 2)
        return TFrameWay::PointByPoint;
    const std::span<const double> keys = ordering == FX ? X : Y;
    const bool hasLast = ordering->Count() > 0;
    const double last = hasLast ? ordering->Last() : 0;
    if (KeysStayAtEnd(ordering->Order(), keys, hasLast, last))
        return TFrameWay::OnTheEnd;
    // A series that follows each insert must see the points arrive in their given turn, so a frame
    // that needs sorting is not put in as a whole there.
    if (!FollowsEachInsert() && KeysGoAfterLast(ordering->Order(), keys, hasLast, last))
        return TFrameWay::InOrder;
    return TFrameWay::PointByPoint;
}

// Sorts one frame by the keys of the ordering list and moves the other coordinate along with them.
// FrameWay has already made sure that no key is not-a-number, on which both the comparisons and
// the search for equal runs depend.
void TChartSeries::PutFrameInOrder(std::span<double> X, std::span<double> Y) const {
    const bool byX = FNotMandatory == FX;
    const std::span<double> keys = byX ? X : Y;
    const bool ascending = FNotMandatory->Order() == loAscending;
    const size_t n = keys.size();
    // A frame that runs backwards is handled in linear time and without extra memory. Keys 5, 3a,
    // 3b, 1 are reversed to 1, 3b, 3a, 5, and turning back the run of equal keys gives 1, 3a, 3b,
    // 5, the same as a stable sort.
    if (AgainstTheOrder(ascending, keys)) {
        std::reverse(X.begin(), X.end());
        std::reverse(Y.begin(), Y.end());
        plat::TallyMoved(2 * n);
        // Each turn finds one run of equal keys, from first up to but not including last. The step
        // then sets first to the end of that run and last one beyond it.
        for (size_t first = 0, last = 1; first < n; first = last++) {
            while (last < n && keys[last] == keys[first])
                ++last;
            const auto from = static_cast<std::ptrdiff_t>(first), to = static_cast<std::ptrdiff_t>(last);
            std::reverse(X.begin() + from, X.begin() + to);
            std::reverse(Y.begin() + from, Y.begin() + to);
            plat::TallyMoved(last - first > 1 ? 2 * (last - first) : 0);
        }
        plat::TallyVisited(n);
        return;
    }
    // Equal keys keep the turn in which they came, as AddPoint puts a key after the keys equal to it.
    std::vector<size_t> turn(n);
    std::iota(turn.begin(), turn.end(), size_t{0});
    std::stable_sort(turn.begin(), turn.end(), [&](size_t A, size_t B) {
        plat::TallyVisited(1);
        return ascending ? keys[A] < keys[B] : keys[A] > keys[B];
    });
    std::vector<double> before(n);
    for (const std::span<double> values : {X, Y}) {
        // The values are copied out first, since writing them into their new places would
        // overwrite some that are still to be read.
        std::copy(values.begin(), values.end(), before.begin());
        for (size_t i = 0; i < n; ++i)
            values[i] = before[turn[i]];
        plat::TallyMoved(2 * n);
    }
}

// The slow way, used whenever something has to happen for each point. A point refused by
// OnBeforeAdd is skipped and the next ones are still offered. Y must be at least as long as X.
void TChartSeries::AddEachPoint(std::span<const double> X, std::span<const double> Y) {
    const std::string noLabel;
    for (size_t i = 0; i < X.size(); ++i)
        AddPoint(X[i], Y[i], noLabel, AutoColor);
}

// Leaves the lists' temporary values as the last AddPoint of the frame would have left them, which
// is why the callers pass the last point as it came in and not the last one after sorting.
void TChartSeries::WholeFrameAdded(int First, int Count, double LastX, double LastY) {
    FX->SetTempValue(LastX);
    FY->SetTempValue(LastY);
    if (!UpdatesSuspended())
        AfterAppendPoints(First, Count);
}

// The shorter of the two runs decides how many points are added; surplus values of the longer one
// are ignored. An empty frame returns before anything is touched.
void TChartSeries::AppendXY(std::span<const double> X, std::span<const double> Y) {
    const size_t n = std::min(X.size(), Y.size());
    if (n == 0)
        return;
    X = X.first(n);
    Y = Y.first(n);
    const TFrameWay way = FrameWay(X, Y);
    if (way == TFrameWay::PointByPoint) {
        AddEachPoint(X, Y);
        return;
    }
    const int first = GetCount();
    FX->AppendValues(X);
    FY->AppendValues(Y);
    // The caller's data is read-only, so the frame is sorted where it landed in the lists. The
    // views are taken after both appends because growing a list may move its storage. No
    // TPointMark needs shifting: marks hold indexes below the old count, and the frame lies behind
    // it.
    if (way == TFrameWay::InOrder)
        PutFrameInOrder(std::span<double>(FX->Value()).subspan(static_cast<size_t>(first), n),
                        std::span<double>(FY->Value()).subspan(static_cast<size_t>(first), n));
    WholeFrameAdded(first, static_cast<int>(n), X.back(), Y.back());
}

void TChartSeries::AppendXY(std::vector<double>&& X, std::vector<double>&& Y) {
    const size_t n = std::min(X.size(), Y.size());
    if (n == 0)
        return;
    X.resize(n);
    Y.resize(n);
    const TFrameWay way = FrameWay(X, Y);
    if (way == TFrameWay::PointByPoint) {
        AddEachPoint(X, Y);
        return;
    }
    const int first = GetCount();
    // The last point is noted here because sorting may put another point at the back, and the
    // vectors are given away by the moves below.
    const double lastX = X.back(), lastY = Y.back();
    if (way == TFrameWay::InOrder)
        PutFrameInOrder(X, Y);
    FX->AppendValues(std::move(X));
    FY->AppendValues(std::move(Y));
    WholeFrameAdded(first, static_cast<int>(n), lastX, lastY);
}

// Horizontal kinds keep their points in the order of Y, as they are drawn up the chart; the others in the
// order of X.
int TChartSeries::InsertXY(double X, double Y) {
    const bool byX = FNotMandatory == FX;
    TChartValueList* ordering = byX ? FX : FY;
    TChartValueList* other = byX ? FY : FX;
    const int index = ordering->AddValue(byX ? X : Y);
    other->InsertValue(index, byX ? Y : X);
    PointsInserted(index, 1);
    return index;
}

// The owner's handler comes first, then the dependent series, then the chart. AddPoint skips all
// three while updates are suspended, and ResumeUpdates makes up for it with one refresh.
void TChartSeries::AfterAddPoint(int ValueIndex) {
    if (OnAfterAdd)
        OnAfterAdd(this, ValueIndex);
    NotifyDependents(veAdd, ValueIndex);
    if (FActive)
        InvalidateParentChart();
}

// Neither OnAfterAdd nor the dependents are told here. That is right only because FrameWay sends a
// frame point by point whenever either of them is waiting for news.
void TChartSeries::AfterAppendPoints(int First, int Count) {
    if (FActive)
        InvalidateParentChart();
}

// The present number of points serves as the missing coordinate, so values added to an empty
// series get 0, 1, 2 and so on. In a horizontal series that coordinate is Y.
int TChartSeries::AddValue(double Value, const std::string& Label, TColor Color) {
    const double count = GetCount();
    return FYMandatory ? AddPoint(count, Value, Label, Color) : AddPoint(Value, count, Label, Color);
}

// A null point takes up an index like any other and is marked only by its colour, clNone. Giving
// it another colour makes it an ordinary point with the value 0.
int TChartSeries::AddNull(const std::string& Label) {
    return AddValue(0, Label, plat::clNone);
}

int TChartSeries::AddNullXY(double X, double Y, const std::string& Label) {
    return AddPoint(X, Y, Label, plat::clNone);
}

// The colours may end before the points do, so the index is checked first; a point beyond the
// table had the automatic colour, and nothing is lost by skipping it.
void TChartSeries::DeletePointExtras(int Index) {
    if (Index < static_cast<int>(FColors.size()))
        FColors.erase(FColors.begin() + Index);
    FLabels.DeleteLabel(Index);
    FMarks->Positions().Delete(Index);
    FMarks->Items().Delete(Index);
}

void TChartSeries::DeletePoint(int ValueIndex) {
    // Negative indexes are refused like those past the end: they would address no point.
    if (ValueIndex < 0 || ValueIndex >= GetCount())
        throw ChartException(plat::Format(ChartTextSeriesDelete, {ValueIndex, GetCount() - 1}));
    // All value lists, the further ones included, lose the same index before anybody is told, so
    // handlers and dependents find a series whose lists agree.
    for (int t = 0; t < FValuesList.Count(); ++t)
        FValuesList.ValueListAt(t)->DeleteValue(ValueIndex);
    DeletePointExtras(ValueIndex);
    PointsDeleted(ValueIndex, 1);
    NotifyDependents(veDelete, ValueIndex);
    if (FActive)
        InvalidateParentChart();
}

void TChartSeries::DeletePointRange(int Start, int Quantity, bool Renumber) {
    const int count = GetCount();
    // The part of the range before the first point is cut off: Start -2 with Quantity 5 becomes
    // Start 0 with Quantity 3. A range that holds no point changes nothing and tells nobody.
    if (Start < 0) {
        Quantity += Start;
        Start = 0;
    }
    if (Start >= count || Quantity <= 0)
        return;
    // After this cut Start + Quantity is at most the number of points, which the sums below and
    // PointsDeleted build on.
    Quantity = std::min(Quantity, count - Start);
    for (int t = 0; t < FValuesList.Count(); ++t)
        FValuesList.ValueListAt(t)->DeleteRange(Start, Quantity);
    if (Start < static_cast<int>(FColors.size())) {
        const int last = std::min(static_cast<int>(FColors.size()), Start + Quantity);
        FColors.erase(FColors.begin() + Start, FColors.begin() + last);
        // Swapping with an empty vector gives the memory back, which clear alone would not do. An
        // empty table again means that all points are automatic.
        if (FColors.empty())
            std::vector<TColor>().swap(FColors);
    }
    FLabels.DeleteRange(Start, Quantity);
    FMarks->Positions().DeleteRange(Start, Quantity);
    FMarks->Items().DeleteRange(Start, Quantity);
    PointsDeleted(Start, Quantity);
    // -1 tells the dependents that a range went: they copy the series again.
    NotifyDependents(veDelete, -1);
    if (FActive)
        InvalidateParentChart();
    // Renumbering gives the ordering list the values 0, 1, 2 and so on, closing the gap the
    // deleted points left.
    if (Renumber)
        FNotMandatory->FillWithIndexes();
}

void TChartSeries::ClearLists() {
    for (int t = 0; t < FValuesList.Count(); ++t)
        FValuesList.ValueListAt(t)->ClearValues();
    std::vector<TColor>().swap(FColors);
    FLabels.Clear();
    FMarks->Clear();
    // The marks stay registered with the series and only lose their point, so Hold can still take
    // them out of the list later.
    for (TPointMark* mark : FPointMarks)
        mark->FIndex = -1;
}

// The lists are emptied before OnClearValues and the dependents are called, so both see a series
// without points. The visible range is reset first, as its indexes would address points that are
// gone.
void TChartSeries::ClearPoints() {
    FFirstVisibleIndex = -1;
    FLastVisibleIndex = -1;
    ClearLists();
    if (OnClearValues)
        OnClearValues(this);
    NotifyDependents(veClear, 0);
    if (FFunction)
        FFunction->Clear();
    if (FActive && !ChartIsDestroying())
        InvalidateParentChart();
}

// Any index is allowed: one outside the table, negative ones too, has the automatic colour.
// Callers therefore need not know whether the table exists or how long it is.
TColor TChartSeries::PointColor(int Index) const {
    if (Index >= 0 && Index < static_cast<int>(FColors.size()))
        return FColors[Index];
    return AutoColor;
}

void TChartSeries::SetPointColor(int Index, TColor Color) {
    if (FColors.empty()) {
        // Making a point automatic in a series without a colour table changes nothing, so the
        // table is not created for it.
        if (Color == AutoColor)
            return;
        FColors.assign(GetCount(), AutoColor);
    }
    if (Index < 0)
        return;
    if (Index >= static_cast<int>(FColors.size()))
        FColors.resize(Index + 1, AutoColor);
    FColors[Index] = Color;
    InvalidateParentChart();
}

// The colour set on the point itself wins. Without one, the point takes the series colour, or the
// palette colour of its index when each point has its own.
TColor TChartSeries::ValueColor(int Index) {
    const TColor color = PointColor(Index);
    if (color != AutoColor)
        return color;
    if (!FColorEachPoint)
        return SeriesColor();
    return PaletteColor(Index);
}

void TChartSeries::SwapColors(int A, int B) {
    if (FColors.empty())
        return;
    // The table may be shorter than the series, so it is filled up to the larger index before the
    // swap. Exchanging 1 and 6 in a table of 4 entries first makes it 7 long.
    const int needed = std::max(A, B) + 1;
    if (static_cast<int>(FColors.size()) < needed)
        FColors.resize(needed, AutoColor);
    std::swap(FColors[A], FColors[B]);
}

void TChartSeries::ExchangePoints(int Index1, int Index2) {
    SwapValueIndex(Index1, Index2);
}

// Everything kept by index has to be exchanged together: values, colours, labels and point marks.
// Nobody is notified and the chart is not invalidated; that is left to the caller.
void TChartSeries::SwapValueIndex(int A, int B) {
    for (int t = 0; t < FValuesList.Count(); ++t)
        FValuesList.ValueListAt(t)->Exchange(A, B);
    SwapColors(A, B);
    if (FLabels.Count() > 0)
        FLabels.Exchange(A, B);
    PointsExchanged(A, B);
}

// Marks at or behind the insertion point move along with their points. Marks without a point have
// the index -1 and are not touched, as the insertion index is not negative.
void TChartSeries::PointsInserted(int Index, int Quantity) {
    for (TPointMark* mark : FPointMarks)
        if (mark->FIndex >= Index)
            mark->FIndex += Quantity;
}

// With Start 2 and Quantity 3, a mark at 6 moves to 3, one at 4 loses its point and becomes -1,
// and one at 1 stays.
void TChartSeries::PointsDeleted(int Start, int Quantity) {
    for (TPointMark* mark : FPointMarks) {
        if (mark->FIndex >= Start + Quantity)
            mark->FIndex -= Quantity;
        else if (mark->FIndex >= Start)
            mark->FIndex = -1;
    }
}

void TChartSeries::PointsExchanged(int A, int B) {
    for (TPointMark* mark : FPointMarks) {
        if (mark->FIndex == A)
            mark->FIndex = B;
        else if (mark->FIndex == B)
            mark->FIndex = A;
    }
}

// ---- TPointMark ----

TPointMark& TPointMark::operator=(const TPointMark& Other) {
    if (this != &Other)
        Hold(Other.Series(), Other.Index());
    return *this;
}

// The mark leaves its old series before it joins the new one, so it is registered once at most,
// even when both are the same. A null series or an index outside the points leaves it holding
// nothing. The series stores the mark's address, so the mark must not be moved in memory while
// registered.
void TPointMark::Hold(TChartSeries* Series, int Index) {
    if (TChartSeries* old = FSeries)
        std::erase(old->FPointMarks, this);
    FSeries = nullptr;
    FIndex = -1;
    if (!Series || Index < 0 || Index >= Series->Count())
        return;
    FSeries = Series;
    FIndex = Index;
    Series->FPointMarks.push_back(this);
}

// Suspensions are counted, so only the call that ends the outermost one sends the refresh; after
// two suspensions the first call here just lowers the count to 1. Surplus calls are ignored, which
// keeps the count from going negative.
void TChartSeries::ResumeUpdates() {
    if (FUpdateSuspended == 0)
        return;
    if (--FUpdateSuspended == 0)
        NotifyDataChanged();
}

// The counter goes up even when the series has no chart, so a change can be noticed later by
// comparing counts.
void TChartSeries::ValuesChanged() {
    ++FValueChanges;
    if (TCustomAxisPanel* chart = ParentChart())
        chart->SeriesValuesChanged(this);
}

void TChartSeries::NotifyDataChanged() {
    NotifyDependents(veRefresh, 0);
    NotifySeriesEvent(seDataChanged);
}

// Only the further lists are searched, without regard to case. Any other name gives the Y list, so
// the result cannot be used to test whether a list exists.
TChartValueList* TChartSeries::ValueListByName(const std::string& Name) {
    const std::string upper = plat::UpperCase(Name);
    for (int t = 2; t < FValuesList.Count(); ++t)
        if (plat::UpperCase(FValuesList.ValueListAt(t)->Name()) == upper)
            return FValuesList.ValueListAt(t);
    return FY;
}

// Only the roles of the two lists change here. Points already in the series are not rearranged, so
// a horizontal kind should call this before adding any.
void TChartSeries::SetHorizontal() {
    FMandatory = FX;
    FNotMandatory = FY;
    FYMandatory = false;
}

void TChartSeries::SetXValues(TChartValueList* Value) {
    FX->Assign(Value);
}

void TChartSeries::SetYValues(TChartValueList* Value) {
    FY->Assign(Value);
}

// --- Colour and formats -----------------------------------------------------------------------------

void TChartSeries::SetSeriesColor(TColor Value) {
    // An automatic series that is given the very colour it was last assigned stays automatic,
    // instead of having that colour fixed as its own.
    if (FColor == AutoColor && Value == FLastAssignedColor)
        return;
    SetColorProperty(FColor, Value);
    // The colour is recorded before the chart and the event listeners are told, so a setter called
    // from one of them compares with the new value.
    FLastAssignedColor = FColor;
    if (FParent)
        FParent->SeriesColorChanged(this);
    NotifySeriesEvent(seChangeColor);
}

void TChartSeries::SetColorEachPoint(bool Value) {
    SetBooleanProperty(FColorEachPoint, Value);
}

void TChartSeries::SetValueFormat(const std::string& Value) {
    SetStringProperty(FValueFormat, Value);
}

bool TChartSeries::IsValueFormatStored() const {
    return FValueFormat != ChartTextValueFormat;
}

void TChartSeries::SetPercentFormat(const std::string& Value) {
    SetStringProperty(FPercentFormat, Value);
}

bool TChartSeries::IsPercentFormatStored() const {
    return FPercentFormat != ChartTextPercentFormat;
}

void TChartSeries::SetMarks(TSeriesMarks* Value) {
    FMarks->Assign(Value);
}

void TChartSeries::SetDepth(int Value) {
    SetIntegerProperty(FDepth, Value);
}

void TChartSeries::SetZOrder(int Value) {
    SetIntegerProperty(FZOrder, Value);
}

// --- Point labels -----------------------------------------------------------------------------------

PLAT_CLASS_INFO(TLabelsList, plat::TObject)

std::string TLabelsList::GetLabel(int Index) const {
    if (Index >= 0 && Index < Count())
        return FItems[Index];
    return std::string();
}

// The list grows only for a text that is not empty. An empty text clears an existing entry but
// does not remove it, since the labels behind it would lose their points; past the end there is
// nothing to change, so no repaint follows.
void TLabelsList::SetLabel(int Index, const std::string& Text) {
    if (Index < 0)
        return;
    if (!Text.empty()) {
        if (Index >= Count())
            FItems.resize(Index + 1);
        FItems[Index] = Text;
    } else if (Index < Count()) {
        FItems[Index].clear();
    } else {
        return;
    }
    if (FSeries)
        FSeries->Repaint();
}

// An empty text is dropped only while the list is empty; otherwise it takes its place to keep the
// later labels in step. Inserting at 5 into a list of 2 first fills entries 2 to 4 with empty
// labels.
void TLabelsList::InsertLabel(int Index, const std::string& Text) {
    if (Index < 0 || (Text.empty() && FItems.empty()))
        return;
    if (Index > Count())
        FItems.resize(Index);
    FItems.insert(FItems.begin() + Index, Text);
}

void TLabelsList::DeleteLabel(int Index) {
    if (Index >= 0 && Index < Count())
        FItems.erase(FItems.begin() + Index);
}

void TLabelsList::DeleteRange(int Start, int Quantity) {
    if (Start < 0 || Start >= Count() || Quantity <= 0)
        return;
    const int last = std::min(Count(), Start + Quantity);
    FItems.erase(FItems.begin() + Start, FItems.begin() + last);
}

void TLabelsList::Exchange(int Index1, int Index2) {
    if (Index1 < 0 || Index2 < 0)
        return;
    // The list is filled up so that both entries exist; a label can then be exchanged with a point
    // that has none. SwapValueIndex skips the call for a series without labels, which keeps its
    // list empty.
    const int needed = std::max(Index1, Index2) + 1;
    if (Count() < needed)
        FItems.resize(needed);
    std::swap(FItems[Index1], FItems[Index2]);
}

// Only the texts are taken over. The list stays with its own series, which is not repainted from
// here.
void TLabelsList::Assign(const TLabelsList& Source) {
    FItems = Source.FItems;
}

// Limit is the number of points, so entries left beyond the last point do not count as labels of
// the series.
bool TLabelsList::AnyLabel(int Limit) const {
    const int last = std::min(Limit, Count());
    for (int i = 0; i < last; ++i)
        if (!FItems[i].empty())
            return true;
    return false;
}

// --- Stored data tests ------------------------------------------------------------------------------

bool HasCustomXValues(TChartSeries* Series) {
    if (!Series->StoreXValues())
        return false;
    const int count = Series->Count();
    if (count < 1)
        return false;
    const TChartValueList* x = Series->XValues();
    // The two ends are compared first, as they settle many cases at once. The values 0, 1, 5, 3
    // pass this test and are caught by the loop at index 2.
    if (x->First() != 0 || x->Last() != count - 1)
        return true;
    // Every point counts: a single moved X value anywhere must reach the stored data.
    for (int i = 0; i < count; ++i)
        if (x->Items(i) != i)
            return true;
    return false;
}

// A point coloured like the series does not count, since it would look the same without an entry
// of its own.
bool HasCustomColors(TChartSeries* Series) {
    const int count = Series->Count();
    const TColor seriesColor = Series->SeriesColor();
    for (int i = 0; i < count; ++i) {
        const TColor color = Series->PointColor(i);
        if (color != AutoColor && color != seriesColor)
            return true;
    }
    return false;
}

bool HasLabels(TChartSeries* Series) {
    return Series->Labels().AnyLabel(Series->Count());
}

// The test works in both directions, so a kind and its descendant match in either order. Two kinds
// that merely share an ancestor do not.
bool SameSeriesFamily(const plat::TObject* A, const plat::TObject* B) {
    return A->InheritsFrom(B->ClassType()) || B->InheritsFrom(A->ClassType());
}

// Each bit stands for one kind of data: 1 for X values, 2 for colours, 4 for labels and 8 for mark
// positions. A series with only custom colours and labels gives 2 + 4 = 6, and 0 means that none
// of the four is present.
int SeriesDataFlags(TChartSeries* Series) {
    int flags = 0;
    if (HasCustomXValues(Series))
        flags |= 1;
    if (HasCustomColors(Series))
        flags |= 2;
    if (HasLabels(Series))
        flags |= 4;
    if (Series->Marks()->Positions().ExistCustom())
        flags |= 8;
    return flags;
}

} // namespace chart
