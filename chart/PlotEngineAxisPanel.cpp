/*
 * Manages the series, axes, pages and tools of a chart and draws them. The series stand in one
 * list that may hold null entries for a while after removals; indexes passed in from outside are
 * shifted past those gaps, so callers see an unbroken sequence. DrawChart runs a frame: if the
 * kept picture of the series can be restored it redraws just the tools, otherwise it assigns
 * depth, fits the chart rectangle around the axes, adds margins, and paints walls, axes, series
 * and tools. Zooming and panning save the axis ranges before their first change, and UndoZoom puts
 * them back.
 */
#include "chart/PlotEngineAxisPanel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart/PlotConst.h"
#include "chart/PlotEngine.h"
#include "chart/PlotEngineMarks.h"
#include "platform/gfx/Printer.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/WorkTally.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO(TPlotSeriesEvent, TPlotEvent)
PLAT_CLASS_INFO(TChartChangePage, TPlotEvent)
PLAT_CLASS_INFO(TChartValuesChanged, TPlotEvent)
PLAT_CLASS_INFO(TChartSeriesRemovalEnd, TPlotEvent)
PLAT_CLASS_INFO(TPlotCustomTool, TCustomChartElement)
PLAT_CLASS_INFO(TChartTools, TList)
PLAT_CLASS_INFO(TChartPage, TPersistent)
PLAT_CLASS_INFO(TCustomAxisPanel, TCustomPlotPanelExtended)

// --- Tools ------------------------------------------------------------------------------------------

TPlotCustomTool::~TPlotCustomTool() {
    // A virtual call from a destructor reaches this class's own version, because the parts of
    // derived tools are already destroyed by now.
    BeforeDestruction();
}

void TPlotCustomTool::BeforeDestruction() {
    // Leaving the chart takes the tool out of the chart's tool list, which would otherwise keep a
    // pointer to a destroyed object.
    SetParentChart(nullptr);
    TCustomChartElement::BeforeDestruction();
}

void TPlotCustomTool::SetParentChart(TCustomAxisPanel* Value) {
    TCustomAxisPanel* old = ParentChart();
    if (old == Value)
        return;
    if (old != nullptr) {
        if (old->Tools() != nullptr)
            old->Tools()->Remove(this);
        if (Value == nullptr)
            old->Invalidate();
    }
    TCustomChartElement::SetParentChart(Value);
    if (Value != nullptr && Value->Tools() != nullptr) {
        // The base list's Add is named on purpose: TChartTools::Add would call SetParentChart
        // again, which returns early because the parent is already set, and the tool would not be
        // listed.
        Value->Tools()->TList::Add(this);
        // What it draws is new to the chart, and to the picture the chart keeps beneath its tools.
        InvalidateParentChart();
    }
}

// The tool enters the list from within SetParentChart, so its parent link and the list change
// together. Adding a tool that is already on this chart changes nothing, which keeps duplicates
// out.
TPlotCustomTool* TChartTools::Add(TPlotCustomTool* Tool) {
    Tool->SetParentChart(FChart);
    return Tool;
}

void TChartTools::Clear() {
    // The loop works on the first entry until the list is empty, because a freed tool removes
    // itself and the others move down; a counting index would skip every second tool.
    while (Count() > 0) {
        TPlotCustomTool* tool = Items(0);
        tool->Free();
        // A tool that did not leave the list by itself must not be freed twice.
        if (Count() > 0 && Items(0) == tool)
            Delete(0);
    }
}

// --- Pages ------------------------------------------------------------------------------------------

void TChartPage::Changed() {
    if (FChart != nullptr)
        FChart->Invalidate();
}

void TChartPage::Broadcast() {
    if (FChart == nullptr)
        return;
    TChartChangePage event;
    FChart->BroadcastEvent(event);
}

void TChartPage::SetAutoScale(bool Value) {
    if (FAutoScale != Value) {
        FAutoScale = Value;
        Changed();
    }
}

void TChartPage::SetScaleLastPage(bool Value) {
    if (FScaleLastPage != Value) {
        FScaleLastPage = Value;
        Changed();
    }
}

void TChartPage::SetCurrent(int Value) {
    // The page is held between 1 and PageCount: with 3 pages, a request for 7 gives 3 and a
    // request for 0 gives 1. Without series PageCount is 1, so any request lands on page 1.
    Value = std::max(1, std::min(Value, PageCount()));
    if (FCurrent == Value)
        return;
    // The field is set before the repaint request, the broadcast and the handler, so whoever is
    // told of the change reads the new page.
    FCurrent = Value;
    Changed();
    Broadcast();
    if (FChart != nullptr && FChart->OnPageChange)
        FChart->OnPageChange(this);
}

void TChartPage::SetMaxPointsPerPage(int Value) {
    // Zero turns paging off. A negative value is refused before any field changes, so the old
    // setting survives the exception.
    if (Value < 0)
        throw ChartException(ChartTextMaxPointsPerPage);
    if (FMaxPointsPerPage != Value) {
        FMaxPointsPerPage = Value;
        Changed();
    }
    // Larger pages mean fewer of them. With 100 points, going from 10 to 25 per page leaves 4
    // pages, so a current page of 8 is moved to 4.
    const int pages = PageCount();
    if (pages < FCurrent)
        SetCurrent(pages);
    Broadcast();
}

void TChartPage::NextPage() {
    // On the last page, or with paging off, nothing happens and no event is sent.
    if (FMaxPointsPerPage > 0 && FCurrent < PageCount())
        SetCurrent(FCurrent + 1);
}

void TChartPage::PreviousPage() {
    if (FMaxPointsPerPage > 0 && FCurrent > 1)
        SetCurrent(FCurrent - 1);
}

int TChartPage::PageCount() const {
    // The result is at least 1, also with paging off, no chart or no series, so the clamping in
    // SetCurrent has a valid range.
    if (FMaxPointsPerPage <= 0 || FChart == nullptr || FChart->SeriesCount() == 0)
        return 1;
    // The first series decides along which axes the points are counted: the two horizontal ones
    // when its Y values are the mandatory ones, otherwise the two vertical ones.
    const bool yMandatory = FChart->SeriesAt(0)->YMandatory();
    TChartAxis* axes[2] = {yMandatory ? FChart->BottomAxis() : FChart->RightAxis(),
                           yMandatory ? FChart->TopAxis() : FChart->LeftAxis()};
    int result = 1;
    // On each axis the longest active series sets the number of pages, and the axis that needs
    // more pages wins.
    for (TChartAxis* axis : axes) {
        int most = 0;
        for (int i = 0; i < FChart->SeriesCount(); ++i) {
            TChartSeries* s = FChart->SeriesAt(i);
            if (s->Active() && s->UsesAxis(axis))
                most = std::max(most, s->Count());
        }
        // The division is rounded up through its remainder: 25 points at 10 per page give 2 + 1 =
        // 3 pages, while 20 points give 2.
        const int pages = most <= 0 ? 1 : most / FMaxPointsPerPage + (most % FMaxPointsPerPage != 0 ? 1 : 0);
        result = std::max(result, pages);
    }
    return result;
}

