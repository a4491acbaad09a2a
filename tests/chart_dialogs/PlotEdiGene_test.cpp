/*
 * Drives the chart editor's general page and the page navigator bar through simulated clicks, keys
 * and typed text, then reads the outcome from the chart and the controls. One fixture builds the
 * page on request, so a test first sets up the chart and then calls Open; the other binds a bar to
 * a paged chart before each test. Dialogs run modally inside the click, key press or call that
 * opens them, so their handlers are queued beforehand with AnswerNextModal, and a count of zero
 * pending answers afterwards shows that the dialog appeared. Table-driven page tests rebuild the
 * chart and page for each case, while the navigator's click table carries its state from row to
 * row.
 */
#include "chart_dialogs/PlotEdiGene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CompiledLocale.h"
#include "ExternalTool.h"

#include "chart/PlotCanvasButtons.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotPrevi.h"
#include "platform/gfx/Printer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/ChartEditorPageHost.h"
#include "tests/chart_dialogs/PageHost.h"

using namespace plat;
using namespace chart;

namespace {

// The members are public because the table lambdas in the tests reach them through a GeneralPage
// reference. Protected members could not be reached that way from the derived classes that TEST_F
// generates.
class GeneralPage : public ::testing::Test {
public:
    TTestDriver Driver;
    // Declared after Driver, which it takes as an argument, so it is built after the driver and
    // destroyed before it.
    std::unique_ptr<TChartPageHost> Host = std::make_unique<TChartPageHost>(Driver, "General");
    TFormPlotGeneral* Page = nullptr;

