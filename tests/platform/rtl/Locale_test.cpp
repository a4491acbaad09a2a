/*
 * Checks that format settings come out right for a named locale and for the one the environment
 * asks for. Settings are compared field by field and also put to work in the functions that write
 * and read numbers and dates. The plain locales need no preparation. The real ones are compiled
 * first, and LOCPATH and the locale variables have to be in place before the settings are read
 * from the environment.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "CompiledLocale.h"
#include "ExternalTool.h"
#include "ScopedEnv.h"
#include "TempFolder.h"

using namespace plat;

namespace {

// The checks are non-fatal, so one call reports each listed field that differs, tagged with what.
void ExpectSame(const TFormatSettings& a, const TFormatSettings& b, const std::string& what) {
    EXPECT_EQ(a.DecimalSeparator, b.DecimalSeparator) << what;
    EXPECT_EQ(a.ThousandSeparator, b.ThousandSeparator) << what;
    EXPECT_EQ(a.DateSeparator, b.DateSeparator) << what;
    EXPECT_EQ(a.TimeSeparator, b.TimeSeparator) << what;
    EXPECT_EQ(a.ShortDateFormat, b.ShortDateFormat) << what;
    EXPECT_EQ(a.LongDateFormat, b.LongDateFormat) << what;
    EXPECT_EQ(a.ShortTimeFormat, b.ShortTimeFormat) << what;
    EXPECT_EQ(a.LongTimeFormat, b.LongTimeFormat) << what;
    EXPECT_EQ(a.TimeAMString, b.TimeAMString) << what;
    EXPECT_EQ(a.LongMonthNames, b.LongMonthNames) << what;
    EXPECT_EQ(a.ShortDayNames, b.ShortDayNames) << what;
    EXPECT_EQ(a.CurrencyString, b.CurrencyString) << what;
    EXPECT_EQ(a.CurrencyFormat, b.CurrencyFormat) << what;
    EXPECT_EQ(a.NegCurrFormat, b.NegCurrFormat) << what;
}

} // namespace

TEST(Locale, DefaultsAndPlainLocales) {
    TFormatSettings d;
    EXPECT_EQ(d.DecimalSeparator, '.');
    EXPECT_EQ(d.ThousandSeparator, ',');
    EXPECT_EQ(d.ShortDateFormat, "m/d/yyyy");
    EXPECT_EQ(d.LongTimeFormat, "hh:nn:ss");
    // A locale that does not exist is no error: it gives the same settings as a
    // default-constructed object.
    for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"})
        ExpectSame(FormatSettingsFromLocale(name), d, name);
    // LC_ALL outranks the other locale variables, so the machine's own environment cannot change
    // the result.
    TScopedEnv all("LC_ALL", "C");
    ExpectSame(FormatSettingsFromLocale(), d, "LC_ALL=C");
}

TEST(Locale, ScopedSettingsRestore) {
    const TFormatSettings before = FormatSettings();
    {
        TScopedFormatSettings scope;
        FormatSettings().DecimalSeparator = ',';
        EXPECT_EQ(FloatToStr(0.5), "0,5");
    }
    ExpectSame(FormatSettings(), before, "after scope");
    EXPECT_EQ(FloatToStr(0.5), "0.5");
}

namespace {

using LocaleFiles = TempFolderTest;

} // namespace

// Real locales, compiled for the test into a private folder so no system set-up is needed.
TEST_F(LocaleFiles, ReadsRealLocalesFromTheEnvironment) {
    const std::filesystem::path dir = FFolder;
    if (!testlocale::Compile(dir, {"de_DE.UTF-8", "en_US.UTF-8"}))
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    TScopedEnv path("LOCPATH", dir.c_str());
    // LC_ALL outranks the variable of a single category, which outranks LANG. They have to be out
    // of the way for LANG alone to decide here.
    TScopedEnv all("LC_ALL", nullptr);
    TScopedEnv time("LC_TIME", nullptr);
    TScopedEnv monetary("LC_MONETARY", nullptr);
    TScopedEnv lang("LANG", "de_DE.UTF-8");
    TScopedEnv numeric("LC_NUMERIC", nullptr);

    TFormatSettings de = FormatSettingsFromLocale();
    EXPECT_EQ(de.DecimalSeparator, ',');
    EXPECT_EQ(de.ThousandSeparator, '.');
    EXPECT_EQ(de.DateSeparator, '.');
    // The slash stands for DateSeparator, which is why the same format prints 05.03.2024 below.
    EXPECT_EQ(de.ShortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(de.LongDateFormat, "dddd, d mmmm yyyy");
    EXPECT_EQ(de.LongTimeFormat, "hh:nn:ss");
    EXPECT_EQ(de.ShortTimeFormat, "hh:nn");
    EXPECT_EQ(de.LongMonthNames[2], "M\xC3\xA4rz");
    EXPECT_EQ(de.ShortDayNames[0], "So");
    EXPECT_EQ(de.TimeAMString, "");
    EXPECT_EQ(de.CurrencyString, "\xE2\x82\xAC");
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, de), "1.234,50");
    EXPECT_EQ(Format("%m", {-2.5}, de), "-2,50 \xE2\x82\xAC");
    // Day 5 and month 3 are both valid as either, so a swapped order would show in the text and in
    // the value read back.
    TDateTime when = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    EXPECT_EQ(DateTimeToStr(when, de), "05.03.2024 14:07:09");
    EXPECT_EQ(StrToDateTime("05.03.2024 14:07:09", de), when);

    // Each category follows its own variable; the program's C locale stays as it was.
    TScopedEnv numbersOnly("LC_NUMERIC", "en_US.UTF-8");
    TScopedEnv timesUs("LC_TIME", "en_US.UTF-8");
    TFormatSettings mixed = FormatSettingsFromLocale();
    EXPECT_EQ(mixed.DecimalSeparator, '.');
    // LC_MONETARY still falls back to LANG, so the currency stays German while numbers and dates
    // turn American.
    EXPECT_EQ(mixed.CurrencyString, "\xE2\x82\xAC");
    EXPECT_EQ(mixed.ShortDateFormat, "mm/dd/yyyy");
    EXPECT_EQ(mixed.LongTimeFormat, "hh:nn:ss ampm");
    EXPECT_EQ(mixed.ShortTimeFormat, "hh:nn ampm");
    EXPECT_EQ(TimeToStr(when, mixed), "02:07:09 PM");
    // A locale given by name ignores the environment, where LC_NUMERIC now asks for a point.
    EXPECT_EQ(FormatSettingsFromLocale("de_DE.UTF-8").DecimalSeparator, ',');
    // The load below overwrites the program-wide settings; this scope puts them back for the tests
    // that follow.
    TScopedFormatSettings keep;
    LoadFormatSettingsFromEnvironment();
    EXPECT_EQ(FormatSettings().LongMonthNames[0], "January");
}
