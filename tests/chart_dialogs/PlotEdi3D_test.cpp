/*
 * These tests drive the 3D options page with simulated clicks and keys against a real chart. A
 * test adds its series and sets the chart's view first and then calls Open, so that the page takes
 * its controls' state from those settings. From there it checks both directions: what the controls
 * show for the chart, and what using a control does to the chart. Tests that loop over a table of
 * cases call Reset for each case, which replaces the whole host, so no case inherits the chart,
 * page or tab of the one before. The last fixture additionally redirects the settings directory,
 * which has to be put back when its test ends.
 */
#include "chart_dialogs/PlotEdi3D.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CompiledLocale.h"
#include "ExternalTool.h"
#include <vector>

#include "chart/PlotProcsServices.h"
#include "chart/Series.h"
#include "chart/SeriesPie.h"
#include "chart_dialogs/PlotGalleryPanel.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/ChartEditorPageHost.h"
#include "tests/chart_dialogs/PageHost.h"

using namespace plat;
using namespace chart;

namespace {

// The members are public because the case tables below hold lambdas that reach them through a
// Page3D reference, which protected members would not allow.
class Page3D : public ::testing::Test {
public:
    TTestDriver Driver;
    // Built from Driver, so it has to be declared after it; members are destroyed in reverse
    // order, so the host also goes while the driver still exists.
    std::unique_ptr<TChartPageHost> Host = std::make_unique<TChartPageHost>(Driver, "3D");
    // Null until Open has run and again after Reset. The fixture holds only a plain pointer and
    // does not delete it.
    TFormPlot3D* Page = nullptr;

    TCustomChart* Chart() const { return Host->Chart; }
    TView3DOptions* View() const { return Host->Chart->View3DOptions(); }
    // The series joins the chart before its six sample values are filled in. T needs a constructor
    // that takes the host's form.
    template <class T> T* AddSeries() {
        auto* series = new T(Host->Form);
        series->SetParentChart(Host->Chart);
        series->FillSampleValues(6);
        return series;
    }
    void Open() { Page = Host->Embed(TFormPlot3D::Create(Host->Form, Host->Chart)); }
    // The new host is constructed before the assignment destroys the old one, so Page is cleared
    // first and both hosts exist for a moment. Chart settings made before this call are lost; set
    // them afterwards and then call Open.
    void Reset() {
        Page = nullptr;
        Host = std::make_unique<TChartPageHost>(Driver, "3D");
    }
    // The user clicks the tab.
    void ShowTab(TTabSheet* Sheet) {
        // The tab is looked up by its page, not by a fixed index. If no tab belongs to Sheet,
        // nothing is clicked and the check below fails.
        for (int i = 0; i < Page->PageControl1->PageCount(); ++i)
            if (Page->PageControl1->PageOfTab(i) == Sheet)
                Driver.Click(Page->PageControl1, Page->PageControl1->TabRect(i).CenterPoint());
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
        // wrong tab in front.
        ASSERT_EQ(Page->PageControl1->ActivePage(), Sheet);
    }
    TChartList& Views() const { return Page->ChartGalleryPanel1->Charts(); }
    // Matches the first title line exactly and returns null when no view has it. The tests call it
    // after showing TabViews.
    TGalleryChart* ViewOf(const std::string& Caption) const {
        for (int i = 0; i < Views().Count(); ++i)
            if (Views().Chart(i)->Title()->Text()->Strings(0) == Caption)
                return Views().Chart(i);
        return nullptr;
    }
    // "&Orthogonal", elevation, rotation and the orthogonal angle: 1 for enabled.
    std::string Enabled() const {
        // The order of the controls in the list fixes the meaning of each digit: "1001" is the
        // orthogonal box and the angle edit enabled, with elevation and rotation disabled.
        std::string out;
        for (TControl* c : std::initializer_list<TControl*>{Page->CBOrthogonal, Page->SBElevation,
                                                            Page->SBRotation, Page->EOrthoAngle})
            out += c->Enabled() ? '1' : '0';
        // The up-down buttons have no digit of their own; each call checks instead that they agree
        // with the edit they belong to.
        EXPECT_EQ(Page->UDOrthoAngle->Enabled(), Page->EOrthoAngle->Enabled());
        return out;
    }
};

TEST_F(Page3D, EnablesWhatTheViewAllows) {
    // The kind of series added first. Both pie kinds are followed by a line series, so a pie
    // decides the result even when it is not alone in the chart.
    enum TFirst { fLine, fPie, fInactivePie };
    struct TCase {
        const char* Name;
        TFirst First;
        bool View3D;
        bool Orthogonal;
        const char* Enabled;
    };
    const TCase cases[] = {
        {"3D", fLine, true, false, "1111"},
        {"2D", fLine, false, false, "0000"},
        {"2D orthogonal", fLine, false, true, "0000"},
        {"orthogonal: no elevation, no rotation", fLine, true, true, "1001"},
        {"a pie turns nothing but elevation", fPie, true, false, "0100"},
        {"an orthogonal pie", fPie, true, true, "0000"},
        {"an inactive pie counts for nothing", fInactivePie, true, false, "1111"},
    };
    // For "an orthogonal pie" the two restrictions add up: the pie rules out rotation and the
    // orthogonal switch, the orthogonal view rules out elevation, and the result is "0000".
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        // The pie has to go in before the line series to be the first one; for fInactivePie it is
        // added all the same but switched off.
        if (c.First != fLine) {
            auto* pie = AddSeries<TPieSeries>();
            pie->SetActive(c.First != fInactivePie);
        }
        AddSeries<TLineSeries>();
        Chart()->SetView3D(c.View3D);
        View()->SetOrthogonal(c.Orthogonal);
        Open();
        // Only an active pie takes the rotation away. The 2D and orthogonal cases still expect
        // AllowRotation to be true, although their rotation bar is disabled.
        EXPECT_EQ(Page->AllowRotation, c.First != fPie);
        EXPECT_EQ(Enabled(), c.Enabled);
    }
}

