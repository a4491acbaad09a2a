// Where the points of a series come from besides direct adding: data sources (other series or source
// components), dependents that follow a source, calculation functions, copying between series, the
// chart's reload, sample values; and the series lists, groups and titles around them.
#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "chart/PlotConst.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotEngineMarks.h"
#include "chart/PlotEngineSeries.h"
#include "chart/PlotProcsServices.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Control.h"

namespace chart {

// While this is true every series reports design time through IsDesignTime, so RefreshSeriesData
// gives a series without source, function or manual data sample values.
bool ChartDesignTimeSeries = false;

namespace {

// The engine's random generator for sample values.
std::mt19937& SampleRandom() {
    // One generator serves all callers, created at first use with a fixed seed: until SeedRandom
    // is called, each run of the program draws the same sequence.
    static std::mt19937 generator(12345);
    return generator;
}

} // namespace

// Both ends of the distribution count, hence Range - 1: RandomBelow(100) gives 0 to 99. Range must
// be at least 1.
int RandomBelow(int Range) {
    return std::uniform_int_distribution<int>(0, Range - 1)(SampleRandom());
}

void SeedRandom(unsigned Seed) {
    SampleRandom().seed(Seed);
}

namespace {

std::string ComponentDisplayName(plat::TComponent* Component) {
    return Component->Name().empty() ? Component->ClassName() : Component->Name();
}

// True when Series is Source itself or one of the data sources down Source's chain.
bool DependsOn(plat::TComponent* Source, TChartSeries* Series, std::set<plat::TComponent*>& Seen) {
    if (Source == Series)
        return true;
    auto* sourceSeries = dynamic_cast<TChartSeries*>(Source);
    // Only a series has sources of its own to follow. Seen ends the walk at a series already
    // visited, so a source shared by two branches is searched once and a loop cannot recurse for
    // ever.
    if (!sourceSeries || !Seen.insert(Source).second)
        return false;
    TDataSourcesList& sources = sourceSeries->DataSources();
    for (int i = 0; i < sources.Count(); ++i)
        if (DependsOn(sources.Items(i), Series, Seen))
            return true;
    return false;
}

// Refuses a source that would make the series depend on itself.
void CheckCircularSource(plat::TComponent* Source, TChartSeries* Series) {
    std::set<plat::TComponent*> seen;
    // If B already takes its points from A, giving A the source B walks from B down to A and
    // throws. Naming the series itself as its source fails at the first comparison.
    if (DependsOn(Source, Series, seen))
        throw ChartException(ChartTextCircularDependence);
}

} // namespace

// --- The chart's part -------------------------------------------------------------------------------

bool TCustomAxisPanel::IsValidDataSource(TChartSeries* Series, plat::TComponent* Source) {
    // For a series the receiving side decides, as its function may refuse the candidate; a source
    // component decides for itself whether it can serve this chart. Other kinds of component are
    // refused.
    if (auto* source = dynamic_cast<TChartSeries*>(Source))
        return Series->IsValidSourceOf(source);
    if (auto* source = dynamic_cast<TPlotSeriesSource*>(Source))
        return source->Available(this);
    return false;
}

// Fills the series again from wherever its points come from. A data source goes before a function,
// because AssignValues itself runs the function over a source series. Only the first source is
// looked at here. With none of the origins present the points stay as they are.
void TCustomAxisPanel::RefreshSeriesData(TChartSeries* Series) {
    if (Series->ComponentState() & plat::csLoading)
        return;
    if (plat::TComponent* source = Series->DataSource()) {
        if (auto* sourceSeries = dynamic_cast<TChartSeries*>(source))
            Series->AssignValues(sourceSeries);
        else if (auto* seriesSource = dynamic_cast<TPlotSeriesSource*>(source)) {
            if (seriesSource->Active())
                seriesSource->Load();
        }
    } else if (TPlotFunction* function = Series->FunctionType()) {
        // Dependents hear nothing while updates are suspended, so they are not told of each
        // calculated point. The guard resumes updates even if the function throws.
        Series->SuspendUpdates();
        plat::ScopeGuard resume([Series] { Series->ResumeUpdates(); });
        Series->ClearPoints();
        function->AddPoints(nullptr);
    } else if (Series->IsDesignTime() && !Series->ManualData()) {
        Series->FillSampleValues(0);
    }
}

// --- TDataSourcesList -------------------------------------------------------------------------------

PLAT_CLASS_INFO(TDataSourcesList, plat::TObject)

int TDataSourcesList::IndexOf(const plat::TComponent* Component) const {
    // Asked while the component is taken apart: compared as it was watched, not as what it was.
    auto it = std::find_if(FItems.begin(), FItems.end(),
                           [Component](const plat::TFreeWatch& Item) { return Item.Target() == Component; });
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

int TDataSourcesList::AddDataSource(plat::TComponent* Value) {
    return FSeries->InternalAddDataSource(Value, false);
}

// The links must go first: RemoveAllLinkedSeries walks this very list to find the source series
// that still have FSeries among their dependents. Points entered by hand survive, the others go
// with their sources.
void TDataSourcesList::Clear() {
    FSeries->RemoveAllLinkedSeries();
    FItems.clear();
    if (!FSeries->ManualData())
        FSeries->ClearPoints();
}

void TDataSourcesList::Delete(int Index) {
    // The pointer is taken before the erase, which destroys the entry holding it. The source is
    // then told to forget the series, otherwise it would go on notifying it.
    plat::TComponent* source = FItems[Index];
    FItems.erase(FItems.begin() + Index);
    if (auto* sourceSeries = dynamic_cast<TChartSeries*>(source))
        sourceSeries->RemoveLinkedSeries(FSeries);
}

// --- TPlotSeriesSource ------------------------------------------------------------------------------

PLAT_CLASS_INFO(TPlotSeriesSource, plat::TComponent)

std::vector<const plat::TClassInfo*>& GetSeriesSourceClasses() {
    // Being local, the list is built at the first call, so code that registers classes during
    // program start finds it ready whatever the order of initialization.
    static std::vector<const plat::TClassInfo*> classes;
    return classes;
}

TPlotSeriesSource::TPlotSeriesSource(plat::TComponent* AOwner) : plat::TComponent(AOwner) {}

TPlotSeriesSource::~TPlotSeriesSource() {
    Close();
    BeforeDestruction();
}

// Opening loads the points and closing clears them. FActive changes last, so Load runs while
// Active() is still false, and a Load that throws leaves the source inactive. During loading only
// the flag is stored, and Loaded catches up.
void TPlotSeriesSource::SetActive(bool Value) {
    if (FActive == Value)
        return;
    if (FSeries) {
        if (Value) {
            if (!(ComponentState() & plat::csLoading))
                Load();
        } else if (!(ComponentState() & plat::csDestroying) &&
                   !(FSeries->ComponentState() & plat::csDestroying) && !FClosing) {
            FSeries->ClearPoints();
        }
    }
    FActive = Value;
}

bool TPlotSeriesSource::IsSourceOf(TChartSeries* Value) const {
    // Compares class names, not objects: another source of the same class as this one also answers
    // true.
    return Value && Value->DataSource() && Value->DataSource()->ClassName() == ClassName();
}

void TPlotSeriesSource::Close() {
    if (!(ComponentState() & (plat::csLoading | plat::csDestroying)))
        SetActive(false);
}

void TPlotSeriesSource::Open() {
    SetActive(true);
}

void TPlotSeriesSource::Loaded() {
    plat::TComponent::Loaded();
    // The load that SetActive put off while the component was being read.
    if (FActive && !(ComponentState() & plat::csLoading))
        Load();
}

void TPlotSeriesSource::SetSeries(TChartSeries* Value) {
    if (FSeries == Value)
        return;
    // Closing comes before FSeries changes, so that the points cleared are those of the old series
    // and not of the new one.
    Close();
    TChartSeries* old = FSeries;
    if (old)
        old->RemoveFreeNotification(this);
    // FSeries must be set before either call to SetDataSource below. Both lead back to code that
    // looks at Series(), and finding the new value there is what ends the round trip.
    FSeries = Value;
    if (Value) {
        Value->FreeNotification(this);
        Value->SetDataSource(this);
    } else if (old && old->DataSource() == this) {
        old->SetDataSource(nullptr);
    }
}

void TPlotSeriesSource::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    if (Operation == plat::opRemove && AComponent == FSeries.Target())
        SetSeries(nullptr);
    plat::TComponent::Notification(AComponent, Operation);
}

// --- Data sources of a series -----------------------------------------------------------------------

plat::TComponent* TChartSeries::DataSource() const {
    // The first entry is the series' data source proper; later entries are reached only through
    // the list.
    return FDataSources.Count() > 0 ? FDataSources.Items(0) : nullptr;
}

void TChartSeries::SetDataSource(plat::TComponent* Value) {
    // Null takes away the first source, and with it the whole list, as RemoveDataSource empties
    // the list for entry 0.
    if (!Value) {
        if (plat::TComponent* current = DataSource())
            RemoveDataSource(current);
        return;
    }
    InternalAddDataSource(Value, true);
}

bool TChartSeries::IsValidSourceOf(TChartSeries* Value) {
    // Despite the name, the question is whether Value may feed this series. A series cannot feed
    // itself, and a function, if there is one, has the last word.
    return Value && Value != this && (!FFunction || FFunction->IsValidSource(Value));
}

bool TChartSeries::IsValidSeriesSource(TChartSeries* Value) {
    return Value && Value != this;
}

void TChartSeries::CheckSourceNotCircular(plat::TComponent* Source) {
    CheckCircularSource(Source, this);
}

// All checks come before the first change, so a refused source leaves the present ones linked.
// Returns the new entry's index, or -1 for null and for a source already listed; neither of these
// refreshes the points.
int TChartSeries::InternalAddDataSource(plat::TComponent* Value, bool Replace) {
    if (!Value)
        return -1;
    if (FParent) {
        if (!FParent->IsValidDataSource(this, Value))
            throw ChartException(plat::Format(ChartTextNoValidDataSource, {ComponentDisplayName(Value)}));
    } else {
        // Without a chart there is nobody to ask about source components, so only another series
        // is accepted.
        auto* series = dynamic_cast<TChartSeries*>(Value);
        if (!series || !IsValidSourceOf(series))
            throw ChartException(ChartTextNoParentChart);
    }
    if (FDataSources.IndexOf(Value) != -1)
        return -1;
    if (dynamic_cast<TChartSeries*>(Value))
        CheckSourceNotCircular(Value);
    // While loading, sources add up even when Replace is set, so that one does not throw out
    // another linked before it.
    if (Replace && !IsLoading())
        FDataSources.Clear();
    const int result = AddDataSourceLink(Value);
    RefreshFromSource();
    return result;
}

// Links without checking validity or refreshing the points. Loaded and Assign use it to link
// several sources and refresh once at the end; other callers go through InternalAddDataSource.
int TChartSeries::AddDataSourceLink(plat::TComponent* Value) {
    if (!Value)
        return -1;
    FDataSources.Append(Value);
    FManualData = false;
    if (auto* series = dynamic_cast<TChartSeries*>(Value)) {
        // A source series is no partner: the series must hear of it leaving the owner.
        series->AddLinkedSeries(this);
        SetHearsOnlyPartners(false);
    } else {
        Value->FreeNotification(this);
        if (auto* source = dynamic_cast<TPlotSeriesSource*>(Value)) {
            TChartSeries* old = source->Series();
            if (old && old != this) {
                const bool wasActive = source->Active();
                // A source component serves one series at a time, so it is taken over step by
                // step. Closing comes first, while it still points to the old series. If that
                // series owned the source, ownership moves here, or the source would be freed
                // together with it.
                source->Close();
                if (source->Owner() == old)
                    InsertComponent(source);
                // The old series lets go of the source without clearing this one's points.
                const int oldIndex = old->FDataSources.IndexOf(source);
                if (oldIndex != -1)
                    old->FDataSources.Delete(oldIndex);
                // This calls SetDataSource on this series in turn. The source was appended above,
                // so that call finds it listed and adds nothing.
                source->SetSeries(this);
                if (wasActive)
                    source->Open();
            } else if (!old) {
                source->SetSeries(this);
            }
        }
    }
    return FDataSources.Count() - 1;
}

void TChartSeries::RemoveDataSource(plat::TComponent* Value) {
    const int index = FDataSources.IndexOf(Value);
    if (index == -1)
        return;
    if (IsDestroying()) {
        // Going too (its whole window closes): nothing to reload, but the freed source must not stay
        // listed for the series' own destruction to reach.
        FDataSources.Delete(index);
        return;
    }
    if (FParent)
        FParent->RemovedDataSource(this, Value);
    if (auto* source = dynamic_cast<TPlotSeriesSource*>(Value))
        if (source->Series() == this && index == 0)
            source->SetSeries(nullptr);
    // Taking out the first source drops all of them: of three sources, removing entry 0 leaves
    // none, while removing entry 2 leaves entries 0 and 1.
    if (index == 0) {
        FDataSources.Clear();
    } else {
        // A later source must not stay in the list once it is gone.
        FDataSources.Delete(index);
    }
    RefreshFromSource();
}

void TChartSeries::RemoveAllLinkedSeries() {
    // Undoes the other half of each link: FDataSources names the sources of this series,
    // FLinkedSeries names the series fed by it. The list itself is left for the caller to empty.
    for (int i = 0; i < FDataSources.Count(); ++i)
        if (auto* series = dynamic_cast<TChartSeries*>(FDataSources.Items(i)))
            series->RemoveLinkedSeries(this);
}

void TChartSeries::AddLinkedSeries(TChartSeries* Value) {
    // A series is listed once however often it is linked, so it follows each change once.
    if (FLinkedSeries->IndexOf(Value) == -1)
        FLinkedSeries->Add(Value);
}

void TChartSeries::RemoveLinkedSeries(TChartSeries* Value) {
    FLinkedSeries->Remove(Value);
}

// The series owns its function: the old one is freed, and a new one is taken away from the series
// that had it. The points are refreshed afterwards, also when the function is set to null.
void TChartSeries::SetFunction(TPlotFunction* Value) {
    if (FFunction == Value)
        return;
    if (FFunction) {
        TPlotFunction* old = FFunction;
        // Both pointers are cut before Free, so that neither side reaches the other while the
        // function is being destroyed.
        FFunction = nullptr;
        old->FParent = nullptr;
        old->Free();
    }
    if (Value) {
        if (Value->FParent && Value->FParent != this)
            Value->FParent->FFunction = nullptr;
        FFunction = Value;
        Value->FParent = this;
        FManualData = false;
        Value->FreeNotification(this);
    }
    RefreshFromSource();
}

void TChartSeries::SetColorSource(const std::string& Value) {
    if (FColorSource == Value)
        return;
    FColorSource = Value;
    RefreshFromSource();
}

void TChartSeries::SetXLabelsSource(const std::string& Value) {
    if (FXLabelsSource == Value)
        return;
    FXLabelsSource = Value;
    RefreshFromSource();
}

void TChartSeries::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    // Must let go of a function or source before it is freed. FFunction is compared through its
    // watched pointer, and here a leaving function only clears that pointer, while a leaving
    // source goes through RemoveDataSource and refreshes the points.
    if (Operation == plat::opRemove) {
        if (AComponent == FFunction.Target())
            FFunction = nullptr;
        if (FDataSources.IndexOf(AComponent) != -1)
            RemoveDataSource(AComponent);
    }
    TCustomChartSeries::Notification(AComponent, Operation);
}

