#include "chart/PlotLisB.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "chart/PlotCanvas.h"
#include "chart/PlotConst.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotEngineSeries.h"
#include "chart/SeriesUtils.h"
#include "platform/gfx/FrameControls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/WorkTally.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ModalRun.h"

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TChartListBox, plat::TCustomListBox)

PLAT_PROPERTIES(TChartListBox) {
    using L = TChartListBox;
    props.Boolean("AllowAddSeries", &L::AllowAddSeries, &L::SetAllowAddSeries, true);
    props.Boolean("AllowDeleteSeries", &L::AllowDeleteSeries, &L::SetAllowDeleteSeries, true);
    props.Boolean("AskDelete", &L::AskDelete, &L::SetAskDelete, true);
    props.Component("Chart", &L::Chart, &L::SetChart);
    props.Enum("CheckStyle", &L::CheckStyle, &L::SetCheckStyle, kCheckBoxesStyleNames, cbsCheck);
    props.Boolean("EnableChangeColor", &L::EnableChangeColor, &L::SetEnableChangeColor, true);
    props.Boolean("EnableDragSeries", &L::EnableDragSeries, &L::SetEnableDragSeries, true);
    props.Boolean("EnableChangeType", &L::EnableChangeType, &L::SetEnableChangeType, true);
    props.Boolean("ShowActiveCheck", &L::ShowActiveCheck, &L::SetShowActiveCheck, true);
    props.Boolean("ShowSeriesColor", &L::ShowSeriesColor, &L::SetShowSeriesColor, true);
    props.Boolean("ShowSeriesIcon", &L::ShowSeriesIcon, &L::SetShowSeriesIcon, true);
    props.Boolean("ShowSeriesTitle", &L::ShowSeriesTitle, &L::SetShowSeriesTitle, true);
    props.Default("MultiSelect", true);
    props.Default("Style", plat::lbOwnerDrawFixed);
    props.Default("ItemHeight", 24);
    props.Event("OnChangeActive", &L::OnChangeActive);
    props.Event("OnChangeColor", &L::OnChangeColor);
    props.Event("OnChangeOrder", &L::OnChangeOrder);
    props.Event("OnDblClickSeries", &L::OnDblClickSeries);
    props.Event("OnOtherItemsChange", &L::OnOtherItemsChange);
    props.Event("OnRefresh", &L::OnRefresh);
    props.Event("OnRemovedSeries", &L::OnRemovedSeries);
}

namespace {
struct TPlotLisBRegistrar {
    TPlotLisBRegistrar() { plat::RegisterClass(TChartListBox::StaticClass()); }
} plotLisBRegistrar;

// The rows of the series list box watch their series: a series freed without the chart's news of it
// (outside the chart, or while the box did not listen) takes its rows with it before the box reads
// them. One watch per series, however many rows show it; linked and unlinked as rows come and go.
class TChartListBoxRows : public plat::TListBoxStrings {
public:
    TChartListBoxRows(plat::TCustomListBox* ListBox, std::function<void(const plat::TObject*)> OnLost,
                      std::function<void()> OnRetitle)
        : plat::TListBoxStrings(ListBox), FOnLost(std::move(OnLost)), FOnRetitle(std::move(OnRetitle)) {}

    int Count() const override {
        const_cast<TChartListBoxRows*>(this)->BringRowsUpToDate();
        return plat::TListBoxStrings::Count();
    }
    std::string Get(int Index) const override {
        const_cast<TChartListBoxRows*>(this)->BringTextsUpToDate();
        return plat::TListBoxStrings::Get(Index);
    }
    plat::TObject* GetObject(int Index) const override {
        const_cast<TChartListBoxRows*>(this)->BringRowsUpToDate();
        return plat::TListBoxStrings::GetObject(Index);
    }
    void BringTextsUpToDate() override {
        // The box may sort the rows next.
        BeforeRowsMove();
        if (std::exchange(FRetitlePending, false) && FOnRetitle)
            FOnRetitle();
    }
    // The rows marked to go leave in one pass over the rows.
    void BringRowsUpToDate() override {
        if (FGoing.empty() || FMarking)
            return;
        std::vector<int> going = std::exchange(FGoing, {});
        std::sort(going.begin(), going.end());
        FRowOf = {};
        plat::TListBoxStrings::DeleteRows(going);
    }
    // Marks the row of a series to go with the others of a run of series leaving, at the run's end or
    // once the rows are next read: a row taken out at each series would be searched for and its gap
    // closed each time. Its watch goes now, as its series will. False when no row shows the series.
    bool TakeRowLater(const plat::TObject* Series) {
        if (FRowOf.empty() || !ShowsAt(Series, FRowOf)) {
            BeforeRowsMove();
            const int count = plat::TListBoxStrings::Count();
            FRowOf.reserve(static_cast<size_t>(count));
            for (int row = count - 1; row >= 0; --row)
                FRowOf.insert_or_assign(plat::TListBoxStrings::GetObject(row), row);
            plat::TallyVisited(static_cast<uint64_t>(count));
        }
        const auto found = FRowOf.find(Series);
        if (found == FRowOf.end())
            return false;
        FGoing.push_back(found->second);
        FRowOf.erase(found);
        Forget(Series);
        return true;
    }
    // Rows titled by position may show a position that changed: they are retitled once, when next
    // read, so that a run of series going retitles them once rather than at each.
    void NoteRetitleDue() { FRetitlePending = true; }

