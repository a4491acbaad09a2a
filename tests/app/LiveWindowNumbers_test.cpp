#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/ChartDocument.h"
#include "app/UnitLineSensor.h"
#include "chart/Chart.h"
#include "chart/Series.h"
#include "platform/backend/InputCodes.h"
#include "platform/gfx/Surface.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/testing/Desktop.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/HintWindow.h"
#include "tests/CompiledLocale.h"
#include "tests/ExternalTool.h"
#include "tests/app/LiveWindowFixture.h"
#include "ui/controls/KvxDirectoryEdit.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/KvxOfficeButtons.h"
#include "ui/controls/KvxPanel.h"
#include "ui/controls/KvxSpin.h"
#include "ui/office/KvxOfficeStatusBar.h"

namespace {

// The rows typed into every number field, under C and de_DE.
const std::string kDigits400(400, '7');
const std::vector<std::string> kTypedRows = {"1000.5", "1000,5", "1,000.5", "1.000,5", "50,00", "",
                                             "0",      "-0",     ".",       ",",       "12abc", kDigits400};

} // namespace

// The x scale's fields, typed as a user types under C and de_DE: Submit applies the number each field
// shows, or applies nothing, keeps the text and says in the status line why; a later success leaves no
// refusal standing there.
TEST_F(LiveWindow, EveryScaleFieldAppliesWhatItShowsOrSaysWhy) {
    const std::optional<plat::TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const plat::TFormatSettings neutral = plat::FormatSettingsFromLocale("C");
    TfmLineSensor* w = OpenWithCamera();
    Reach(w->pg_display);
    driver.Click(w->cb_vcursor);

    const std::optional<double> no;
    // What typing shows: integer fields take digits and a sign, the value fields the locale's separators
    // where they may stand. Then the number that text is, if any.
    const struct Row {
        std::string Typed;
        const char* Whole;
        const char* SignedWhole;
        std::optional<double> WholeNumber;
        const char* ValueC;
        std::optional<double> NumberC;
        const char* ValueDe;
        std::optional<double> NumberDe;
    } rows[] = {
        {"1000.5", "10005", "10005", 10005, "1000.5", 1000.5, "1000.5", no},
        {"1000,5", "10005", "10005", 10005, "1000,5", no, "1000,5", 1000.5},
        {"1,000.5", "10005", "10005", 10005, "1,000.5", 1000.5, "1,00.", no},
        {"1.000,5", "10005", "10005", 10005, "1.00,", no, "1.000,5", 1000.5},
        {"50,00", "5000", "5000", 5000, "50,00", no, "50,00", 50},
        {"", "", "", no, "", no, "", no},
        {"0", "0", "0", 0, "0", 0, "0", 0},
        {"-0", "0", "-0", 0, "0", 0, "0", 0},
        {".", "", "", no, "0.", 0, ".", no},
        {",", "", "", no, ",", no, "0,", 0},
        {"12abc", "12", "12", 12, "12", 12, "12", 12},
        {kDigits400, kDigits400.c_str(), kDigits400.c_str(), no, kDigits400.c_str(), no, kDigits400.c_str(),
         no},
        {"just outside", nullptr, nullptr, no, nullptr, no, nullptr, no},
    };

    auto typeInto = [&](ui::TKvxEdit* Field, const std::string& Text) {
        driver.Click(Field);
        Field->SelectAll();
        driver.PressKey(plat::VK_DELETE);
        driver.Type(Text);
    };
    auto xFirst = [&] { return w->XFirst(); };
    auto xLast = [&] { return w->XLast(); };
    auto exponent = [&] { return double(w->FXMultiplier); };
    // A pixel typed is seen by the value typed for it after: the pixel at which x has that value.
    auto pixelOf5 = [&] { return (5 - w->XFirst()) / w->XStep(); };
    auto pixelOf3000 = [&] { return (3000 - w->XFirst()) / w->XStep(); };
    auto type5 = [&] { typeInto(w->ed_1value, "5"); };
    auto type3000 = [&] { typeInto(w->ed_2value, "3000"); };
    const struct Field {
        ui::TKvxEdit* Edit;
        const char* Name;
        bool Float, Signed;
        int Min, Max;
        const char* JustOutside;
        std::function<double()> Applied;
        std::function<void()> After; // what is typed after the field, before Submit
    } fields[] = {
        {w->ed_1value, "X-SCALE NOT CHANGED: 1. Point Value: ", true, false, 0, 0, nullptr, xFirst, {}},
        {w->ed_2value, "X-SCALE NOT CHANGED: 2. Point Value: ", true, false, 0, 0, nullptr, xLast, {}},
        {w->ed_1pixel, "X-SCALE NOT CHANGED: 1. Point Pixel: ", false, true, 0, 2047, "2048", pixelOf5,
         type5},
        {w->ed_2pixel, "X-SCALE NOT CHANGED: 2. Point Pixel: ", false, true, 0, 2047, "2048", pixelOf3000,
         type3000},
        {w->ed_multiplier, "X-SCALE NOT CHANGED: x1E: ", false, true, -30, 30, "31", exponent, {}},
    };
    // Everything Submit could change, to see that a refused one changed nothing.
    auto state = [&] { return std::tuple(w->Series1->XValues()->Value(), w->FXMultiplier); };
    // The other fields hold numbers Submit takes, so that only the field under test can be refused.
    auto resetOthers = [&](ui::TKvxEdit* Under) {
        if (w->ed_1pixel != Under) // apart from every pixel the second one is typed
            w->ed_1pixel->SetTextProp(Under == w->ed_2pixel ? "1000" : "0");
        if (w->ed_2pixel != Under)
            w->ed_2pixel->SetTextProp("2047");
        if (w->ed_1value != Under)
            w->ed_1value->SetFloatValue(5);
        if (w->ed_2value != Under)
            w->ed_2value->SetFloatValue(3000);
        if (w->ed_multiplier != Under)
            w->ed_multiplier->SetTextProp("0");
    };

    for (const plat::TFormatSettings* locale : {&neutral, &*german}) {
        plat::TScopedFormatSettings scope(*locale);
        const bool de = locale == &*german;
        for (const Field& f : fields) {
            for (const Row& r : rows) {
                std::string typed = r.Typed;
                const char* text = f.Float ? (de ? r.ValueDe : r.ValueC) : f.Signed ? r.SignedWhole : r.Whole;
                std::string shown = text ? text : "";
                std::optional<double> number = f.Float ? (de ? r.NumberDe : r.NumberC) : r.WholeNumber;
                if (!r.Whole) {
                    if (!f.JustOutside)
                        continue;
                    typed = shown = f.JustOutside;
                    number = std::stod(typed);
                }
                const bool applies = number && (f.Float || (*number >= f.Min && *number <= f.Max));
                SCOPED_TRACE(std::string(de ? "de_DE " : "C ") + f.Name + "'" + typed.substr(0, 20) + "'");
                resetOthers(f.Edit);
                const auto before = state();
                typeInto(f.Edit, typed);
                EXPECT_EQ(f.Edit->Text(), shown);
                if (f.After)
                    f.After();
                driver.Click(w->btn_submitscale);
                driver.Advance(1000);
                const std::string status = w->StatusText(0);
                if (applies) {
                    EXPECT_FALSE(status.starts_with("X-SCALE NOT CHANGED")) << status;
                    if (f.Float || f.After)
                        EXPECT_NEAR(f.Applied(), *number, 1e-6);
                    else
                        EXPECT_EQ(f.Applied(), *number);
                } else {
                    EXPECT_EQ(status.rfind(f.Name, 0), 0u) << status;
                    EXPECT_GT(status.size(), std::string(f.Name).size()) << "the reason follows the name";
                    EXPECT_EQ(f.Edit->Text(), shown) << "the text stays for a correction";
                    EXPECT_TRUE(state() == before) << "a refused number changes nothing";
                }
            }
        }
    }
}