void TChartSeries::GetChildren(const plat::TGetChildProc& Proc, plat::TComponent* Root) {
    TCustomChartSeries::GetChildren(Proc, Root);
    // A function owned by the root is listed there already as a child of this series.
    if (FFunction && FFunction->Owner() != Root)
        Proc(FFunction);
}

void TChartSeries::DefineProperties(plat::TFiler& Filer) {
    TCustomChartSeries::DefineProperties(Filer);
    plat::DefineCursorProperty(Filer, "Cursor", FCursor, [this](plat::TCursor c) { SetCursor(c); });
    Filer.DefineProperty(
        "DataSources",
        [this](plat::TReader& Reader) {
            // Only the names are kept here, as the components they name may not have been read
            // yet. Loaded looks them up.
            FTempDataSources = std::make_unique<plat::TStringList>();
            Reader.ReadListBegin();
            while (!Reader.EndOfList())
                FTempDataSources->Add(Reader.ReadString());
            Reader.ReadListEnd();
        },
        [this](plat::TWriter& Writer) {
            Writer.WriteListBegin();
            for (int i = 0; i < FDataSources.Count(); ++i)
                if (plat::TComponent* source = FDataSources.Items(i))
                    Writer.WriteString(source->Name());
            Writer.WriteListEnd();
        },
        FDataSources.Count() > 1);
    DefineCustomAxisProperty(Filer, "CustomHorizAxis", FCustomHorizAxis, FReadHorizAxis);
    DefineCustomAxisProperty(Filer, "CustomVertAxis", FCustomVertAxis, FReadVertAxis);
    Filer.DefineBinaryProperty(
        "Data", [this](plat::TStream& Stream) { ReadData(Stream); },
        [this](plat::TStream& Stream) { WriteData(Stream); }, HasData());
}

