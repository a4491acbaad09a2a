// The chart library goes by one name wherever a user meets it: captions, messages, file filters, the
// mail it sends and the key its editor keeps its settings under.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "chart/PlotConst.h"
#include "chart/PlotProCo.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotExportDlg.h"
#include "platform/rtl/ResourceTable.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace chart;

namespace {

// The name the chart library carried in part of its texts, in any case.
bool NamesTheOtherLibrary(std::string_view Text) {
    std::string lower(Text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find("plotvane") != std::string::npos;
}

TEST(LibraryName, NoFormLayoutOrTextOfTheProgramNamesAnotherLibrary) {
    for (size_t i = 0; i < EmbeddedResourceCount; ++i) {
        const TEmbeddedResource& resource = EmbeddedResources[i];
        const std::string_view bytes(reinterpret_cast<const char*>(resource.Data), resource.Size);
        EXPECT_FALSE(NamesTheOtherLibrary(bytes)) << resource.Type << " " << resource.Name;
    }
    for (auto table : {ChartMessageTable(), ChartProMessageTable()})
        for (const TChartMessage& message : table)
            EXPECT_FALSE(NamesTheOtherLibrary(*message.Variable)) << message.Key << ": " << *message.Variable;
}

TEST(LibraryName, MailAndSettingsCarryTheLibrarysName) {
    TTestDriver driver;
    RegisterStandardClasses();
    RegisterChartDialogClasses();
    std::unique_ptr<TPlotExportForm> form(NewForm<TPlotExportForm>(nullptr));
    EXPECT_EQ(form->MailName(), "Plotwise");
    EXPECT_EQ(ChartTextMailError, "Can not email Plotwise. Mapi Error: %d");
    EXPECT_EQ(std::string(PlotEditorKey), "SOFTWARE\\Corvane Software\\Plotwise Pro\\Editor");
}

} // namespace