TEST_F(Page3D, TheSwitchesRefreshWhatIsEnabled) {
    AddSeries<TLineSeries>();
    View()->SetOrthogonal(false);
    Open();
    EXPECT_EQ(Enabled(), "1111");
    Driver.Click(Page->CBOrthogonal);
    EXPECT_TRUE(View()->Orthogonal());
    EXPECT_EQ(Enabled(), "1001");
    // This click leaves the orthogonal switch on, which is why the last check expects "1001" and
    // not "1111".
    Driver.Click(Page->CBView3d);
    EXPECT_FALSE(Chart()->View3D());
    EXPECT_EQ(Enabled(), "0000");

    // The editor refreshes the page as its tab comes back: "Options" comes first again.
    ShowTab(Page->TabViews);
    // Here the program changes the chart directly, without the check box, and RefreshEnabled is
    // what has to bring the page into line with it.
    Chart()->SetView3D(true);
    Page->RefreshEnabled();
    EXPECT_EQ(Page->PageControl1->ActivePage(), Page->Tab3D);
    EXPECT_EQ(Enabled(), "1001");
}

TEST_F(Page3D, ShowsTheViewAndWritesNothingBack) {
    AddSeries<TLineSeries>();
    Chart()->SetChart3DPercent(35);
    Chart()->SetClipPoints(false);
    // Several of the values from here on lie outside what their controls can show. A control that
    // limits its position and reports that as a change would overwrite the chart, which the checks
    // at the end would catch.
    View()->SetZoom(800);
    View()->SetPerspective(300);
    View()->SetOrthogonal(false);
    View()->SetRotation(20);
    View()->SetElevation(10);
    View()->SetHorizOffset(2000);
    View()->SetVertOffset(-1600);
    View()->SetOrthoAngle(200);
    View()->SetFontZoom(3000);
    View()->SetZoomText(false);
    Open();

    EXPECT_TRUE(Page->CBView3d->Checked());
    EXPECT_EQ(Page->SE3d->Text(), "35");
    EXPECT_FALSE(Page->CBClipPoints->Checked());
    EXPECT_FALSE(Page->CBZoomText->Checked());
    EXPECT_EQ(Page->SBRotation->Position(), 20);
    EXPECT_EQ(Page->LRotation->Caption(), "20");
    // The offsets widen their track bars to reach them.
    EXPECT_EQ(Page->SBHOffset->Max(), 3000);
    // The range is symmetrical and reaches half as far again as the offset: 2000 * 1.5 = 3000 to
    // either side.
    EXPECT_EQ(Page->SBHOffset->Min(), -3000);
    EXPECT_EQ(Page->SBHOffset->Position(), 2000);
    EXPECT_EQ(Page->LHOffset->Caption(), "2000");
    // The same factor applies to a negative offset: -1600 * 1.5 = -2400.
    EXPECT_EQ(Page->SBVOffset->Min(), -2400);
    EXPECT_EQ(Page->SBVOffset->Position(), -1600);
    // The GDI canvas elevates from 270 on.
    EXPECT_EQ(Page->SBElevation->Min(), 270);
    // The chart's elevation of 10 lies below the bar's minimum, so the thumb rests at that end.
    EXPECT_EQ(Page->SBElevation->Position(), 270);
    // The label gives what the page can show, not the chart's 800.
    EXPECT_EQ(Page->LZoom->Caption(), "500%");

    // What the controls cannot show stays in the chart.
    EXPECT_EQ(View()->Zoom(), 800);
    EXPECT_EQ(View()->Perspective(), 300);
    EXPECT_EQ(View()->Elevation(), 10);
    EXPECT_EQ(View()->OrthoAngle(), 200);
    EXPECT_EQ(View()->FontZoom(), 3000);
    EXPECT_EQ(Chart()->Chart3DPercent(), 35);
}