// A scale field left with text Submit refuses, under C and de_DE, however it was left: Submit's refusal
// takes the user back to it, the text selected, and the correction typed next lands there, not in the
// field the focus went to.
TEST_F(LiveWindow, SubmitTakesTheUserBackToTheScaleFieldItRefuses) {
    const std::optional<plat::TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const plat::TFormatSettings neutral = plat::FormatSettingsFromLocale("C");
    TfmLineSensor* w = OpenWithCamera();
    Reach(w->pg_display);
    driver.Click(w->cb_vcursor);

    const struct {
        ui::TKvxEdit* Field;
        ui::TKvxEdit* Next;
        const char* TypedC;
        const char* TypedDe;
        const char* Named;
    } fields[] = {
        {w->ed_1value, w->ed_1pixel, "1000,5", "1000.5", "X-SCALE NOT CHANGED: 1. Point Value: "},
        {w->ed_multiplier, w->ed_2pixel, "31", "31", "X-SCALE NOT CHANGED: x1E: "},
    };
    const struct {
        const char* Way;
        std::function<void(ui::TKvxEdit* Next)> Leave;
    } ways[] = {
        {"Tab", [&](ui::TKvxEdit*) { driver.PressKey(plat::VK_TAB); }},
        {"Shift+Tab", [&](ui::TKvxEdit*) { driver.PressKey(plat::VK_TAB, plat::modShift); }},
        {"a click on another field", [&](ui::TKvxEdit* Next) { driver.Click(Next); }},
    };
    for (const plat::TFormatSettings* locale : {&neutral, &*german}) {
        plat::TScopedFormatSettings scope(*locale);
        const bool de = locale == &*german;
        for (const auto& f : fields)
            for (const auto& way : ways) {
                const std::string typed = de ? f.TypedDe : f.TypedC;
                SCOPED_TRACE(std::string(de ? "de_DE " : "C ") + f.Named + "left by " + way.Way);
                // Every field holds a number the locale reads, so that only the one under test is refused.
                w->ed_1value->SetFloatValue(5);
                w->ed_2value->SetFloatValue(3000);
                w->ed_1pixel->SetTextProp("0");
                w->ed_2pixel->SetTextProp("2047");
                w->ed_multiplier->SetTextProp("0");
                driver.Click(f.Field);
                f.Field->SelectAll();
                driver.Type(typed);
                way.Leave(f.Next);
                ASSERT_NE(plat::TTestDriver::FocusedControl(), f.Field);
                driver.Click(w->btn_submitscale);
                driver.Advance(1000);
                EXPECT_EQ(w->StatusText(0).rfind(f.Named, 0), 0u) << w->StatusText(0);
                EXPECT_EQ(plat::TTestDriver::FocusedControl(), f.Field)
                    << "the user is not back in the field";
                EXPECT_EQ(f.Field->SelText(), typed) << "the refused text is not selected";
                const std::string next = f.Next->Text();
                driver.Type("7");
                EXPECT_EQ(f.Field->Text(), "7") << "the correction went elsewhere";
                EXPECT_EQ(f.Next->Text(), next);
            }
    }
}