    void Put(int Index, const std::string& S) override {
        BringRowsUpToDate();
        plat::TListBoxStrings::Put(Index, S);
        NoteTitle(GetObject(Index));
    }
    void PutObject(int Index, plat::TObject* Obj) override {
        BeforeRowsMove();
        plat::TObject* old = GetObject(Index);
        plat::TListBoxStrings::PutObject(Index, Obj);
        Watch(Obj);
        Forget(old);
        NoteTitle(Obj);
    }
    void InsertObject(int Index, const std::string& S, plat::TObject* Obj) override {
        BeforeRowsMove();
        plat::TListBoxStrings::InsertObject(Index, S, Obj);
        Watch(Obj);
        NoteTitle(Obj);
    }
    void Delete(int Index) override {
        BeforeRowsMove();
        plat::TObject* old = GetObject(Index);
        plat::TListBoxStrings::Delete(Index);
        Forget(old);
    }
    void DeleteRows(const std::vector<int>& Rows) override {
        BeforeRowsMove();
        std::vector<plat::TObject*> old;
        old.reserve(Rows.size());
        for (int row : Rows)
            if (row >= 0 && row < Count())
                old.push_back(GetObject(row));
        plat::TListBoxStrings::DeleteRows(Rows);
        for (plat::TObject* obj : old)
            Forget(obj);
    }
    void Clear() override {
        FGoing.clear();
        FRowOf = {};
        plat::TListBoxStrings::Clear();
        FRetitlePending = false;
        // A watch whose loss is being told stays until the telling ended.
        std::erase_if(FWatches, [this](const auto& entry) { return entry.first != FTelling; });
        std::erase_if(FByPosition, [this](const plat::TObject* Obj) { return Obj != FTelling; });
        FLost.clear();
        if (FTelling)
            FLost.push_back(FTelling);
    }

    void Exchange(int Index1, int Index2) override {
        BeforeRowsMove();
        plat::TListBoxStrings::Exchange(Index1, Index2);
    }
    void Move(int CurIndex, int NewIndex) override {
        BeforeRowsMove();
        plat::TListBoxStrings::Move(CurIndex, NewIndex);
    }

    // Whether a row shows its series' position for a title: only then do rows change their text as
    // series before them go.
    bool AnyTitledByPosition() const { return !FByPosition.empty(); }

private:
    // An untyped link, which the rows only ask whether its series went: one per series in a box of
    // 100 000 frames, where every word of it counts.
    struct TWatch {
        plat::TFreeWatch Object;
        int Rows = 0;
    };

    void Watch(plat::TObject* Obj) {
        auto* object = dynamic_cast<plat::TPersistent*>(Obj);
        if (!object)
            return;
        DropLostWatches();
        TWatch& watch = FWatches[Obj];
        if (watch.Rows++ > 0)
            return;
        watch.Object.Watch(object);
        watch.Object.OnFreed = [this, Obj] { Lost(Obj); };
    }
    void Forget(const plat::TObject* Obj) {
        auto it = Obj ? FWatches.find(Obj) : FWatches.end();
        if (it == FWatches.end() || it->second.Object.Lost())
            return; // a lost watch goes once its loss was told
        if (--it->second.Rows == 0) {
            FWatches.erase(it);
            FByPosition.erase(Obj);
        }
    }
    // A row's text was written: whether it is its series' position, as of now.
    void NoteTitle(plat::TObject* Obj) {
        auto* series = dynamic_cast<TChartSeries*>(Obj);
        if (series && IsTitledByPosition(series))
            FByPosition.insert(Obj);
        else
            FByPosition.erase(Obj);
    }
    // The marked rows go before rows move, and the rows of series as they stood are known no more.
    void BeforeRowsMove() {
        BringRowsUpToDate();
        if (!FRowOf.empty())
            FRowOf = {};
    }
    // Whether the row the map gives a series still shows it; true for a series the map gives none.
    bool ShowsAt(const plat::TObject* Series, const std::unordered_map<const plat::TObject*, int>& Rows) {
        const auto found = Rows.find(Series);
        if (found == Rows.end())
            return true;
        plat::TemporaryChange<bool> marking(FMarking, true);
        return found->second < plat::TListBoxStrings::Count() &&
               plat::TListBoxStrings::GetObject(found->second) == Series;
    }
    void Lost(const plat::TObject* Obj) {
        FLost.push_back(Obj);
        const plat::TObject* outer = std::exchange(FTelling, Obj);
        plat::ScopeGuard told([this, outer] { FTelling = outer; });
        if (FOnLost)
            FOnLost(Obj);
    }
    // The watches of objects that went, once no loss is being told: an object made later at the same
    // address gets a watch of its own.
    void DropLostWatches() {
        if (FTelling)
            return;
        for (const plat::TObject* obj : FLost)
            if (auto it = FWatches.find(obj); it != FWatches.end() && it->second.Object.Lost()) {
                FWatches.erase(it);
                FByPosition.erase(obj);
            }
        FLost.clear();
    }