void TChartSeries::Loaded() {
    TCustomChartSeries::Loaded();
    BindReadCustomAxes();
    if (FTempDataSources) {
        // The names move to a local first, so a second Loaded does not link them again. The list
        // read from the stream replaces sources linked earlier. Names that find no component, the
        // series itself or a source already linked are passed over.
        std::unique_ptr<plat::TStringList> names = std::move(FTempDataSources);
        FDataSources.Clear();
        plat::TComponent* owner = Owner();
        for (int i = 0; i < names->Count(); ++i) {
            plat::TComponent* source = owner ? owner->FindComponent(names->Strings(i)) : nullptr;
            if (source && source != this && FDataSources.IndexOf(source) == -1)
                AddDataSourceLink(source);
        }
    }
    RefreshFromSource();
}

// --- Dependents and copying -------------------------------------------------------------------------

void TChartSeries::NotifyDependents(TValueEvent Kind, int ValueIndex) {
    // While updates are suspended nothing is passed on.
    if (UpdatesSuspended() || FLinkedSeries->Count() == 0)
        return;
    // A dependent may change this list (by leaving it) while it is told.
    std::vector<TChartSeries*> dependents;
    for (int i = 0; i < FLinkedSeries->Count(); ++i)
        dependents.push_back(FLinkedSeries->Series(i));
    for (TChartSeries* dependent : dependents) {
        // A dependent that an earlier one caused to leave is skipped. Its pointer is only compared
        // with the list, not followed, since the series behind it may be gone.
        if (FLinkedSeries->IndexOf(dependent) == -1)
            continue;
        const TDependentUpdates updates = dependent->DependentUpdates();
        // Clear, add, delete and modify are followed only if the dependent's flags ask for them; a
        // refresh always is. A dependent with a function ignores single adds and deletes, because
        // its points are results and do not match the source's points one to one.
        switch (Kind) {
        case veClear:
            if (updates & duClear)
                dependent->ClearPoints();
            break;
        case veAdd:
            if ((updates & duAdd) && !dependent->FunctionType())
                dependent->AddPointFrom(this, ValueIndex);
            break;
        case veDelete:
            if ((updates & duDelete) && !dependent->FunctionType()) {
                // A range delete (index -1) has no single point to follow: the dependent copies again.
                if (ValueIndex < 0)
                    dependent->AssignValues(this);
                else
                    dependent->DeleteNotify(this, ValueIndex);
            }
            break;
        case veRefresh:
            dependent->AssignValues(this);
            break;
        case veModify:
            if (updates & duModify)
                dependent->AssignValues(this);
            break;
        }
    }
}

