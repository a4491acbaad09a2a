/*
 * Runs the two gallery dialogs, opened from a chart list box or through CreateGallerySeries, and
 * checks what reaches the chart. The stored GalleryMode value decides which one opens: 0 gives the
 * tabbed TPlotGallery, 1 the list form TPlotGalleryForm. A test queues its answer first, then
 * makes the call that opens the dialog, and reads the captured results once that call has
 * returned. The fixture keeps settings in a temporary folder and restores the series type registry
 * afterwards, so tests may clear or extend the registry freely.
 */
#include "chart_dialogs/PlotGally.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotLisB.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "chart/Series.h"
#include "chart/SeriesPoint.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotGalleryAlternate.h"
#include "chart_dialogs/PlotGalleryPanel.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringList.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace chart;

namespace {

// A kind the gallery offers for no series, so its cell is disabled when a type is changed.
class TDecliningSeries : public TLineSeries {
    PLAT_CLASS(TDecliningSeries)
public:
    using TLineSeries::TLineSeries;
    bool GalleryAccepts(TChartSeries*) override { return false; }
};

// A calculated kind for the functions tab.
class TSumFunction : public TPlotFunction {
    // Adds nothing to its base, since the tests need only its class: an entry with a function
    // class belongs on the functions tab.
    PLAT_CLASS(TSumFunction)
public:
    using TPlotFunction::TPlotFunction;
};

} // namespace

PLAT_CLASS_INFO_CREATABLE(TDecliningSeries, TLineSeries)
PLAT_CLASS_INFO_CREATABLE(TSumFunction, TPlotFunction)

namespace {

// Registry entries keep their texts by reference.
std::deque<std::string> GalleryTexts;
// Each call stores a new copy, and earlier addresses stay good because a deque does not move its
// elements when it grows at the end.
const std::string* GalleryKeep(const std::string& Text) {
    return &GalleryTexts.emplace_back(Text);
}

// Must run after XDG_CONFIG_HOME points to the test's folder, or it would change the settings of
// the user running the tests. If the key cannot be opened, the write is skipped and the former
// mode stays.
void WriteGalleryMode(int Mode) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKey(PlotEditorKey, true))
        reg.WriteInteger("GalleryMode", Mode);
}

// Puts the registry back as it was, whatever a test added.
struct TRegistrySnapshot {
    // Holds copies of the entries, because Clear removes the registry's own. The texts they refer
    // to are not copied and have to live on elsewhere.
    std::vector<TPlotSeriesType> Saved;
    TRegistrySnapshot() {
        for (int i = 0; i < PlotSeriesTypes().Count(); ++i)
            Saved.push_back(*PlotSeriesTypes().SeriesTypeAt(i));
    }
    // Clears first so that nothing is registered twice, then adds in the saved order, because the
    // order of the entries decides the order of the page tabs.
    ~TRegistrySnapshot() {
        PlotSeriesTypes().Clear();
        for (const TPlotSeriesType& type : Saved)
            PlotSeriesTypes().Add(type);
    }
};

// Compares the exact class, so a TDecliningSeries is not taken for the TLineSeries it derives
// from. Cells with a function are passed over, since their series only serves to show the
// function. The first match wins; without one the result is null and callers have to check it.
TGalleryChart* CellOf(TChartGalleryPanel* Panel, const TClassInfo& Class) {
    for (int i = 0; i < Panel->Charts().Count(); ++i) {
        TGalleryChart* cell = Panel->Charts().Chart(i);
        if (cell->SeriesCount() > 0 && &cell->SeriesAt(0)->ClassType() == &Class &&
            !cell->SeriesAt(0)->FunctionType())
            return cell;
    }
    return nullptr;
}

std::vector<std::string> TabCaptions(TPageControl* Tabs) {
    std::vector<std::string> captions;
    for (int i = 0; i < Tabs->PageCount(); ++i)
        captions.push_back(Tabs->Pages(i)->Caption());
    return captions;
}