// The expected numbers count from the chart's own starting values, which the loop below does not
// set: one key press takes the rotation to 344, for instance. Changed defaults need changed
// numbers here.
TEST_F(Page3D, EachControlChangesTheChart) {
    struct TCase {
        const char* Name;
        std::function<void(Page3D&)> Act;
        std::function<void(Page3D&)> Check;
    };
    const std::vector<TCase> cases = {
        {"depth",
         [](auto& t) {
             t.Host->Paste(t.Page->SE3d, "40");
             // Tab moves the focus out of the edit, and it is leaving the edit that makes the
             // typed number count.
             t.Driver.PressKey(VK_TAB);
         },
         [](auto& t) { EXPECT_EQ(t.Chart()->Chart3DPercent(), 40); }},
        {"orthogonal angle",
         [](auto& t) {
             // The loop starts every case with the orthogonal view off, and the angle edit is
             // disabled until it is on.
             t.Driver.Click(t.Page->CBOrthogonal);
             t.Host->Paste(t.Page->EOrthoAngle, "60");
             t.Driver.PressKey(VK_TAB);
         },
         [](auto& t) {
             EXPECT_TRUE(t.View()->Orthogonal());
             EXPECT_EQ(t.View()->OrthoAngle(), 60);
         }},
        {"zoom by a key",
         [](auto& t) {
             // The bar needs the focus for the key press to reach it.
             t.Page->SBZoom->SetFocus();
             t.Driver.PressKey(VK_RIGHT);
         },
         [](auto& t) {
             EXPECT_EQ(t.View()->Zoom(), 101);
             EXPECT_EQ(t.Page->LZoom->Caption(), "101%");
         }},
        {"rotation by a key",
         [](auto& t) {
             t.Page->SBRotation->SetFocus();
             t.Driver.PressKey(VK_LEFT);
         },
         [](auto& t) {
             EXPECT_EQ(t.View()->Rotation(), 344);
             EXPECT_EQ(t.Page->LRotation->Caption(), "344");
         }},
        {"elevation by a key",
         [](auto& t) {
             t.Page->SBElevation->SetFocus();
             t.Driver.PressKey(VK_RIGHT);
         },
         [](auto& t) { EXPECT_EQ(t.View()->Elevation(), 346); }},
        {"horizontal offset by a key",
         [](auto& t) {
             t.Page->SBHOffset->SetFocus();
             t.Driver.PressKey(VK_RIGHT);
         },
         [](auto& t) {
             // One key press moves an offset by 10, where the other bars move by 1.
             EXPECT_EQ(t.View()->HorizOffset(), 10);
             EXPECT_EQ(t.Page->LHOffset->Caption(), "10");
         }},
        {"vertical offset by a key",
         [](auto& t) {
             t.Page->SBVOffset->SetFocus();
             t.Driver.PressKey(VK_LEFT);
         },
         [](auto& t) { EXPECT_EQ(t.View()->VertOffset(), -10); }},
        {"perspective by a key",
         [](auto& t) {
             t.Page->SBPerspec->SetFocus();
             t.Driver.PressKey(VK_RIGHT);
         },
         [](auto& t) {
             EXPECT_EQ(t.View()->Perspective(), 16);
             EXPECT_EQ(t.Page->LPerspec->Caption(), "16");
         }},
        {"text zoom and its size",
         [](auto& t) {
             t.Driver.Click(t.Page->CBZoomText);
             t.Host->Paste(t.Page->ETextSize, "150");
             t.Driver.PressKey(VK_TAB);
         },
         [](auto& t) {
             EXPECT_FALSE(t.View()->ZoomText());
             EXPECT_EQ(t.View()->FontZoom(), 150);
         }},
        {"point clipping", [](auto& t) { t.Driver.Click(t.Page->CBClipPoints); },
         [](auto& t) { EXPECT_FALSE(t.Chart()->ClipPoints()); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        AddSeries<TLineSeries>();
        // With the orthogonal view off, the elevation and rotation bars are enabled; otherwise
        // their key cases could not change anything.
        View()->SetOrthogonal(false);
        Open();
        c.Act(*this);
        c.Check(*this);
    }
}

// What the page's number fields show is what the chart gets, once the edit is left: "1000,5" must not
// give the depth of 10 it passes through, nor "12abc" 12. Other text is refused with the reason and stays.
TEST_F(Page3D, ATypedNumberCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    const auto noInteger = [](const std::string& Typed) {
        return "'" + Typed + "' is not a valid integer value";
    };
    // Four hundred nines exceed even the range of a double, about 1.8e308. The text must be
    // refused as no valid integer, not wrapped or cut to some number.
    const std::string digits400(400, '9');
    using TRead = int (*)(TCustomChart&);
    // Lambdas without captures convert to plain function pointers, so the three readers fit the
    // one type TRead.
    const TRead depth = [](TCustomChart& c) { return c.Chart3DPercent(); };
    const TRead angle = [](TCustomChart& c) { return c.View3DOptions()->OrthoAngle(); };
    const TRead textSize = [](TCustomChart& c) { return c.View3DOptions()->FontZoom(); };
    // The edit is held as a pointer to member because the table is built before any page is open,
    // and every case gets a new page.
    struct Case {
        TEdit* TFormPlot3D::*Edit;
        TRead Value;
        std::string Typed;
        std::optional<int> Taken; // none: refused
        // Only the part after "Reason: "; the loop puts the field's name and the fixed text in
        // front.
        std::string Reason;
    } const cases[] = {
        {&TFormPlot3D::SE3d, depth, "40", 40, ""},
        {&TFormPlot3D::SE3d, depth, "1000.5", {}, noInteger("1000.5")},
        {&TFormPlot3D::SE3d, depth, "1000,5", {}, noInteger("1000,5")},
        {&TFormPlot3D::SE3d, depth, "1,000.5", {}, noInteger("1,000.5")},
        {&TFormPlot3D::SE3d, depth, "1.000,5", {}, noInteger("1.000,5")},
        {&TFormPlot3D::SE3d, depth, "50,00", {}, noInteger("50,00")},
        {&TFormPlot3D::SE3d, depth, "", {}, "The field is empty: enter a whole number from 1 to 100"},
        {&TFormPlot3D::SE3d, depth, "0", {}, "'0' is out of range: enter a whole number from 1 to 100"},
        {&TFormPlot3D::SE3d, depth, "-0", {}, "'-0' is out of range: enter a whole number from 1 to 100"},
        {&TFormPlot3D::SE3d, depth, ".", {}, noInteger(".")},
        {&TFormPlot3D::SE3d, depth, ",", {}, noInteger(",")},
        {&TFormPlot3D::SE3d, depth, "12abc", {}, noInteger("12abc")},
        {&TFormPlot3D::SE3d, depth, "101", {}, "'101' is out of range: enter a whole number from 1 to 100"},
        {&TFormPlot3D::SE3d, depth, digits400, {}, noInteger(digits400)},
        {&TFormPlot3D::EOrthoAngle,
         angle,
         "181",
         {},
         "'181' is out of range: enter a whole number from 0 to 180"},
        {&TFormPlot3D::EOrthoAngle, angle, "0", 0, ""},
        {&TFormPlot3D::ETextSize, textSize, "12abc", {}, noInteger("12abc")},
        {&TFormPlot3D::ETextSize, textSize, "1,500", {}, {}},
    };
    for (const Case& c : cases) {
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "'");
            TScopedFormatSettings locale(*fs);
            // Grouped by threes, "1,500" is 1500 where the comma groups digits, and no whole number where it
            // is the decimal separator.
            const bool grouped = c.Typed == "1,500";
            // In the neutral locale "1,500" gives 1500. In the German one it falls back to the
            // row's Taken, which is empty, so a refusal is expected.
            const std::optional<int> taken = grouped && fs == &neutral ? 1500 : c.Taken;
            const std::string reason = grouped ? noInteger(c.Typed) : c.Reason;
            Reset();
            // The starting values 15, 45 and 100 differ from every number the table expects to be
            // taken (40, 0 and 1500), so an ignored entry cannot pass for an accepted one.
            Chart()->SetChart3DPercent(15);
            // Without the orthogonal view the angle edit would be disabled and could not be typed
            // into.
            View()->SetOrthogonal(true);
            View()->SetOrthoAngle(45);
            View()->SetZoomText(true);
            View()->SetFontZoom(100);
            Open();
            TEdit* edit = Page->*c.Edit;
            const int before = c.Value(*Chart());
            // The fourth argument tells the helper whether to expect a refusal. The lambda checks
            // that the chart still has its old value before the edit is left.
            const std::string message = TypeAndLeave(Driver, edit, c.Typed, !taken, [&] {
                EXPECT_EQ(c.Value(*Chart()), before) << "nothing counts while the edit is typed in";
            });
            // An accepted number has to reach the chart; after a refusal the value read before
            // typing must still stand.
            EXPECT_EQ(c.Value(*Chart()), taken.value_or(before));
            if (!taken) {
                EXPECT_EQ(edit->Text(), c.Typed);
            }
            const std::string name = edit == Page->SE3d          ? "3D %"
                                     : edit == Page->EOrthoAngle ? "Angle"
                                                                 : "Zoom Text";
            // An accepted number must produce no message at all, so the expected text is empty
            // then.
            EXPECT_EQ(message, taken ? "" : name + ": Incorrect value. Reason: " + reason);
        }
    }
}