int TChartSeries::AddValuesFrom(TChartSeries* Source, int ValueIndex) {
    double x = Source->XValues()->Items(ValueIndex);
    double y = Source->YValues()->Items(ValueIndex);
    // Values keep their role, not their axis: X 3, Y 50 from a series with mandatory Y values
    // becomes X 50, Y 3 in one with mandatory X values.
    if (Source->YMandatory() != FYMandatory)
        std::swap(x, y);
    // InsertXY decides the place, which can differ from ValueIndex, so everything stored beside
    // the point must use the returned index.
    const int index = InsertXY(x, y);
    TChartValueLists& sourceLists = Source->ValuesList();
    for (int t = 2; t < FValuesList.Count(); ++t) {
        // An extra list that the source lacks gets 0, which keeps all lists equally long.
        const double value = t < sourceLists.Count() ? sourceLists.ValueListAt(t)->Items(ValueIndex) : 0;
        FValuesList.ValueListAt(t)->InsertValue(index, value);
    }
    // The point's colour and label entries keep the lists in step with the points.
    if (!FColors.empty())
        FColors.insert(FColors.begin() + std::min(index, static_cast<int>(FColors.size())), AutoColor);
    if (FLabels.Count() > 0)
        FLabels.InsertLabel(index, std::string());
    return index;
}