    plat::TEvent<void(const plat::TObject*)> FOnLost;
    plat::TEvent<void()> FOnRetitle;
    bool FRetitlePending = false;
    std::unordered_map<const plat::TObject*, TWatch> FWatches;
    std::vector<const plat::TObject*> FLost;
    const plat::TObject* FTelling = nullptr;
    // The series whose rows were last written with their position for a title.
    std::unordered_set<const plat::TObject*> FByPosition;
    // The rows marked to go, as the rows stand until they go.
    std::vector<int> FGoing;
    // While rows are marked to go: the row of each series whose row stays, as the rows stand until the
    // marked ones go. Made again once rows moved.
    std::unordered_map<const plat::TObject*, int> FRowOf;
    // Set while the rows are read as they stand, the marked ones still among them.
    bool FMarking = false;
};
} // namespace

TChartListBoxGalleryHook ChartListBoxGalleryHook;
TChartListBoxTypeHook ChartListBoxTypeHook;

TChartListBox::TChartListBox(plat::TComponent* AOwner) : plat::TCustomListBox(AOwner) {
    SetStyle(plat::lbOwnerDrawFixed);
    SetMultiSelect(true);
    SetSorted(false);
    SetItemHeight(24);
    FItems = std::make_unique<TChartListBoxRows>(
        this, [this](const plat::TObject* Series) { RowSeriesLost(Series); },
        [this] { RetitleRowsByPosition(); });
    FSeriesGroup.OnFreed = [this] { SeriesGroupLost(); };
    OnClick = [this](plat::TObject*) { Refresh(); };
}

TChartListBox::~TChartListBox() {
    if (FChart)
        FChart->DetachListener(this);
}

// --- Chart and rows -----------------------------------------------------------------------------------

void TChartListBox::SetChart(TCustomAxisPanel* Value) {
    if (FChart == Value)
        return;
    if (FChart) {
        FChart->DetachListener(this);
        FChart->RemoveFreeNotification(this);
    }
    FChart = Value;
    if (!FChart) {
        Items()->Clear();
        if (FOtherItems)
            FOtherItems->Clear();
        return;
    }
    FChart->FreeNotification(this);
    FChart->AttachListener(this);
    FillSeries(nullptr);
}

void TChartListBox::SetSeriesGroup(TSeriesGroup* Value) {
    if (FSeriesGroup == Value)
        return;
    FSeriesGroup = Value;
    RefillKeepingCurrent();
}

void TChartListBox::SeriesGroupLost() {
    if (ComponentState() & plat::csDestroying)
        return;
    // The group's series stay: the rows become the chart's, as without a group.
    TCustomAxisPanel* chart = FChart;
    if (chart && !(chart->ComponentState() & plat::csDestroying))
        RefillKeepingCurrent();
    else
        Items()->Clear();
}

void TChartListBox::RowSeriesLost(const plat::TObject* Series) {
    for (int row = Count() - 1; row >= 0; --row)
        if (Items()->Objects(row) == Series) {
            Items()->Delete(row);
            if (FOtherItems && row < FOtherItems->Count() && FOtherItems->Objects(row) == Series)
                FOtherItems->Delete(row);
        }
}

void TChartListBox::SetShowSeriesNames(bool Value) {
    if (FShowSeriesNames == Value)
        return;
    FShowSeriesNames = Value;
    RefillKeepingCurrent();
}

void TChartListBox::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    plat::TCustomListBox::Notification(AComponent, Operation);
    if (Operation == plat::opRemove && AComponent == FChart.Target()) {
        // The chart is on its way out: it must not be asked to drop our listener any more.
        FChart = nullptr;
        Items()->Clear();
        if (FOtherItems)
            FOtherItems->Clear();
    }
}

void TChartListBox::SetParent(plat::TWinControl* AParent) {
    plat::TCustomListBox::SetParent(AParent);
    if (AParent && Count() == 0)
        SetItemIndex(-1);
}

plat::TStrings* TChartListBox::OtherItems() {
    if (!FOtherItems) {
        FOwnOtherItems = std::make_unique<plat::TStringList>();
        FOtherItems = FOwnOtherItems.get();
        FOtherItems->Assign(Items());
    }
    return FOtherItems;
}

void TChartListBox::SetOtherItems(plat::TStrings* Value) {
    FOtherItems = Value;
    if (FOtherItems)
        FOtherItems->Assign(Items());
}

TChartSeries* TChartListBox::SeriesAtIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        return nullptr;
    return static_cast<TChartSeries*>(Items()->Objects(Index));
}