// The camera's frames, time-out and packet multiplier and the scans to accumulate change by their steps
// only (buttons, arrow keys): a key typed or text pasted, under C and de_DE, leaves the field and
// everything it sets as they were before the first key, and Set, or the change itself, applies the number
// shown. Scans to accumulate takes each step at once, and the settings box names the count taken.
TEST_F(LiveWindow, CameraAndScanFieldsChangeByStepsOnlyAndApplyWhatTheyShow) {
    const std::optional<plat::TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const plat::TFormatSettings neutral = plat::FormatSettingsFromLocale("C");
    TfmLineSensor* w = OpenWithCamera();

    auto cfgFrames = [&] {
        uint8_t cfg = 0;
        library.ls_getcfg1(&cfg);
        return ((cfg >> 2) & 31) + 1;
    };
    auto epTimeOut = [&] { return int(library.ls_geteptimeout()); };
    auto multiplier = [&] { return int(w->PacketMultiplier); };
    auto scans = [&] { return w->FScansToAccumulate; };
    const struct Field {
        ui::pager::TKvxOfficePage* Page;
        ui::TKvxPanel* Panel;
        ui::TKvxSpinEdit* Spin;
        plat::TControl* Button; // none: the field takes its number as it changes
        int Shown;              // what the field holds before the keys
        std::function<int()> Applied;
        const char* Success;
    } fields[] = {
        {w->pg_camera, w->pn_cfg1, w->ed_numframes, w->btn_setcfg, 3, cfgFrames, "SET CFG1: OK"},
        {w->pg_camera, w->pn_usb, w->ed_eptimeout, w->btn_setep, 250, epTimeOut, "OK"},
        {w->pg_camera, w->pn_usb, w->ed_packetmultiplier, w->btn_setep, 3, multiplier, "OK"},
        {w->pg_signal, w->pn_average, w->ed_average, nullptr, 3, scans, nullptr},
    };
    auto state = [&] {
        uint8_t cfg = 0;
        library.ls_getcfg1(&cfg);
        return std::tuple(cfg, library.ls_geteptimeout(), w->PacketMultiplier, w->FScansToAccumulate,
                          w->SettingsBoxText());
    };
    // The field's step: what the status says then.
    auto step = [&](const Field& f) {
        const std::string status = w->StatusText(0);
        if (f.Button)
            driver.Click(f.Button);
        driver.Advance(1000);
        return f.Button ? w->StatusText(0) : status == w->StatusText(0) ? std::string() : w->StatusText(0);
    };
    auto expectApplied = [&](const Field& f, int Number) {
        EXPECT_EQ(f.Spin->Text(), std::to_string(Number));
        EXPECT_EQ(step(f), f.Success ? f.Success : "");
        EXPECT_EQ(f.Applied(), Number);
    };

    for (const plat::TFormatSettings* locale : {&neutral, &*german}) {
        plat::TScopedFormatSettings scope(*locale);
        for (const Field& f : fields) {
            Reach(f.Page, f.Panel);
            for (ui::TKvxSpinEdit* spin :
                 {w->ed_numframes, w->ed_eptimeout, w->ed_packetmultiplier, w->ed_average})
                spin->SetValue(spin == w->ed_eptimeout ? 250 : 3);
            for (const std::string& typed : kTypedRows) {
                SCOPED_TRACE(std::string(locale == &neutral ? "C " : "de_DE ") + f.Spin->Name() + " '" +
                             typed.substr(0, 20) + "'");
                const auto before = state();
                driver.Click(f.Spin);
                f.Spin->SelectAll();
                driver.PressKey(plat::VK_DELETE);
                driver.PressKey(plat::VK_BACK);
                driver.Type(typed);
                EXPECT_EQ(f.Spin->Text(), std::to_string(f.Shown));
                EXPECT_TRUE(state() == before) << "typing applied " << f.Applied();
                plat::Clipboard()->SetAsText(typed);
                driver.PressKey('V', plat::modControl);
                EXPECT_EQ(f.Spin->Text(), std::to_string(f.Shown)) << "pasted";
                EXPECT_TRUE(state() == before) << "pasting applied " << f.Applied();
                expectApplied(f, f.Shown);
            }
            // The arrow keys step within the range; each step counts as it is shown.
            driver.Click(f.Spin);
            driver.PressKey(plat::VK_UP);
            const int up = f.Shown + (f.Spin == w->ed_eptimeout ? 10 : 1);
            if (!f.Button) {
                EXPECT_EQ(Lines(w->SettingsBoxText())[8], "Accu:          " + std::to_string(up) + " Scans");
            }
            expectApplied(f, up);
            f.Spin->SetValue(f.Spin->MaxValue());
            driver.PressKey(plat::VK_UP);
            expectApplied(f, f.Spin->MaxValue());
            f.Spin->SetValue(f.Spin->MinValue());
            driver.PressKey(plat::VK_DOWN);
            expectApplied(f, f.Spin->MinValue());
        }
    }
}

