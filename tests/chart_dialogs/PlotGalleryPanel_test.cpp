/*
 * Drives a gallery panel on a shown form with simulated clicks and keys, and checks its layout,
 * selection, events, drawing and modal sub-gallery. Tests add pages of their own to the global
 * series type registry or use the "Standard" page, then have the panel build one cell per matching
 * entry. Entries added here stay registered for later tests, so every test needs page names no
 * other test uses. An answer for the modal form must be queued before the key or click that opens
 * it, because that input returns only after the form has closed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>

#include "chart/ChartWalls.h"
#include "chart/PlotProcs.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotGalleryPanel.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringList.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"

using namespace plat;
using namespace chart;

namespace {

// A kind the gallery offers for no series, so its cell is disabled.
class TRefusingSeries : public TLineSeries {
    PLAT_CLASS(TRefusingSeries)
public:
    using TLineSeries::TLineSeries;
    // Ignores its argument, so the outcome does not depend on the series being edited. It matters
    // only to tests that turn on SetCheckSeries and set a current series.
    bool GalleryAccepts(TChartSeries*) override { return false; }
};

// A calculation function that counts the gallery cells it prepared.
class TCountingFunction : public TPlotFunction {
    PLAT_CLASS(TCountingFunction)
public:
    using TPlotFunction::TPlotFunction;
    // Static because the registry entry holds only the class: the panel creates the function
    // object itself and the test has no pointer to it. The count runs on across tests, so it is
    // zeroed before a measurement.
    static inline int Prepared = 0;
    void CalculateMany(TCustomAxisPanel* Chart) override {
        ++Prepared;
        TPlotFunction::CalculateMany(Chart);
    }
};

} // namespace

PLAT_CLASS_INFO_CREATABLE(TRefusingSeries, TLineSeries)
PLAT_CLASS_INFO_CREATABLE(TCountingFunction, TPlotFunction)

namespace {

// Registry entries live as long as the program, and so must their texts.
std::deque<std::string> Texts;

// The returned pointer stays valid while more texts are added, because a deque leaves its elements
// in place when it grows at the end. A vector would move them and break the entries registered
// earlier.
const std::string* Keep(const std::string& Text) {
    return &Texts.emplace_back(Text);
}

// Fills a gallery page of its own with Count line cells; the kinds of the cells listed in Refusing
// refuse every series.
std::string RegisterPage(const std::string& Page, int Count, std::initializer_list<int> Refusing = {}) {
    // A Count of 0 registers nothing, so the page then does not exist in the registry at all.
    for (int i = 0; i < Count; ++i) {
        const bool refuses = std::find(Refusing.begin(), Refusing.end(), i) != Refusing.end();
        // The page name is stored anew for each cell. Entries of one page therefore share the text
        // but not the pointer, and they must be grouped by comparing texts.
        PlotSeriesTypes().Add({refuses ? &TRefusingSeries::StaticClass() : &TLineSeries::StaticClass(),
                               nullptr, Keep("Cell " + std::to_string(i)), Keep(Page), 1});
    }
    // Handed back so that a call can stand directly as the argument of CreateGalleryPage.
    return Page;
}

// The panel covers the top left 400 by 300 of a larger form, which leaves a strip where a test can
// park the pointer outside all cells. Form and panel are new for each test, the series type
// registry is not.
class GalleryPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 480, 360);
        Panel = new TChartGalleryPanel(Form);
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 400, 300);
        Panel->OnChangeChart = [this](TObject*) { ++Changes; };
        Panel->OnSelectedChart = [this](TObject*) { ++Chosen; };
        Form->Show();
        Driver.Pump();
    }
    int Selected() const { return Panel->Charts().IndexOf(Panel->SelectedChart()); }
    // Sets the start of a case by program instead of by mouse, so that a key test does not depend
    // on clicks working.
    void Select(int Index) {
        Panel->SelectChart(Panel->Charts().Chart(Index));
        Driver.Pump();
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TChartGalleryPanel* Panel = nullptr;
    // Building a page already selects a cell, so a test sets this back to zero before the step it
    // wants to count.
    int Changes = 0;
    int Chosen = 0;
};

// With four columns the expected rows are the types divided by four, rounded up, but at least
// three: 9 gives 3, 13 gives 4, and both 4 and 0 stay at 3. The row count set beforehand must not
// influence the result.
TEST_F(GalleryPanelTest, APageGetsEnoughRowsForEveryCellToLieInsideThePanel) {
    struct Case {
        int RowsBefore;
        int Types;
        int Rows;
    } cases[] = {
        {3, 9, 3},  // fits the three rows
        {3, 13, 4}, // one more row
        {5, 13, 4}, // back from five rows, yet not to three: the thirteenth cell needs a fourth
        {5, 4, 3},  {3, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.RowsBefore << " rows, " << c.Types << " types");
        // The same panel serves all cases, so each one fixes its starting rows instead of
        // inheriting those left by the page before.
        Panel->SetNumRows(c.RowsBefore);
        Panel->CreateGalleryPage(
            RegisterPage("Rows" + std::to_string(c.RowsBefore) + "x" + std::to_string(c.Types), c.Types));
        Driver.Pump();
        EXPECT_EQ(Panel->NumRows(), c.Rows);
        // The loop below indexes the cells by type number, so a wrong count has to end the test
        // here.
        ASSERT_EQ(Panel->Charts().Count(), c.Types);
        for (int i = 0; i < c.Types; ++i) {
            const TRect r = Panel->Charts().Chart(i)->BoundsRect();
            EXPECT_GE(r.Top, 0) << i;
            EXPECT_LE(r.Bottom, Panel->ClientHeight()) << i;
            EXPECT_LE(r.Right, Panel->ClientWidth()) << i;
        }
        // The last cell answers a click.
        if (c.Types > 0) {
            // The last cell is the first to be lost when a row is missing: of 13 types it has
            // index 12, which starts the fourth row.
            TGalleryChart* last = Panel->Charts().Chart(c.Types - 1);
            Driver.Click(last, TPoint(last->Width() / 2, last->Height() / 2));
            EXPECT_EQ(Panel->SelectedChart(), last);
        }
    }
}

TEST_F(GalleryPanelTest, ArrowsMoveWithinTheGridAndNeverOntoADisabledCell) {
    // Four columns, six cells in two rows; cell 5 refuses the series being edited.
    TLineSeries current(nullptr);
    // The check and the series are set before the page is built, so that the cells are made with
    // something to be tested against.
    Panel->SetCheckSeries(true);
    Panel->SetCurrentSeries(&current);
    Panel->CreateGalleryPage(RegisterPage("Keys", 6, {5}));
    Driver.Pump();
    // Confirms that cell 5 really is disabled; otherwise the cases that expect the selection to
    // stay would fail for an unclear reason.
    EXPECT_EQ(Panel->Charts().Chart(5)->Cursor(), crNo);
    // Left and right step by one, up and down by four. From 3, right would leave the row and down
    // would reach 7, beyond the last cell; from 4, right would reach the disabled 5. In each of
    // these the selection stays.
    struct Case {
        int From;
        uint16_t Key;
        int To;
    } cases[] = {
        {0, VK_LEFT, 0}, {0, VK_UP, 0},   {0, VK_RIGHT, 1}, {0, VK_DOWN, 4},  {3, VK_RIGHT, 3},
        {2, VK_LEFT, 1}, {4, VK_UP, 0},   {4, VK_DOWN, 4},  {4, VK_RIGHT, 4}, {3, VK_DOWN, 3},
        {2, VK_DOWN, 2}, {1, VK_DOWN, 1}, // onto the disabled cell: the selection stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.From << " key " << c.Key);
        Select(c.From);
        Driver.PressKey(c.Key);
        EXPECT_EQ(Selected(), c.To);
    }
    // The series is a local object and the panel outlives it, so the panel must let go of it
    // before the scope ends.
    Panel->SetCurrentSeries(nullptr);
}

TEST_F(GalleryPanelTest, EnterAndDoubleClickChooseTheCell) {
    Panel->CreateGalleryPage(RegisterPage("Choose", 5));
    Driver.Pump();
    Select(2);
    Driver.PressKey(VK_RETURN);
    EXPECT_EQ(Chosen, 1);
    // Cell 2 is still selected here, so the double click has to select cell 4 as well as choose
    // it.
    TGalleryChart* cell = Panel->Charts().Chart(4);
    Driver.DoubleClick(cell, TPoint(cell->Width() / 2, cell->Height() / 2));
    EXPECT_EQ(Chosen, 2);
    EXPECT_EQ(Panel->SelectedChart(), cell);
}

TEST_F(GalleryPanelTest, TheSelectedCellAloneShowsTheFocusedLook) {
    Panel->CreateGalleryPage(RegisterPage("Look", 3));
    Driver.Pump();
    EXPECT_EQ(Selected(), 0) << "the first enabled cell is selected";
    Changes = 0;
    TGalleryChart* second = Panel->Charts().Chart(1);
    Driver.Click(second, TPoint(second->Width() / 2, second->Height() / 2));
    EXPECT_EQ(Changes, 1);
    // Cell 0 had the look before the click, so the loop also proves that it was taken off again
    // and that cell 2 did not gain it.
    for (int i = 0; i < 3; ++i) {
        TGalleryChart* cell = Panel->Charts().Chart(i);
        const bool focused = i == 1;
        EXPECT_EQ(cell->HasGradient() && cell->Gradient()->Visible(), focused) << i;
        EXPECT_EQ((cell->Title()->Font()->Style() & fsBold) != 0, focused) << i;
        EXPECT_EQ(cell->BevelOuter(), focused ? bvRaised : bvNone) << i;
        EXPECT_EQ(cell->View3DOptions()->Rotation(), focused ? 345 : 335) << i;
    }
}

TEST_F(GalleryPanelTest, AnEmptyPageSelectsNothing) {
    Panel->CreateGalleryPage("No such page");
    const TClassInfo* seriesClass = nullptr;
    const TClassInfo* functionClass = nullptr;
    // Starts at a value that is no variant index.
    int sub = -1;
    EXPECT_EQ(Panel->Charts().Count(), 0);
    EXPECT_FALSE(Panel->GetSeriesClass(seriesClass, functionClass, sub));
}

TEST_F(GalleryPanelTest, DescriptionsShowAsTheyStand) {
    // The carriage return splits the text into two title lines, while the ampersand and the tags
    // must come through as ordinary characters.
    PlotSeriesTypes().Add(
        {&TLineSeries::StaticClass(), nullptr, Keep("&Lines <b>bold</b>\rsecond"), Keep("Literal"), 1});
    Panel->CreateGalleryPage("Literal");
    ASSERT_EQ(Panel->Charts().Count(), 1);
    TChartTitle* title = Panel->Charts().Chart(0)->Title();
    EXPECT_EQ(title->TextFormat(), ttfNormal);
    ASSERT_EQ(title->Text()->Count(), 2);
    EXPECT_EQ(title->Text()->Strings(0), "&Lines <b>bold</b>");
    EXPECT_EQ(title->Text()->Strings(1), "second");
}

TEST_F(GalleryPanelTest, TheStandardPageShowsTheRegisteredSeriesKinds) {
    Panel->CreateGalleryPage("Standard");
    Driver.Pump();
    ASSERT_GE(Panel->Charts().Count(), 2);
    EXPECT_TRUE(Panel->Charts().Chart(0)->SeriesAt(0)->Is<TLineSeries>());
    EXPECT_EQ(Panel->Charts().Chart(0)->SeriesCount(), 2);
    // The cell is looked up by its kind, so the test does not depend on its exact place on the
    // page. If none is found the index stays -1 and the assertion below stops the test before
    // Select uses it.
    int fastLine = -1;
    for (int i = 0; i < Panel->Charts().Count(); ++i)
        if (Panel->Charts().Chart(i)->SeriesAt(0)->Is<TFastLineSeries>())
            fastLine = i;
    ASSERT_GT(fastLine, 0);
    const TClassInfo* seriesClass = nullptr;
    const TClassInfo* functionClass = nullptr;
    int sub = -1;
    Select(fastLine);
    ASSERT_TRUE(Panel->GetSeriesClass(seriesClass, functionClass, sub));
    EXPECT_EQ(seriesClass, &TFastLineSeries::StaticClass());
    EXPECT_EQ(functionClass, nullptr);
    // Without a choice in the sub-gallery a cell reports its first variant. Since sub began at -1,
    // the 0 must have been written by the call.
    EXPECT_EQ(sub, 0);
}

TEST_F(GalleryPanelTest, TheSubGalleryAppliesTheChosenVariant) {
    Panel->CreateGalleryPage("Standard");
    Driver.Pump();
    int subSelected = 0;
    Panel->OnSubSelected = [&](TObject*) { ++subSelected; };
    int variants = 0;
    // The handler runs while the sub-gallery is open, inside the key press further down. Its
    // findings leave through captured variables, and an ASSERT in it ends the handler alone, not
    // the test.
    Driver.AnswerNextModal([&](TCustomForm& form) {
        // The inner panel is expected to be the last control on the form; the checked cast turns
        // any other arrangement into a plain test failure.
        auto* inner = dynamic_cast<TChartGalleryPanel*>(form.Controls(form.ControlCount() - 1));
        ASSERT_NE(inner, nullptr);
        variants = inner->Charts().Count();
        for (int i = 0; i < variants; ++i) {
            const TRect r = inner->Charts().Chart(i)->BoundsRect();
            EXPECT_LE(r.Bottom, inner->ClientHeight()) << i;
        }
        // The picture reaches from the top left of the main form to 10 pixels beyond the lower
        // right of the sub-gallery, so both appear in it.
        const TRect around = form.BoundsRect();
        const TRect outer(Form->BoundsRect().Left, Form->BoundsRect().Top, around.Right + 10,
                          around.Bottom + 10);
        TTestDriver::SavePng(*Driver.RenderScreen(outer),
                             TestOutputDir("chart-dialogs") + "/gallery-panel.png");
        // The second variant of a line is the stair steps.
        TGalleryChart* stairs = inner->Charts().Chart(1);
        Driver.DoubleClick(stairs, TPoint(stairs->Width() / 2, stairs->Height() / 2));
    });
    Select(0);
    Driver.PressKey(VK_DOWN, modAlt);
    // An answer still waiting would mean that no modal form opened, and the results below would
    // then say nothing about the sub-gallery.
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    EXPECT_EQ(variants, 9);
    EXPECT_EQ(subSelected, 1);
    TGalleryChart* cell = Panel->Charts().Chart(0);
    // The tag of a cell holds the index of its variant, here 1 for the second one, and the cell's
    // own series must have been changed to match.
    EXPECT_EQ(cell->Tag(), 1);
    EXPECT_TRUE(static_cast<TLineSeries*>(cell->SeriesAt(0))->Stairs());
    EXPECT_EQ(Panel->SubGalleryForm(), nullptr);
    EXPECT_EQ(Panel->SelectedChart(), cell);
}

TEST_F(GalleryPanelTest, SmoothCellsAreDrawnAntiAliased) {
    Panel->CreateGalleryPage("Standard");
    Driver.Pump();
    // The second cell is not selected: no gradient behind it.
    auto colours = [&] {
        // Smoothing blends the edges of lines into many shades between line and background, so the
        // number of distinct colours tells whether it took place.
        std::set<TColor> seen;
        const auto image = Driver.Render(Panel->Charts().Chart(1));
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 0; x < image->Width(); ++x)
                seen.insert(TTestDriver::PixelOf(*image, x, y));
        return seen.size();
    };
    const size_t plain = colours();
    Panel->SetSmooth(true);
    Driver.Pump();
    const size_t smooth = colours();
    Panel->SetSmooth(false);
    // The factor leaves a wide margin: with 10 colours in the plain drawing, more than 40 are
    // needed.
    EXPECT_GT(smooth, 4 * plain);
}

TEST_F(GalleryPanelTest, EscapeClosesTheSubGalleryAndKeepsTheCell) {
    Panel->CreateGalleryPage("Standard");
    Driver.Pump();
    int subSelected = 0;
    Panel->OnSubSelected = [&](TObject*) { ++subSelected; };
    Driver.AnswerNextModal([&](TCustomForm&) {
        // Moves the selection inside the sub-gallery first, so that Escape has a different variant
        // to discard.
        Driver.PressKey(VK_RIGHT);
        Driver.PressKey(VK_ESCAPE);
    });
    Select(1);
    Driver.PressKey(VK_DOWN, modAlt);
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    EXPECT_EQ(subSelected, 0);
    EXPECT_EQ(Panel->Charts().Chart(1)->Tag(), 0);
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(Panel->Charts().Chart(1)->Gradient()->Visible());
}

TEST_F(GalleryPanelTest, AClickOnTheMarkerOfTheSelectedCellOpensTheSubGallery) {
    Panel->CreateGalleryPage("Standard");
    Driver.Pump();
    int opened = 0;
    // No cell is selected beforehand, since building the page has already selected the first
    // enabled one, and the marker responds on the selected cell.
    Driver.AnswerNextModal([&](TCustomForm& form) {
        ++opened;
        EXPECT_EQ(&form, Panel->SubGalleryForm());
        // It opens under the cell.
        TGalleryChart* cell = Panel->Charts().Chart(0);
        EXPECT_EQ(form.Top(), cell->ClientToScreen(TPoint(0, cell->Height())).Y);
        Driver.PressKey(VK_ESCAPE);
    });
    TGalleryChart* cell = Panel->Charts().Chart(0);
    const TRect marker = cell->MarkerRect();
    // Beside the marker nothing opens.
    Driver.Click(cell, TPoint(cell->Width() / 2, cell->Height() / 2));
    // The queued answer has not been used up by the click in the middle, so it is still there for
    // the click on the marker.
    EXPECT_EQ(opened, 0);
    Driver.Click(cell, TPoint(marker.Left + 4, marker.Bottom - 6));
    EXPECT_EQ(opened, 1);
}

TEST_F(GalleryPanelTest, TheSubGalleryStaysOnTheScreen) {
    // Only 300 by 200 of the form's 480 by 360 remain on the screen, so a sub-gallery simply hung
    // under the cell could run past the right or lower edge.
    Form->SetBounds(Screen->Width() - 300, Screen->Height() - 200, 480, 360);
    Panel->CreateGalleryPage("Standard");
    Driver.Pump();
    TRect placed;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        placed = form.BoundsRect();
        Driver.PressKey(VK_ESCAPE);
    });
    Select(0);
    Driver.PressKey(VK_DOWN, modAlt);
    EXPECT_GE(placed.Left, 0);
    EXPECT_LE(placed.Right, Screen->Width());
    EXPECT_LE(placed.Bottom, Screen->Height());
    // Guards the checks above, which an empty rectangle would pass even if no form had opened.
    EXPECT_GT(placed.Height(), 0);
}

TEST_F(GalleryPanelTest, AFunctionsGalleryShowsTheFunctionTypesOfThePage) {
    PlotSeriesTypes().Add({&TFastLineSeries::StaticClass(), nullptr, Keep("Series"), Keep("Mixed"), 1});
    // The entry names no series class, so the panel has to supply one to draw the function on. The
    // last value is the number of series in the cell, checked below as 2.
    PlotSeriesTypes().Add({nullptr, &TCountingFunction::StaticClass(), Keep("Function"), Keep("Mixed"), 2});
    const TClassInfo* seriesClass = nullptr;
    const TClassInfo* functionClass = nullptr;
    int sub = -1;
    Panel->CreateGalleryPage("Mixed");
    ASSERT_EQ(Panel->Charts().Count(), 1);
    ASSERT_TRUE(Panel->GetSeriesClass(seriesClass, functionClass, sub));
    EXPECT_EQ(seriesClass, &TFastLineSeries::StaticClass());
    EXPECT_EQ(functionClass, nullptr);

    TCountingFunction::Prepared = 0;
    // The page is built again after the switch; of its two entries the series had shown before,
    // and now the function alone must show.
    Panel->SetFunctionsGallery(true);
    Panel->CreateGalleryPage("Mixed");
    ASSERT_EQ(Panel->Charts().Count(), 1);
    EXPECT_EQ(TCountingFunction::Prepared, 1);
    EXPECT_EQ(Panel->Charts().Chart(0)->SeriesCount(), 2);
    ASSERT_TRUE(Panel->GetSeriesClass(seriesClass, functionClass, sub));
    EXPECT_EQ(seriesClass, &TLineSeries::StaticClass()) << "a function entry shows on lines";
    EXPECT_EQ(functionClass, &TCountingFunction::StaticClass());
}

TEST_F(GalleryPanelTest, TheMouseOverAnEnabledCellRaisesAFrame) {
    TLineSeries current(nullptr);
    Panel->SetCheckSeries(true);
    Panel->SetCurrentSeries(&current);
    Panel->CreateGalleryPage(RegisterPage("Hover", 3, {2}));
    Driver.Pump();
    struct Case {
        // Cell 0 is left out because it is the selected one and already has a raised edge of its
        // own.
        int Cell;
        bool Framed;
    } cases[] = {{1, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Cell);
        TGalleryChart* cell = Panel->Charts().Chart(c.Cell);
        const int w = cell->Width(), h = cell->Height();
        // Read before the pointer arrives: the disabled cell must keep exactly these colours,
        // while the enabled one turns white at the top left and grey at the bottom right.
        const TColor topLeft = Driver.Pixel(cell, 0, 0), bottomRight = Driver.Pixel(cell, w - 1, h - 1);
        Driver.MoveTo(TTestDriver::ScreenPoint(cell, TPoint(w / 2, h / 2)));
        EXPECT_EQ(Driver.Pixel(cell, 0, 0), c.Framed ? clWhite : topLeft);
        EXPECT_EQ(Driver.Pixel(cell, w - 1, h - 1), c.Framed ? TColor(0x808080) : bottomRight);
        // This point lies outside the 400 by 300 panel, so the pointer leaves the cell and the
        // frame must go.
        Driver.MoveTo(TTestDriver::ScreenPoint(Form, TPoint(460, 340)));
        EXPECT_EQ(Driver.Pixel(cell, 0, 0), c.Framed ? ColorToRGB(cell->Color()) : topLeft);
    }
    Panel->SetCurrentSeries(nullptr);
}

TEST_F(GalleryPanelTest, AltDownOpensNothingWithoutTheSubGallery) {
    Panel->SetDisplaySub(false);
    Panel->CreateGalleryPage("Standard");
    Driver.Pump();
    Select(0);
    Driver.PressKey(VK_DOWN, modAlt);
    // Also shows that the key is not taken for a plain Down, which would move to the cell below if
    // there is one.
    EXPECT_EQ(Selected(), 0);
}

} // namespace