// Snapshot is filled when the fixture is constructed, before SetUp, and put back when it is
// destroyed, after TearDown has deleted the form. No dialog or list is therefore left on the form
// while the registry is being rebuilt.
class GalleryDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A settings folder of its own: the gallery mode must not leak into tests running beside it.
        char tmpl[] = "/tmp/lumetra-gallery-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        Dir = tmpl;
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            OldXdg = old;
        // Has to come before the first access to the settings, which is the mode written a few
        // steps below.
        setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
        RegisterStandardClasses();
        RegisterChartDialogClasses();
        WriteGalleryMode(0);
        Form = NewForm<TForm>(Application);
        Form->SetBounds(40, 40, 640, 420);
        Chart = new TChart(Form);
        Chart->SetParent(Form);
        Chart->SetBounds(230, 10, 400, 380);
        Line = new TLineSeries(Form);
        Line->SetName("Series1");
        // The three points are counted again after a type change, to show that the data moved to
        // the new series.
        Line->AddXY(0, 1), Line->AddXY(1, 3), Line->AddXY(2, 2);
        Chart->AddSeries(Line);
        List = new TChartListBox(Form);
        List->SetParent(Form);
        List->SetBounds(10, 10, 210, 200);
        List->SetChart(Chart);
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override {
        RemoveGalleryHooks();
        // The form owns the chart, the line and the list, so they go with it and must not be
        // deleted separately.
        delete Form;
        // An empty OldXdg means that there was no value to put back, so the variable is removed
        // instead of being set to an empty text.
        OldXdg.empty() ? unsetenv("XDG_CONFIG_HOME") : setenv("XDG_CONFIG_HOME", OldXdg.c_str(), 1);
        std::filesystem::remove_all(Dir);
    }
    // Answers the next gallery dialog; Choose gets the open form and returns what to do.
    template <class T> void Answer(std::function<void(T&)> Choose) {
        // Choose is copied because Answer returns before the dialog opens. Variables that Choose
        // captures by reference must still exist when the dialog is shown.
        Driver.AnswerNextModal([Choose](TCustomForm& form) {
            auto* dialog = dynamic_cast<T*>(&form);
            ASSERT_NE(dialog, nullptr);
            Choose(*dialog);
        });
    }

    std::string Dir, OldXdg;
    TRegistrySnapshot Snapshot;
    TTestDriver Driver;
    TForm* Form = nullptr;
    TChart* Chart = nullptr;
    TLineSeries* Line = nullptr;
    TChartListBox* List = nullptr;
};

TEST_F(GalleryDialogTest, InsertInTheListOpensTheGalleryAndAddsTheChosenType) {
    // Starts in 3D so that the one click on the check box in the dialog can only turn it off,
    // which is checked on the chart at the end.
    Chart->SetView3D(true);
    bool functionsOffered = false;
    Answer<TPlotGallery>([&](TPlotGallery& dialog) {
        // One tab for series and one for functions: a new series may be of either sort.
        functionsOffered = dialog.TabTypes->PageCount() == 2;
        Driver.Pump();
        TTestDriver::SavePng(*Driver.Render(&dialog), TestOutputDir("chart-export") + "/gallery.png");
        TGalleryChart* cell = CellOf(dialog.ChartGalleryPanel1, TFastLineSeries::StaticClass());
        ASSERT_NE(cell, nullptr);
        Driver.Click(dialog.CB3D);
        Driver.DoubleClick(cell, TPoint(cell->Width() / 2, cell->Height() / 2));
    });
    // The key goes to the focused control, so the list needs the focus before Insert can reach it.
    List->SetFocus();
    Driver.PressKey(VK_INSERT);
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    EXPECT_TRUE(functionsOffered);
    ASSERT_EQ(Chart->SeriesCount(), 2);
    TChartSeries* added = Chart->SeriesAt(1);
    EXPECT_EQ(&added->ClassType(), &TFastLineSeries::StaticClass());
    // The new series belongs to the owner of the chart, as the existing line does, and so lives as
    // long as the form.
    EXPECT_EQ(added->Owner(), Form);
    EXPECT_EQ(List->CurrentSeries(), added);
    EXPECT_FALSE(Chart->View3D());
}

TEST_F(GalleryDialogTest, CancelCreatesNothingAndKeepsTheView) {
    // Runs the same steps through both dialogs, the tabbed one for 0 and the list form for 1.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        WriteGalleryMode(mode);
        Chart->SetView3D(true);
        // The 3D box is clicked before Escape, so cancelling has a real change to throw away; the
        // chart must still be in 3D afterwards.
        Driver.AnswerNextModal([&](TCustomForm& form) {
            Driver.Pump();
            ASSERT_TRUE(dynamic_cast<TPlotGallery*>(&form) || dynamic_cast<TPlotGalleryForm*>(&form));
            if (auto* dialog = dynamic_cast<TPlotGallery*>(&form))
                Driver.Click(dialog->CB3D);
            else
                Driver.Click(static_cast<TPlotGalleryForm&>(form).CB3D);
            Driver.PressKey(VK_ESCAPE);
        });
        EXPECT_EQ(List->AddSeriesFromGallery(), nullptr);
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        EXPECT_EQ(Chart->SeriesCount(), 1);
        EXPECT_TRUE(Chart->View3D());
    }
}