TEST_F(Page3D, SelectsTheViewLikeTheChartsOrNone) {
    struct TCase {
        bool View3D;
        bool Orthogonal;
        int OrthoAngle;
        int Rotation;
        int Elevation;
        const char* View; // null: none
    };
    // The last three rows are near misses. An ortho angle of 50 instead of 45 is enough to lose
    // "3D Front", even with the orthogonal view off, and the rotation and elevation of "3D Front"
    // select nothing when the chart is in 2D.
    const TCase cases[] = {
        {false, false, 45, 345, 345, "2D"},        {true, true, 45, 345, 345, "Ortho Right"},
        {true, true, 135, 345, 345, "Ortho Left"}, {true, false, 45, 360, 360, "3D Front"},
        {true, false, 45, 300, 360, "3D Right"},   {true, false, 45, 45, 360, "3D Left"},
        {true, false, 45, 340, 350, nullptr},      {true, false, 50, 360, 360, nullptr},
        {false, false, 45, 360, 360, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.View ? c.View : "none");
        Reset();
        AddSeries<TLineSeries>();
        Chart()->SetView3D(c.View3D);
        View()->SetOrthogonal(c.Orthogonal);
        View()->SetOrthoAngle(c.OrthoAngle);
        View()->SetRotation(c.Rotation);
        View()->SetElevation(c.Elevation);
        Open();
        ShowTab(Page->TabViews);
        ASSERT_EQ(Views().Count(), 6);
        // Read straight after the tab is shown, with no view clicked, so the selection comes from
        // comparing the chart with the views.
        TGalleryChart* selected = Page->ChartGalleryPanel1->SelectedChart();
        if (c.View) {
            ASSERT_NE(selected, nullptr);
            EXPECT_EQ(selected->Title()->Text()->Strings(0), c.View);
        } else {
            EXPECT_EQ(selected, nullptr);
        }
        // Looking at the views changes nothing.
        EXPECT_EQ(Chart()->View3D(), c.View3D);
        EXPECT_EQ(View()->Orthogonal(), c.Orthogonal);
        EXPECT_EQ(View()->OrthoAngle(), c.OrthoAngle);
        EXPECT_EQ(View()->Rotation(), c.Rotation);
        EXPECT_EQ(View()->Elevation(), c.Elevation);
    }
}

