#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "chart/Chart.h"
#include "chart/PlotEngineAxis.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotFormatting.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/StringList.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"

using namespace plat;
using namespace chart;

namespace {

TFormatSettings Locale(char Decimal, char Thousands, const std::string& Currency) {
    TFormatSettings fs;
    fs.DecimalSeparator = Decimal;
    fs.ThousandSeparator = Thousands;
    fs.CurrencyString = Currency;
    fs.ShortDateFormat = "dd/mm/yyyy";
    fs.ShortTimeFormat = "hh:nn";
    return fs;
}

const TFormatSettings English = Locale('.', ',', "$");
const TFormatSettings German = Locale(',', '.', "EUR");

enum TShows { Number, Date, Geographic, Custom };

class FormatEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardClasses();
        Host = NewForm<TForm>(Application);
        Host->SetBounds(50, 50, 300, 200);
        Host->Show();
        Driver.Pump();
    }
    // Opens the editor on Format, lets Steps look and work, closes it with the button; the result.
    std::string Run(const std::string& Format, const std::function<void(TFormatEditor&)>& Steps,
                    const std::string& Close = "OK", bool AllowDateTime = true) {
        Driver.AnswerNextModal([&](TCustomForm& form) {
            auto& editor = dynamic_cast<TFormatEditor&>(form);
            Steps(editor);
            Driver.ClickButton(&editor, Close);
        });
        std::string result = "unset";
        ShowFormatEditor(Host, Format, result, AllowDateTime);
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        return result;
    }
    static TShows Shows(TFormatEditor& E) {
        if (E.CBCustom->Enabled())
            return Custom;
        if (E.RBDate->Checked())
            return Date;
        if (E.RBGeo->Checked())
            return Geographic;
        EXPECT_TRUE(E.RBInteger->Checked());
        return Number;
    }

    TTestDriver Driver;
    TForm* Host = nullptr;
};

TEST_F(FormatEditorTest, FormatsOpenInTheirControlsAndComeBackUnchanged) {
    struct Case {
        const TFormatSettings* Settings;
        std::string Format;
        TShows Kind;
        // For numbers: decimals, decimals fixed, fixed digits, thousands, percent, currency.
        int Decimals = 0;
        bool FixedDecimals = false;
        int Fixed = 0;
        bool Thousands = false;
        bool Percent = false;
        bool Currency = false;
    } cases[] = {
        {&English, "#,##0.00", Number, 2, true, 1, true},
        {&English, "0.0%", Number, 1, true, 1, false, true},
        {&English, "#,###", Number, 0, false, 0, true},
        {&German, "#,###", Number, 0, false, 0, true},
        {&German, "#,##0.00", Number, 2, true, 1, true},
        {&English, "00,000", Number, 0, false, 5, true},
        {&English, "00", Number, 0, false, 2},
        {&English, "#.##", Number, 2, false, 0},
        {&English, "$#,##0", Number, 0, false, 1, true, false, true},
        {&German, "EUR0.0", Number, 1, true, 1, false, false, true},
        {&English, "dd-mm-yyyy", Date},
        {&English, "ddd mm ss", Geographic},
        {&English, "#.# x10E-#", Custom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Format);
        TScopedFormatSettings locale(*c.Settings);
        const std::string result = Run(c.Format, [&](TFormatEditor& e) {
            EXPECT_EQ(Shows(e), c.Kind);
            if (c.Kind != Number)
                return;
            EXPECT_EQ(e.UpDown1->Position(), c.Decimals);
            EXPECT_EQ(e.CBFixedDecimals->Checked(), c.FixedDecimals);
            EXPECT_EQ(e.UpDown2->Position(), c.Fixed);
            EXPECT_EQ(e.CBThousands->Checked(), c.Thousands);
            EXPECT_EQ(e.CBPercent->Checked(), c.Percent);
            EXPECT_EQ(e.CBCurrency->Checked(), c.Currency);
            EXPECT_EQ(e.CBThousands->Enabled(), !c.Percent);
            EXPECT_EQ(e.CBCurrency->Enabled(), !c.Percent);
        });
        EXPECT_EQ(result, c.Format);
    }
}