void TChartSeries::AddPointFrom(TChartSeries* Source, int ValueIndex) {
    const int index = AddValuesFrom(Source, ValueIndex);
    const TColor color = Source->PointColor(ValueIndex);
    // Only a colour the source stores for this point is copied. A point with an automatic colour
    // stays automatic and takes the colour of this series.
    if (ValueIndex < static_cast<int>(Source->FColors.size()) && color != AutoColor) {
        // The new point is already in GetCount(), so the fresh list has an entry for index too.
        if (FColors.empty())
            FColors.assign(GetCount(), AutoColor);
        FColors[index] = color;
    }
    const std::string label = Source->XLabel(ValueIndex);
    if (!label.empty())
        FLabels.SetLabel(index, label);
    // During a bulk copy such as AssignValues this is left out for each point.
    if (!UpdatesSuspended())
        AfterAddPoint(index);
}

// Replaces all points with those of Source or, if there is a function, with what the function
// calculates from Source. Updates stay suspended until the end, so the dependents of this series
// do not follow point by point.
void TChartSeries::AssignValues(TChartSeries* Source) {
    SuspendUpdates();
    plat::ScopeGuard resume([this] { ResumeUpdates(); });
    ClearPoints();
    if (FFunction) {
        FX->SetDateTime(Source->XValues()->DateTime());
        FY->SetDateTime(Source->YValues()->DateTime());
        FFunction->AddPoints(Source);
    } else if (Source && Source != this) {
        const int count = Source->GetCount();
        for (int i = 0; i < count; ++i)
            AddPointFrom(Source, i);
    }
}