// A refusal stands in the status line until the step it refused succeeds: a success elsewhere in the
// window leaves it there, as nothing it refused has changed.
TEST_F(LiveWindow, ARefusalStandsUntilItsOwnStepSucceeds) {
    TfmLineSensor* w = OpenWithCamera();
    Reach(w->pg_display);
    driver.Click(w->cb_vcursor);
    driver.Click(w->ed_1value);
    w->ed_1value->SelectAll();
    driver.PressKey(plat::VK_DELETE);
    driver.Click(w->btn_submitscale);
    const std::string scaleRefused =
        "X-SCALE NOT CHANGED: 1. Point Value: The field is empty: enter a number";
    ASSERT_EQ(w->StatusText(0), scaleRefused);

    Reach(w->pg_signal, w->pn_average);
    driver.Click(w->ed_average);
    driver.PressKey(plat::VK_UP);
    ASSERT_EQ(w->FScansToAccumulate, 2);
    EXPECT_EQ(w->StatusText(0), scaleRefused) << "a scan count taken withdrew the scale's refusal";

    // Text no step made, as a program may put there: the count stays, and says so until a count is taken.
    w->ed_average->SetTextProp("1,0");
    const std::string countRefused =
        "Scans to accumulate: '1,0' is not a valid integer value; the count stays 2";
    ASSERT_EQ(w->StatusText(0), countRefused);
    Reach(w->pg_display);
    driver.Click(w->ed_1value);
    driver.Type("5");
    driver.Click(w->btn_submitscale);
    EXPECT_EQ(w->StatusText(0), countRefused) << "a scale taken withdrew the count's refusal";
    w->ed_average->SetValue(4);
    EXPECT_EQ(w->StatusText(0), "");
    EXPECT_EQ(w->FScansToAccumulate, 4);
}