TEST_F(Page3D, APickedViewTurnsTheChart) {
    AddSeries<TLineSeries>();
    // These settings are those of "3D Front". The ortho angle is left at the chart's starting
    // value, which has to match the view too.
    Chart()->SetView3D(true);
    View()->SetOrthogonal(false);
    View()->SetRotation(360);
    View()->SetElevation(360);
    Open();
    ShowTab(Page->TabViews);
    EXPECT_EQ(Page->ChartGalleryPanel1->SelectedChart(), ViewOf("3D Front"));

    TGalleryChart* orthoLeft = ViewOf("Ortho Left");
    ASSERT_NE(orthoLeft, nullptr);
    Driver.Click(orthoLeft);
    EXPECT_EQ(Page->ChartGalleryPanel1->SelectedChart(), orthoLeft);
    EXPECT_TRUE(View()->Orthogonal());
    EXPECT_EQ(View()->OrthoAngle(), 135);
    // Compared with the picked view's own chart and not with fixed numbers, so the check holds if
    // that view is given another rotation.
    EXPECT_EQ(Chart()->View3D(), orthoLeft->View3D());
    EXPECT_EQ(View()->Rotation(), orthoLeft->View3DOptions()->Rotation());

    // Back on "Options" the controls show the view picked; the views are built once.
    ShowTab(Page->Tab3D);
    EXPECT_TRUE(Page->CBOrthogonal->Checked());
    EXPECT_EQ(Page->EOrthoAngle->Text(), "135");
    ShowTab(Page->TabViews);
    // Views built again on the second visit would add to the six already there.
    EXPECT_EQ(Views().Count(), 6);
    EXPECT_EQ(Page->ChartGalleryPanel1->SelectedChart(), orthoLeft);
}

