// What a program gets from the application's start without asking: the user's number format. The
// environment is read once per process, so the program under test is this test program started again
// in a German environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CompiledLocale.h"
#include "ExternalTool.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/ScopedEnv.h"
#include "platform/rtl/TempFolder.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

using namespace plat;

namespace {

// Set in the started program: the file it writes what it saw to.
constexpr const char* kReportVariable = "LUMETRA_START_REPORT";

// The started program's side, which never asks for the user's settings until its last step: a number
// as it shows at the program's start; after the program set a decimal point of its own and then started
// the window system and created its main form; and after it asked for the user's settings again.
void ReportWhatTheProgramShows(const std::string& Path) {
    std::string report = FloatToStr(2.5);
    {
        TScopedFormatSettings own;
        FormatSettings().DecimalSeparator = '.';
        FormatSettings().ThousandSeparator = ',';
        TTestDriver driver;
        TForm* main = nullptr;
        Application->CreateForm(main);
        main->Show();
        driver.Pump();
        report += " " + FloatToStr(2.5);
    }
    LoadFormatSettingsFromEnvironment();
    report += " " + FloatToStr(2.5);
    std::ofstream(Path) << report;
}

using ApplicationStart = TempFolderTest;

} // namespace

TEST_F(ApplicationStart, TheUsersNumberFormatHoldsFromTheProgramsStartAndGivesWayToTheProgramsOwn) {
    if (const char* report = std::getenv(kReportVariable)) {
        ReportWhatTheProgramShows(report);
        return;
    }
    if (!testlocale::Compile(FFolder, {"de_DE.UTF-8"}))
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const std::string reportFile = Path("report");
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const testing::TestInfo* self = testing::UnitTest::GetInstance()->current_test_info();
    const std::string command = "'" + program + "' --gtest_filter=" + self->test_suite_name() + "." +
                                self->name() + " >/dev/null 2>&1";
    {
        TScopedEnv report(kReportVariable, reportFile.c_str());
        TScopedEnv path("LOCPATH", FFolder.c_str());
        TScopedEnv lang("LANG", "de_DE.UTF-8");
        TScopedEnv all("LC_ALL", nullptr);
        TScopedEnv numeric("LC_NUMERIC", nullptr);
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::ifstream in(reportFile);
    const std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, "2,5 2.5 2,5");
}