TEST_F(GalleryDialogTest, ChangingTheTypeOffersNoFunctionsAndReplacesTheSelectedSeriesInPlace) {
    // Placed on the Standard page so that it appears beside the line cell which is selected when
    // the dialog opens.
    PlotSeriesTypes().Add(
        {&TDecliningSeries::StaticClass(), nullptr, GalleryKeep("Refusing"), &ChartTextStandard, 1});
    TChartSeries* second = new TLineSeries(Form);
    second->SetName("Series2");
    second->AddXY(0, 5);
    Chart->AddSeries(second);
    TChartSeries* third = new TLineSeries(Form);
    third->SetName("Series3");
    Chart->AddSeries(third);
    // Multiple selection must be on before two rows are marked, or the second would replace the
    // first.
    List->SetMultiSelect(true);
    List->FillSeries(Line);
    List->SetSelected(0, true);
    List->SetSelected(1, true);
    const TClassInfo* preselected = nullptr;
    int tabs = 0;
    bool refusingDisabled = false;
    Answer<TPlotGallery>([&](TPlotGallery& dialog) {
        Driver.Pump();
        tabs = dialog.TabTypes->PageCount();
        TChartGalleryPanel* panel = dialog.ChartGalleryPanel1;
        if (panel->SelectedChart())
            preselected = &panel->SelectedChart()->SeriesAt(0)->ClassType();
        // If the cell is not found at all, the flag stays false and the expectation after the
        // dialog fails.
        if (TGalleryChart* refusing = CellOf(panel, TDecliningSeries::StaticClass()))
            refusingDisabled = refusing->Cursor() == crNo;
        TGalleryChart* cell = CellOf(panel, TPointSeries::StaticClass());
        ASSERT_NE(cell, nullptr);
        Driver.DoubleClick(cell, TPoint(cell->Width() / 2, cell->Height() / 2));
    });
    List->ChangeSelectedSeriesType();
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    // Only the series tab is left, because an existing series cannot be turned into a function
    // here.
    EXPECT_EQ(tabs, 1);
    EXPECT_EQ(preselected, &TLineSeries::StaticClass());
    EXPECT_TRUE(refusingDisabled);
    // Both selected series took the chosen kind, in place, with their names and points.
    ASSERT_EQ(Chart->SeriesCount(), 3);
    const struct {
        const char* Name;
        int Points;
    } expected[] = {{"Series1", 3}, {"Series2", 1}};
    // The series are fetched from the chart again: another class means other objects, so Line and
    // second no longer stand for what is at these places.
    for (int i = 0; i < 2; ++i) {
        TChartSeries* changed = Chart->SeriesAt(i);
        EXPECT_EQ(&changed->ClassType(), &TPointSeries::StaticClass()) << i;
        EXPECT_EQ(changed->Name(), expected[i].Name);
        EXPECT_EQ(changed->Count(), expected[i].Points);
        EXPECT_TRUE(List->Selected(i)) << i;
    }
    // The third series was not selected, so the very same object must still be there, not just one
    // of the same kind.
    EXPECT_EQ(Chart->SeriesAt(2), third);
}

TEST_F(GalleryDialogTest, PageTabsFollowTheRegistryWithStandardFirst) {
    // In the first case Standard moves from second place to the front and the others keep their
    // order. The second has no Standard and names Extended twice, which must give one tab at the
    // place of its first entry.
    struct Case {
        std::vector<std::string> Pages;
        std::vector<std::string> Series;
    } cases[] = {
        {{"Extended", "Standard", "Stats"}, {"Standard", "Extended", "Stats"}},
        {{"Extended", "Stats", "Extended"}, {"Extended", "Stats"}},
    };
    for (const Case& c : cases) {
        PlotSeriesTypes().Clear();
        for (const std::string& page : c.Pages)
            PlotSeriesTypes().Add({&TLineSeries::StaticClass(), nullptr, GalleryKeep("Kind"), GalleryKeep(page), 1});
        // Kinds with no gallery series and calculated kinds stay off the series tab.
        PlotSeriesTypes().Add({&TLineSeries::StaticClass(), nullptr, GalleryKeep("Hidden"), GalleryKeep("Hidden"), 0});
        // Names a series class as well as a function class; the function decides, so its page
        // shows on the functions tab only.
        PlotSeriesTypes().Add(
            {&TLineSeries::StaticClass(), &TSumFunction::StaticClass(), GalleryKeep("Sum"), GalleryKeep("Sums"), 1});
        std::vector<std::string> seriesTabs, functionTabs;
        Answer<TPlotGallery>([&](TPlotGallery& dialog) {
            seriesTabs = TabCaptions(dialog.TabPages);
            dialog.TabTypes->SetActivePageIndex(1);
            // The page was switched by program, so the handler is called directly to have the page
            // tabs refilled before their captions are read.
            dialog.TabTypesChange(dialog.TabTypes);
            functionTabs = TabCaptions(dialog.TabPages);
            EXPECT_TRUE(dialog.ChartGalleryPanel1->FunctionsGallery());
            Driver.Click(dialog.BCancel);
        });
        int sub = -1;
        EXPECT_EQ(CreateGallerySeries(Form, nullptr, Chart, true, false, sub), nullptr);
        EXPECT_EQ(seriesTabs, c.Series);
        // Sums must be the sole tab here: the plain pages stay away, and Hidden appears on neither
        // side because its series count is 0.
        EXPECT_EQ(functionTabs, std::vector<std::string>{"Sums"});
    }
}