TChartSeries* TChartListBox::CurrentSeries() const {
    return SeriesAtIndex(ItemIndex());
}

void TChartListBox::SelectRow(int Index) {
    if (MultiSelect())
        SetSelected(Index, true);
    SetItemIndex(Index);
}

void TChartListBox::FocusSeries(TChartSeries* Series) {
    const int row = Items()->IndexOfObject(Series);
    SetItemIndex(row);
    if (row >= 0)
        SelectRow(row);
}

bool TChartListBox::HasSelection() {
    if (!MultiSelect())
        return ItemIndex() != -1;
    if (SelCount() > 0)
        return true;
    if (Count() > 0 && ItemIndex() != -1) {
        SetSelected(ItemIndex(), true);
        return true;
    }
    return false;
}

void TChartListBox::UnselectAll() {
    if (MultiSelect())
        ClearSelection();
    else
        SetItemIndex(-1);
}

void TChartListBox::FillSeries(TChartSeries* Series) {
    if (!(ComponentState() & plat::csDestroying)) {
        Items()->Clear();
        if (FOtherItems)
            FOtherItems->Clear();
    }
    if (FChart) {
        TCustomSeriesList* list = FSeriesGroup ? &FSeriesGroup->Series() : FChart->SeriesList();
        FillSeriesItems(Items(), list, !FShowSeriesNames);
        FRowsVersion = FChart->EditorListVersion();
    }
    if (FOtherItems)
        FOtherItems->Assign(Items());
    const int row = Items()->IndexOfObject(Series);
    if (row >= 0)
        SelectRow(row);
    else if (Count() > 0)
        SelectRow(0);
    if (OnOtherItemsChange)
        OnOtherItemsChange(this);
    Refresh();
}

void TChartListBox::RefillKeepingCurrent() {
    FillSeries(CurrentSeries());
}

bool TChartListBox::AppendAddedSeries(TCustomChartSeries* Added) {
    // A single-selection list walks every row to select one; a sorted one puts the row elsewhere.
    if (!FChart || FSeriesGroup || Sorted() || !MultiSelect() || FRowsVersion != FChart->EditorListVersion())
        return false;
    TCustomSeriesList* list = FChart->SeriesList();
    const int n = list->Count();
    auto* series = dynamic_cast<TChartSeries*>(Added);
    if (!series || n == 0 || list->Series(n - 1) != series || Count() != n - 1 || !IsShownInEditors(series))
        return false;
    if (Count() > 0 && SeriesAtIndex(Count() - 1) != list->Series(n - 2))
        return false;
    if (FOtherItems && FOtherItems->Count() != Count())
        return false;
    // What the rebuilt rows would select: the current series' row, which keeps its place, else row 0.
    const int current = ItemIndex();
    const std::string text = FShowSeriesNames ? series->Name() : GetSeriesTitle(series);
    Items()->AddObject(text, series);
    if (FOtherItems)
        FOtherItems->AddObject(text, series);
    ClearSelection();
    SetItemIndex(-1);
    SetTopIndex(0);
    SelectRow(current >= 0 ? current : 0);
    if (OnOtherItemsChange)
        OnOtherItemsChange(this);
    Refresh();
    return true;
}

int TChartListBox::RowOf(TCustomChartSeries* Series) const {
    for (int back = Count() - 1, front = 0; front <= back; --back, ++front) {
        plat::TallyVisited(2);
        if (Items()->Objects(back) == Series)
            return back;
        if (Items()->Objects(front) == Series)
            return front;
    }
    return -1;
}

void TChartListBox::Refresh() {
    if (OnRefresh)
        OnRefresh(this);
}

void TChartListBox::SelectionChanged() {
    plat::TCustomListBox::SelectionChanged();
}

void TChartListBox::HandleChartEvent(TPlotEvent& Event) {
    if (ComponentState() & plat::csDestroying)
        return;
    if (auto* e = dynamic_cast<TPlotSeriesEvent*>(&Event)) {
        // A series that comes or moves comes after the one whose leaving was heard has left.
        if (e->Event == seAdd || e->Event == seSwap)
            FLeaving = {};
        switch (e->Event) {
        case seAdd:
            if (!AppendAddedSeries(e->Series))
                RefillKeepingCurrent();
            break;
        case seSwap:
            RefillKeepingCurrent();
            break;
        case seRemove: {
            if (FRowsTaken.erase(e->Series) > 0) {
                // Its row went with the selected ones.
            } else if (FChart && FChart->RemovingSeries() && !FOtherItems) {
                // Strings kept identical to the rows are read without the box's knowledge: with them
                // the row goes at once.
                if (static_cast<TChartListBoxRows*>(Items())->TakeRowLater(e->Series)) {
                    FLeaving = {e->Series, FChart->SeriesCount()};
                    RetitleRowsLater();
                }
            } else if (const int row = RowOf(e->Series); row >= 0) {
                Items()->Delete(row);
                if (FOtherItems && row < FOtherItems->Count())
                    FOtherItems->Delete(row);
                // The series is still in the chart's list, which it leaves after this news.
                if (FChart && row < Count()) {
                    FLeaving = {e->Series, FChart->SeriesCount()};
                    RetitleRowsLater();
                }
            }
            if (OnRemovedSeries)
                OnRemovedSeries(this, e->Series);
            break;
        }
        case seChangeTitle: {
            const int row = RowOf(e->Series);
            auto* series = dynamic_cast<TChartSeries*>(e->Series);
            if (row >= 0 && series)
                Items()->SetStrings(row, FShowSeriesNames ? series->Name() : GetSeriesTitle(series));
            break;
        }
        case seChangeColor:
        case seChangeActive:
            Invalidate();
            break;
        default:
            break;
        }
    } else if (dynamic_cast<TChartSeriesRemovalEnd*>(&Event)) {
        // The rows marked to go in the run leave now.
        FItems->BringRowsUpToDate();
    } else if (dynamic_cast<TPlotView3DEvent*>(&Event)) {
        Invalidate();
    }
}

