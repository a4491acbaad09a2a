// What the tests of the chart editor's legend, panel, titles and walls pages share: a chart, a host form
// with one tab to embed a page in as the chart editor does, the user's ways to pick and type, and the
// page's picture for people to look at.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CompiledLocale.h"
#include "ExternalTool.h"
#include "chart/Chart.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/backend/InputCodes.h"
#include "platform/rtl/Locale.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/StandardClasses.h"
#include "tests/chart_dialogs/PageHost.h"

// A number field of a page made for one try: the page (freed after it; none when its opener frees it), its
// edit and the chart's value the field writes.
struct TNumberField {
    plat::TCustomForm* Page = nullptr;
    plat::TEdit* Edit = nullptr;
    std::function<int()> Value;
    // The caption that names the field for the user, which leads every message about it.
    std::string Name;
};

// A row of a number-field table: Typed into field Field gives Taken, or (none) is refused for Reason. A
// number taken with a comma ("1,500") is read grouped where the comma groups digits and is refused where
// the comma is the decimal separator.
struct TTypedNumber {
    int Field = 0;
    std::string Typed;
    std::optional<int> Taken;
    std::string Reason;
};

inline std::string NoInteger(const std::string& Typed) {
    return "'" + Typed + "' is not a valid integer value";
}

// The words for a field left empty where a whole number from Low to High is wanted.
inline std::string EmptyField(int Low, int High) {
    return "The field is empty: enter a whole number from " + std::to_string(Low) + " to " +
           std::to_string(High);
}

inline std::string OutOfRange(const std::string& Typed, int Low, int High) {
    return "'" + Typed + "' is out of range: enter a whole number from " + std::to_string(Low) + " to " +
           std::to_string(High);
}

// What every number field is tried with, for field Field whose up-down runs from Low to High: decimals
// with either separator, grouped numbers, no text, zeros, lone separators, trailing letters, the first
// value above the range and 400 digits.
inline std::vector<TTypedNumber> EveryInput(int Field, int Low, int High) {
    std::vector<TTypedNumber> rows;
    for (const std::string& typed : std::vector<std::string>{
             "1000.5", "1000,5", "1,000.5", "1.000,5", "50,00", "", ".", ",", "12abc", std::string(400, '9')})
        rows.push_back({Field, typed, {}, typed.empty() ? EmptyField(Low, High) : NoInteger(typed)});
    for (const char* zero : {"0", "-0"}) {
        if (Low <= 0 && 0 <= High)
            rows.push_back({Field, zero, 0, ""});
        else
            rows.push_back({Field, zero, {}, OutOfRange(zero, Low, High)});
    }
    rows.push_back({Field, std::to_string(High + 1), {}, OutOfRange(std::to_string(High + 1), Low, High)});
    return rows;
}

// How the typed text is committed: by leaving the field, or by the close check of the editor the page is
// part of, which asks the page while the field still has the focus.
enum class TCommitBy { Leaving, Closing };