// The formatter reads "." and "," of a format as the decimal point and the thousands flag in every locale.
TEST_F(FormatEditorTest, FormatsHoldTheMaskSeparatorsInEveryLocale) {
    struct Case {
        const TFormatSettings* Settings;
        int Fixed;
        int Decimals;
        std::string Result;
    } cases[] = {
        {&German, 0, 0, "#,###"}, {&English, 0, 0, "#,###"}, {&German, 0, 2, "#,###.##"},
        {&German, 1, 0, "#,##0"}, {&German, 5, 0, "00,000"}, {&English, 3, 1, "#,000.#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Result);
        TScopedFormatSettings locale(*c.Settings);
        const std::string result = Run("0", [&](TFormatEditor& e) {
            e.UpDown2->SetPosition(c.Fixed);
            e.UpDown1->SetPosition(c.Decimals);
            Driver.Click(e.CBThousands);
        });
        EXPECT_EQ(result, c.Result);
        // What the editor writes, it reads back as written.
        Run(result, [&](TFormatEditor& e) {
            EXPECT_TRUE(e.CBThousands->Checked());
            EXPECT_EQ(e.UpDown1->Position(), c.Decimals);
            EXPECT_EQ(e.UpDown2->Position(), c.Fixed);
        });
    }
}

// What a user sets in the editor shows on the axis with the separators of the user's locale.
TEST_F(FormatEditorTest, AxisLabelsOfAnEditedFormatShowTheLocaleSeparators) {
    struct Setting {
        int Decimals;
        bool Thousands;
        double Value;
    } const settings[] = {{2, true, 1234.5}, {0, true, 1234.5}, {1, false, 2.25}};
    struct Case {
        const char* Name;
        const TFormatSettings* Settings;
        const char* Labels[3];
    } const cases[] = {{"comma", &German, {"1.234,50", "1.235", "2,3"}},
                       {"point", &English, {"1,234.50", "1,235", "2.3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TScopedFormatSettings locale(*c.Settings);
        std::unique_ptr<TForm> host(NewForm<TForm>(nullptr));
        host->SetClientWidth(540);
        host->SetClientHeight(220);
        for (int i = 0; i < 3; ++i) {
            const Setting& s = settings[i];
            // Fixed decimals and one fixed digit, as a user sets them from an empty format.
            const std::string format = Run("0", [&](TFormatEditor& e) {
                e.UpDown1->SetPosition(s.Decimals);
                if (s.Decimals > 0)
                    Driver.Click(e.CBFixedDecimals);
                if (s.Thousands)
                    Driver.Click(e.CBThousands);
            });
            auto* chart = new TChart(host.get());
            chart->SetParent(host.get());
            chart->SetBounds(i * 180, 0, 180, 220);
            chart->SetView3D(false);
            chart->Legend()->SetVisible(false);
            auto* series = new TLineSeries(host.get());
            series->AddXY(0, s.Value);
            series->AddXY(1, s.Value + 2);
            series->SetParentChart(chart);
            TChartAxis* axis = chart->LeftAxis();
            axis->SetAxisValuesFormat(format);
            axis->SetRoundFirstLabel(false);
            axis->SetAxisRange(s.Value, s.Value + 2);
            axis->SetIncrement(1);
            EXPECT_EQ(axis->LabelText(s.Value), c.Labels[i]) << format;
        }
        host->Show();
        Driver.Pump();
        TTestDriver::SavePng(*Driver.Render(host.get()),
                             TestOutputDir("chart-dialogs") + "/format-editor-labels-" + c.Name + ".png");
    }
}

TEST_F(FormatEditorTest, CancelGivesTheFormatBack) {
    TScopedFormatSettings locale(English);
    EXPECT_EQ(Run(
                  "#,##0.00",
                  [&](TFormatEditor& e) {
                      Driver.Click(e.CBPercent);
                      EXPECT_FALSE(e.CBThousands->Checked());
                  },
                  "Cancel"),
              "#,##0.00");
}

TEST_F(FormatEditorTest, DateFormatsAreRecognisedWhereTheyAreNotOffered) {
    TScopedFormatSettings locale(English);
    EXPECT_EQ(Run(
                  "dd-mm-yyyy",
                  [&](TFormatEditor& e) {
                      EXPECT_FALSE(e.RBDate->Visible());
                      EXPECT_FALSE(e.CBDate->Visible());
                      EXPECT_TRUE(e.RBDate->Checked());
                  },
                  "OK", false),
              "dd-mm-yyyy");
}

TEST_F(FormatEditorTest, ACustomFormatJoinsTheCustomListOnce) {
    TScopedFormatSettings locale(English);
    Run("#.# x10E-#", [&](TFormatEditor& e) {
        int found = 0;
        for (int i = 0; i < e.CBCustom->Items()->Count(); ++i)
            found += e.CBCustom->Items()->Strings(i) == "#.# x10E-#";
        EXPECT_EQ(found, 1);
        EXPECT_EQ(e.CBCustom->Text(), "#.# x10E-#");
        EXPECT_FALSE(e.RBInteger->Checked());
    });
}

TEST_F(FormatEditorTest, TheRadioButtonsSwitchTheKindOfFormat) {
    TScopedFormatSettings locale(English);
    EXPECT_EQ(Run("0.00",
                  [&](TFormatEditor& e) {
                      Driver.Click(e.RBGeo);
                      EXPECT_FALSE(e.RBInteger->Checked());
                      EXPECT_TRUE(e.CBGeo->Enabled());
                      EXPECT_EQ(e.CBGeo->Text(), "ddd\xC2\xB0 mm' ss\".zzz");
                      Driver.Click(e.RBCustom);
                      EXPECT_FALSE(e.CBGeo->Enabled());
                      EXPECT_EQ(e.CBCustom->Text(), "0.00")
                          << "an empty custom format starts from the number";
                      EXPECT_FALSE(e.CBPercent->Enabled());
                      Driver.Click(e.RBInteger);
                      EXPECT_FALSE(e.CBCustom->Enabled());
                      EXPECT_FALSE(e.RBCustom->Checked());
                      Driver.Click(e.CBCurrency);
                      TTestDriver::SavePng(*Driver.Render(&e),
                                           TestOutputDir("chart-dialogs") + "/format-editor.png");
                  }),
              "$0.00");
}

} // namespace