    // Embeds a page for the current chart. Chart settings made before this call are what the page
    // loads; changes made through the page afterwards are what the tests look for.
    void Open() { Page = Host->Embed(TFormPlotGeneral::Create(Host->Form, Host->Chart)); }
    // A new chart, and no page yet.
    void Reset() {
        // The old page goes out of use with its host, so the pointer is cleared before the host is
        // replaced. Open must be called again before Page is used.
        Page = nullptr;
        Host = std::make_unique<TChartPageHost>(Driver, "General");
    }
    TCustomChart* Chart() const { return Host->Chart; }
    void Choose(TComboBox* Combo, int Index) { Host->Choose(Combo, Index); }
};

TEST_F(GeneralPage, ShowsTheChartAndWritesNothingBack) {
    Chart()->SetMarginUnits(muPixels);
    // The four margins are all different, so a mix-up of sides would show. 150, -30 and 2000 also
    // lie outside the 0 to 100 that percent margins allow, while -2000 to 2000 is the pixel range.
    Chart()->SetMarginTop(150);
    Chart()->SetMarginLeft(-30);
    Chart()->SetMarginBottom(2000);
    Chart()->SetMarginRight(7);
    TPlotZoom* zoom = Chart()->Zoom();
    zoom->SetAllow(false);
    zoom->SetAnimated(true);
    // 120 steps and 500 pixels both exceed the 0 to 100 range of their fields. They are there to
    // show that loading the page does not write a clamped value back to the chart.
    zoom->SetAnimatedSteps(120);
    zoom->SetMinimumPixels(500);
    zoom->SetDirection(tzdVertical);
    zoom->SetMouseButton(mbMiddle);
    zoom->SetUpLeftZooms(true);
    Chart()->SetAllowPanning(pmNone);
    Chart()->SetScrollMouseButton(mbMiddle);
    Chart()->SetCursor(crCross);
    Open();

    EXPECT_EQ(Page->PageControl1->ActivePage(), Page->TabSheet1);
    // Index 0 is percent and index 1 is pixels.
    EXPECT_EQ(Page->CBMarUnits->ItemIndex(), 1);
    // Pixel margins show as they are, beyond the percent range too.
    EXPECT_EQ(Page->UDTopMa->Position(), 150);
    EXPECT_EQ(Page->UDLeftMa->Position(), -30);
    EXPECT_EQ(Page->UDBotMa->Position(), 2000);
    EXPECT_EQ(Page->UDRightMa->Position(), 7);
    EXPECT_EQ(Page->UDTopMa->Min(), -2000);
    EXPECT_FALSE(Page->CBAllowZoom->Checked());
    EXPECT_TRUE(Page->CBAnimatedZoom->Checked());
    // The chart holds 120, but the up-down stops at its maximum of 100. The check on AnimatedSteps
    // further down expects the chart to have 120 still.
    EXPECT_EQ(Page->UDAniZoomSteps->Position(), 100);
    EXPECT_EQ(Page->CBDir->ItemIndex(), 1);
    EXPECT_EQ(Page->CBZoomMouse->ItemIndex(), 2);
    EXPECT_TRUE(Page->CBUpLeft->Checked());
    // Compares pointers: the button must edit the zoom's own pen, not a copy.
    EXPECT_EQ(Page->BZoomPen->Pen(), zoom->Pen());
    EXPECT_EQ(Page->RGPanning->ItemIndex(), 0);
    EXPECT_EQ(Page->CBScrollMouse->ItemIndex(), 2);
    // With panning set to pmNone the list still shows the chart's button, but it cannot be
    // changed.
    EXPECT_FALSE(Page->CBScrollMouse->Enabled());
    EXPECT_EQ(Page->CBCursor->Text(), "Cross");
    // "Allow" off leaves only itself enabled among the zoom controls.
    EXPECT_TRUE(Page->CBAllowZoom->Enabled());
    // The element type is spelled out because the controls are of different classes, and a plain
    // braced list of their pointers would not deduce a common type.
    for (TControl* c : std::initializer_list<TControl*>{
             Page->CBAnimatedZoom, Page->SEAniZoomSteps, Page->UDAniZoomSteps, Page->EMinPix, Page->UDMinPix,
             Page->BZoomPen, Page->BZoomColor, Page->CBDir, Page->CBZoomMouse, Page->CBUpLeft})
        EXPECT_FALSE(c->Enabled()) << c->Name();

    // The up-downs' ranges clamp what they show; the chart keeps its values.
    EXPECT_EQ(Chart()->MarginTop(), 150);
    EXPECT_EQ(Chart()->MarginLeft(), -30);
    EXPECT_EQ(Chart()->MarginBottom(), 2000);
    EXPECT_EQ(zoom->AnimatedSteps(), 120);
    EXPECT_EQ(zoom->MinimumPixels(), 500);
    EXPECT_EQ(Chart()->Cursor(), crCross);
}

// Opposite percent margins must add up to less than 100. With the top at 60, a bottom of 40 makes
// exactly 100 and is refused, while 39 makes 99 and is taken. Pixel margins have no such rule,
// only the range from -2000 to 2000, so 1990 passes and 2500 does not.
TEST_F(GeneralPage, RefusesOppositePercentMarginsThatLeaveNoRoom) {
    struct TCase {
        const char* Name;
        TPlotUnits Units;
        // A pointer to member, because the table is built before any page exists and each case
        // gets a new one. It is resolved against the current Page inside the loop.
        TEdit* TFormPlotGeneral::*Edit;
        const char* Typed;
        int Expected; // the margin once the edit is left
        bool Refused; // with a message, the typed text kept
    };
    // Top 60, left 50, bottom 30, right 49 before each case.
    const TCase cases[] = {
        {"bottom 40 meets the top's 60", muPercent, &TFormPlotGeneral::SEBotMa, "40", 30, true},
        {"bottom 39 leaves room", muPercent, &TFormPlotGeneral::SEBotMa, "39", 39, false},
        {"top 70 meets the bottom's 30", muPercent, &TFormPlotGeneral::SETopMa, "70", 60, true},
        {"left 51 meets the right's 49", muPercent, &TFormPlotGeneral::SELeftMa, "51", 50, true},
        {"right 45 leaves room", muPercent, &TFormPlotGeneral::SERightMa, "45", 45, false},
        {"a percent beyond 100", muPercent, &TFormPlotGeneral::SERightMa, "150", 49, true},
        {"pixels are not refused", muPixels, &TFormPlotGeneral::SEBotMa, "1990", 1990, false},
        {"pixels may be negative", muPixels, &TFormPlotGeneral::SETopMa, "-2000", -2000, false},
        {"pixels end at 2000", muPixels, &TFormPlotGeneral::SELeftMa, "2500", 50, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        Chart()->SetMarginUnits(c.Units);
        Chart()->SetMarginTop(60);
        Chart()->SetMarginLeft(50);
        Chart()->SetMarginBottom(30);
        Chart()->SetMarginRight(49);
        Open();
        TEdit* edit = Page->*c.Edit;
        // The answer is queued before the Tab key, since the message opens while the edit is being
        // left and would otherwise find nobody to close it. Return dismisses it.
        if (c.Refused)
            Driver.AnswerNextModal([&](TCustomForm&) { Driver.PressKey(VK_RETURN); });
        Host->Paste(edit, c.Typed);
        // Leaving the edit is what makes the typed value count; pasting alone does not.
        Driver.PressKey(VK_TAB);
        Driver.Pump();
        // For a refused case, an answer still pending means that the message never came up.
        // Accepted cases queue nothing, so the count is zero from the start.
        EXPECT_EQ(Driver.PendingModalAnswers(), 0) << "no message";
        const int margin = edit == Page->SETopMa    ? Chart()->MarginTop()
                           : edit == Page->SELeftMa ? Chart()->MarginLeft()
                           : edit == Page->SEBotMa  ? Chart()->MarginBottom()
                                                    : Chart()->MarginRight();
        EXPECT_EQ(margin, c.Expected);
        // A refused value leaves the chart at its earlier margin but keeps the typed text, so the
        // user can correct it. For example, "2500" stays in the edit while the left margin remains
        // 50.
        if (c.Refused) {
            EXPECT_EQ(edit->Text(), c.Typed);
        }
    }
}

// What the page's number fields show is what the chart gets, once the edit is left: "1000,5" must not
// give the 10 % it passes through, nor "12abc" 12 %. Other text is refused with the reason and stays.
TEST_F(GeneralPage, ATypedNumberCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    // The German settings depend on locale data of the machine. Without it the whole test is
    // skipped rather than run with the neutral settings alone.
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    // Builds the reason expected for text that does not parse as a whole number, with the typed
    // text quoted unchanged.
    const auto noInteger = [](const std::string& Typed) {
        return "'" + Typed + "' is not a valid integer value";
    };
    // Far too long for any integer type. The expected reason is that it is no valid integer, not
    // that it is out of range.
    const std::string digits400(400, '9');
    using TRead = int (*)(TCustomChart&);
    // These lambdas capture nothing, so they convert to plain function pointers, and a table row
    // can name the chart value that its edit controls.
    const TRead leftMargin = [](TCustomChart& c) { return c.MarginLeft(); };
    const TRead zoomSteps = [](TCustomChart& c) { return c.Zoom()->AnimatedSteps(); };
    const TRead minPixels = [](TCustomChart& c) { return c.Zoom()->MinimumPixels(); };
    struct Case {
        TEdit* TFormPlotGeneral::*Edit;
        TRead Value;
        std::string Typed;
        // When set, both the chart value and the text of the edit afterwards; "-0" is thus
        // expected to end up as "0". When empty, the chart keeps its earlier value and the edit
        // its typed text.
        std::optional<int> Taken; // none: refused
        // Only the part after "Reason: "; the field name and the fixed words are added where the
        // message is compared. It is left empty for accepted values.
        std::string Reason;
    } const cases[] = {
        {&TFormPlotGeneral::SELeftMa, leftMargin, "30", 30, ""},
        {&TFormPlotGeneral::SELeftMa, leftMargin, "1000.5", {}, noInteger("1000.5")},
        {&TFormPlotGeneral::SELeftMa, leftMargin, "1000,5", {}, noInteger("1000,5")},
        {&TFormPlotGeneral::SELeftMa, leftMargin, "1,000.5", {}, noInteger("1,000.5")},
        {&TFormPlotGeneral::SELeftMa, leftMargin, "1.000,5", {}, noInteger("1.000,5")},
        {&TFormPlotGeneral::SELeftMa, leftMargin, "50,00", {}, noInteger("50,00")},
        {&TFormPlotGeneral::SELeftMa,
         leftMargin,
         "",
         {},
         "The field is empty: enter a whole number from 0 to 100"},
        {&TFormPlotGeneral::SELeftMa, leftMargin, "0", 0, ""},
        {&TFormPlotGeneral::SELeftMa, leftMargin, "-0", 0, ""},
        {&TFormPlotGeneral::SELeftMa, leftMargin, ".", {}, noInteger(".")},
        {&TFormPlotGeneral::SELeftMa, leftMargin, ",", {}, noInteger(",")},
        {&TFormPlotGeneral::SELeftMa, leftMargin, "12abc", {}, noInteger("12abc")},
        {&TFormPlotGeneral::SELeftMa,
         leftMargin,
         "101",
         {},
         "'101' is out of range: enter a whole number from 0 to 100"},
        {&TFormPlotGeneral::SELeftMa,
         leftMargin,
         "-1",
         {},
         "'-1' is out of range: enter a whole number from 0 to 100"},
        {&TFormPlotGeneral::SELeftMa,
         leftMargin,
         "85",
         {},
         "85 % with the opposite margin of 15 % leaves no room for the chart"},
        {&TFormPlotGeneral::SELeftMa, leftMargin, "84", 84, ""},
        {&TFormPlotGeneral::SELeftMa, leftMargin, digits400, {}, noInteger(digits400)},
        {&TFormPlotGeneral::SEAniZoomSteps, zoomSteps, "20", 20, ""},
        {&TFormPlotGeneral::SEAniZoomSteps, zoomSteps, "12abc", {}, noInteger("12abc")},
        {&TFormPlotGeneral::SEAniZoomSteps,
         zoomSteps,
         "101",
         {},
         "'101' is out of range: enter a whole number from 0 to 100"},
        {&TFormPlotGeneral::EMinPix, minPixels, "40", 40, ""},
        {&TFormPlotGeneral::EMinPix, minPixels, "1000,5", {}, noInteger("1000,5")},
        {&TFormPlotGeneral::EMinPix,
         minPixels,
         "",
         {},
         "The field is empty: enter a whole number from 0 to 100"},
    };
    for (const Case& c : cases) {
        // Every row runs under both settings with the same expected result. A whole-number field
        // must refuse "1000.5" and "1000,5" alike, whichever character is the decimal separator.
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            // The text is cut to 12 characters so that the 400-digit case does not flood the
            // trace.
            SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "'");
            // Put in force before Reset and Open, so that the chart and the page are built under
            // the settings being tested.
            TScopedFormatSettings locale(*fs);
            Reset();
            // Both side margins are 15, which sets the limit for the left one: 84 + 15 = 99 still
            // leaves room, 85 + 15 = 100 does not.
            Chart()->SetMarginLeft(15);
            Chart()->SetMarginRight(15);
            Chart()->Zoom()->SetAnimatedSteps(8);
            Chart()->Zoom()->SetMinimumPixels(16);
            Open();
            TEdit* edit = Page->*c.Edit;
            const int before = c.Value(*Chart());
            // The third argument tells whether a message is expected. The callback compares the
            // chart with its earlier value, so a field that wrote to the chart on each keystroke
            // would fail here.
            const std::string message = TypeAndLeave(Driver, edit, c.Typed, !c.Taken, [&] {
                EXPECT_EQ(c.Value(*Chart()), before) << "nothing counts while the edit is typed in";
            });
            EXPECT_EQ(c.Value(*Chart()), c.Taken.value_or(before));
            EXPECT_EQ(edit->Text(), c.Taken ? std::to_string(*c.Taken) : c.Typed);
            // The message must name the field by its caption, not by the name of the control.
            const std::string name = edit == Page->SELeftMa  ? "Left margin"
                                     : edit == Page->EMinPix ? "Minimum pixels"
                                                             : "Steps";
            EXPECT_EQ(message, c.Taken ? "" : name + ": Incorrect value. Reason: " + c.Reason);
            // Handling the left margin, whether taken or refused, must not adjust the opposite one
            // to make room.
            EXPECT_EQ(Chart()->MarginRight(), 15);
        }
    }
}