TEST_F(GalleryDialogTest, TheListFormShowsEveryPlainTypeAndAddsTheChosenVariant) {
    // Shares the Standard page with plain kinds, so its absence from the list must come from its
    // function class and not from its page.
    PlotSeriesTypes().Add({&TLineSeries::StaticClass(), &TSumFunction::StaticClass(), GalleryKeep("Calculated"),
                           &ChartTextStandard, 1});
    WriteGalleryMode(1);
    std::vector<std::string> listed;
    std::vector<std::string> pages;
    Answer<TPlotGalleryForm>([&](TPlotGalleryForm& dialog) {
        Driver.Pump();
        for (int i = 0; i < dialog.CBPage->Items()->Count(); ++i)
            pages.push_back(dialog.CBPage->Items()->Strings(i));
        // Entry 0 is the one for all pages, as checked after the dialog, so the list is filled
        // from the whole registry.
        dialog.CBPage->SetItemIndex(0);
        dialog.CBPageChange(dialog.CBPage);
        for (int i = 0; i < dialog.ChartListBox1->Count(); ++i)
            listed.push_back(dialog.ChartListBox1->Items()->Strings(i));
        const int row = dialog.ChartListBox1->Items()->IndexOf(ChartTextGalleryLine);
        ASSERT_GE(row, 0);
        // The list is sorted and may hold more kinds than it shows: the row is brought into view first.
        dialog.ChartListBox1->MakeVisible(row);
        Driver.Pump();
        // The rectangle is taken only after scrolling, since it depends on which rows are in view.
        const TRect r = dialog.ChartListBox1->ItemRect(row);
        Driver.Click(dialog.ChartListBox1, TPoint(r.Right - 10, (r.Top + r.Bottom) / 2));
        Driver.Pump();
        TChartGalleryPanel* panel = dialog.ChartGalleryPanel1;
        ASSERT_GT(panel->Charts().Count(), 1);
        // Picking a kind fills the panel with its variants and selects the first, so the second
        // must be chosen explicitly.
        EXPECT_EQ(panel->SelectedChart(), panel->Charts().Chart(0));
        TTestDriver::SavePng(*Driver.Render(&dialog),
                             TestOutputDir("chart-export") + "/gallery-alternate.png");
        // The second variant of a line is the stair steps.
        TGalleryChart* stairs = panel->Charts().Chart(1);
        Driver.DoubleClick(stairs, TPoint(stairs->Width() / 2, stairs->Height() / 2));
    });
    TChartSeries* added = List->AddSeriesFromGallery();
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(&added->ClassType(), &TLineSeries::StaticClass());
    EXPECT_EQ(added->FunctionType(), nullptr);
    // The variant has to reach the series that is added to the chart, not just the sample drawn in
    // the dialog.
    EXPECT_TRUE(static_cast<TLineSeries*>(added)->Stairs());
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.front(), ChartTextAll);
    // Many entries carry this page name, yet the page box must offer it a single time.
    EXPECT_EQ(std::count(pages.begin(), pages.end(), ChartTextStandard), 1);
    // Every plain kind once, its lines joined by spaces; the calculated kind not at all.
    int plain = 0;
    // Counts the entries without a function class, so the expected length follows the registry
    // when kinds are added to it.
    for (int i = 0; i < PlotSeriesTypes().Count(); ++i)
        plain += PlotSeriesTypes().SeriesTypeAt(i)->FunctionClass ? 0 : 1;
    EXPECT_EQ(static_cast<int>(listed.size()), plain);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Horizontal Line"), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "Calculated"), listed.end());
}

} // namespace