// --- Commands -----------------------------------------------------------------------------------------

bool TChartListBox::RemoveSelectedSeries() {
    if (!HasSelection())
        return false;
    if (FAskDelete) {
        const std::string name =
            MultiSelect() && SelCount() > 1 ? ChartTextSelectedSeries : GetSeriesTitle(CurrentSeries());
        // The question's loop may free the box; series freed meanwhile took their rows with them, and
        // the rows selected once it is answered are the ones that go.
        plat::TPersistentRef<TChartListBox> self(this);
        if (!plat::ModalRun([&] { return ConfirmDeletion(name, this); }, self))
            return false;
    }
    // The rows of the selected series go in one pass, before the series: a row taken out at each
    // series' removal would be searched for and its gap closed each time.
    std::vector<TChartSeries*> doomed;
    int firstRow = -1;
    for (int i = 0; i < Count(); ++i)
        if (Selected(i)) {
            doomed.push_back(SeriesAtIndex(i));
            firstRow = firstRow < 0 ? i : firstRow;
        }
    FRowsTaken.insert(doomed.begin(), doomed.end());
    DeleteSelected();
    if (FOtherItems)
        FOtherItems->Assign(Items());
    {
        plat::ScopeGuard rowsTaken([this] { FRowsTaken.clear(); });
        // In the order of the rows, which is the order the series came in unless the user moved them.
        if (FChart)
            FChart->FreeSeries(doomed);
    }
    if (firstRow >= 0 && firstRow < Count())
        RetitleRowsLater();
    if (Count() > 0)
        SelectRow(0);
    Refresh();
    return true;
}

void TChartListBox::RetitleRowsLater() {
    if (FShowSeriesNames || !static_cast<const TChartListBoxRows*>(Items())->AnyTitledByPosition())
        return;
    static_cast<TChartListBoxRows*>(Items())->NoteRetitleDue();
    // Other strings kept identical to the rows are read without the box's knowledge.
    if (FOtherItems)
        RetitleRowsByPosition();
}

void TChartListBox::RetitleRowsByPosition() {
    auto* rows = static_cast<TChartListBoxRows*>(Items());
    if (FShowSeriesNames || !FChart || !rows->AnyTitledByPosition())
        return;
    // A series whose news of leaving was heard counts no more, though it may still be listed: while
    // the chart counts what it did then, that series is found by address, never read.
    int leaving = -1;
    if (FLeaving.Series && FChart->SeriesCount() == FLeaving.SeriesCount) {
        TChartSeriesList* list = FChart->SeriesList();
        for (int i = 0; i < list->Count() && leaving < 0; ++i) {
            plat::TallyVisited(1);
            if (list->Series(i) == FLeaving.Series)
                leaving = i;
        }
    }
    if (leaving < 0)
        FLeaving = {};
    rows->BeginUpdate();
    plat::ScopeGuard endUpdate([rows] { rows->EndUpdate(); });
    for (int row = 0; row < Count(); ++row) {
        plat::TallyVisited(1);
        TChartSeries* series = SeriesAtIndex(row);
        if (!series || !IsTitledByPosition(series) || series->ParentChart() != FChart)
            continue;
        int index = FChart->IndexOfSeries(series);
        if (leaving >= 0 && index > leaving)
            --index;
        const std::string text = PositionTitle(index);
        if (rows->plat::TListBoxStrings::Get(row) == text)
            continue;
        rows->SetStrings(row, text);
        if (FOtherItems && row < FOtherItems->Count())
            FOtherItems->SetStrings(row, text);
    }
}