// One arrow press moves the margin by 5, from 30 to 35. The next would give 40, which with the top
// margin of 60 makes 100, so it is refused. No modal answer is queued here, and both the chart and
// the edit stay at 35.
TEST_F(GeneralPage, TheArrowsStepAMarginUpToWhereItIsRefused) {
    Chart()->SetMarginTop(60);
    Chart()->SetMarginBottom(30);
    Open();
    Page->SEBotMa->SetFocus();
    Driver.PressKey(VK_UP);
    EXPECT_EQ(Chart()->MarginBottom(), 35);
    Driver.PressKey(VK_UP);
    EXPECT_EQ(Chart()->MarginBottom(), 35);
    EXPECT_EQ(Page->SEBotMa->Text(), "35");
}

// Each row pairs an action on the page with a check of the chart, and of the controls that depend
// on the setting.
TEST_F(GeneralPage, EachControlChangesTheChart) {
    struct TCase {
        const char* Name;
        std::function<void(GeneralPage&)> Act;
        std::function<void(GeneralPage&)> Check;
    };
    const std::vector<TCase> cases = {
        {"pixel units widen the margin ranges", [](auto& t) { t.Choose(t.Page->CBMarUnits, 1); },
         [](auto& t) {
             EXPECT_EQ(t.Chart()->MarginUnits(), muPixels);
             EXPECT_EQ(t.Page->UDLeftMa->Min(), -2000);
             EXPECT_EQ(t.Page->UDLeftMa->Max(), 2000);
         }},
        {"percent units narrow them again",
         [](auto& t) {
             // Goes to pixels first, so that the return to percent is a real change and has a wide
             // range to narrow.
             t.Choose(t.Page->CBMarUnits, 1);
             t.Choose(t.Page->CBMarUnits, 0);
         },
         [](auto& t) {
             EXPECT_EQ(t.Chart()->MarginUnits(), muPercent);
             EXPECT_EQ(t.Page->UDLeftMa->Min(), 0);
             EXPECT_EQ(t.Page->UDLeftMa->Max(), 100);
             // The trip to pixels and back must leave the margin itself alone, although the range
             // of its up-down changed twice.
             EXPECT_EQ(t.Chart()->MarginLeft(), 3);
         }},
        {"zoom off disables the zoom controls", [](auto& t) { t.Driver.Click(t.Page->CBAllowZoom); },
         [](auto& t) {
             EXPECT_FALSE(t.Chart()->Zoom()->Allow());
             EXPECT_FALSE(t.Page->CBDir->Enabled());
             EXPECT_FALSE(t.Page->BZoomPen->Enabled());
         }},
        {"animated zoom and its steps",
         [](auto& t) {
             t.Driver.Click(t.Page->CBAnimatedZoom);
             TypeInto(t.Driver, t.Page->SEAniZoomSteps, "20");
             // Tab leaves the edit; until then the typed 20 would not reach the chart.
             t.Driver.PressKey(VK_TAB);
         },
         [](auto& t) {
             EXPECT_TRUE(t.Chart()->Zoom()->Animated());
             EXPECT_EQ(t.Chart()->Zoom()->AnimatedSteps(), 20);
         }},
        {"the zoom rectangle's pattern in the brush editor",
         [](auto& t) {
             t.Driver.AnswerNextModal([&t](TCustomForm& form) {
                 // The cast to a reference throws if a different form opens, so the case cannot
                 // pass with the wrong dialog.
                 auto& editor = dynamic_cast<TBrushDialog&>(form);
                 // The editor must work on the zoom's own brush object, so that edits reach the
                 // chart without being copied back.
                 EXPECT_EQ(editor.TheBrush, t.Chart()->Zoom()->Brush());
                 editor.Close();
             });
             t.Driver.Click(t.Page->BZoomColor);
         },
         [](auto& t) { EXPECT_EQ(t.Driver.PendingModalAnswers(), 0); }},
        {"minimum pixels",
         [](auto& t) {
             TypeInto(t.Driver, t.Page->EMinPix, "40");
             t.Driver.PressKey(VK_TAB);
         },
         [](auto& t) { EXPECT_EQ(t.Chart()->Zoom()->MinimumPixels(), 40); }},
        {"zoom direction", [](auto& t) { t.Choose(t.Page->CBDir, 0); },
         [](auto& t) { EXPECT_EQ(t.Chart()->Zoom()->Direction(), tzdHorizontal); }},
        {"zoom mouse button", [](auto& t) { t.Choose(t.Page->CBZoomMouse, 1); },
         [](auto& t) { EXPECT_EQ(t.Chart()->Zoom()->MouseButton(), mbRight); }},
        {"zoom on an up-left drag", [](auto& t) { t.Driver.Click(t.Page->CBUpLeft); },
         [](auto& t) { EXPECT_TRUE(t.Chart()->Zoom()->UpLeftZooms()); }},
        {"no scrolling disables the scroll button list",
         [](auto& t) {
             // The panning buttons are on the second sheet, which has to be active and laid out
             // before a click can land on them.
             t.Page->PageControl1->SetActivePage(t.Page->TabSheet2);
             t.Driver.Pump();
             t.Driver.Click(t.Page->RGPanning->Buttons(0));
         },
         [](auto& t) {
             EXPECT_EQ(t.Chart()->AllowPanning(), pmNone);
             EXPECT_FALSE(t.Page->CBScrollMouse->Enabled());
         }},
        {"vertical scrolling and its mouse button",
         [](auto& t) {
             t.Page->PageControl1->SetActivePage(t.Page->TabSheet2);
             t.Driver.Pump();
             // Panning is turned off first, which disables the button list. The check that the
             // list is enabled then proves that choosing vertical turned it on again, not that it
             // was on from the start.
             t.Driver.Click(t.Page->RGPanning->Buttons(0));
             t.Driver.Click(t.Page->RGPanning->Buttons(2));
             t.Choose(t.Page->CBScrollMouse, 2);
         },
         [](auto& t) {
             EXPECT_EQ(t.Chart()->AllowPanning(), pmVertical);
             EXPECT_TRUE(t.Page->CBScrollMouse->Enabled());
             EXPECT_EQ(t.Chart()->ScrollMouseButton(), mbMiddle);
         }},
        {"a cursor by its name, kept for after the chart's own cursors",
         [](auto& t) { t.Choose(t.Page->CBCursor, t.Page->CBCursor->Items()->IndexOf("HandPoint")); },
         [](auto& t) {
             EXPECT_EQ(t.Chart()->Cursor(), crHandPoint);
             EXPECT_EQ(t.Chart()->SavedCursor(), crHandPoint);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh chart and page for each row, so that a toggle such as "Allow" starts from its
        // default and no row depends on the one before.
        Reset();
        Open();
        c.Act(*this);
        c.Check(*this);
    }
}

TEST_F(GeneralPage, PrintPreviewPagesThroughAPagedChart) {
    auto* line = new TLineSeries(Host->Form);
    line->SetParentChart(Chart());
    for (int i = 0; i < 250; ++i)
        line->Add(i % 17);
    // 250 points at 100 a page make three pages, the last with 50 points.
    Chart()->Pages()->SetMaxPointsPerPage(100);
    Open();
    // Set near the end of the dialog handler. A failed ASSERT inside the handler leaves only the
    // lambda, and this flag then lets the test itself notice that the handler did not finish.
    bool shown = false;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        auto& preview = dynamic_cast<TChartPreview&>(form);
        auto* navigator = dynamic_cast<TChartPageNavigator*>(preview.PageNavigator());
        ASSERT_NE(navigator, nullptr);
        EXPECT_EQ(navigator->Chart(), Chart());
        EXPECT_EQ(navigator->PageCount(), 3);
        EXPECT_FALSE(navigator->Buttons(nbPrior)->Enabled());
        Driver.Click(navigator->Buttons(nbNext));
        // Pages count from 1. The navigator in the preview turns the pages of the chart being
        // edited, so the new page is visible on the chart itself.
        EXPECT_EQ(Chart()->Pages()->Current(), 2);
        shown = true;
        // Closing the preview ends the modal call, and only then does the click on BPrint return.
        Driver.Click(preview.BClose);
    });
    Driver.Click(Page->BPrint);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
}

