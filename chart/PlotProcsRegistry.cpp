// The registries of series, function and tool classes that the chart editor's galleries list.
#include <algorithm>

#include "chart/PlotConst.h"
#include "chart/PlotProcs.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"

namespace chart {

namespace {

// Raises for both At methods. Being noreturn, it lets them index FItems straight after the range
// check. Index 5 gives "List index out of bounds (5)".
[[noreturn]] void IndexError(int Index) {
    throw plat::EListError(plat::Format("List index out of bounds (%d)", {Index}));
}

} // namespace

const TPlotSeriesType* TPlotSeriesTypes::SeriesTypeAt(int Index) const {
    if (Index < 0 || Index >= Count())
        IndexError(Index);
    return FItems[Index].get();
}

// Both classes must be the same, and null counts as a value: (S, null), (null, F) and (S, F) are
// three separate entries. Null is the result when no entry matches.
const TPlotSeriesType* TPlotSeriesTypes::Find(const plat::TClassInfo* SeriesClass,
                                              const plat::TClassInfo* FunctionClass) const {
    for (const auto& item : FItems)
        if (item->SeriesClass == SeriesClass && item->FunctionClass == FunctionClass)
            return item.get();
    return nullptr;
}

// Finds the entry registered without a function. A series class that was registered only together
// with a function gives null here.
const TPlotSeriesType* TPlotSeriesTypes::FindSeriesClass(const plat::TClassInfo* SeriesClass) const {
    return Find(SeriesClass, nullptr);
}

// Each entry is a heap copy of its own, so the pointers that SeriesTypeAt and Find hand out stay
// good while the vector grows.
void TPlotSeriesTypes::Add(const TPlotSeriesType& Type) {
    FItems.push_back(std::make_unique<TPlotSeriesType>(Type));
}

const plat::TClassInfo* TPlotToolTypes::ToolClassAt(int Index) const {
    if (Index < 0 || Index >= Count())
        IndexError(Index);
    return FItems[Index];
}

// Gives -1 for a class that is not in the list, which RegisterPlotTools uses as its duplicate
// test.
int TPlotToolTypes::IndexOf(const plat::TClassInfo* ToolClass) const {
    auto it = std::find(FItems.begin(), FItems.end(), ToolClass);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// A class that is not listed is ignored. Erasing moves the later classes down by one, so indexes
// taken before the call no longer fit.
void TPlotToolTypes::Remove(const plat::TClassInfo* ToolClass) {
    auto it = std::find(FItems.begin(), FItems.end(), ToolClass);
    if (it != FItems.end())
        FItems.erase(it);
}

// Made on first use, so that series and tool units may register from their own start-up code whatever
// order the program starts its units in.
TPlotSeriesTypes& PlotSeriesTypes() {
    static TPlotSeriesTypes types;
    return types;
}

// Initialized with a constant, so the value is in place before any start-up code runs and cannot
// overwrite what such code assigns.
const plat::TClassInfo* PageNumToolClass = nullptr;

TPlotToolTypes& PlotToolTypes() {
    static TPlotToolTypes types;
    return types;
}

// The other registration routines for series and functions end here, with null for the class they
// do not have. The classes are registered with the platform before the duplicate test, so that
// happens even when the pair is already listed.
void RegisterPlotSeriesFunction(const plat::TClassInfo* SeriesClass, const plat::TClassInfo* FunctionClass,
                                const std::string* Description, const std::string* GalleryPage,
                                int NumGallerySeries) {
    if (SeriesClass)
        plat::RegisterClass(*SeriesClass);
    if (FunctionClass)
        plat::RegisterClass(*FunctionClass);
    TPlotSeriesTypes& types = PlotSeriesTypes();
    // The first registration of a pair wins: a later one with another description, page or count
    // changes nothing.
    if (types.Find(SeriesClass, FunctionClass))
        return;
    types.Add({SeriesClass, FunctionClass, Description, GalleryPage, NumGallerySeries});
}

void RegisterPlotSeries(const plat::TClassInfo* SeriesClass, const std::string* Description,
                        const std::string* GalleryPage, int NumGallerySeries) {
    RegisterPlotSeriesFunction(SeriesClass, nullptr, Description, GalleryPage, NumGallerySeries);
}

void RegisterPlotSeries(const plat::TClassInfo* SeriesClass, const std::string* Description) {
    RegisterPlotSeries(SeriesClass, Description, &ChartTextStandard, 2);
}

void RegisterPlotFunction(const plat::TClassInfo* FunctionClass, const std::string* Description,
                          const std::string* GalleryPage, int NumGallerySeries) {
    RegisterPlotSeriesFunction(nullptr, FunctionClass, Description, GalleryPage, NumGallerySeries);
}

void RegisterPlotFunction(const plat::TClassInfo* FunctionClass, const std::string* Description) {
    RegisterPlotFunction(FunctionClass, Description, &ChartTextStandard, 2);
}

std::string GetGallerySeriesName(const plat::TObject* Series) {
    if (!Series)
        return {};
    // The lookup takes the object's exact class. An unregistered class derived from a registered
    // one therefore shows its own class name, not its parent's description.
    if (const TPlotSeriesType* type = PlotSeriesTypes().FindSeriesClass(&Series->ClassType()))
        return type->DescriptionText();
    return Series->ClassName();
}

void RegisterPlotTools(std::initializer_list<const plat::TClassInfo*> ToolClasses) {
    TPlotToolTypes& tools = PlotToolTypes();
    for (const plat::TClassInfo* cls : ToolClasses) {
        // Keeping duplicates out matters to Remove, which erases one occurrence: a class listed
        // twice would survive its unregistration.
        if (!cls || tools.IndexOf(cls) >= 0)
            continue;
        plat::RegisterClass(*cls);
        tools.Add(cls);
    }
}

// Takes the classes off the tool list only; their registration with the platform by
// RegisterPlotTools is not undone here.
void UnRegisterPlotTools(std::initializer_list<const plat::TClassInfo*> ToolClasses) {
    TPlotToolTypes& tools = PlotToolTypes();
    for (const plat::TClassInfo* cls : ToolClasses)
        tools.Remove(cls);
}

} // namespace chart