void TChartPage::Assign(TPersistent* Source) {
    auto* page = dynamic_cast<TChartPage*>(Source);
    if (page == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // The fields are copied directly, so none of the setters' repaints, broadcasts or handler
    // calls take place.
    FAutoScale = page->FAutoScale;
    FCurrent = page->FCurrent;
    FMaxPointsPerPage = page->FMaxPointsPerPage;
    FScaleLastPage = page->FScaleLastPage;
}

PLAT_PROPERTIES(TChartPage) {
    props.Boolean("AutoScale", &TChartPage::AutoScale, &TChartPage::SetAutoScale, false);
    props.Integer("Current", &TChartPage::Current, &TChartPage::SetCurrent, 1);
    props.Integer("MaxPointsPerPage", &TChartPage::MaxPointsPerPage, &TChartPage::SetMaxPointsPerPage, 0);
    props.Boolean("ScaleLastPage", &TChartPage::ScaleLastPage, &TChartPage::SetScaleLastPage, true);
}

// --- Construction -----------------------------------------------------------------------------------

TCustomAxisPanel::TCustomAxisPanel(TComponent* AOwner) : TCustomPlotPanelExtended(AOwner) {
    // Painting stays off until every part exists, as drawing reads the axes, pages and lists
    // without checking for null.
    SetRepaintEnabled(false);
    // The lists are made before the axes, so they are in place when the axes are constructed with
    // this chart.
    FTools = std::make_unique<TChartTools>(this);
    FSeriesList = std::make_unique<TChartSeriesList>(this);
    FAxes = std::make_unique<TChartAxes>(this);
    FCustomAxes = std::make_unique<TChartCustomAxes>(this);

    FBottomAxis = new TChartAxis(this);
    FBottomAxis->SetHorizontal(true);

    FTopAxis = new TChartAxis(this);
    FTopAxis->SetHorizontal(true);
    FTopAxis->SetOtherSide(true);
    FTopAxis->SetZPosition(100);
    FTopAxis->Grid()->SetZPosition(100);
    // The value and its default are set to the same number, so the two agree on a new chart.
    FTopAxis->Grid()->SetDefaultZPosition(100);

    FLeftAxis = new TChartAxis(this);
    FLeftAxis->Title()->SetAngle(90);
    FLeftAxis->Title()->SetDefaultAngle(90);

    FRightAxis = new TChartAxis(this);
    FRightAxis->Title()->SetAngle(270);
    FRightAxis->Title()->SetDefaultAngle(270);
    FRightAxis->SetOtherSide(true);
    FRightAxis->SetZPosition(100);
    FRightAxis->Grid()->SetZPosition(100);
    FRightAxis->Grid()->SetDefaultZPosition(100);

    FDepthAxis = new TChartDepthAxis(this);
    FDepthAxis->SetOtherSide(true);
    FDepthTopAxis = new TChartDepthAxis(this);

    FPages = std::make_unique<TChartPage>(this);
    SetRepaintEnabled(true);
}

TCustomAxisPanel::~TCustomAxisPanel() {
    BeforeDestruction();
}

void TCustomAxisPanel::BeforeDestruction() {
    // This can run twice, once by an explicit call and again from the destructor. FPages is null
    // after the first run and marks the work as done.
    if (!FPages)
        return; // the parts are gone already
    SetRepaintEnabled(false);
    // The series go first, while the axes, pages and tool list are still there, because every
    // removal broadcasts events and asks for a repaint.
    FreeAllSeries(nullptr);
    // Tools live with their owners; they only leave this chart.
    while (FTools->Count() > 0) {
        TPlotCustomTool* tool = FTools->Items(0);
        tool->SetParentChart(nullptr);
        // A tool that is still first after being told to leave is dropped by hand; otherwise the
        // loop would meet it again without end.
        if (FTools->Count() > 0 && FTools->Items(0) == tool)
            FTools->Delete(0);
    }
    FPages.reset();
    // The member is set to null before the axis is deleted, so code that runs during the deletion
    // finds null rather than a pointer to a dying axis.
    for (TChartAxis** axis : {&FBottomAxis, &FTopAxis, &FLeftAxis, &FRightAxis})
        delete std::exchange(*axis, nullptr);
    delete std::exchange(FDepthAxis, nullptr);
    delete std::exchange(FDepthTopAxis, nullptr);
    FCustomAxes.reset();
    FActiveChangeHook.reset();
    TCustomPlotPanelExtended::BeforeDestruction();
}

// --- Properties -------------------------------------------------------------------------------------

void TCustomAxisPanel::SetChart3DPercent(int Value) {
    // The check comes before the assignment, so a value outside 1 to 100 throws and leaves the
    // current depth as it was.
    if (Value < 1 || Value > 100)
        throw Exception(Format(ChartTextChart3DPercent, {1, 100}));
    SetIntegerField(FChart3DPercent, Value);
}

void TCustomAxisPanel::SetCustomAxes(TChartCustomAxes* Value) {
    FCustomAxes->Assign(Value);
}
bool TCustomAxisPanel::HasCustomAxes() const {
    return FCustomAxes && FCustomAxes->Count() > 0;
}
// This and the other axis setters copy the settings of the given axis into the chart's own one.
// The pointer is not kept, so the caller still owns what it passed.
void TCustomAxisPanel::SetBottomAxis(TChartAxis* Value) {
    FBottomAxis->Assign(Value);
}
void TCustomAxisPanel::SetTopAxis(TChartAxis* Value) {
    FTopAxis->Assign(Value);
}
void TCustomAxisPanel::SetLeftAxis(TChartAxis* Value) {
    FLeftAxis->Assign(Value);
}
void TCustomAxisPanel::SetRightAxis(TChartAxis* Value) {
    FRightAxis->Assign(Value);
}
void TCustomAxisPanel::SetDepthAxis(TChartDepthAxis* Value) {
    FDepthAxis->Assign(Value);
}
void TCustomAxisPanel::SetDepthTopAxis(TChartDepthAxis* Value) {
    FDepthTopAxis->Assign(Value);
}

int TCustomAxisPanel::Page() const {
    return FPages->Current();
}
int TCustomAxisPanel::MaxPointsPerPage() const {
    return FPages->MaxPointsPerPage();
}
int TCustomAxisPanel::PageCount() {
    return FPages->PageCount();
}

void TCustomAxisPanel::PrintPages(int FirstPage, int LastPage) {
    TPrinter* printer = Printer();
    if (!Name().empty())
        printer->Title = Name();
    printer->BeginDoc();
    // A print that fails half way is given up; the chart shows the page it showed before either way.
    ScopeGuard abort([printer] {
        printer->Abort();
        if (printer->Printing())
            printer->EndDoc();
    });
    // Zero stands for an open end: PrintPages(0, 0) prints from page 1 to the last page.
    if (LastPage == 0)
        LastPage = PageCount();
    if (FirstPage == 0)
        FirstPage = 1;
    {
        const int old = FPages->Current();
        // This guard sits in an inner scope, so the old page is back before the document is
        // closed, and also when printing a page throws.
        ScopeGuard restorePage([this, old] { FPages->SetCurrent(old); });
        const TRect area = PrinterPageArea();
        for (int page = FirstPage; page <= LastPage; ++page) {
            FPages->SetCurrent(page);
            PrintIntoRect(area);
            // A new sheet is started between pages and not after the last one. For pages 2 to 4
            // that happens after 2 and after 3, so no blank sheet follows.
            if (page < LastPage)
                printer->NewPage();
        }
    }
    printer->EndDoc();
    // The guard is dismissed after EndDoc has returned, so an exception from EndDoc still aborts
    // the job.
    abort.Dismiss();
}

// --- Series list ------------------------------------------------------------------------------------

TChartSeries* TCustomAxisPanel::AddSeries(TChartSeries* Series) {
    // The list is not touched here. Setting the parent leads back to InternalAddSeries, which does
    // the listing.
    Series->SetParentChart(this);
    return Series;
}

TChartSeries* TCustomAxisPanel::AddNewSeries(const TClassInfo& SeriesClass) {
    // The class is checked before the cast below, which does no checking of its own. A class that
    // cannot be created or is not a chart series gives null.
    if (SeriesClass.Create == nullptr || !SeriesClass.InheritsFrom(TChartSeries::StaticClass()))
        return nullptr;
    // The new series gets the chart's owner as its owner, not the chart itself.
    auto* series = static_cast<TChartSeries*>(SeriesClass.Create(Owner()));
    return AddSeries(series);
}

// Joining may start at the chart or at the series. A series with another parent is sent through
// SetParentChart first and arrives here a second time; one that is already listed is ignored, so
// it is neither listed nor announced twice.
void TCustomAxisPanel::InternalAddSeries(TCustomChartSeries* Series) {
    auto* series = dynamic_cast<TChartSeries*>(Series);
    if (series == nullptr || series->FListedIn == this)
        return;
    if (series->ParentChart() != this) {
        // Joining goes through the series, which comes back here with its chart set.
        series->SetParentChart(this);
        return;
    }
    // Added runs before the listing, because ListSeries records the colour the series has at that
    // moment. The event comes last, so listeners can already find the series by index.
    series->Added();
    ListSeries(series);
    BroadcastSeriesEvent(series, seAdd);
    Invalidate();
}

// A series that is not on this chart gives slot -1, which RemoveListedSeries ignores.
void TCustomAxisPanel::RemoveSeries(TCustomChartSeries* Series) {
    RemoveListedSeries(ListedSlot(Series));
}

void TCustomAxisPanel::RemoveSeries(int Index) {
    // Once the inner gaps are closed, the null entries left are those at the front, and adding
    // their number turns an index into a slot. With entries null, null, A, B, index 1 becomes slot
    // 3, which is B.
    CloseInnerSeriesGaps();
    if (Index < 0 || Index >= SeriesCount())
        return;
    RemoveListedSeries(FLeadingGaps + Index);
}

void TCustomAxisPanel::RemoveListedSeries(int Slot) {
    if (Slot < 0)
        return;
    // The event goes out while the series is still listed, so listeners can still ask for its
    // index. The slot is looked up again afterwards rather than reused.
    TChartSeries* series = FSeriesList->Series(Slot);
    BroadcastSeriesEvent(series, seRemove);
    series->Removed();
    // A listener may have changed the list meanwhile.
    const int now = ListedSlot(series);
    if (now >= 0)
        UnlistSeries(now);
    Invalidate();
}

void TCustomAxisPanel::ExchangeSeries(int Index1, int Index2) {
    // With all gaps closed an index is also a slot, so the list can be used directly below.
    CloseSeriesGaps();
    const int count = FSeriesList->Count();
    if (Index1 < 0 || Index2 < 0 || Index1 >= count || Index2 >= count || Index1 == Index2)
        return;
    TChartSeries* s1 = FSeriesList->Series(Index1);
    TChartSeries* s2 = FSeriesList->Series(Index2);
    FSeriesList->Exchange(Index1, Index2);
    // The recorded slots are swapped with the entries; otherwise the next ListedSlot would find
    // them wrong and search and renumber the whole list.
    s1->FListedSlot = Index2;
    s2->FListedSlot = Index1;
    // Series with the same owner also trade places among its components. Both indexes are read
    // before either is set, because moving one component can shift the other.
    if (s1->Owner() != nullptr && s1->Owner() == s2->Owner()) {
        const int c1 = s1->ComponentIndex();
        const int c2 = s2->ComponentIndex();
        s1->SetComponentIndex(c2);
        s2->SetComponentIndex(c1);
    }
    TSeriesGroups& groups = FSeriesList->Groups();
    // When both series belong to the same group, their order in it is swapped too. For series in
    // different groups, or in none, the groups stay as they are.
    const int g1 = groups.GroupOf(s1);
    if (g1 >= 0 && g1 == groups.GroupOf(s2)) {
        TCustomSeriesList& members = groups.GroupAt(g1)->Series();
        const int m1 = members.IndexOf(s1);
        const int m2 = members.IndexOf(s2);
        if (m1 >= 0 && m2 >= 0)
            members.Exchange(m1, m2);
    }
    // The swap concerns two series, so the event names neither.
    BroadcastSeriesEvent(nullptr, seSwap);
    Invalidate();
}

void TCustomAxisPanel::ExchangeSeries(TCustomChartSeries* Series1, TCustomChartSeries* Series2) {
    // A series not on this chart gives index -1, which the index version turns down without any
    // change.
    ExchangeSeries(IndexOfSeries(Series1), IndexOfSeries(Series2));
}

void TCustomAxisPanel::FreeAllSeries(const TClassInfo* SeriesClass) {
    CloseSeriesGaps();
    // Going from the end backwards lets each removal hit the last entry, where no other series has
    // to be renumbered. A null class means every series is freed.
    for (int i = FSeriesList->Count() - 1; i >= 0; --i) {
        // Freeing one series may take others with it, so the index can lie beyond the end by now.
        if (i >= FSeriesList->Count())
            continue;
        TChartSeries* series = FSeriesList->Series(i);
        if (series == nullptr || (SeriesClass != nullptr && !series->InheritsFrom(*SeriesClass)))
            continue;
        // The series leaves the chart before it is freed, so the removal events still reach
        // listeners with a whole object.
        series->SetParentChart(nullptr);
        // A series that refused to leave must not stay listed once freed.
        if (const int listed = ListedSlot(series); listed >= 0)
            UnlistSeries(listed);
        series->Free();
    }
    CloseSeriesGaps();
}

void TCustomAxisPanel::EndSeriesRemoval() {
    // Brackets can be nested: the outermost end closes the gaps and sends a single event for the
    // whole batch. An end without a matching begin is ignored.
    if (FSeriesRemoval > 0 && --FSeriesRemoval == 0) {
        CloseSeriesGaps();
        TChartSeriesRemovalEnd over;
        BroadcastEvent(over);
    }
}

void TCustomAxisPanel::FreeSeries(std::span<TChartSeries* const> Series) {
    // Inside the bracket a removal leaves a null entry instead of moving the later ones, so a
    // large batch costs one packing at the end rather than one shift per series. The guard closes
    // the bracket even if a deletion throws.
    BeginSeriesRemoval();
    ScopeGuard endRemoval([this] { EndSeriesRemoval(); });
    for (TChartSeries* series : Series)
        delete series;
}

// The series remembers its slot, its chart and the colour it was counted under. The colour is kept
// apart from the current one so that the count can later be taken from the right entry, even after
// the series has changed colour.
void TCustomAxisPanel::ListSeries(TChartSeries* Series) {
    Series->FListedSlot = FSeriesList->Add(Series);
    Series->FListedIn = this;
    Series->FListedColor = Series->SeriesColor();
    ++FSeriesColorUse[Series->FListedColor];
}

void TCustomAxisPanel::SeriesValuesChanged(const TChartSeries* Series) {
    // Only a listed series is remembered: its unlisting forgets it before it can go.
    if (Series && Series->FListedIn != this)
        Series = nullptr;
    // FChangedAlone names the series behind every change numbered from FChangedAloneFrom on. If
    // the count is 7 and A changes twice, FChangedAloneFrom stays 7 while the count reaches 9; a
    // change in B then makes it B from 9. A null series starts a new run each time.
    if (Series == nullptr || Series != FChangedAlone) {
        FChangedAlone = Series;
        FChangedAloneFrom = FValueChanges;
    }
    ++FValueChanges;
}

// Takes a series out in the cheapest way its place allows: the last entry is deleted, the first
// one or one inside a removal bracket becomes null, and any other is deleted with the later ones
// renumbered. Gaps at the end are stripped, so the last entry is a series.
void TCustomAxisPanel::UnlistSeries(int Slot) {
    TChartSeries* series = FSeriesList->Series(Slot);
    // A series made later at its address is another.
    if (series == FChangedAlone)
        FChangedAlone = nullptr;
    if (Slot == FSeriesList->Count() - 1) {
        FSeriesList->Delete(Slot);
        // Gaps at the end need no closing.
        while (FSeriesGaps > 0 && FSeriesList->Last() == nullptr) {
            FSeriesList->Delete(FSeriesList->Count() - 1);
            --FSeriesGaps;
        }
        // Stripping may have reached the leading gaps. With null, null, A, removing A empties the
        // list and FLeadingGaps drops from 2 to 0.
        FLeadingGaps = std::min(FLeadingGaps, FSeriesList->Count());
    } else if (Slot == FLeadingGaps) {
        // The slot is not the last one, so a series still follows it and the loop below stops
        // there.
        FSeriesList->Put(Slot, nullptr);
        ++FSeriesGaps;
        // Gaps a bracket left just behind the first series are leading ones now.
        while (FSeriesList->Series(FLeadingGaps) == nullptr)
            ++FLeadingGaps;
        // A chart that keeps its newest series and frees its oldest one after another would otherwise
        // keep a slot for every series it ever held; packing once the gaps are the larger part costs each
        // removal a constant share.
        if (FSeriesRemoval == 0 && FLeadingGaps > FSeriesList->Count() / 2)
            CloseSeriesGaps();
    } else if (FSeriesRemoval > 0) {
        // The bracket's end packs the list, so the later series keep their slots until then.
        FSeriesList->Put(Slot, nullptr);
        ++FSeriesGaps;
    } else {
        // Every later series moves down by one slot, and its record has to follow.
        FSeriesList->Delete(Slot);
        NumberSeriesFrom(Slot);
    }
    // The records are cleared when they name this chart. A series recorded under another chart
    // keeps them, and its colour is not counted down here.
    if (series->FListedIn != this)
        return;
    series->FListedIn = nullptr;
    series->FListedSlot = -1;
    // A colour whose count reaches zero is erased, so the map holds just the colours in use.
    if (auto use = FSeriesColorUse.find(series->FListedColor);
        use != FSeriesColorUse.end() && --use->second == 0)
        FSeriesColorUse.erase(use);
}

// The recorded slot is used after checking that the series really stands there, which avoids a
// search in the usual case. If it does not, the list is searched and all records are renewed. A
// null or foreign series gives -1.
int TCustomAxisPanel::ListedSlot(TCustomChartSeries* Series) const {
    auto* series = dynamic_cast<TChartSeries*>(Series);
    if (series == nullptr || series->FListedIn != this)
        return -1;
    const int slot = series->FListedSlot;
    if (slot >= 0 && slot < FSeriesList->Count() && FSeriesList->Series(slot) == series)
        return slot;
    // Someone moved the list's entries through the list itself: every record may be out of date.
    const int found = FSeriesList->IndexOf(series);
    if (found >= 0)
        NumberSeriesFrom(0);
    return found;
}

// Null entries are passed over but still take up a number, since a recorded slot counts gaps as
// well.
void TCustomAxisPanel::NumberSeriesFrom(int Slot) const {
    for (int i = Slot; i < FSeriesList->Count(); ++i) {
        plat::TallyVisited(1);
        if (TChartSeries* series = FSeriesList->Series(i))
            series->FListedSlot = i;
    }
}

void TCustomAxisPanel::CloseSeriesGaps() const {
    // Callers may ask for this freely: without gaps it costs one comparison. It is const because
    // the order of the series stays the same; their slots and the gap counts change.
    if (FSeriesGaps == 0)
        return;
    FSeriesList->Pack();
    plat::TallyMoved(static_cast<uint64_t>(FSeriesList->Count()));
    FSeriesGaps = 0;
    FLeadingGaps = 0;
    // Any series may have moved during packing, so all of them are numbered again.
    NumberSeriesFrom(0);
}

void TCustomAxisPanel::CloseInnerSeriesGaps() const {
    // More gaps than leading ones means that some lie between series. In null, A, null, B there
    // are 2 gaps and 1 leading one, so the list is packed to A, B. Leading gaps alone may stay,
    // because a fixed offset covers them.
    if (FSeriesGaps > FLeadingGaps)
        CloseSeriesGaps();
}

int TCustomAxisPanel::IndexOfSeries(TCustomChartSeries* Series) const {
    CloseInnerSeriesGaps();
    const int slot = ListedSlot(Series);
    // Subtracting the leading gaps gives the position callers know; -1 is passed on unchanged.
    return slot < 0 ? -1 : slot - FLeadingGaps;
}

TChartSeriesList* TCustomAxisPanel::SeriesList() const {
    // The list itself is handed out here, and its users index it directly, so it must hold no null
    // entries at all.
    CloseSeriesGaps();
    return FSeriesList.get();
}

void TCustomAxisPanel::SeriesColorChanged(TChartSeries* Series) {
    // An unlisted series is not in the counts, and an unchanged colour needs no move. Otherwise
    // one use is taken from the recorded colour and added to the new one.
    if (Series->FListedIn != this || Series->SeriesColor() == Series->FListedColor)
        return;
    if (auto use = FSeriesColorUse.find(Series->FListedColor);
        use != FSeriesColorUse.end() && --use->second == 0)
        FSeriesColorUse.erase(use);
    Series->FListedColor = Series->SeriesColor();
    ++FSeriesColorUse[Series->FListedColor];
}

int TCustomAxisPanel::SeriesWithColor(TColor Color, TChartSeries* ExceptSeries) const {
    const auto use = FSeriesColorUse.find(Color);
    int n = use == FSeriesColorUse.end() ? 0 : use->second;
    // The excepted series is subtracted if it was counted under this colour: two red series, one
    // of them excepted, give 1. The colour compared is the recorded one, which is what the count
    // was built from.
    if (ExceptSeries && ExceptSeries->FListedIn == this && ExceptSeries->FListedColor == Color)
        --n;
    return n;
}

TChartSeries* TCustomAxisPanel::SeriesAt(int Index) const {
    CloseInnerSeriesGaps();
    // A position before the first reaches no gap either: the list refuses it as before.
    return FSeriesList->Series(Index < 0 ? Index : FLeadingGaps + Index);
}

int TCustomAxisPanel::SeriesCount() const {
    // The gaps are subtracted, so the count is right without packing the list first.
    return FSeriesList->Count() - FSeriesGaps;
}

int TCustomAxisPanel::ActiveSeriesCount() const {
    int n = 0;
    for (int i = 0; i < SeriesCount(); ++i)
        n += SeriesAt(i)->Active() ? 1 : 0;
    return n;
}

int TCustomAxisPanel::MaxNumPoints() const {
    int most = 0;
    for (int i = 0; i < SeriesCount(); ++i)
        if (SeriesAt(i)->Active())
            most = std::max(most, SeriesAt(i)->Count());
    return most;
}

TChartSeries* TCustomAxisPanel::FirstSeriesOnAxis(TChartAxis* Axis) const {
    // Inactive series are considered when no active one uses the axis, so an axis whose series are
    // all switched off still finds one.
    const bool anyActive = !NoActiveSeries(Axis);
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* s = SeriesAt(i);
        if ((s->Active() || !anyActive) && s->UsesAxis(Axis))
            return s;
    }
    return nullptr;
}