// Saves a picture of each of the two sheets for viewing; nothing is compared with a reference
// image.
TEST_F(GeneralPage, Picture) {
    Open();
    TTestDriver::SavePng(*Driver.Render(Page), TestOutputDir("chart-editor/pages") + "/pages2-general.png");
    Page->PageControl1->SetActivePage(Page->TabSheet2);
    TTestDriver::SavePng(*Driver.Render(Page),
                         TestOutputDir("chart-editor/pages") + "/pages2-general-scroll.png");
}

// ---- The page navigator ----

class PageNavigator : public ::testing::Test {
protected:
    TTestDriver Driver;
    TChartPageHost Host{Driver, "Pages"};
    TChartPageNavigator* Bar = nullptr;
    TLineSeries* Line = nullptr;

    // Starts with 250 points at 100 a page, so three pages with the first one current. The tests
    // below count on these numbers.
    void SetUp() override {
        Bar = new TChartPageNavigator(Host.Form);
        Bar->SetParent(Host.Sheet);
        Bar->SetBounds(10, 10, 160, 25);
        Line = new TLineSeries(Host.Form);
        Line->SetParentChart(Host.Chart);
        AddPoints(250);
        Host.Chart->Pages()->SetMaxPointsPerPage(100);
        Bar->SetChart(Host.Chart);
        Driver.Pump();
    }
    // One batch of points: the series tells the chart once, at the end.
    void AddPoints(int Count) {
        // Points are appended to those already there: a call with 60 after the 250 of SetUp gives
        // 310.
        Line->SuspendUpdates();
        for (int i = 0; i < Count; ++i)
            Line->Add(i % 11);
        Line->ResumeUpdates();
    }
    // First, previous, next, last: 1 for enabled.
    std::string Enabled() const {
        std::string out;
        for (TPlotNavigateBtn b : {nbFirst, nbPrior, nbNext, nbLast})
            out += Bar->Buttons(b)->Enabled() ? '1' : '0';
        return out;
    }
};

