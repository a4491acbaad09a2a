#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/UnitLineSensor.h"
#include "chart/Series.h"
#include "platform/backend/InputCodes.h"
#include "platform/rtl/Locale.h"
#include "platform/ui/Clipboard.h"
#include "tests/CompiledLocale.h"
#include "tests/ExternalTool.h"
#include "tests/app/LiveWindowFixture.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/KvxOfficeButtons.h"
#include "ui/controls/KvxSpin.h"

namespace {

std::string ShownText(plat::TControl* Field) {
    if (auto* spin = dynamic_cast<ui::TKvxSpinEdit*>(Field))
        return spin->Text();
    return static_cast<ui::TKvxEdit*>(Field)->Text();
}

} // namespace

// Every number field of the live window, typed as a user types under C and de_DE: the step that takes the
// field (Set, Submit, or the change itself) applies the number the field shows, or applies nothing, keeps
// the text and says in the status line why; a later success leaves no refusal standing there.
TEST_F(LiveWindow, EveryNumberFieldAppliesWhatItShowsOrSaysWhy) {
    const std::optional<plat::TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const plat::TFormatSettings neutral = plat::FormatSettingsFromLocale("C");
    TfmLineSensor* w = OpenWithCamera();
    Reach(w->pg_camera, w->pn_cfg1);
    Reach(w->pg_camera, w->pn_usb);
    Reach(w->pg_display);
    driver.Click(w->cb_vcursor);

    const std::string digits400(400, '7');
    const std::optional<double> no;
    // What typing shows: integer fields take digits only (the exponent a sign too), the value fields the
    // locale's separators where they may stand. Then the number that text is, if any.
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
        {digits400, digits400.c_str(), digits400.c_str(), no, digits400.c_str(), no, digits400.c_str(), no},
        {"just outside", nullptr, nullptr, no, nullptr, no, nullptr, no},
    };

    // Each field's step and its effect: the simulated camera's setting, the window's setting or the
    // chart's x values.
    auto cfgFrames = [&] {
        uint8_t cfg = 0;
        library.ls_getcfg1(&cfg);
        return double(((cfg >> 2) & 31) + 1);
    };
    auto typeInto = [&](plat::TControl* Field, const std::string& Text) {
        driver.Click(Field);
        if (auto* spin = dynamic_cast<ui::TKvxSpinEdit*>(Field))
            spin->SelectAll();
        else
            static_cast<ui::TKvxEdit*>(Field)->SelectAll();
        driver.PressKey(plat::VK_DELETE);
        driver.Type(Text);
    };
    auto epTimeOut = [&] { return double(library.ls_geteptimeout()); };
    auto multiplier = [&] { return double(w->PacketMultiplier); };
    auto scans = [&] { return double(w->FScansToAccumulate); };
    auto xFirst = [&] { return w->XFirst(); };
    auto xLast = [&] { return w->XLast(); };
    auto exponent = [&] { return double(w->FXMultiplier); };
    // A pixel typed is seen by the value typed for it after: the pixel at which x has that value.
    auto pixelOf5 = [&] { return (5 - w->XFirst()) / w->XStep(); };
    auto pixelOf3000 = [&] { return (3000 - w->XFirst()) / w->XStep(); };
    auto type5 = [&] { typeInto(w->ed_1value, "5"); };
    auto type3000 = [&] { typeInto(w->ed_2value, "3000"); };
    auto* camera = w->pg_camera;
    auto* display = w->pg_display;
    auto* submit = w->btn_submitscale;
    const char* noRefusal = nullptr;
    const struct Field {
        ui::pager::TKvxOfficePage* Page;
        ui::TKvxPanel* Panel;
        plat::TControl* Edit;
        const char* Name;
        plat::TControl* Button; // none: the field takes its number as it changes
        bool Float, Signed;
        int Min, Max;
        const char* JustOutside;
        std::function<double()> Applied;
        const char* Success; // the status once the step took the number; none: no refusal stands there
        std::function<void()> After; // what is typed after the field, before the step
    } fields[] = {
        {camera,
         w->pn_cfg1,
         w->ed_numframes,
         "SET CFG1: Frames: ",
         w->btn_setcfg,
         false,
         false,
         1,
         32,
         "33",
         cfgFrames,
         "SET CFG1: OK",
         {}},
        {camera,
         w->pn_usb,
         w->ed_eptimeout,
         "EP Timeout [ms]: ",
         w->btn_setep,
         false,
         false,
         10,
         5000,
         "5001",
         epTimeOut,
         "OK",
         {}},
        {camera,
         w->pn_usb,
         w->ed_packetmultiplier,
         "PacketMultiplier: ",
         w->btn_setep,
         false,
         false,
         1,
         8,
         "9",
         multiplier,
         "OK",
         {}},
        {w->pg_signal,
         w->pn_average,
         w->ed_average,
         "Scans to accumulate: ",
         nullptr,
         false,
         false,
         1,
         100,
         "101",
         scans,
         noRefusal,
         {}},
        {display,
         w->pn_xscale,
         w->ed_1value,
         "X-SCALE NOT CHANGED: 1. Point Value: ",
         submit,
         true,
         false,
         0,
         0,
         nullptr,
         xFirst,
         noRefusal,
         {}},
        {display,
         w->pn_xscale,
         w->ed_2value,
         "X-SCALE NOT CHANGED: 2. Point Value: ",
         submit,
         true,
         false,
         0,
         0,
         nullptr,
         xLast,
         noRefusal,
         {}},
        {display, w->pn_xscale, w->ed_1pixel, "X-SCALE NOT CHANGED: 1. Point Pixel: ", submit, false, false,
         0, 2047, "2048", pixelOf5, noRefusal, type5},
        {display, w->pn_xscale, w->ed_2pixel, "X-SCALE NOT CHANGED: 2. Point Pixel: ", submit, false, false,
         0, 2047, "2048", pixelOf3000, noRefusal, type3000},
        {display,
         w->pn_xscale,
         w->ed_multiplier,
         "X-SCALE NOT CHANGED: x1E: ",
         submit,
         false,
         true,
         -30,
         30,
         "31",
         exponent,
         noRefusal,
         {}},
    };
    // Everything a step could change, to see that a refused one changed nothing.
    auto state = [&] {
        uint8_t cfg = 0;
        library.ls_getcfg1(&cfg);
        return std::tuple(cfg, library.ls_geteptimeout(), w->PacketMultiplier, w->FScansToAccumulate,
                          w->SettingsBoxText(), w->Series1->XValues()->Value(), w->FXMultiplier);
    };
    // The other fields hold numbers the steps take, so that only the field under test can be refused.
    auto resetOthers = [&](plat::TControl* Under) {
        for (ui::TKvxSpinEdit* spin : {w->ed_numframes, w->ed_eptimeout, w->ed_packetmultiplier})
            if (spin != Under)
                spin->SetValue(spin == w->ed_eptimeout ? 250 : 3);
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

    // The field's step; then what the status says.
    auto step = [&](const Field& f) {
        if (f.After)
            f.After();
        if (f.Button)
            driver.Click(f.Button);
        driver.Advance(1000);
        return w->StatusText(0);
    };
    auto expectRefused = [&](const Field& f, const std::string& Shown, const auto& Before,
                             const std::string& Status) {
        EXPECT_EQ(Status.rfind(f.Name, 0), 0u) << Status;
        EXPECT_GT(Status.size(), std::string(f.Name).size()) << "the reason follows the name";
        EXPECT_EQ(ShownText(f.Edit), Shown) << "the text stays for a correction";
        EXPECT_TRUE(state() == Before) << "a refused number changes nothing";
        // Typing took what the field showed on the way: the status says which.
        if (!f.Button) {
            EXPECT_TRUE(Status.ends_with("; the count stays " + std::to_string(int(f.Applied())))) << Status;
        }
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
                Reach(f.Page, f.Panel);
                typeInto(f.Edit, typed);
                EXPECT_EQ(ShownText(f.Edit), shown);
                const auto before = state();
                const std::string status = step(f);
                if (applies) {
                    if (f.Success)
                        EXPECT_EQ(status, f.Success);
                    else
                        EXPECT_TRUE(
                            std::none_of(std::begin(fields), std::end(fields),
                                         [&](const Field& g) { return status.starts_with(g.Name); }) &&
                            !status.starts_with("X-SCALE NOT CHANGED"))
                            << status;
                    if (f.Float || f.After)
                        EXPECT_NEAR(f.Applied(), *number, 1e-6);
                    else
                        EXPECT_EQ(f.Applied(), *number);
                } else {
                    expectRefused(f, shown, before, status);
                }

                // A spin field takes no key for what typing dropped: that comes in pasted, and is no
                // number of the field. (The typed edits refuse such a paste themselves.)
                auto* spin = dynamic_cast<ui::TKvxSpinEdit*>(f.Edit);
                if (!spin || shown == typed)
                    continue;
                SCOPED_TRACE("pasted");
                resetOthers(f.Edit);
                driver.Click(spin);
                spin->SelectAll();
                plat::Clipboard()->SetAsText(typed);
                driver.PressKey('V', plat::modControl);
                ASSERT_EQ(spin->Text(), typed);
                const auto beforePaste = state();
                expectRefused(f, typed, beforePaste, step(f));
            }
        }
    }
}
