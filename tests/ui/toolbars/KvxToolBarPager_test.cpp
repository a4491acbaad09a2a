/*
 * Checks the pager, a band of tabbed pages that hold toolbars: its defaults, its styler, the
 * choice of the active page and the pictures it lends to toolbars. The fixture supplies the form,
 * an empty pager and Build, which adds one page for each caption. Most selection tests attach an
 * event log after setting up their start state and then compare the exact order of events. A
 * selection asks through OnChanging first and reports through OnChange afterwards, while removing
 * a page reports without asking.
 */
#include "ui/toolbars/KvxToolBarPager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PagerFixture.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Exception.h"
#include "tests/ui/toolbars/CompactWindowUtil.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/KvxDockPanel.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarStylers.h"

using namespace plat;
using namespace ui;
using pagertest::PagerTest;

namespace {

// What the pager told its listeners, in order.
struct TEventLog {
    std::vector<std::string> Events;
    // Replaces the pager's two handlers, so attaching again without Veto lifts an earlier veto.
    // The handlers write into this object, which therefore has to be alive whenever the pager
    // raises an event.
    void Attach(TKvxToolBarPager* Pager, bool Veto = false) {
        Pager->OnChanging = [this, Veto](TObject*, int From, int To, bool& Allow) {
            Events.push_back("changing " + std::to_string(From) + ">" + std::to_string(To));
            // The answer goes back through the reference parameter; false keeps the pager on its
            // present page.
            Allow = !Veto;
        };
        Pager->OnChange = [this](TObject*) { Events.push_back("change"); };
    }
};

// Pins down the defaults of a pager without pages, including the Office styler it uses when none
// has been set.
TEST_F(PagerTest, ANewPagerIsATopBandWithOfficeColours) {
    EXPECT_EQ(Pager->Height(), 149);
    EXPECT_EQ(Pager->Align(), alTop);
    EXPECT_FALSE(Pager->ShowHint());
    EXPECT_FALSE(Pager->TabStop());
    EXPECT_TRUE(Pager->EnableWheel());
    EXPECT_TRUE(Pager->HidePagesOnDblClick());
    EXPECT_EQ(Pager->AntiAlias(), aaClearType);
    EXPECT_EQ(Pager->CaptionButtons(), 0);
    EXPECT_EQ(Pager->ActivePage(), nullptr);
    auto* office = dynamic_cast<TKvxToolBarOfficeStyler*>(Pager->CurrentToolBarStyler());
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(office->Style(), toolbar::bsOffice2007Luna);
    EXPECT_EQ(Pager->InternalStyler()->Name(), "InternalStyler");

    // The version is fixed: setting it is accepted without an error but changes nothing. A
    // negative page margin reads back as 0.
    Pager->SetVersion("9");
    EXPECT_EQ(Pager->Version(), "3.1.1.0");
    Pager->SetPageLeftMargin(-1);
    EXPECT_EQ(Pager->PageLeftMargin(), 0);
}

// The pager enters itself in the client list of the styler it uses and leaves it on a change.
// CurrentToolBarStyler falls back to the internal styler whenever no other is set.
TEST_F(PagerTest, ClearingTheStylerFallsBackToTheInternalBaseStyler) {
    auto* styler = new TKvxToolBarOfficeStyler(Form);
    Pager->SetToolBarStyler(styler);
    EXPECT_EQ(Pager->CurrentToolBarStyler(), styler);
    EXPECT_GE(styler->Clients().IndexOf(Pager), 0);
    Pager->SetToolBarStyler(nullptr);
    EXPECT_EQ(Pager->CurrentToolBarStyler(), Pager->InternalStyler());
    EXPECT_LT(styler->Clients().IndexOf(Pager), 0);

    Pager->SetToolBarStyler(styler);
    // The styler is freed while the pager still uses it, so the pager must drop its pointer
    // without being told by the caller.
    delete styler;
    EXPECT_EQ(Pager->ToolBarStyler(), nullptr) << "a freed styler is let go";
    EXPECT_EQ(Pager->CurrentToolBarStyler(), Pager->InternalStyler());
}

// A dock panel, another pager and one of the pager's own pages are refused as parents. The pages
// are built first because Page(0) is one of the candidates.
TEST_F(PagerTest, InvalidParentsAreRefused) {
    auto* panel = new TKvxDockPanel(Form);
    panel->SetParent(Form);
    auto* other = new TKvxToolBarPager(Form);
    other->SetParent(Form);
    Build({"One"});
    for (TWinControl* parent : std::vector<TWinControl*>{panel, other, Page(0)}) {
        SCOPED_TRACE(parent->ClassName());
        try {
            Pager->SetParent(parent);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Invalid Parent");
        }
        // The refusal must come before anything is changed: after the exception the pager still
        // sits on the form.
        EXPECT_EQ(Pager->Parent(), Form);
    }
}

TEST_F(PagerTest, SelectingAsksFirstAndAVetoKeepsThePage) {
    Build({"One", "Two", "Three"});
    TEventLog log;
    log.Attach(Pager, true);
    // With a veto the log ends after "changing 0>2": no "change" follows and the first page stays
    // active.
    Pager->SelectTab(2);
    EXPECT_EQ(Pager->ActiveIndex(), 0);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"changing 0>2"}));

    log.Events.clear();
    log.Attach(Pager);
    // Three calls that must stay silent: 0 is already active, 7 lies beyond the three pages, and a
    // null page has no index to go to.
    Pager->SelectTab(0);
    Pager->SelectTab(7);
    Pager->SetActivePage(nullptr);
    EXPECT_TRUE(log.Events.empty()) << "the active index again or one outside the list is no change";
    Pager->SetActivePage(Page(1));
    EXPECT_EQ(log.Events, (std::vector<std::string>{"changing 0>1", "change"}));
    EXPECT_TRUE(Page(1)->Visible());
    EXPECT_FALSE(Page(0)->Visible());
}