// A value the window puts into the edit being typed in (a cursor dragged, a scale submitted) leaves the
// caret after it, so that the next key goes on from there rather than in front of the value.
TEST_F(LiveWindow, AValuePutIntoTheEditTypedInLeavesTheCaretAfterIt) {
    TfmLineSensor* w = OpenWithCamera();
    Reach(w->pg_display);
    driver.Click(w->cb_vcursor);
    chart::TChart* chart = w->Chart1;
    const int y = (chart->ChartRect().Top + chart->ChartRect().Bottom) / 2;
    const struct {
        const char* Name;
        const char* Typed; // into the second pixel
        std::function<void()> Put;
    } cases[] = {
        {"dragged", "2048",
         [&] {
             const int x = w->Series1->CalcXPosValue(w->ChartTool5->Value());
             driver.Drag(chart, {x, y}, {x + 100, y}, 8);
         }},
        // A pixel typed with a leading zero comes back in the written form of the pixel Submit took.
        {"submitted", "01500", [&] { driver.Click(w->btn_submitscale); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        driver.Click(w->ed_2pixel);
        w->ed_2pixel->SelectAll();
        driver.PressKey(plat::VK_DELETE);
        driver.Type(c.Typed);
        c.Put();
        driver.Pump();
        ASSERT_TRUE(w->ed_2pixel->Focused());
        const std::string put = w->ed_2pixel->Text();
        ASSERT_EQ(put, std::to_string(w->PixelOfValue(w->ChartTool5->Value())));
        EXPECT_EQ(w->ed_2pixel->SelStart(), int(put.size()));
        driver.PressKey(plat::VK_BACK);
        driver.Type("9");
        EXPECT_EQ(w->ed_2pixel->Text(), put.substr(0, put.size() - 1) + "9");
    }
}

namespace {

// Empties a field as the user does and types Text into it, key by key.
void Retype(plat::TTestDriver& Driver, ui::TKvxEdit* Field, const std::string& Text) {
    Driver.Click(Field);
    Field->SelectAll();
    Driver.PressKey(plat::VK_DELETE);
    Driver.Type(Text);
}

// A number as the value fields write it under the locale in force.
std::string Shown(std::string Number) {
    std::replace(Number.begin(), Number.end(), '.', plat::FormatSettings().DecimalSeparator);
    return Number;
}

} // namespace

// Two refusals stand: when the later one is withdrawn, the status line tells of the earlier one again,
// until that one is withdrawn too.
TEST_F(LiveWindow, AWithdrawnRefusalGivesWayToTheOneStillStanding) {
    TfmLineSensor* w = OpenWithCamera();
    Reach(w->pg_display);
    driver.Click(w->cb_vcursor);
    Retype(driver, w->ed_1value, "");
    driver.Click(w->btn_submitscale);
    const std::string scaleRefused =
        "X-SCALE NOT CHANGED: 1. Point Value: The field is empty: enter a number";
    ASSERT_EQ(w->StatusText(0), scaleRefused);
    Reach(w->pg_signal, w->pn_average);
    w->ed_average->SetTextProp("1,0");
    ASSERT_EQ(w->StatusText(0), "Scans to accumulate: '1,0' is not a valid integer value; the count stays 1");

    driver.Click(w->ed_average);
    driver.PressKey(plat::VK_UP);
    ASSERT_EQ(w->FScansToAccumulate, 2);
    EXPECT_EQ(w->StatusText(0), scaleRefused) << "the scale's field is still empty";
    Reach(w->pg_display);
    Retype(driver, w->ed_1value, "5");
    driver.Click(w->btn_submitscale);
    EXPECT_EQ(w->StatusText(0), "");
    EXPECT_DOUBLE_EQ(w->ChartTool4->Value(), 5.0);
}

// The status line cuts a long text at its panel's width (the camera library's message when it cannot be
// loaded): resting the pointer on the status line shows the whole text in a hint; the rate panels beside
// it show no hint.
TEST_F(LiveWindow, ALongStatusTextCanBeReadWholeInTheStatusLinesHint) {
    TCameraLibrary missing;
    ASSERT_FALSE(missing.LoadFile("/nonexistent/liblumcam32.so"));
    TfmLineSensor::SetDefaultCameraLibrary(&missing);
    TfmLineSensor* w = Open();
    const std::string text = w->StatusText(0);
    ASSERT_EQ(text, missing.ErrorMessage());
    ui::TKvxOfficeStatusBar* bar = w->KvxOfficeStatusBar1;
    auto hover = [&](int Panel) {
        const plat::TRect r = bar->PanelRect(Panel);
        const plat::TPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        // The first move into the panel ends another's hint; the pointer then rests.
        driver.MoveTo(plat::TTestDriver::ScreenPoint(bar, at));
        driver.MoveTo(plat::TTestDriver::ScreenPoint(bar, {at.X + 1, at.Y}));
        driver.Advance(plat::Application->HintPause() + 100, 10);
        plat::THintWindow* hint = plat::Application->HintWindow();
        return hint != nullptr && hint->HandleAllocated() && hint->Visible() ? hint : nullptr;
    };
    driver.MoveTo(plat::TTestDriver::ScreenPoint(w->Chart1, {20, 20}));
    plat::THintWindow* hint = hover(0);
    ASSERT_NE(hint, nullptr) << "no hint on the status line";
    EXPECT_EQ(hint->Caption(), text);
    plat::TDesktop desktop(driver);
    driver.Pump();
    const std::unique_ptr<plat::TImageSurface> shown = desktop.ShownPicture(hint->Handle());
    ASSERT_TRUE(shown);
    EXPECT_GT(shown->Width(), bar->PanelRect(0).Width()) << "the hint has room for more than the panel shows";
    EXPECT_EQ(hover(2), nullptr) << "the rate panel shows a hint";
}

// From a fresh settings folder, under C and de_DE: each cursor's fields show a pixel and the x there, so
// that Submit on fields the user left as the window wrote them keeps the scale to the last digit a saved
// frame holds, also where the field shows x rounded.
TEST_F(LiveWindow, SubmitOnFieldsLeftAsWrittenKeepsTheScale) {
    const std::optional<plat::TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const plat::TFormatSettings neutral = plat::FormatSettingsFromLocale("C");
    const std::filesystem::path folder =
        std::filesystem::path(plat::SettingsFilePath("lumcam.Ini")).parent_path();
    const std::string saves = (folder / "saves").string();
    for (const plat::TFormatSettings* locale : {&neutral, &*german}) {
        plat::TScopedFormatSettings scope(*locale);
        SCOPED_TRACE(locale == &neutral ? "C" : "de_DE");
        std::filesystem::remove(folder / "lumcam.Ini");
        std::filesystem::remove_all(saves);
        std::filesystem::create_directories(saves);
        driver.Clock().SetLocalNow(plat::EncodeDate(2026, 12, 8) + plat::EncodeTime(14, 5, 9, 0));
        TfmLineSensor* w = OpenWithCamera();
        ASSERT_TRUE(w->btn_closedevice->Down()) << w->StatusText(0);
        w->ed_bmpdirectory->SetTextProp(saves);
        w->rg_saveasformat->SetItemIndex(3);
        Reach(w->pg_display);
        auto expectFields = [&](const char* Pixel1, const char* Value1, const char* Pixel2,
                                const char* Value2) {
            EXPECT_EQ(w->ed_1pixel->Text(), Pixel1);
            EXPECT_EQ(w->ed_1value->Text(), Shown(Value1));
            EXPECT_EQ(w->ed_2pixel->Text(), Pixel2);
            EXPECT_EQ(w->ed_2value->Text(), Shown(Value2));
        };
        // The opening made the frame the camera's pixels: the fields show points of that scale.
        expectFields("922", "922.00", "1126", "1126.00");
        driver.Click(w->cb_vcursor);
        expectFields("922", "922.00", "1126", "1126.00");

        // Each save is named by the same second, the later ones numbered.
        int saved = 0;
        auto quickSave = [&] {
            driver.PressKey('S', plat::modControl);
            driver.Pump();
            const std::string name =
                saves + "/261208_140509" + (saved++ == 0 ? "" : "_" + std::to_string(saved)) + ".xml";
            TChartDocument doc;
            EXPECT_TRUE(ReadChartDocument(name, doc)) << name;
            return doc.Frames.empty() ? std::vector<double>() : doc.Frames.back().X;
        };
        auto submitUntouched = [&] {
            const std::vector<double> before = quickSave();
            ASSERT_EQ(before.size(), 2048u);
            driver.Click(w->btn_submitscale);
            EXPECT_FALSE(w->StatusText(0).starts_with("X-SCALE NOT CHANGED")) << w->StatusText(0);
            EXPECT_TRUE(quickSave() == before) << "Submit changed the saved x";
        };
        submitUntouched();
        EXPECT_EQ(w->XLast(), 2047.0);

        // A calibrated scale: the first cursor placed by its pixel, where the field rounds x.
        Retype(driver, w->ed_1pixel, "0");
        Retype(driver, w->ed_2pixel, "2047");
        Retype(driver, w->ed_1value, Shown("400"));
        Retype(driver, w->ed_2value, Shown("1100"));
        Retype(driver, w->ed_multiplier, "-9");
        driver.Click(w->btn_submitscale);
        ASSERT_EQ(w->FXMultiplier, -9) << w->StatusText(0);
        EXPECT_DOUBLE_EQ(w->XFirst(), 4e-7);
        EXPECT_DOUBLE_EQ(w->XLast(), 1.1e-6);
        Retype(driver, w->ed_1pixel, "922");
        EXPECT_EQ(w->ChartTool4->Value(), w->Series1->XValues()->Items(922));
        expectFields("922", "715.29", "2047", "1100.00");
        driver.PressKey('D', plat::modControl);
        ASSERT_TRUE(w->FDarkFrameValid);
        submitUntouched();
        EXPECT_TRUE(w->FDarkFrameValid) << "a scale left as it is keeps its dark frame";
        EXPECT_EQ(w->ChartTool4->Value(), w->Series1->XValues()->Items(922));

        library.ls_closedevice();
        w->Free();
        driver.Pump();
    }
}

// A pixel field moves its cursor to each pixel typed, one beyond the frame taken as the frame's last: after
// "10005", which Submit refuses, the cursor and its value stand at pixel 2047, and the other point's
// fields keep what was typed there.
TEST_F(LiveWindow, ACursorFollowsOnlyAPixelThatIsTaken) {
    const std::optional<plat::TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const plat::TFormatSettings neutral = plat::FormatSettingsFromLocale("C");
    TfmLineSensor* w = OpenWithCamera();
    Reach(w->pg_display);
    driver.Click(w->cb_vcursor);
    ASSERT_TRUE(w->ApplyXScale(2048, 0, 2047, 400, 1100, 0, true, false));
    for (const plat::TFormatSettings* locale : {&neutral, &*german}) {
        plat::TScopedFormatSettings scope(*locale);
        SCOPED_TRACE(locale == &neutral ? "C" : "de_DE");
        Retype(driver, w->ed_2value, Shown("1234.5"));
        Retype(driver, w->ed_1pixel, "10005");
        EXPECT_EQ(w->ed_1pixel->Text(), "10005");
        const double xLast = w->Series1->XValues()->Items(2047);
        EXPECT_EQ(w->ChartTool4->Value(), xLast);
        EXPECT_EQ(w->ed_1value->Text(), plat::FormatFloat("0.00", xLast));
        driver.Click(w->btn_submitscale);
        EXPECT_EQ(w->StatusText(0),
                  "X-SCALE NOT CHANGED: 1. Point Pixel: '10005' is out of range: enter a whole number from 0 "
                  "to 2047");
        EXPECT_EQ(w->ChartTool4->Value(), xLast);
        EXPECT_EQ(w->ed_1value->Text(), plat::FormatFloat("0.00", xLast));
        EXPECT_EQ(w->ed_2value->Text(), Shown("1234.50"))
            << "typing the first pixel rewrote the second point";
        EXPECT_DOUBLE_EQ(w->XLast(), 1100.0);
    }
}

// A pixel below 0 typed with the minus key: the field shows it, its cursor goes to pixel 0 (the frame's end
// on that side), and Submit refuses it with its reason, as it refuses a pixel past the frame, changing
// nothing. The minus typed after the digits puts the sign in front.
TEST_F(LiveWindow, APixelBelowZeroTakesItsCursorToPixelZeroAndSubmitRefusesIt) {
    TfmLineSensor* w = OpenWithCamera();
    Reach(w->pg_display);
    driver.Click(w->cb_vcursor);
    ASSERT_TRUE(w->ApplyXScale(2048, 0, 2047, 400, 1100, 0, true, false));
    const auto minus = [&] {
        driver.KeyDown(plat::VK_OEM_MINUS, 0, "-");
        driver.KeyUp(plat::VK_OEM_MINUS);
    };
    const struct {
        ui::TKvxEdit* Field;
        ui::TKvxEdit* Value;
        chart::TColorLineTool* Cursor;
        const char* Name;
        bool MinusFirst;
    } fields[] = {
        {w->ed_1pixel, w->ed_1value, w->ChartTool4, "1. Point Pixel", true},
        {w->ed_2pixel, w->ed_2value, w->ChartTool5, "2. Point Pixel", false},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.Name);
        // The other pixel is one Submit takes, so that only the field typed into can be refused.
        w->ed_1pixel->SetTextProp("0");
        w->ed_2pixel->SetTextProp("2047");
        Retype(driver, f.Field, "700");
        ASSERT_EQ(f.Cursor->Value(), w->Series1->XValues()->Items(700));
        const std::vector<double> xs = w->Series1->XValues()->Value();
        Retype(driver, f.Field, "");
        if (f.MinusFirst)
            minus();
        driver.Type("5");
        if (!f.MinusFirst)
            minus();
        EXPECT_EQ(f.Field->Text(), "-5");
        const double x0 = w->Series1->XValues()->Items(0);
        EXPECT_EQ(f.Cursor->Value(), x0);
        EXPECT_EQ(f.Value->Text(), plat::FormatFloat("0.00", x0));

        driver.Click(w->btn_submitscale);
        EXPECT_EQ(w->StatusText(0), std::string("X-SCALE NOT CHANGED: ") + f.Name +
                                        ": '-5' is out of range: enter a whole number from 0 to 2047");
        EXPECT_EQ(f.Field->Text(), "-5");
        EXPECT_TRUE(f.Field->Focused()) << "the user is not back in the field refused";
        EXPECT_TRUE(w->Series1->XValues()->Value() == xs) << "a refused pixel changed the scale";
        EXPECT_EQ(f.Cursor->Value(), x0);
    }
}