TEST_F(PageNavigator, ButtonsGoThroughThePagesAndFollowThem) {
    struct TCase {
        TPlotNavigateBtn Click;
        int Page;
        const char* Enabled;
    };
    // The rows build on one another, since the bar is not reset between them: the current page
    // goes 1, 2, 3, 2, 3, 1.
    const TCase cases[] = {
        {nbNext, 2, "1111"}, {nbNext, 3, "1100"},  {nbPrior, 2, "1111"},
        {nbLast, 3, "1100"}, {nbFirst, 1, "0011"},
    };
    EXPECT_EQ(Enabled(), "0011");
    std::vector<TPlotNavigateBtn> clicked;
    Bar->OnButtonClicked = [&](TPlotNavigateBtn b) { clicked.push_back(b); };
    for (const TCase& c : cases) {
        Driver.Click(Bar->Buttons(c.Click));
        EXPECT_EQ(Host.Chart->Pages()->Current(), c.Page);
        EXPECT_EQ(Enabled(), c.Enabled);
    }
    // One event for each click. Only the number is compared, not which buttons were reported.
    EXPECT_EQ(clicked.size(), std::size(cases));

    // Pages changed elsewhere, and points added, reach the buttons too.
    Host.Chart->Pages()->SetCurrent(3);
    EXPECT_EQ(Enabled(), "1100");
    // 310 points at 100 a page make four pages, so page 3 is no longer the last and next and last
    // become available again.
    AddPoints(60);
    EXPECT_EQ(Enabled(), "1111");
    // Zero points per page turns paging off. There is then a single page, and no button has
    // anywhere to go.
    Host.Chart->Pages()->SetMaxPointsPerPage(0);
    EXPECT_EQ(Enabled(), "0000");
}