// With B disabled and C hidden only A and D can be selected, so the steps run 0, 3, 0, 3. The two
// calls for enabled tabs skip in the same way but stop at the ends and do not wrap.
TEST_F(PagerTest, NextAndPreviousTabSkipDisabledAndHiddenTabs) {
    Build({"A", "B", "C", "D"});
    Page(1)->SetTabEnabled(false);
    Page(2)->SetTabVisible(false);
    Pager->SelectNextTab(true);
    EXPECT_EQ(Pager->ActiveIndex(), 3);
    Pager->SelectNextTab(true);
    EXPECT_EQ(Pager->ActiveIndex(), 0) << "forward wraps";
    Pager->SelectNextTab(false);
    EXPECT_EQ(Pager->ActiveIndex(), 3) << "backward wraps";
    Pager->SelectNextEnabledTab();
    EXPECT_EQ(Pager->ActiveIndex(), 3) << "no wrap at the end";
    Pager->SelectPreviousEnabledTab();
    EXPECT_EQ(Pager->ActiveIndex(), 0);
    Pager->SelectPreviousEnabledTab();
    EXPECT_EQ(Pager->ActiveIndex(), 0);
}

// Removing pages: the active page goes to the next selectable one without asking anyone and with one
// change event; an earlier page going only moves the index; the last page going leaves none.
TEST_F(PagerTest, RemovingPagesKeepsTheSelectionStraight) {
    struct TCase {
        const char* What;
        int Active;
        int Removed;
        bool Veto;
        const char* ActiveCaption; // after the removal; "" for none
        std::vector<std::string> Events;
    };
    // Each row gives the active index, the removed index and the outcome. Taking page 0 away while
    // C is active at 2 leaves C active at index 1 with no event, whereas removing an active D at 3
    // moves on to A at 0.
    const TCase cases[] = {
        {"an earlier page", 2, 0, false, "C", {}},
        {"a later page", 0, 2, false, "A", {}},
        {"the active page", 1, 1, false, "C", {"change"}},
        {"the active page, a listener vetoing changes", 1, 1, true, "C", {"change"}},
        {"the active last page wraps to the first", 3, 3, false, "A", {"change"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The framework sets the fixture up once per test, so each case rebuilds it by hand. The
        // first TearDown ends the framework's own set-up, and the last SetUp is ended by the
        // framework.
        TearDown();
        SetUp();
        Build({"A", "B", "C", "D"});
        Pager->SelectTab(c.Active);
        TEventLog log;
        // Attached only after the start page has been selected, so that this selection does not
        // appear among the events.
        log.Attach(Pager, c.Veto);
        TKvxPage* removed = Page(c.Removed);
        Pager->RemovePage(removed);
        EXPECT_EQ(Pager->PageCount(), 3);
        EXPECT_EQ(Pager->IndexOfPage(removed), -1);
        ASSERT_NE(Pager->ActivePage(), nullptr);
        EXPECT_EQ(Pager->ActivePage()->Caption(), c.ActiveCaption);
        // Index and page are reported separately and must agree after the pages behind the removed
        // one have moved up.
        EXPECT_EQ(Pager->ActiveIndex(), Pager->IndexOfPage(Pager->ActivePage()));
        EXPECT_TRUE(Pager->ActivePage()->Visible());
        EXPECT_EQ(log.Events, c.Events);
    }
}

// With no page left to take over, the active page becomes null and the index -1, and no change
// event is raised.
TEST_F(PagerTest, RemovingTheOnlyPageLeavesNoActivePage) {
    Build({"Only"});
    TEventLog log;
    log.Attach(Pager);
    Pager->RemovePage(Page(0));
    EXPECT_EQ(Pager->PageCount(), 0);
    EXPECT_EQ(Pager->ActivePage(), nullptr);
    EXPECT_EQ(Pager->ActiveIndex(), -1);
    EXPECT_TRUE(log.Events.empty());
}

TEST_F(PagerTest, MovingAPageKeepsTheActivePage) {
    Build({"A", "B", "C"});
    Pager->SelectTab(1);
    // The order becomes A, C, B. B is still the active page, so the active index has to follow it
    // from 1 to 2.
    Pager->MovePage(1, 2);
    EXPECT_EQ(Pager->ActivePage()->Caption(), "B");
    EXPECT_EQ(Pager->ActiveIndex(), 2);
    Pager->MovePage(0, 5);
    EXPECT_EQ(Page(0)->Caption(), "A") << "an index outside the list moves nothing";
}

TEST_F(PagerTest, StreamingWritesThePagesFirst) {
    Build({"A", "B"});
    // Swaps the pages so that their order differs from the order of creation: B must now be
    // written before A. Other children may follow, so only the first two are compared.
    Pager->MovePage(1, 0);
    std::vector<TComponent*> order;
    Pager->GetChildren([&](TComponent* c) { order.push_back(c); }, Form);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], Page(0));
    EXPECT_EQ(order[1], Page(1));
}