void TChartSeries::Assign(plat::TPersistent* Source) {
    auto* source = dynamic_cast<TChartSeries*>(Source);
    if (!source) {
        TCustomChartSeries::Assign(Source);
        return;
    }
    TCustomChartSeries::Assign(Source);
    // The present source is dropped before anything is copied, otherwise a later refresh would
    // bring its points back.
    SetDataSource(nullptr);
    // With the two series lying in different directions the lists change places, so mandatory
    // values stay mandatory.
    if (FYMandatory == source->FYMandatory) {
        FX->Assign(source->FX);
        FY->Assign(source->FY);
    } else {
        FX->Assign(source->FY);
        FY->Assign(source->FX);
    }
    FXLabelsSource = source->FXLabelsSource;
    FColorSource = source->FColorSource;
    // Only extra lists that both series have are copied: with four lists here and three there,
    // just list 2 is.
    const int lists = std::min(FValuesList.Count(), source->FValuesList.Count());
    for (int t = 2; t < lists; ++t)
        FValuesList.ValueListAt(t)->Assign(source->FValuesList.ValueListAt(t));
    FMarks->Assign(source->FMarks.get());
    FColor = source->FColor;
    FLastAssignedColor = source->FLastAssignedColor;
    if (FParent)
        FParent->SeriesColorChanged(this);
    FColorEachPoint = source->FColorEachPoint;
    FValueFormat = source->FValueFormat;
    FPercentFormat = source->FPercentFormat;
    FCustomHorizAxis = source->FCustomHorizAxis;
    FCustomVertAxis = source->FCustomVertAxis;
    HearCustomAxesGo();
    FHorizAxis = source->FHorizAxis;
    FVertAxis = source->FVertAxis;
    FDependentUpdates = source->FDependentUpdates;
    FCursor = source->FCursor;
    FDepth = source->FDepth;
    RecalcGetAxis();
    // The function is moved, not copied: the source is left without one. Its pointers are cleared
    // first, so SetFunction sees a function without a parent. If this series already has a
    // function, both keep their own.
    if (!FFunction && source->FFunction) {
        TPlotFunction* function = source->FFunction;
        source->FFunction = nullptr;
        function->FParent = nullptr;
        SetFunction(function);
    }
    // Must follow SetFunction, which sets the flag to false.
    FManualData = source->FManualData;
    // Points are copied when the source has no data source or holds manual data, except for sample
    // values at design time. Otherwise this series links itself to the data sources of the other
    // one and gets its points from the refresh below.
    if (!source->DataSource() || source->FManualData) {
        if (!(source->IsDesignTime() && !source->FManualData))
            AssignValues(source);
    } else {
        for (int i = 0; i < source->FDataSources.Count(); ++i) {
            plat::TComponent* dataSource = source->FDataSources.Items(i);
            if (dataSource != this && FDataSources.IndexOf(dataSource) == -1)
                AddDataSourceLink(dataSource);
        }
    }
    RefreshFromSource();
}

// --- Sample values and gallery ----------------------------------------------------------------------

void TChartSeries::FillSampleValues(int NumValues) {
    if (NumValues < 0)
        throw ChartException(ChartTextSampleValuesCount);
    // Zero asks for the default: FSampleCount if it is positive, otherwise the number the series
    // type gives.
    if (NumValues == 0)
        NumValues = FSampleCount > 0 ? FSampleCount : NumSampleValues();
    ClearPoints();
    // The new seed, 0 to 7774443, is drawn from the generator itself, so a program that calls
    // SeedRandom with a known number gets the same samples each time.
    SeedRandom(static_cast<unsigned>(RandomBelow(7774444)));
    SuspendUpdates();
    {
        plat::ScopeGuard resume([this] { ResumeUpdates(); });
        AddSampleValues(NumValues, false);
        DoSortValues();
    }
    // Samples are not manual data, so a later refresh may replace them.
    FManualData = false;
}

// Makes a random walk within the range the chart's axes already cover, so that new samples fit
// beside existing series. Without bound axes the values start from 0 to 1000 and the positions
// count up from 0 or from today.
void TChartSeries::AddSampleValues(int NumValues, bool OnlyMandatory) {
    if (NumValues <= 0)
        return;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 1000;
    TChartAxis* valueAxis = FYMandatory ? FVertAxisBound : FHorizAxisBound;
    TChartAxis* otherAxis = FYMandatory ? FHorizAxisBound : FVertAxisBound;
    if (FParent && FParent->SeriesCount() > 0 && valueAxis && otherAxis) {
        const bool horizontalValues = !FYMandatory;
        yMin = horizontalValues ? FParent->MinXValue(valueAxis) : FParent->MinYValue(valueAxis);
        yMax = horizontalValues ? FParent->MaxXValue(valueAxis) : FParent->MaxYValue(valueAxis);
        // An empty range would give a flat line: 0 to 0 becomes 0 to 1000, and 20 to 20 becomes 20
        // to 40.
        if (yMin == yMax) {
            if (yMin == 0) {
                yMin = 0;
                yMax = 1000;
            } else {
                yMax = 2 * yMin;
            }
        }
        xMin = horizontalValues ? FParent->MinYValue(otherAxis) : FParent->MinXValue(otherAxis);
        xMax = horizontalValues ? FParent->MaxYValue(otherAxis) : FParent->MaxXValue(otherAxis);
        // Positions need a width too: for 4 values, 0 to 0 becomes 0 to 3, and 5 to 5 becomes 5 to
        // 10.
        if (xMin == xMax)
            xMax = xMin == 0 ? NumValues - 1 : 2 * xMin;
    } else if (FNotMandatory->DateTime()) {
        xMin = plat::Date();
        xMax = xMin + NumValues - 1;
    } else {
        xMin = 0;
        xMax = NumValues - 1;
    }
    // The first and last values fall on the ends of the range: 0 to 30 with 4 values steps by 10.
    // A single value would divide by zero, hence the other branch.
    const double step = NumValues > 1 ? (xMax - xMin) / (NumValues - 1) : xMax - xMin;
    const double span = std::clamp(yMax - yMin, -2147483647.0, 2147483647.0);
    double v = RandomBelow(100) * span * 0.01 + yMin;
    double x = xMin;
    for (int i = 0; i < NumValues; ++i) {
        // Each value moves from the last by -12.5% to +12.25% of the span. With a span of 1000, v
        // at 500 and a draw of 80, it is 200 + 500 - 125 = 575. The absolute value turns a walk
        // below zero back up.
        v = std::fabs(span * 0.25 * RandomBelow(100) * 0.01 + v - span * 0.25 * 0.5);
        if (OnlyMandatory) {
            AddValue(v);
        } else {
            if (FYMandatory)
                AddPoint(x, v);
            else
                AddPoint(v, x);
            x += step;
        }
    }
}