TChartSeries* TCustomAxisPanel::SeriesWithMostPoints(TChartAxis* Axis) const {
    const bool anyActive = !NoActiveSeries(Axis);
    TChartSeries* result = nullptr;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* s = SeriesAt(i);
        // The comparison is strict, so of several series with the same number of points the first
        // one is returned.
        if ((s->Active() || !anyActive) && s->UsesAxis(Axis) &&
            (result == nullptr || s->Count() > result->Count()))
            result = s;
    }
    return result;
}

bool TCustomAxisPanel::NoActiveSeries(TChartAxis* Axis) const {
    for (int i = 0; i < SeriesCount(); ++i)
        if (SeriesAt(i)->Active() && SeriesAt(i)->UsesAxis(Axis))
            return false;
    return true;
}

bool TCustomAxisPanel::IsAxisVisible(TChartAxis* Axis) const {
    if (!FAxisVisible || !Axis->Visible())
        return false;
    if (Axis->IsDepthAxis())
        return View3D();
    // An axis without any active series on the chart stays visible, so an empty chart still shows
    // its axes.
    if (ActiveSeriesCount() == 0)
        return true;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* s = SeriesAt(i);
        if (!s->Active())
            continue;
        // The series are asked in order, so an active series without axes hides this axis unless
        // an earlier one already uses it.
        if (!s->UsesAxes())
            return false;
        if (s->UsesAxis(Axis))
            return true;
    }
    return false;
}