TEST_F(PageNavigator, GoesThroughChartsOnly) {
    // A plot panel that is not a chart has no pages. Binding it drops the chart bound in SetUp,
    // and the bar then reports one page with all buttons off.
    TCustomPlotPanel panel(nullptr);
    Bar->SetPanel(&panel);
    EXPECT_EQ(Bar->Panel(), nullptr);
    EXPECT_EQ(Bar->PageCount(), 1);
    EXPECT_EQ(Enabled(), "0000");
    Bar->SetChart(Host.Chart);
    EXPECT_EQ(Bar->PageCount(), 3);
    // A freed chart unbinds the bar.
    delete Host.Chart;
    // The host's pointer would otherwise still hold the address of the deleted chart.
    Host.Chart = nullptr;
    EXPECT_EQ(Bar->Chart(), nullptr);
}

// One queue that takes every job and sends it nowhere.
class TOneQueue : public TPrintSpooler {
public:
    std::vector<std::string> Printers(int& defaultIndex) override {
        // Index of "Lab", the only printer in the list returned.
        defaultIndex = 0;
        return {"Lab"};
    }
    void Submit(const TPrintJob&) override {}
};

TEST_F(PageNavigator, PrintsTheRangeOfPagesChosen) {
    // SetPrinter hands back the printer in use until now. It is kept so that later tests get it
    // again.
    std::unique_ptr<TPrinter> saved = SetPrinter(std::make_unique<TPrinter>(std::make_unique<TOneQueue>()));
    // Restores the printer on every way out of the test. It is declared after saved, so it runs
    // while saved still exists.
    ScopeGuard restore([&saved] { SetPrinter(std::move(saved)); });
    std::vector<int> printed;
    // The spooler discards its jobs, so the pages are recorded here, as the chart is about to
    // print each one.
    Host.Chart->OnBeforePrint = [&](TCustomPlotPanel*, TCanvas*, TRect&) {
        printed.push_back(Host.Chart->Page());
    };
    Driver.AnswerNextModal([&](TCustomForm& form) {
        // With several pages the dialog opens with the page range already selected and filled in
        // from 1 to 3. Changing only the start to 2 must print pages 2 and 3.
        EXPECT_TRUE(dynamic_cast<TRadioButton*>(form.FindComponent("PagesRadio"))->Checked());
        EXPECT_EQ(dynamic_cast<TEdit*>(form.FindComponent("FromEdit"))->Text(), "1");
        auto* to = dynamic_cast<TEdit*>(form.FindComponent("ToEdit"));
        EXPECT_EQ(to->Text(), "3");
        auto* from = dynamic_cast<TEdit*>(form.FindComponent("FromEdit"));
        TypeInto(Driver, from, "2");
        Driver.ClickButton(&form, "OK");
    });
    Bar->Print();
    EXPECT_EQ(printed, (std::vector<int>{2, 3}));

    // A single page prints without asking.
    printed.clear();
    Host.Chart->Pages()->SetMaxPointsPerPage(0);
    Bar->Print();
    // No answer was queued for this second call. A chart without paging still counts as page 1.
    EXPECT_EQ(printed, (std::vector<int>{1}));
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
}