void TChartSeries::DoSortValues() {
    if (FMandatory->Order() == loNone)
        return;
    FMandatory->Sort();
    // Sorting breaks the tie between the values and their old positions, so the positions are
    // numbered afresh unless they come from a named value source.
    if (FNotMandatory->ValueSource().empty())
        FNotMandatory->FillWithIndexes();
    InvalidateParentChart();
}

void TChartSeries::PrepareForGallery(bool FunctionVariant) {
    FillSampleValues(4);
    FMarks->SetVisible(false);
    FMarks->Font()->SetSize(7);
    FMarks->Callout()->SetLength(4);
    FMarks->SetDrawEvery(2);
    SetColorEachPoint(false);
    if (FunctionVariant && FParent)
        SetSeriesColor(
            FParent->ColorOfPalette(FParent->SeriesCount() > 0 && FParent->SeriesAt(0) == this ? 0 : 3));
    else
        SetSeriesColor(0xC0C0C0);
}

void TChartSeries::AddGallerySubTypes(const TChartSubGalleryProc& AddSubChart) {
    if (AddSubChart)
        AddSubChart(ChartTextSubGalleryNormal);
}

bool TChartSeries::IsDesignTime() const {
    return ChartDesignTimeSeries || (ComponentState() & plat::csDesigning) != 0;
}

// --- Series lists and groups ------------------------------------------------------------------------

PLAT_CLASS_INFO(TCustomSeriesList, plat::TList)
PLAT_CLASS_INFO(TChartSeriesList, TCustomSeriesList)
PLAT_CLASS_INFO(TSeriesGroup, plat::TCollectionItem)
PLAT_CLASS_INFO(TSeriesGroups, plat::TOwnedCollection)

TChartSeriesList::TChartSeriesList(TCustomAxisPanel* Owner) : TCustomSeriesList(Owner) {
    FGroups = std::make_unique<TSeriesGroups>(Owner);
}

TChartSeriesList::~TChartSeriesList() {
    FGroups.reset();
}

void TChartSeriesList::ClearEverySeries() {
    for (int i = 0; i < Count(); ++i)
        Series(i)->ClearPoints();
}

TSeriesGroup* TChartSeriesList::AddNamedGroup(const std::string& Name) {
    TSeriesGroup* group = FGroups->Add();
    group->SetName(Name);
    return group;
}

bool TChartSeriesList::EverySeriesActive() const {
    // An empty list answers true.
    for (int i = 0; i < Count(); ++i)
        if (!Series(i)->Active())
            return false;
    return true;
}

void TChartSeriesList::SetEverySeriesActive(bool Value) {
    for (int i = 0; i < Count(); ++i)
        Series(i)->SetActive(Value);
}

TSeriesGroup::TSeriesGroup(plat::TCollection* Collection) : plat::TCollectionItem(Collection) {
    TCustomAxisPanel* chart = nullptr;
    // The chart is found through the owner of the collection. It stays null for a group without a
    // collection or one whose owner is not a chart panel.
    if (Collection)
        chart = dynamic_cast<TCustomAxisPanel*>(Collection->Owner());
    FSeries = std::make_unique<TCustomSeriesList>(chart);
}

TSeriesGroup::~TSeriesGroup() = default;

TCustomSeriesList& TSeriesGroup::Series() {
    DropLostMembers();
    return *FSeries;
}