void TChartListBox::SwapSeries(int A, int B) {
    if (A < 0 || B < 0 || A >= Count() || B >= Count() || A == B)
        return;
    TChartSeries* seriesA = SeriesAtIndex(A);
    TChartSeries* seriesB = SeriesAtIndex(B);
    Items()->Exchange(A, B);
    if (FOtherItems && A < FOtherItems->Count() && B < FOtherItems->Count())
        FOtherItems->Exchange(A, B);
    if (FChart) {
        FChart->ExchangeSeries(seriesA, seriesB);
        if (OnChangeOrder)
            OnChangeOrder(this, seriesA, seriesB);
    }
    if (CanFocus())
        SetFocus();
    UnselectAll();
    SelectRow(Items()->IndexOfObject(seriesA));
    Refresh();
}

void TChartListBox::MoveCurrentUp() {
    const int row = ItemIndex();
    if (row > 0)
        SwapSeries(row, row - 1);
}

void TChartListBox::MoveCurrentDown() {
    const int row = ItemIndex();
    if (row >= 0 && row < Count() - 1)
        SwapSeries(row, row + 1);
}

void TChartListBox::CloneCurrentSeries() {
    if (TChartSeries* current = CurrentSeries())
        CloneSeries(current, current->Owner(), FChart);
}

bool TChartListBox::ApplyNewText(TChartSeries* Series, const std::string& Text) {
    if (!FShowSeriesNames) {
        // A title that only repeats the name is no title of its own.
        Series->SetTitle(Text == Series->Name() ? std::string() : Text);
        return true;
    }
    if (Text == Series->Name())
        return false;
    plat::TComponent* owner = Series->Owner();
    if (!plat::IsValidIdent(Text) || (owner && owner->FindComponent(Text))) {
        // The message's loop may free the box or the series: callers run this through ModalRun.
        plat::ShowMessage("\"" + Text + "\" is not a valid, unused component name.");
        return false;
    }
    Series->SetName(Text);
    const int row = Items()->IndexOfObject(Series);
    if (row >= 0)
        Items()->SetStrings(row, Text);
    if (FChart)
        FChart->Invalidate();
    return true;
}

bool TChartListBox::RenameCurrentSeries() {
    plat::TPersistentRef<TChartSeries> series(CurrentSeries());
    if (!series)
        return false;
    const std::string shown = FShowSeriesNames ? series->Name() : GetSeriesTitle(series);
    std::string text = shown;
    // The input box's loop, and that of the message refusing a name, may free the box or the series.
    plat::TPersistentRef<TChartListBox> self(this);
    const bool answered = plat::ModalRun(
        [&] { return plat::InputQuery(ChartTextChangeSeriesTitle, ChartTextNewSeriesTitle, text); }, self,
        series);
    if (!self || !series)
        return false;
    const bool changed = answered && !text.empty() &&
                         plat::ModalRun([&] { return ApplyNewText(series, text); }, self, series) &&
                         text != shown;
    if (!self || !series)
        return false;
    SelectRow(Items()->IndexOfObject(series));
    return changed;
}

TChartSeries* TChartListBox::AddSeriesFromGallery() {
    if (!ChartListBoxGalleryHook || !FChart)
        return nullptr;
    // The gallery's loop may free the box or the chart; the series it answers is made after it.
    plat::TPersistentRef<TChartListBox> self(this);
    plat::TPersistentRef<TCustomAxisPanel> chart(FChart);
    plat::TPersistentRef<TChartSeries> series;
    if (!plat::ModalRun(
            [&] {
                series = ChartListBoxGalleryHook(chart->Owner(), chart, CurrentSeries());
                return series != nullptr;
            },
            self, chart))
        return series;
    UnselectAll();
    FocusSeries(series);
    Refresh();
    return series;
}

void TChartListBox::ChangeSelectedSeriesType() {
    if (!FChart || !ChartListBoxTypeHook || !HasSelection())
        return;
    // The hook runs a dialog, whose loop may free the box or any of the series.
    std::vector<plat::TPersistentRef<TChartSeries>> selected;
    for (int i = 0; i < Count(); ++i)
        if (Selected(i) || (!MultiSelect() && i == ItemIndex()))
            selected.emplace_back(SeriesAtIndex(i));
    if (selected.empty())
        return;
    plat::TPersistentRef<TChartListBox> self(this);
    // The hook may replace the first series itself, so the others follow the class it answers; it
    // empties the pointer when the series went.
    TChartSeries* first = selected.front();
    const plat::TClassInfo* newClass = nullptr;
    if (!plat::ModalRun(
            [&] {
                newClass = ChartListBoxTypeHook(FChart->Owner(), first);
                return newClass != nullptr;
            },
            self))
        return;
    selected.front() = first;
    for (size_t i = 1; i < selected.size(); ++i)
        if (TChartSeries* series = selected[i]) {
            ChangeSeriesClass(series, *newClass);
            selected[i] = series;
        }
    UnselectAll();
    for (TChartSeries* series : selected)
        if (series)
            FocusSeries(series);
    Refresh();
}

// --- In-place title editor ----------------------------------------------------------------------------