bool TCustomAxisPanel::SeriesUseAxes() {
    bool anyActive = false;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* s = SeriesAt(i);
        if (!s->Active())
            continue;
        anyActive = true;
        if (s->UsesAxes())
            return true;
    }
    // A chart with no active series counts as using axes, in line with IsAxisVisible.
    return !anyActive;
}

// --- Automatic ranges -------------------------------------------------------------------------------

double TCustomAxisPanel::InternalMinMax(TChartAxis* Axis, bool IsMin, bool IsX) {
    // Finds one end of an axis range. A depth axis is answered from Z values or depth slots; with
    // paging, the axis along which points are counted takes the ends of the page; every other case
    // goes through the series' values. Zero is returned when there is nothing to measure.
    double result = 0;
    bool found = false;
    auto take = [&](double v) {
        // The flag lets the first value in whatever it is; comparing with the initial 0 would pull
        // a range of 5 to 9 down to 0.
        if (!found || (IsMin ? v < result : v > result))
            result = v;
        found = true;
    };

    if (Axis->IsDepthAxis()) {
        if (Axis->EffectiveLabelStyle() == talValue) {
            for (int i = 0; i < SeriesCount(); ++i) {
                TChartSeries* s = SeriesAt(i);
                if (s->Active())
                    take(IsMin ? s->MinZ() : s->MaxZ());
            }
            return result;
        }
        // Each slot is one unit wide around its number, so a highest order of 2 gives the range
        // -0.5 to 2.5, which holds slots 0, 1 and 2 in full.
        return IsMin ? -0.5 : FMaxZOrder + 0.5;
    }

    const int perPage = FPages->MaxPointsPerPage();
    TChartSeries* first = perPage > 0 ? FirstSeriesOnAxis(Axis) : nullptr;
    // True when this is the direction in which the points are counted: X if the first series has
    // mandatory Y values, otherwise Y. The series with the most points then stands for all of
    // them.
    if (first != nullptr && IsX == first->YMandatory()) {
        TChartSeries* s = SeriesWithMostPoints(Axis);
        if (s == nullptr || s->Count() == 0)
            return 0;
        int f = 0, l = 0;
        s->CalcFirstLastPage(f, l);
        if (f < 0 || l < f)
            return 0;
        auto value = [&](int index) { return IsX ? s->GetXValue(index) : s->GetYValue(index); };
        if (IsMin)
            return value(f);
        result = value(l);
        const int d = l - f + 1;
        // A last page that is not full keeps the spacing of a full one. With 10 points per page
        // and 4 points from 20 to 23, the maximum becomes 20 + 10 * 3 / 4 = 27.5. If the first and
        // last value are equal there is no spacing to extend, so a single point at 20 gives 20 +
        // 10 / 1 = 30.
        if (!FPages->ScaleLastPage() && d < perPage) {
            const double firstValue = value(f);
            if (firstValue != result)
                result = firstValue + perPage * (result - firstValue) / d;
            else
                result = firstValue + static_cast<double>(perPage) / d;
        }
        return result;
    }

    const bool anyActive = !NoActiveSeries(Axis);
    const bool pageScale = perPage > 0 && FPages->AutoScale();
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* s = SeriesAt(i);
        // Empty series are left out, since they have no values that could form a range.
        if (!(s->Active() || !anyActive) || s->Count() <= 0)
            continue;
        // A series tied to both axes of a direction counts for either of them, and one tied to a
        // single axis counts for that axis.
        const bool against = IsX ? (s->HorizAxis() == aBothHorizAxis || s->GetHorizAxis() == Axis)
                                 : (s->VertAxis() == aBothVertAxis || s->GetVertAxis() == Axis);
        if (!against)
            continue;
        if (pageScale) {
            // Only the points on the current page count here. Page 3 at 10 points per page covers
            // indexes 20 to 29; a series with 20 points or fewer adds nothing, and a shorter last
            // page ends at its count.
            const int start = (FPages->Current() - 1) * perPage;
            if (s->Count() <= start)
                continue;
            const int end = std::min(s->Count(), start + perPage);
            TChartValueList* list = IsX ? s->XValues() : s->YValues();
            for (int k = start; k < end; ++k)
                take(list->Items(k));
        } else {
            take(IsX ? (IsMin ? s->MinX() : s->MaxX()) : (IsMin ? s->MinY() : s->MaxY()));
        }
    }
    return result;
}