// Brings the group up to date before it is used. A freed series only leaves its address in
// FLostMembers; here that address is compared and removed, never followed. Afterwards, if the
// count has changed, members not yet watched get a watch.
void TSeriesGroup::DropLostMembers() const {
    for (const void* member : FLostMembers) {
        // The same series may be listed more than once, so removal repeats until none is found.
        while (FSeries->Remove(const_cast<void*>(member)) >= 0) {
        }
        FWatches.erase(member);
    }
    FLostMembers.clear();
    if (FSeries->Count() == FWatchedCount)
        return;
    for (int i = 0; i < FSeries->Count(); ++i) {
        TChartSeries* member = FSeries->Series(i);
        // A member already watched keeps its watch, so a series listed twice reports its end once.
        auto [watch, added] = FWatches.try_emplace(member);
        if (!added || !member)
            continue;
        watch->second = member;
        watch->second.OnFreed = [this, member] { FLostMembers.push_back(member); };
    }
    FWatchedCount = FSeries->Count();
}

void TSeriesGroup::Assign(plat::TPersistent* Source) {
    if (auto* source = dynamic_cast<TSeriesGroup*>(Source)) {
        FName = source->FName;
        SetSeries(source->Series());
        return;
    }
    plat::TCollectionItem::Assign(Source);
}

TSeriesGroupActive TSeriesGroup::GetActive() const {
    DropLostMembers();
    int active = 0;
    for (int i = 0; i < FSeries->Count(); ++i)
        if (FSeries->Series(i)->Active())
            ++active;
    // An empty group has 0 of 0 active and counts as gaYes. With 2 of 3 active the answer is
    // gaSome.
    if (active == FSeries->Count())
        return gaYes;
    return active == 0 ? gaNo : gaSome;
}

void TSeriesGroup::SetActive(TSeriesGroupActive Value) {
    // gaSome describes a mixed group and does not say which members to switch, so setting it does
    // nothing.
    if (Value == gaSome || Value == GetActive())
        return;
    for (int i = 0; i < FSeries->Count(); ++i)
        FSeries->Series(i)->SetActive(Value == gaYes);
}

void TSeriesGroup::SetSeries(const TCustomSeriesList& Value) {
    FSeries->Clear();
    for (int i = 0; i < Value.Count(); ++i)
        FSeries->Add(Value.Series(i));
}

TSeriesGroups::TSeriesGroups(plat::TPersistent* AOwner)
    : plat::TOwnedCollection(AOwner, plat::TCollectionItemClass::Of<TSeriesGroup>()) {}

int TSeriesGroups::GroupOf(const TChartSeries* Series) const {
    // A series in several groups is reported under the first of them; -1 means it is in none.
    // Going through Series() drops freed members before the search.
    for (int i = 0; i < Count(); ++i)
        if (GroupAt(i)->Series().IndexOf(Series) != -1)
            return i;
    return -1;
}

// --- Titles -----------------------------------------------------------------------------------------

std::string GetSeriesTitle(TChartSeries* Series) {
    std::string title = Series->Title();
    // The title wins, then the component name, then a name made from the position in the chart. A
    // series with none of these and no chart gives an empty string.
    std::replace(title.begin(), title.end(), '\x06', ' ');
    if (!title.empty())
        return title;
    if (!Series->Name().empty())
        return Series->Name();
    TCustomAxisPanel* chart = Series->ParentChart();
    if (!chart)
        return std::string();
    return PositionTitle(chart->IndexOfSeries(Series));
}

bool IsTitledByPosition(TChartSeries* Series) {
    return Series->Title().empty() && Series->Name().empty();
}

std::string PositionTitle(int Index) {
    // Positions are shown from 1, so index 0 is numbered 1.
    return ChartTextSeries + plat::IntToStr(Index + 1);
}

void FillSeriesItems(plat::TStrings* Items, TCustomSeriesList* List, bool UseTitles) {
    Items->BeginUpdate();
    plat::ScopeGuard endUpdate([Items] { Items->EndUpdate(); });
    for (int i = 0; i < List->Count(); ++i) {
        TChartSeries* series = List->Series(i);
        // Hidden series are skipped, so a row in Items need not match the index in List. The
        // series goes along as the row's object, which is how to find it again.
        if (IsShownInEditors(series))
            Items->AddObject(UseTitles ? GetSeriesTitle(series) : series->Name(), series);
    }
}

bool IsShownInEditors(TChartSeries* Series) {
    // A series being designed is listed even if it asks not to be shown.
    return Series->ShowInEditor() || (Series->ComponentState() & plat::csDesigning);
}

void DrawSeriesClassBitmap(plat::TCanvas* Canvas, const plat::TObject* Element, int X, int Y) {
    plat::TBitmap bitmap;
    if (Canvas && Element && LoadSeriesClassBitmap(Element, &bitmap))
        Canvas->Draw(X, Y, &bitmap);
}

} // namespace chart