// A timer of the program frees the chart while the print dialog asks for the pages: nothing prints, and
// the navigator lets the chart go.
TEST_F(PageNavigator, PrintsNothingOfAChartFreedWhileThePagesAreAsked) {
    std::unique_ptr<TPrinter> saved = SetPrinter(std::make_unique<TPrinter>(std::make_unique<TOneQueue>()));
    ScopeGuard restore([&saved] { SetPrinter(std::move(saved)); });
    int printed = 0;
    Host.Chart->OnBeforePrint = [&printed](TCustomPlotPanel*, TCanvas*, TRect&) { ++printed; };
    Driver.AnswerNextModal([&](TCustomForm& form) {
        // Runs while Bar->Print() is still waiting for the dialog, so the bar must notice after
        // the dialog closes that its chart is gone.
        delete Host.Chart;
        Host.Chart = nullptr;
        // The dialog is confirmed, not cancelled, so nothing but the missing chart can be the
        // reason that no page is printed.
        Driver.ClickButton(&form, "OK");
    });
    Bar->Print();
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    EXPECT_EQ(printed, 0);
    // The bar must end up unbound and with its buttons off, just as when a chart is freed outside
    // printing.
    EXPECT_EQ(Bar->Chart(), nullptr);
    EXPECT_EQ(Enabled(), "0000");
}

} // namespace