// --- Texts and colours ------------------------------------------------------------------------------

int TCustomAxisPanel::MultiLineTextWidth(const std::string& Text, int& NumLines) {
    // Lines are separated by carriage returns. An empty piece after the last separator is not a
    // line, so "ab", return, "cd", return counts 2, while an empty line in the middle does count.
    // An empty text gives 0 lines and width 0.
    NumLines = 0;
    int widest = 0;
    size_t start = 0;
    while (start <= Text.size()) {
        const size_t end = Text.find('\r', start);
        const std::string line =
            Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const bool last = end == std::string::npos;
        if (!(last && line.empty() && NumLines > 0)) {
            ++NumLines;
            if (!line.empty())
                widest = std::max(widest, DrawCanvas()->TextWidth(line));
        }
        if (last)
            break;
        start = end + 1;
    }
    if (Text.empty())
        NumLines = 0;
    return widest;
}

int TCustomAxisPanel::MaxLabelsTextWidth() {
    int widest = 0;
    for (int i = 0; i < SeriesCount(); ++i) {
        TLabelsList& labels = SeriesAt(i)->Labels();
        for (int k = 0; k < labels.Count(); ++k) {
            const std::string text = labels.GetLabel(k);
            if (!text.empty())
                widest = std::max(widest, MultiLineTextWidth(text));
        }
    }
    return widest;
}

int TCustomAxisPanel::MaxMarkWidth() {
    int widest = 0;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* s = SeriesAt(i);
        if (s->Active() && s->Marks() != nullptr)
            widest = std::max(widest, s->Marks()->MaxMarkWidth());
    }
    return widest;
}

TChartSeries* TCustomAxisPanel::LegendSeries(int Index, bool OnlyActive) const {
    int n = -1;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* s = SeriesAt(i);
        // The counter is raised last in the condition, so a series that fails an earlier test does
        // not use up a number. If the first of three series is kept out of the legend, index 1 is
        // the third.
        if (s->ShowInLegend() && (!OnlyActive || s->Active()) && ++n == Index)
            return s;
    }
    return nullptr;
}

std::string TCustomAxisPanel::LegendSeriesTitle(int Index, bool OnlyActive) const {
    TChartSeries* s = LegendSeries(Index, OnlyActive);
    return s != nullptr ? GetSeriesTitle(s) : std::string();
}

TColor TCustomAxisPanel::ColorOfPalette(int Index) const {
    if (FColorPalette.empty())
        return DefaultPaletteColor(Index);
    const int n = static_cast<int>(FColorPalette.size());
    // The second remainder brings negative indexes into range: in a palette of 5, index -1 gives
    // (-1 + 5) % 5 = 4, the last colour, and index 7 gives 2.
    return FColorPalette[((Index % n) + n) % n];
}

TColor TCustomAxisPanel::GetFreeSeriesColor(bool CheckPanelColors, TChartSeries* ExceptSeries) {
    const int length = FColorPalette.empty() ? static_cast<int>(DefaultColorPalette().size())
                                             : static_cast<int>(FColorPalette.size());
    // The last colour is left out of the search because it is returned in any case when no other
    // is free. With 3 colours, 0 and 1 are tested and 2 is the fallback, even if it is in use.
    for (int i = 0; i <= length - 2; ++i) {
        const TColor c = ColorOfPalette(i);
        if (IsFreeSeriesColor(c, CheckPanelColors, ExceptSeries))
            return c;
    }
    return ColorOfPalette(std::max(0, length - 1));
}

bool TCustomAxisPanel::IsFreeSeriesColor(TColor Color, bool CheckPanelColors, TChartSeries* ExceptSeries) {
    if (SeriesWithColor(Color, ExceptSeries) > 0)
        return false;
    return !(CheckPanelColors && Color == this->Color());
}

void TCustomAxisPanel::SetAutomaticSeriesColors() {
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* s = SeriesAt(i);
        // The series is passed as the exception, so the colour it is counted under now does not
        // count as taken.
        if (s->StoredSeriesColor() == AutoColor)
            s->SetSeriesColor(GetFreeSeriesColor(true, s));
    }
}

bool TCustomAxisPanel::CheckMouseOverSeries(int X, int Y) {
    bool any = false;
    for (int i = SeriesCount() - 1; i >= 0; --i) {
        // The series are asked from the last to the first, and handling the mouse may shorten the
        // list, so the index is checked again. The search goes on after a hit, so the other active
        // series are asked as well.
        if (i >= SeriesCount())
            continue;
        TChartSeries* s = SeriesAt(i);
        if (s->Active() && s->CheckMouse(X, Y))
            any = true;
    }
    return any;
}

// --- Events -----------------------------------------------------------------------------------------

void TCustomAxisPanel::BroadcastSeriesEvent(TCustomChartSeries* Series, TPlotSeriesEventStyle Kind) {
    if (FSeriesEventsOff)
        return;
    TPlotSeriesEvent event;
    event.Event = Kind;
    event.Series = Series;
    BroadcastEvent(event);
}

void TCustomAxisPanel::BroadcastToolEvent(TChartToolEvent Kind) {
    for (int i = 0; i < FTools->Count(); ++i) {
        TPlotCustomTool* tool = FTools->Items(i);
        // Inactive tools receive no events and therefore draw nothing in response to them.
        if (tool->Active())
            tool->ChartEvent(Kind);
    }
}

void TCustomAxisPanel::DoAfterDraw() {
    if (OnAfterDraw)
        OnAfterDraw(this);
}

void TCustomAxisPanel::DoBeforeDrawAxes() {
    if (OnBeforeDrawAxes)
        OnBeforeDrawAxes(this);
}

void TCustomAxisPanel::DoBeforeDrawChart() {
    if (OnBeforeDrawChart)
        OnBeforeDrawChart(this);
}

void TCustomAxisPanel::DoBeforeDrawSeries() {
    if (OnBeforeDrawSeries)
        OnBeforeDrawSeries(this);
}

void TCustomAxisPanel::MouseLeave() {
    TCustomPlotPanelExtended::MouseLeave();
    BroadcastToolEvent(cteMouseLeave);
}

void TCustomAxisPanel::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomPlotPanelExtended::Notification(AComponent, Operation);
}

// --- Drawing ----------------------------------------------------------------------------------------

void TCustomAxisPanel::Calc3DSize() {
    // Depth must be zero in a flat chart, because the clip box and the centre are computed from
    // it.
    if (!View3D()) {
        FSeriesWidth3D = FSeriesHeight3D = 0;
        SetWidth3D(0);
        SetHeight3D(0);
        return;
    }
    TView3DOptions* options = View3DOptions();
    // The factor 0.001 makes the depth a tenth of the given percentage of the width: 1000 pixels
    // at 10 percent give 10 pixels. Without the orthogonal view this is doubled.
    int w = RoundToInt(ChartWidth() * FChart3DPercent * 0.001);
    if (!options->Orthogonal())
        w *= 2;
    const double r = options->Orthogonal() ? options->OrthoTangent() : 1;
    // The longer of the two offsets stays at w. With w = 10, a tangent of 2 gives a width of 5 and
    // a height of 10, and a tangent of 0.5 gives 10 and 5.
    FSeriesWidth3D = r > 1 ? RoundToInt(w / r) : w;
    FSeriesHeight3D = RoundToInt(FSeriesWidth3D * r);
    // Slots are numbered from 0, so the highest order plus one is their number. At least one is
    // kept for a chart in which no series took a slot.
    const int n = SeriesDepthFlag() ? std::max(1, FMaxZOrder + 1) : 1;
    SetWidth3D(n * FSeriesWidth3D);
    SetHeight3D(n * FSeriesHeight3D);
}

bool TCustomAxisPanel::IsFaceHidden(int Depth) {
    TPlotCanvas3D& c = *DrawCanvas();
    // On a true 3D canvas no face is reported as hidden, so DrawAxes leaves no axis out and
    // DrawAllSeries does not turn its order for the view.
    if (c.IsTrue3D())
        return false;
    const TRect& r = ChartRect();
    const TPoint p0 = c.Calc3DPoint(r.Left, r.Top, Depth);
    const TPoint p1 = c.Calc3DPoint(r.Right, r.Top, Depth);
    const TPoint p2 = c.Calc3DPoint(r.Right, r.Bottom, Depth);
    // Seen from the front the corners run clockwise on the screen; the face is hidden when they turn
    // the other way.
    return IsBackFacing(p2, p1, p0);
}

void TCustomAxisPanel::DrawLegendSymbolRect(const TRect& Rect) {
    TPlotCanvas3D& c = *DrawCanvas();
    c.DrawRectangle(Rect);
    const TColor brush = c.Brush()->Color();
    // A symbol in the legend's own colour could not be told from the background, so its outline is
    // drawn again without a fill, in white if both are black.
    if (brush == FLegendColor) {
        if (brush == clBlack)
            c.Pen()->SetColor(clWhite);
        c.Brush()->SetStyle(bsClear);
        c.DrawRectangle(Rect);
    }
}