void TChartListBox::StartTitleEdit() {
    TChartSeries* series = CurrentSeries();
    if (!series || !SectionVisible(lbsTitle))
        return;
    if (!FEditor) {
        FEditor = new plat::TEdit(this);
        FEditor->SetVisible(false);
        FEditor->SetParent(this);
        FEditor->OnKeyDown = [this](plat::TObject*, uint16_t& Key, plat::TShiftState) {
            switch (Key) {
            case plat::VK_RETURN:
            case plat::VK_UP:
            case plat::VK_DOWN:
            case plat::VK_F2:
                Key = 0;
                CloseTitleEdit(true);
                break;
            case plat::VK_ESCAPE:
                Key = 0;
                CloseTitleEdit(false);
                break;
            default:
                break;
            }
        };
    }
    const TRect row = ItemRect(ItemIndex());
    const int left = SectionLeft(lbsTitle) - 2;
    FEditor->SetBounds(left, row.Top, SectionWidth(lbsTitle), row.Height() + 1);
    FEditor->SetTextProp(FShowSeriesNames ? series->Name() : GetSeriesTitle(series));
    FEditor->SetVisible(true);
    FEditor->SelectAll();
    if (FEditor->CanFocus())
        FEditor->SetFocus();
}

bool TChartListBox::CloseTitleEdit(bool Store) {
    if (!FEditor || !FEditor->Visible())
        return true;
    FEditor->SetVisible(false);
    // A refused name is told in a message, whose loop may free the box or the series.
    plat::TPersistentRef<TChartListBox> self(this);
    plat::TPersistentRef<TChartSeries> series(Store ? CurrentSeries() : nullptr);
    if (series) {
        const std::string text = FEditor->Text();
        plat::ModalRun([&] { return ApplyNewText(series, text); }, self, series);
        if (!self)
            return false;
    }
    if (CanFocus())
        SetFocus();
    return true;
}

bool TChartListBox::CommitTitleEdit() {
    return CloseTitleEdit(true);
}

// --- Columns ------------------------------------------------------------------------------------------

int TChartListBox::SectionLeft(TListBoxSection Section) const {
    if (!FSections[Section].Visible)
        return -1;
    int left = 0;
    for (int s = 0; s < Section; ++s)
        if (FSections[s].Visible)
            left += FSections[s].Width;
    return left;
}

void TChartListBox::SetSectionVisible(TListBoxSection Section, bool Value) {
    FSections[Section].Visible = Value;
    Invalidate();
}

TListBoxSection TChartListBox::SectionAt(int X) const {
    for (int s = 0; s < lbsCount; ++s) {
        const auto section = static_cast<TListBoxSection>(s);
        const int left = SectionLeft(section);
        if (left >= 0 && X > left && X < left + FSections[s].Width)
            return section;
    }
    return lbsCount;
}

void TChartListBox::SetCheckStyle(TCheckBoxesStyle Value) {
    if (FCheckStyle == Value)
        return;
    FCheckStyle = Value;
    if (FCheckStyle == cbsRadio) {
        bool seen = false;
        for (int i = 0; i < Count(); ++i)
            if (TChartSeries* series = SeriesAtIndex(i); series && series->Active()) {
                if (seen)
                    series->SetActive(false);
                seen = true;
            }
    }
    Invalidate();
}

// --- Drawing ------------------------------------------------------------------------------------------

void TChartListBox::DrawItem(int Index, TRect Rect, plat::TOwnerDrawState State) {
    plat::TCanvas* canvas = Canvas();
    TChartSeries* series = SeriesAtIndex(Index);
    const bool focused = Focused();
    const bool selected = (State & plat::odSelected) || (!focused && Index == ItemIndex());
    TColor back = Color();
    if (selected)
        back = focused ? plat::clHighlight
                       : (Index == ItemIndex() ? plat::clInactiveCaption : plat::clHighlight);
    else if (State & plat::odFocused)
        back = plat::clInactiveCaption;
    canvas->Brush()->SetStyle(plat::bsSolid);
    canvas->Brush()->SetColor(back);
    canvas->FillRect(Rect);
    // Only the title column shows the selection.
    if (const int titleLeft = SectionLeft(lbsTitle); titleLeft > 2) {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(TRect(Rect.Left, Rect.Top, Rect.Left + titleLeft - 2, Rect.Bottom));
    }
    if (!series)
        return;
    if (const int x = SectionLeft(lbsIcon); x >= 0)
        DrawSeriesClassBitmap(canvas, series, Rect.Left + x, Rect.Top);
    if (const int x = SectionLeft(lbsColor); x >= 0 && series->SeriesColor() != plat::clNone) {
        TRect cell(Rect.Left + x - 2, Rect.Top, Rect.Left + x - 2 + 26, Rect.Bottom);
        cell.Left += 4;
        cell.Top += 4;
        cell.Right -= 4;
        cell.Bottom -= 4;
        DrawSeriesSymbol(series, canvas, cell, FChart);
    }
    if (const int x = SectionLeft(lbsCheck); x >= 0) {
        const int top = Rect.Top + (Rect.Height() - 13) / 2;
        TRect box(Rect.Left + x + 2, top, Rect.Left + x + 15, top + 13);
        uint32_t state = FCheckStyle == cbsCheck ? plat::DFCS_BUTTONCHECK : plat::DFCS_BUTTONRADIO;
        if (series->Active())
            state |= plat::DFCS_CHECKED;
        if (plat::TDeviceContext* dc = canvas->Handle())
            plat::DrawFrameControl(*dc, box, plat::DFC_BUTTON, state);
    }
    if (const int x = SectionLeft(lbsTitle); x >= 0) {
        canvas->Brush()->SetStyle(plat::bsClear);
        canvas->Font()->SetColor(selected ? plat::clHighlightText : Font()->Color());
        const int textHeight = canvas->TextHeight("W");
        canvas->TextOut(Rect.Left + x + 1, Rect.Top + (Rect.Height() - textHeight) / 2,
                        Items()->Strings(Index));
        canvas->Brush()->SetStyle(plat::bsSolid);
    }
}