// Each row typed, under C and under de_DE, into its field of a page Open makes afresh (and freed after), and
// committed: the chart's value is what the field shows, or the text is refused with its reason, stays,
// and the chart keeps its value (the close check answers false). Nothing counts while the text is typed.
inline void ExpectTypedNumbers(plat::TTestDriver& Driver, const std::vector<TTypedNumber>& Rows,
                               const std::function<TNumberField(int)>& Open,
                               TCommitBy By = TCommitBy::Leaving) {
    const std::optional<plat::TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const plat::TFormatSettings neutral = plat::FormatSettingsFromLocale("C");
    for (const TTypedNumber& row : Rows) {
        for (const plat::TFormatSettings* fs : {&neutral, &*german}) {
            SCOPED_TRACE("field " + std::to_string(row.Field) + " '" + row.Typed.substr(0, 12) +
                         "' with decimal '" + fs->DecimalSeparator + "'");
            plat::TScopedFormatSettings locale(*fs);
            const bool grouped = row.Taken && row.Typed.find(',') != std::string::npos;
            const bool refused = !row.Taken || (grouped && fs != &neutral);
            const std::string reason = grouped ? NoInteger(row.Typed) : row.Reason;
            const TNumberField field = Open(row.Field);
            const int before = field.Value();
            const auto whileTyped = [&] {
                EXPECT_EQ(field.Value(), before) << "nothing counts while the edit is typed in";
            };
            std::string message;
            if (By == TCommitBy::Leaving) {
                message = TypeAndLeave(Driver, field.Edit, row.Typed, refused, whileTyped);
            } else {
                auto* fields = dynamic_cast<chart::TTypedNumberFields*>(field.Page);
                ASSERT_NE(fields, nullptr) << "the close check finds the page's fields by their type";
                if (refused)
                    Driver.AnswerNextModal([&](plat::TCustomForm& box) {
                        message = dynamic_cast<plat::TLabel*>(box.FindComponent("Message"))->Caption();
                        Driver.PressKey(plat::VK_RETURN);
                    });
                TypeInto(Driver, field.Edit, row.Typed);
                if (row.Typed.empty())
                    Driver.PressKey(plat::VK_DELETE);
                whileTyped();
                EXPECT_EQ(fields->CommitTypedNumbers(), !refused);
                EXPECT_EQ(Driver.PendingModalAnswers(), 0) << "one message";
            }
            EXPECT_EQ(field.Value(), refused ? before : row.Taken.value_or(0));
            if (refused) {
                EXPECT_EQ(field.Edit->Text(), row.Typed);
            }
            EXPECT_EQ(message, refused ? field.Name + ": Incorrect value. Reason: " + reason : "");
            if (field.Page != nullptr)
                field.Page->Free();
            Driver.Pump();
        }
    }
}

class EditorPageTest : public ::testing::Test {
protected:
    plat::TTestDriver Driver;
    TPageHost Host{"Page", 430, 320};
    chart::TChart* Chart = nullptr;

    void SetUp() override {
        plat::RegisterStandardClasses();
        chart::RegisterChartDialogClasses();
        Chart = new chart::TChart(Host.Form);
        Chart->SetName("Chart1");
    }

    // Borderless and client-aligned in the host's tab, shown: as the chart editor embeds its pages.
    void Embed(plat::TCustomForm* Page) {
        Page->SetParentColor(true);
        Page->SetBorderStyle(plat::bsNone);
        Page->SetAlign(plat::alClient);
        Page->SetParent(Host.Sheet);
        Page->Show();
        Driver.Pump();
    }

    // The page becomes visible again (as when the editor's tree puts it back on screen): its show handler
    // re-reads its object.
    void ShowAgain(plat::TCustomForm* Page) {
        Page->Hide();
        Driver.Pump();
        Page->Show();
        Driver.Pump();
    }

    // Picks a combo box row with the keyboard, as the user does.
    void Choose(plat::TComboBox* Combo, int Row) {
        Combo->SetFocus();
        Driver.PressKey(plat::VK_HOME);
        for (int i = 0; i < Row; ++i)
            Driver.PressKey(plat::VK_DOWN);
        Driver.Pump();
        ASSERT_EQ(Combo->ItemIndex(), Row);
    }

    void Type(plat::TEdit* Edit, const std::string& Text) { TypeInto(Driver, Edit, Text); }

    // Types a number the field takes and leaves the field.
    void Leave(plat::TEdit* Edit, const std::string& Text) {
        TypeAndLeave(Driver, Edit, Text, false, [] {});
    }

    // The host's picture in build/test-output/chart-editor/pages/pages1-<name>.png.
    void Picture(const std::string& Name) {
        Driver.Pump();
        const std::string dir = plat::TestOutputDir("chart-editor/pages");
        plat::TTestDriver::SavePng(*Driver.Render(Host.Form), dir + "/pages1-" + Name + ".png");
    }
};