void TCustomAxisPanel::DrawChart(const TRect& Rect) {
    // However many values have changed, listeners are told once per drawing. The mark is set
    // before the broadcast, so a change made by a listener is announced at the next drawing.
    if (FValueChangesTold != FValueChanges) {
        FValueChangesTold = FValueChanges;
        TChartValuesChanged told;
        BroadcastEvent(told);
    }
    TPlotCanvas3D& canvas = *DrawCanvas();
    // If the kept picture of the series could be put back, only the tools are drawn over it. The
    // centre is still computed, as the tools may need it to turn 3D points into screen points.
    if (RestoreSeriesLayer()) {
        canvas.CalcCenter(Width3D(), ChartRect());
        DrawToolLayer();
        return;
    }
    TView3DOptions* options = View3DOptions();
    FViewFromRight =
        View3D() && ((options->Orthogonal() && options->OrthoAngle() > 90) || options->Rotation() < 180);
    const bool true3D = canvas.IsTrue3D();

    // A true 3D canvas gets its panel and first titles further down, after the centre has been
    // computed.
    if (!true3D)
        DrawPanelBack(Rect);
    BroadcastToolEvent(cteBeforeDraw);
    DoBeforeDrawChart();
    for (int i = 0; i < SeriesCount(); ++i)
        if (SeriesAt(i)->Active())
            SeriesAt(i)->PrepareForDraw();
    if (!true3D)
        DrawTitlesAndLegend(true);

    // Depth slots.
    FMaxZOrder = 0;
    const bool slots = View3D() && SeriesDepthFlag();
    if (slots) {
        // Counting starts at -1, so that no slot taken means FMaxZOrder + 1 = 0 slots, which
        // Calc3DSize raises to one.
        FMaxZOrder = -1;
        for (int i = 0; i < SeriesCount(); ++i)
            if (SeriesAt(i)->Active() && SeriesAt(i)->TakesDepthSlot())
                SeriesAt(i)->CalcZOrder();
    }
    // Unless the depth axis is inverted, the orders are turned round: with a highest order of 2, a
    // series of order 0 gets slot 2 at the back and one of order 2 gets slot 0 at the front.
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* s = SeriesAt(i);
        if (!s->Active())
            continue;
        // Without a slot a series stands at the front, whichever way the depth axis runs.
        if (!s->TakesDepthSlot())
            s->SetZOrderSlot(0);
        else if (!FDepthAxis->Inverted())
            s->SetZOrderSlot(slots ? FMaxZOrder - s->GetZOrder() : 0);
    }

    Calc3DSize();
    CalcWallsRect();
    // This is the rectangle before the axes take their space; a true 3D canvas needs it again for
    // the panel and titles.
    const TRect wallsRect = ChartRect();

    // Axis placement.
    const int axisCount = FAxes->Count();
    for (int i = 0; i < axisCount; ++i) {
        TChartAxis* axis = FAxes->AxisAt(i);
        axis->SetIsShown(IsAxisVisible(axis));
        axis->UpdateRange();
    }
    // The positions follow in a loop of their own, so every axis has its new range and visibility
    // before the first is placed.
    for (int i = 0; i < axisCount; ++i)
        FAxes->AxisAt(i)->CalcPositions();
    TRect r = ChartRect();
    for (int i = 0; i < axisCount; ++i) {
        TChartAxis* axis = FAxes->AxisAt(i);
        if (axis->IsShown()) {
            // The axis shrinks a copy, which is accepted if it still overlaps the rectangle.
            // Labels too large for the chart therefore cannot push the plot area away altogether.
            TRect copy = r;
            axis->ComputeAxisRect(copy, i < 5);
            TRect common;
            if (IntersectRect(common, copy, r))
                r = copy;
        } else if (FAxes->LabelSizeHook()) {
            // An axis that is not shown can still reserve room if the hook returns a positive
            // size.
            const int size = FAxes->LabelSizeHook()(axis, 0);
            if (size > 0)
                axis->ShrinkChartRectForAxis(r, size);
        }
    }
    // A chart rectangle set from outside is kept as it is, so the room worked out for the axes is
    // dropped.
    if (!CustomChartRect()) {
        SetChartRect(r);
        UpdateChartDimensions();
    }
    // The depth depends on the chart width, which the axes may just have reduced, so depth and
    // axis positions are computed a second time.
    Calc3DSize();
    for (int i = 0; i < axisCount; ++i)
        FAxes->AxisAt(i)->CalcPositions();

    for (int i = 0; i < SeriesCount(); ++i)
        if (SeriesAt(i)->Active())
            SeriesAt(i)->CalcDepthPositions();

    // Room the series ask for at the axis ends.
    for (int i = 0; i < axisCount; ++i) {
        TChartAxis* axis = FAxes->AxisAt(i);
        if (axis->IsDepthAxis())
            continue;
        // A series can claim room just at ends that are automatic, so a limit set by hand is not
        // moved by it. For a vertical axis the top is the maximum end and the bottom the minimum.
        // The axis's own offsets are added below for automatic and fixed ends alike.
        int lowEnd = 0, highEnd = 0; // left/top, right/bottom in pixels
        for (int k = 0; k < SeriesCount(); ++k) {
            TChartSeries* s = SeriesAt(k);
            if (!s->Active() || !s->UsesAxis(axis))
                continue;
            int a = 0, b = 0;
            if (axis->Horizontal()) {
                s->GetHorizMargins(a, b);
                if (axis->AutomaticMinimum())
                    lowEnd = std::max(lowEnd, a);
                if (axis->AutomaticMaximum())
                    highEnd = std::max(highEnd, b);
            } else {
                s->GetVertMargins(a, b);
                if (axis->AutomaticMaximum())
                    lowEnd = std::max(lowEnd, a);
                if (axis->AutomaticMinimum())
                    highEnd = std::max(highEnd, b);
            }
        }
        // The minimum end is the left (horizontal) or the bottom (vertical) unless the axis is inverted.
        const bool minAtLow = axis->Horizontal() != axis->Inverted();
        (minAtLow ? lowEnd : highEnd) += axis->MinimumOffset();
        (minAtLow ? highEnd : lowEnd) += axis->MaximumOffset();
        TRect margins;
        if (axis->Horizontal()) {
            margins.Left = lowEnd;
            margins.Right = highEnd;
        } else {
            margins.Top = lowEnd;
            margins.Bottom = highEnd;
        }
        if (lowEnd != 0 || highEnd != 0)
            axis->AdjustRangeToMargins(margins);
        // The offsets have changed the range and possibly the labels, so the title is placed again
        // from the label space measured now.
        if (axis->MinimumOffset() != 0 || axis->MaximumOffset() != 0)
            axis->SetTitlePixel(axis->ShiftAxisPosition(axis->LabelsPixel(), axis->MeasureLabelsSpace()));
    }

    canvas.CalcCenter(Width3D(), ChartRect());

    if (true3D) {
        const TRect current = ChartRect();
        // Panel and titles are laid out against the rectangle from before the axes took their
        // space; the current one is put back right after for the walls and series.
        SetChartRect(wallsRect);
        DrawPanelBack(Rect);
        DrawTitlesAndLegend(true);
        SetChartRect(current);
    }
    DrawBackWalls();
    if (FAxisBehind) {
        BroadcastToolEvent(cteBeforeDrawAxes);
        DrawAxes();
    }
    BroadcastToolEvent(cteBeforeDrawSeries);
    DoBeforeDrawSeries();
    DrawAllSeries();
    BroadcastToolEvent(cteAfterDrawSeries);
    if (!FAxisBehind) {
        BroadcastToolEvent(cteBeforeDrawAxes);
        DrawAxes();
    }
    DrawTitlesAndLegend(false);
    // The picture is kept before the tools draw, so a later frame can restore it and draw the
    // tools in their new state.
    KeepSeriesLayer();
    DrawToolLayer();
}

void TCustomAxisPanel::DrawToolLayer() {
    TPlotCanvas3D& canvas = *DrawCanvas();
    // The tools start from the canvas' defaults, so that they draw the same over a kept picture as
    // after the whole chart.
    canvas.ResetToDefaults();
    if (Zoom()->Active())
        DrawZoomRectangle();
    BroadcastToolEvent(cteAfterDraw);
    // The defaults are set again so that pens, brushes or fonts left behind by a tool do not carry
    // over into the handler.
    canvas.ResetToDefaults();
    DoAfterDraw();
}

void TCustomAxisPanel::DrawAxes() {
    if (!FAxisVisible)
        return;
    DoBeforeDrawAxes();
    for (int i = 0; i < FAxes->Count(); ++i) {
        TChartAxis* axis = FAxes->AxisAt(i);
        if (!axis->IsShown())
            continue;
        // When the front face is turned away from the viewer, the bottom axis would show through
        // from behind, so it is left out.
        if (axis == FBottomAxis && IsFaceHidden(0))
            continue;
        axis->DrawAxisLabels(true);
    }
}