// A view picked before, and a chart turned away from it since: no view is selected, and selecting none
// does not fall back on the first view.
TEST_F(Page3D, AChartTurnedAwayFromThePickedViewKeepsItsView) {
    AddSeries<TLineSeries>();
    Open();
    ShowTab(Page->TabViews);
    Driver.Click(ViewOf("Ortho Left"));
    ShowTab(Page->Tab3D);
    // The pick turned the orthogonal view on, so this click turns it off. The angle stays at 135,
    // a combination that none of the views has.
    Driver.Click(Page->CBOrthogonal);
    ASSERT_FALSE(View()->Orthogonal());
    ShowTab(Page->TabViews);
    EXPECT_EQ(Page->ChartGalleryPanel1->SelectedChart(), nullptr);
    EXPECT_TRUE(Chart()->View3D());
    EXPECT_FALSE(View()->Orthogonal());
    // Applying some view on the return to the tab would show here as a changed angle or switch.
    EXPECT_EQ(View()->OrthoAngle(), 135);
}

// The user's choice of smooth gallery pictures lives in the editor settings.
class Page3DSettings : public Page3D {
public:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time out of each
        // other's settings.
        Dir = std::filesystem::temp_directory_path() / ("lumetra-3dpage-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Dir);
        // The old value is copied into a string because a later setenv may invalidate the pointer
        // that getenv returns.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Kept apart from the text so that a variable that was unset can be told from one that was
        // set but empty.
        HadOld = old != nullptr;
        Old = old ? old : "";
        ::setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
    }
    // Runs before the fixture's members are destroyed, so the host still exists when the variable
    // is restored and the directory removed. A test that cares what the page stores on closing has
    // to delete the page itself.
    void TearDown() override {
        if (HadOld)
            ::setenv("XDG_CONFIG_HOME", Old.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(Dir);
    }
    std::filesystem::path Dir;
    std::string Old;
    bool HadOld = false;
};

TEST_F(Page3DSettings, TheViewsLeaveTheSmoothGallerySettingAlone) {
    WriteEditorBoolSetting("SmoothGallery", true);
    AddSeries<TLineSeries>();
    Open();
    ShowTab(Page->TabViews);
    EXPECT_FALSE(Page->ChartGalleryPanel1->Smooth()) << "the views are drawn plainly";
    // The page is destroyed before the setting is read, so that anything it stores on its way out
    // is included in the check.
    delete Page;
    Page = nullptr;
    // The fallback is false, so true can only come from the stored setting.
    EXPECT_TRUE(ReadEditorBoolSetting("SmoothGallery", false));
}

// Every track bar of the options shows its ticks in the room the page gives it, ends included.
TEST_F(Page3D, TrackBarsShowTheirTicks) {
    AddSeries<TLineSeries>();
    Open();
    struct TCase {
        TTrackBar* Bar;
        int Frequency;
    } const cases[] = {{Page->SBZoom, 20},     {Page->SBRotation, 45}, {Page->SBElevation, 10},
                       {Page->SBHOffset, 250}, {Page->SBVOffset, 250}, {Page->SBPerspec, 10}};
    const TColor ink = ColorToRGB(clWindowText);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Bar->Name());
        EXPECT_EQ(c.Bar->Frequency(), c.Frequency);
        const auto shot = Driver.Render(c.Bar);
        ASSERT_NE(shot, nullptr);
        // The ticks are sampled along a single pixel row, three pixels below the thumb, which must
        // still lie inside the bar.
        const int row = c.Bar->ThumbRect().Bottom + 3;
        ASSERT_LT(row, c.Bar->ClientHeight());
        // Both ends are checked even when the range is no multiple of the frequency. The loop
        // stops short of Max so as not to add it twice: a bar from 0 to 50 with a frequency of 20
        // would give 0, 50, 20 and 40.
        std::vector<int> values{c.Bar->Min(), c.Bar->Max()};
        for (int v = c.Bar->Min() + c.Frequency; v < c.Bar->Max(); v += c.Frequency)
            values.push_back(v);
        for (int v : values)
            EXPECT_EQ(TTestDriver::PixelOf(*shot, c.Bar->ValueToPixel(v), row), ink) << v;
    }
}

// Writes two pictures for viewing and compares nothing. A rotation and elevation of 360 match "3D
// Front", so that the second picture has a view selected.
TEST_F(Page3D, Pictures) {
    AddSeries<TLineSeries>();
    View()->SetOrthogonal(false);
    View()->SetRotation(360);
    View()->SetElevation(360);
    Open();
    const std::string dir = TestOutputDir("chart-editor/pages");
    TTestDriver::SavePng(*Driver.Render(Page), dir + "/pages2-3d.png");
    ShowTab(Page->TabViews);
    TTestDriver::SavePng(*Driver.Render(Page), dir + "/pages2-3d-views.png");
}

} // namespace