// An 8-pixel glyph: a square of one colour in a see-through frame (a bitmap's corner colour).
void MakeGlyph(TGDIPPicture& Picture, TColor Colour) {
    TBitmap glyph(8, 8);
    glyph.Canvas()->Brush()->SetColor(clWhite);
    glyph.Canvas()->FillRect(TRect(0, 0, 8, 8));
    glyph.Canvas()->Brush()->SetColor(Colour);
    // Colours pixels 1 to 6 on both axes, 36 in all. The tests below ask for at least 30 of them,
    // which leaves some room for how the picture is drawn.
    glyph.Canvas()->FillRect(TRect(1, 1, 7, 7));
    Picture.Assign(&glyph);
}

// Renders the control anew on each call and counts the pixels in R that match the colour exactly.
// R is in the control's own coordinates, and its right and bottom edges are not included.
int CountColour(TTestDriver& Driver, TControl* Control, const TRect& R, TColor Colour) {
    const auto image = Driver.Render(Control);
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            n += TTestDriver::PixelOf(*image, x, y) == Colour;
    return n;
}

// A captioned group on a page shows the pager's option pictures on its caption's option button, its own
// ones once it stops following the pager, and its compact clone takes the pictures along.
TEST_F(PagerTest, ToolbarsOnItsPagesShowThePagersOptionPictures) {
    constexpr TColor kBlue = 0x00A05020, kGrey = 0x00808080, kGreen = 0x0030A030, kRed = 0x002020C0;
    TGDIPPicture blue, grey, green, red;
    MakeGlyph(blue, kBlue);
    MakeGlyph(grey, kGrey);
    MakeGlyph(green, kGreen);
    MakeGlyph(red, kRed);
    Build({"Home"});
    Pager->SetOptionPicture(&blue);
    Pager->SetOptionDisabledPicture(&grey);
    auto* bar = new TKvxToolBar(Form);
    bar->SetName("Clipboard");
    bar->SetCaption("Clipboard");
    bar->SetShowCaption(true);
    bar->SetCaptionPosition(toolbar::cpBottom);
    bar->SetShowRightHandle(false);
    bar->SetParent(Page(0));
    auto* paste = new TKvxGlowButton(Form);
    paste->SetCaption("Paste");
    paste->SetParent(bar);
    Driver.Pump();
    EXPECT_TRUE(bar->ParentOptionPicture());
    // Taken once and used again for each case below, so the option button must keep its place when
    // the pictures change.
    const TRect option = bar->CaptionOptionRect();
    ASSERT_FALSE(option.IsEmpty());
    EXPECT_GE(CountColour(Driver, bar, option, kBlue), 30) << "the pager's picture";
    const auto picture = Driver.Render(Page(0));
    ASSERT_TRUE(picture);
    TTestDriver::SavePng(*picture, OutputPath("caption-option-picture"));

    // The cases build on one another and must run in this order: the second enables the toolbar
    // again after the first disabled it, and the third starts with the pager's red picture.
    struct Case {
        const char* What;
        std::function<void()> Change;
        TColor Shown;
    };
    const Case cases[] = {
        {"a disabled toolbar takes the pager's disabled picture", [&] { bar->SetEnabled(false); }, kGrey},
        {"the pager's new picture shows at once",
         [&] {
             bar->SetEnabled(true);
             Pager->SetOptionPicture(&red);
         },
         kRed},
        {"its own picture once it stops following the pager",
         [&] {
             bar->SetOptionPicture(&green);
             bar->SetParentOptionPicture(false);
         },
         kGreen},
    };
    for (const Case& c : cases) {
        c.Change();
        Driver.Pump();
        EXPECT_GE(CountColour(Driver, bar, option, c.Shown), 30) << c.What;
    }

    // Following the pager again makes red the current picture, so the compact clone must come up
    // red and not in the toolbar's own green.
    bar->SetParentOptionPicture(true);
    TCompactWindow* window = OpenCompactWindow(Driver, bar);
    ASSERT_TRUE(window);
    TKvxCustomToolBar* clone = bar->CloneToolBar();
    // The clone does not follow a pager. It holds the pictures itself, so their data is compared
    // with the pager's, for the normal and the disabled one.
    EXPECT_FALSE(clone->ParentOptionPicture());
    EXPECT_EQ(clone->OptionPicture()->Data(), Pager->OptionPicture()->Data());
    EXPECT_EQ(clone->OptionDisabledPicture()->Data(), Pager->OptionDisabledPicture()->Data());
    EXPECT_GE(CountColour(Driver, clone, clone->CaptionOptionRect(), kRed), 30) << "in the compact window";
}

} // namespace