// This sets the clip but does not lift it. The callers test the same condition and call UnClip
// themselves, so a change to the condition here must be made in DrawOneSeries and DrawAllSeries
// too.
void TCustomAxisPanel::ClipSeries(TChartSeries* Series) {
    if (!Series->UsesAxes() || !FClipPoints || !ClippingAllowed())
        return;
    TRect r = ChartRect();
    // The bottom edge of a rectangle is exclusive, so one more row is let in to keep a line that
    // lies exactly on it.
    ++r.Bottom;
    DrawCanvas()->ClipCube(r, 0, Width3D());
}

void TCustomAxisPanel::DrawSeriesMarks(TChartSeries* Series) {
    TSeriesMarks* marks = Series->Marks();
    if (marks == nullptr || Series->Count() == 0 || !marks->Visible())
        return;
    // Marks have a clip setting of their own, separate from that of the points.
    const bool clip = marks->Clip() && ClippingAllowed();
    if (clip) {
        TRect r = ChartRect();
        ++r.Bottom;
        DrawCanvas()->ClipCube(r, 0, Width3D());
    }
    ScopeGuard unclip([this, clip] {
        if (clip)
            DrawCanvas()->UnClip();
    });
    Series->DrawMarks();
}

void TCustomAxisPanel::DrawOneSeries(TChartSeries* Series) {
    Series->CalcVisibleRange();
    // With no point in the visible range the whole series is skipped, including its before and
    // after calls and its marks.
    if (Series->FirstVisibleIndex() == -1)
        return;
    Series->DoBeforeDrawValues();
    const bool clip = Series->UsesAxes() && FClipPoints && ClippingAllowed();
    ClipSeries(Series);
    {
        // The clip is lifted at the end of this inner scope, also on an exception, so the marks
        // that follow are not cut by it.
        ScopeGuard unclip([this, clip] {
            if (clip)
                DrawCanvas()->UnClip();
        });
        Series->DrawAllValues();
    }
    // Marks that must lie above all series are left for DrawAllSeries to draw at its end.
    if (!Series->DrawsMarksLast())
        DrawSeriesMarks(Series);
    Series->DoAfterDrawValues();
}

void TCustomAxisPanel::DrawAllSeries() {
    std::vector<TChartSeries*> order;
    for (int i = 0; i < SeriesCount(); ++i)
        if (SeriesAt(i)->Active())
            order.push_back(SeriesAt(i));
    // What is drawn later covers what came before, so the order must run from back to front. An
    // inverted depth axis turns it round, and so does a view from behind; when both apply they
    // cancel out.
    if (FDepthAxis->Inverted() != IsFaceHidden(Width3D()))
        std::reverse(order.begin(), order.end());
    std::vector<TChartSeries*> done;
    bool marksLeft = false;
    for (TChartSeries* series : order) {
        // This series was already drawn together with an earlier one of its depth slot.
        if (std::find(done.begin(), done.end(), series) != done.end())
            continue;
        if (!View3D() || !series->SharesDepth()) {
            DrawOneSeries(series);
            marksLeft = marksLeft || series->DrawsMarksLast();
            continue;
        }
        // The series sharing this depth slot are drawn together, point by point.
        std::vector<TChartSeries*> members;
        const int start = IndexOfSeries(series);
        for (int i = start; i < SeriesCount(); ++i) {
            TChartSeries* s = SeriesAt(i);
            if (s == series || s->InDepthSlotOf(series))
                members.push_back(s);
        }
        int first = -1, last = -1;
        bool clipped = false;
        std::vector<TChartSeries*> visible;
        for (TChartSeries* s : members) {
            done.push_back(s);
            s->CalcVisibleRange();
            if (s->FirstVisibleIndex() == -1)
                continue;
            first = std::max(first, s->FirstVisibleIndex());
            last = std::max(last, s->LastVisibleIndex());
            s->DoBeforeDrawValues();
            // One clip serves the whole slot, set by the first series that needs it, so a single
            // UnClip is enough.
            if (!clipped && s->UsesAxes() && FClipPoints && ClippingAllowed()) {
                ClipSeries(s);
                clipped = true;
            }
            visible.push_back(s);
        }
        {
            ScopeGuard unclip([this, clipped] {
                if (clipped)
                    DrawCanvas()->UnClip();
            });
            if (first >= 0 && !visible.empty()) {
                const bool forward = visible.front()->DrawValuesForward();
                // Draws one point index across all series of the slot. The leading series decides
                // per index whether they go in list order or reversed; an index beyond its end
                // uses list order, and series too short for the index are passed over.
                auto drawIndex = [&](int index) {
                    const bool inOrder = index >= series->Count() || series->DrawSeriesForwardAt(index);
                    if (inOrder) {
                        for (TChartSeries* s : visible)
                            if (index < s->Count())
                                s->DrawValue(index);
                    } else {
                        for (auto it = visible.rbegin(); it != visible.rend(); ++it)
                            if (index < (*it)->Count())
                                (*it)->DrawValue(index);
                    }
                };
                if (forward)
                    for (int index = first; index <= last; ++index)
                        drawIndex(index);
                else
                    for (int index = last; index >= first; --index)
                        drawIndex(index);
            }
        }
        // The marks wait until all points of the slot are drawn, so the points of a neighbour
        // cannot cover them.
        for (TChartSeries* s : visible) {
            DrawSeriesMarks(s);
            s->DoAfterDrawValues();
        }
    }
    // Now that every series is on the canvas, the postponed marks are drawn on top, in the same
    // back-to-front order.
    if (!marksLeft)
        return;
    for (TChartSeries* series : order)
        if ((!View3D() || !series->SharesDepth()) && series->DrawsMarksLast() &&
            series->FirstVisibleIndex() != -1)
            DrawSeriesMarks(series);
}

// --- Zoom and panning -------------------------------------------------------------------------------

void TCustomAxisPanel::SaveScales() {
    // The ranges are saved at the first change and not again until UndoZoom, so several zooms and
    // pans in a row are undone in one step.
    if (!FScalesNotSaved)
        return;
    FSavedScales.assign(FAxes->Count(), TAxisSavedScales());
    for (int i = 0; i < FAxes->Count(); ++i) {
        TChartAxis* axis = FAxes->AxisAt(i);
        if (axis->IsDepthAxis())
            continue;
        TAxisSavedScales& s = FSavedScales[i];
        s.Automatic = axis->Automatic();
        s.AutomaticMinimum = axis->AutomaticMinimum();
        s.AutomaticMaximum = axis->AutomaticMaximum();
        s.Minimum = axis->Minimum();
        s.Maximum = axis->Maximum();
        s.Saved = true;
    }
    FScalesNotSaved = false;
}

void TCustomAxisPanel::UndoZoom() {
    if (!FScalesNotSaved) {
        // Axes added after the ranges were saved have no record and keep their range.
        const int n = std::min(FAxes->Count(), static_cast<int>(FSavedScales.size()));
        for (int i = 0; i < n; ++i) {
            const TAxisSavedScales& s = FSavedScales[i];
            TChartAxis* axis = FAxes->AxisAt(i);
            if (!s.Saved || axis->IsDepthAxis())
                continue;
            axis->SetAutomatic(s.Automatic);
            axis->SetAutomaticMinimum(s.AutomaticMinimum);
            axis->SetAutomaticMaximum(s.AutomaticMaximum);
            // The saved pair is ordered; setting the end that moves away first never crosses the other.
            try {
                // If the axis now shows 0 to 10 and 20 to 30 was saved, setting the minimum to 20
                // first would pass the maximum of 10, so the maximum goes to 30 first.
                if (s.Minimum > axis->Maximum()) {
                    axis->SetMaximum(s.Maximum);
                    axis->SetMinimum(s.Minimum);
                } else {
                    axis->SetMinimum(s.Minimum);
                    axis->SetMaximum(s.Maximum);
                }
            } catch (const AxisException&) {
                // If a single limit is still refused, both are set at once. The automatic flags
                // are written again after that, so that they end up as saved.
                axis->SetAxisRange(s.Minimum, s.Maximum);
                axis->SetAutomatic(s.Automatic);
                axis->SetAutomaticMinimum(s.AutomaticMinimum);
                axis->SetAutomaticMaximum(s.AutomaticMaximum);
            }
        }
        // With the records gone and the flag set, the next zoom saves the ranges afresh.
        FSavedScales.clear();
        FScalesNotSaved = true;
    }
    TCustomPlotPanelExtended::UndoZoom();
}

void TCustomAxisPanel::ZoomRect() {
    TPlotZoom& zoom = *Zoom();
    zoom.Check();
    // Screen Y grows downwards, so the lower edge Y1 gives the minimum and the upper edge Y0 the
    // maximum. Horizontally X0 is the minimum.
    ZoomToValues(FLeftAxis->PixelToValue(zoom.Y1), FLeftAxis->PixelToValue(zoom.Y0),
                 FRightAxis->PixelToValue(zoom.Y1), FRightAxis->PixelToValue(zoom.Y0),
                 FTopAxis->PixelToValue(zoom.X0), FTopAxis->PixelToValue(zoom.X1),
                 FBottomAxis->PixelToValue(zoom.X0), FBottomAxis->PixelToValue(zoom.X1));
}