// --- Mouse and keys -----------------------------------------------------------------------------------

void TChartListBox::MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    if (!CommitTitleEdit())
        return;
    FMousePoint = TPoint(X, Y);
    const int row = ItemAtPos(FMousePoint, true);
    const TListBoxSection section = SectionAt(X);
    TChartSeries* series = SeriesAtIndex(row);
    if (series && section == lbsCheck) {
        // The check toggles the series without touching the selection.
        if (FCheckStyle == cbsCheck) {
            series->SetActive(!series->Active());
        } else {
            for (int i = 0; i < Count(); ++i)
                if (TChartSeries* other = SeriesAtIndex(i))
                    other->SetActive(other == series);
        }
        if (!series->ParentChart())
            Invalidate();
        Invalidate();
        if (OnChangeActive)
            OnChangeActive(this, series);
    } else {
        plat::TCustomListBox::MouseDown(Button, Shift, X, Y);
        if (series && FEnableDragSeries && section == lbsTitle && !FDblClicked && Button == plat::mbLeft &&
            !(Shift & (plat::ssShift | plat::ssCtrl)))
            BeginDrag(false);
    }
    FDblClicked = false;
    if (OnOtherItemsChange)
        OnOtherItemsChange(this);
}

void TChartListBox::MouseMove(plat::TShiftState Shift, int X, int Y) {
    plat::TCustomListBox::MouseMove(Shift, X, Y);
    const int row = ItemAtPos(TPoint(X, Y), true);
    const TListBoxSection section = SectionAt(X);
    const bool hand = row >= 0 && ((section == lbsIcon && FEnableChangeType) ||
                                   (section == lbsColor && FEnableChangeColor));
    if (!(ComponentState() & plat::csDesigning))
        SetCursor(hand ? plat::crHandPoint : plat::crDefault);
}

void TChartListBox::DblClick() {
    FDblClicked = true;
    const int row = ItemAtPos(FMousePoint, true);
    if (row < 0 || !(Selected(row) || row == ItemIndex()))
        return;
    TChartSeries* series = SeriesAtIndex(row);
    const TListBoxSection section = SectionAt(FMousePoint.X);
    if (section == lbsIcon && FEnableChangeType) {
        ChangeSelectedSeriesType();
    } else if (section == lbsColor && FEnableChangeColor && series && series->SeriesColor() != plat::clNone) {
        TColor color = series->SeriesColor();
        // The dialog's loop may free the box or the series.
        plat::TPersistentRef<TChartListBox> self(this);
        plat::TPersistentRef<TChartSeries> subject(series);
        if (plat::ModalRun([&] { return RunColorDialog(this, color); }, self, subject)) {
            subject->SetSeriesColor(color);
            subject->SetColorEachPoint(false);
            if (OnChangeColor)
                OnChangeColor(this, subject);
        }
    } else if (section == lbsTitle && OnDblClickSeries) {
        OnDblClickSeries(this, row);
    }
}

void TChartListBox::KeyUp(uint16_t& Key, plat::TShiftState Shift) {
    plat::TCustomListBox::KeyUp(Key, Shift);
    if (Key == plat::VK_INSERT && FAllowAdd)
        AddSeriesFromGallery();
    else if (Key == plat::VK_DELETE && FAllowDelete)
        RemoveSelectedSeries();
    else if (Key == plat::VK_F2 && CurrentSeries())
        StartTitleEdit();
}

void TChartListBox::DragOver(plat::TObject* Source, int X, int Y, plat::TDragState State, bool& Accept) {
    plat::TCustomListBox::DragOver(Source, X, Y, State, Accept);
    Accept = FEnableDragSeries && Source == this;
}

void TChartListBox::DragDrop(plat::TObject* Source, int X, int Y) {
    plat::TCustomListBox::DragDrop(Source, X, Y);
    const int target = ItemAtPos(TPoint(X, Y), true);
    if (ItemIndex() != -1 && target != -1 && target != ItemIndex())
        SwapSeries(ItemIndex(), target);
}

} // namespace chart