void TCustomAxisPanel::ZoomToValues(double LeftMin, double LeftMax, double RightMin, double RightMax,
                                    double TopMin, double TopMax, double BottomMin, double BottomMax) {
    // The ranges must be saved before the first SetAxisRange, or UndoZoom would return to a
    // half-zoomed view.
    SaveScales();
    TChartAxis* axes[4] = {FLeftAxis, FRightAxis, FTopAxis, FBottomAxis};
    const double mins[4] = {LeftMin, RightMin, TopMin, BottomMin};
    const double maxs[4] = {LeftMax, RightMax, TopMax, BottomMax};
    if (Zoom()->Animated()) {
        // Every step covers a third of the distance still left, so the motion slows down: a
        // minimum going from 0 to 9 passes 3 and then 5. This does not arrive exactly, so the loop
        // stops one step short and the final ranges are set below.
        for (int step = 1; step < Zoom()->AnimatedSteps(); ++step) {
            for (int i = 0; i < 4; ++i) {
                const double lo = axes[i]->Minimum() + (mins[i] - axes[i]->Minimum()) / 3;
                const double hi = axes[i]->Maximum() - (axes[i]->Maximum() - maxs[i]) / 3;
                axes[i]->SetAxisRange(lo, hi);
            }
            Refresh();
        }
    }
    for (int i = 0; i < 4; ++i)
        axes[i]->SetAxisRange(mins[i], maxs[i]);
    SetZoomed(true);
    if (OnZoom)
        OnZoom(this);
}

void TCustomAxisPanel::PanStep(int X, int Y) {
    TZoomPanning& pan = *Panning();
    if (!pan.Active())
        return;
    // Leaving the chart rectangle ends the panning, so coming back does not continue it.
    if (!RectContainsXY(ChartRect(), X, Y)) {
        pan.SetActive(false);
        return;
    }
    if (X == pan.X1 && Y == pan.Y1)
        return;
    SaveScales();
    bool stepped = false;
    auto shift = [&](bool Horizontal, int From, int To) {
        for (int i = 0; i < FAxes->Count(); ++i) {
            TChartAxis* axis = FAxes->AxisAt(i);
            if (axis->IsDepthAxis() || axis->Horizontal() != Horizontal)
                continue;
            // Both ends move by the same amount, which keeps the value under the mouse in place.
            // On an axis from 0 to 100 over 200 pixels, dragging from pixel 50 to 70 gives 25 - 35
            // = -10 and the range -10 to 90, where pixel 70 shows 25 again.
            const double d = axis->PixelToValue(From) - axis->PixelToValue(To);
            double lo = axis->Minimum() + d;
            double hi = axis->Maximum() + d;
            bool allow = true;
            // The handler can refuse the move through the last argument, and the axis then keeps
            // its range.
            if (OnAllowScroll)
                OnAllowScroll(axis, lo, hi, allow);
            if (allow)
                axis->SetAxisRange(lo, hi);
            stepped = true;
        }
    };
    const TPanningMode mode = AllowPanning();
    if ((mode == pmHorizontal || mode == pmBoth) && X != pan.X1)
        shift(true, pan.X1, X);
    if ((mode == pmVertical || mode == pmBoth) && Y != pan.Y1)
        shift(false, pan.Y1, Y);
    // The next step is measured from here, so the movements add up without counting any part
    // twice.
    pan.X1 = X;
    pan.Y1 = Y;
    if (stepped) {
        if (OnScroll)
            OnScroll(this);
        Invalidate();
    }
}

// --- Copying and streaming --------------------------------------------------------------------------

void TCustomAxisPanel::Assign(TPersistent* Source) {
    // Settings are copied, but no series, tools or event handlers. The axes, custom axes and pages
    // are copied into this chart's own objects, so the two charts share none of them.
    if (auto* panel = dynamic_cast<TCustomAxisPanel*>(Source)) {
        FChart3DPercent = panel->FChart3DPercent;
        FAxisBehind = panel->FAxisBehind;
        FAxisVisible = panel->FAxisVisible;
        FBottomAxis->Assign(panel->FBottomAxis);
        FClipPoints = panel->FClipPoints;
        FColorPalette = panel->FColorPalette;
        FCustomAxes->Assign(panel->FCustomAxes.get());
        FLeftAxis->Assign(panel->FLeftAxis);
        FDepthAxis->Assign(panel->FDepthAxis);
        FDepthTopAxis->Assign(panel->FDepthTopAxis);
        FPages->Assign(panel->FPages.get());
        FRightAxis->Assign(panel->FRightAxis);
        FTopAxis->Assign(panel->FTopAxis);
        FView3DWalls = panel->FView3DWalls;
    }
    TCustomPlotPanelExtended::Assign(Source);
}

void TCustomAxisPanel::DefineProperties(TFiler& Filer) {
    TCustomPlotPanelExtended::DefineProperties(Filer);
    // These names have a reader but no writer, so they are accepted on loading and not written
    // back. Their values go to the page object, which is published below as Pages.
    Filer.DefineProperty(
        "MaxPointsPerPage", [this](TReader& r) { FPages->SetMaxPointsPerPage(r.ReadInteger()); }, nullptr,
        false);
    Filer.DefineProperty(
        "Page", [this](TReader& r) { FPages->SetCurrent(r.ReadInteger()); }, nullptr, false);
    Filer.DefineProperty(
        "ScaleLastPage", [this](TReader& r) { FPages->SetScaleLastPage(r.ReadBoolean()); }, nullptr, false);
}

void TCustomAxisPanel::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    // The series follow in series order rather than in the order of their owner.
    TCustomPlotPanelExtended::GetChildren(
        [&](TComponent* Child) {
            // Series are held back here and passed on below from the chart's own list, which gives
            // each of them once and in drawing order, whoever owns it.
            if (dynamic_cast<TChartSeries*>(Child) == nullptr)
                Proc(Child);
        },
        Root);
    for (int i = 0; i < SeriesCount(); ++i)
        Proc(SeriesAt(i));
}

PLAT_PROPERTIES(TCustomAxisPanel) {
    props.Boolean("AxisBehind", &TCustomAxisPanel::AxisBehind, &TCustomAxisPanel::SetAxisBehind, true);
    props.Boolean("AxisVisible", &TCustomAxisPanel::AxisVisible, &TCustomAxisPanel::SetAxisVisible, true);
    props.Object("BottomAxis", &TCustomAxisPanel::BottomAxis, &TCustomAxisPanel::SetBottomAxis);
    props.Integer("Chart3DPercent", &TCustomAxisPanel::Chart3DPercent, &TCustomAxisPanel::SetChart3DPercent,
                  15);
    props.Boolean("ClipPoints", &TCustomAxisPanel::ClipPoints, &TCustomAxisPanel::SetClipPoints, true);
    // The collection is stored when it holds at least one axis, so a chart without custom axes
    // writes no entry for it.
    props.Collection("CustomAxes", &TCustomAxisPanel::CustomAxes).Stored(&TCustomAxisPanel::HasCustomAxes);
    props.Object("DepthAxis", &TCustomAxisPanel::DepthAxis, &TCustomAxisPanel::SetDepthAxis);
    props.Object("DepthTopAxis", &TCustomAxisPanel::DepthTopAxis, &TCustomAxisPanel::SetDepthTopAxis);
    props.Object("LeftAxis", &TCustomAxisPanel::LeftAxis, &TCustomAxisPanel::SetLeftAxis);
    props.Object("Pages", &TCustomAxisPanel::Pages, &TCustomAxisPanel::SetPages);
    props.Object("RightAxis", &TCustomAxisPanel::RightAxis, &TCustomAxisPanel::SetRightAxis);
    props.Object("SeriesList", &TCustomAxisPanel::SeriesList);
    props.Object("TopAxis", &TCustomAxisPanel::TopAxis, &TCustomAxisPanel::SetTopAxis);
    props.Boolean("View3DWalls", &TCustomAxisPanel::View3DWalls, &TCustomAxisPanel::SetView3DWalls, true);
    props.Event("OnBeforeDrawAxes", &TCustomAxisPanel::OnBeforeDrawAxes);
    props.Event("OnBeforeDrawChart", &TCustomAxisPanel::OnBeforeDrawChart);
    props.Event("OnBeforeDrawSeries", &TCustomAxisPanel::OnBeforeDrawSeries);
    props.Event("OnGetAxisLabel", &TCustomAxisPanel::OnGetAxisLabel);
    props.Event("OnGetNextAxisLabel", &TCustomAxisPanel::OnGetNextAxisLabel);
    props.Event("OnPageChange", &TCustomAxisPanel::OnPageChange);
}

} // namespace chart
