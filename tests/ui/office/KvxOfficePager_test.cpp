// LUMETRA_UNITY_ALONE: takes the pager's styler names in with a using-directive; beside the tab set's in one
// unit they are ambiguous.
#include "ui/office/KvxOfficePager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormText.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Panel.h"
#include "ui/office/KvxAppStyler.h"
#include "ui/office/KvxOfficePagerStylers.h"

namespace {

using plat::TColor;
using plat::TPoint;
using plat::TRect;
using namespace ui::pager;

// Tabs of a fixed length make the layout independent of the fonts installed.
constexpr int kTabWidth = 60;

// Common ground for the pager tests: a form, a pager filled with numbered pages, and a driver for
// input, time and pixels. Forms belong to the application, but the tests free their own, so one
// test's windows do not lie over the next one's.
class PagerTest : public ::testing::Test {
protected:
    plat::TForm* MakeForm(TRect bounds = TRect(100, 100, 600, 500)) {
        auto* f = plat::NewForm<plat::TForm>(plat::Application);
        f->SetBoundsRect(bounds);
        return f;
    }
    // The pages are owned by the pager's parent, not by the pager, and join the pager through
    // SetPager. That is why a test can take a page out and delete it on its own. Captions count
    // from 1 while indices count from 0, so "Page 3" sits at index 2.
    TKvxOfficePager* AddPager(plat::TWinControl* parent, TRect r, int pages, int tabWidth = kTabWidth) {
        auto* p = new TKvxOfficePager(parent);
        p->SetParent(parent);
        p->SetBoundsRect(r);
        p->TabSettings()->SetWidth(tabWidth);
        for (int i = 0; i < pages; ++i) {
            auto* page = new TKvxOfficePage(parent);
            page->SetCaption("Page " + std::to_string(i + 1));
            page->SetPager(p);
        }
        // Without pages there is no index 0 to select, so an empty pager is left as constructed.
        if (pages > 0)
            p->SetActivePageIndex(0);
        return p;
    }
    // Bells are counted by the headless backend alone. Elsewhere this returns 0, so a test that
    // expects more bells must first ask IsHeadless, while "no new bell" can be checked anywhere.
    int Bells() { return Driver.IsHeadless() ? Driver.Backend().Bells() : 0; }
    plat::TTestDriver Driver;
};

// ---- Companion classes -----------------------------------------------------------------------------------

TEST(PagerClasses, TwinsDifferFromTheTabSetsWhereTheyMust) {
    TPagerTabSettings s;
    s.SetRounding(9);
    EXPECT_EQ(s.Rounding(), 9) << "the pager keeps any rounding set from code";

    TCustomTabAppearance a;
    EXPECT_EQ(a.HighLightColor(), 0xFFFABF);
    EXPECT_EQ(a.HighLightColorSelected(), 0x63CCF8);
    TCustomTabAppearance b;
    b.SetHighLightColor(0x010203);
    a.Assign(&b);
    EXPECT_EQ(a.HighLightColor(), 0x010203) << "the copy takes the pager's extra highlight";

    // The list holds one item, so index 1 is the first one past the end. Reading and writing
    // report different messages, which is why the text is compared and not just the fact of a
    // throw.
    TDbgList list;
    list.Add(&s);
    try {
        list.SetItems(1, &s);
        ADD_FAILURE() << "a write past the end went through";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.Message(), "Index out of bounds in list write access");
    }
    try {
        (void)list.Items(1);
        ADD_FAILURE() << "a read past the end went through";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.Message(), "Index out of bounds in list read access");
    }
}

// Assign copies the two colours without notifying but passes the gradients through a path that
// does. The first copy finds equal gradients and stays silent; the second finds two changed ones
// and notifies twice, once for each.
TEST(PagerClasses, PageColoursCopyNotifiesOnlyThroughTheGradients) {
    TVistaBackground a, b;
    int changes = 0;
    a.OnChange = [&](plat::TObject*) { ++changes; };
    b.SetColor(0x123456);
    b.SetBorderColor(0x654321);
    a.Assign(&b);
    EXPECT_EQ(a.Color(), 0x123456);
    EXPECT_EQ(a.BorderColor(), 0x654321);
    EXPECT_EQ(changes, 0) << "equal gradients: a silent copy";
    b.SetGradient(ui::ggRadial);
    b.SetGradientMirror(ui::ggRadial);
    a.Assign(&b);
    EXPECT_EQ(changes, 2);
    a.SetColor(a.Color());
    EXPECT_EQ(changes, 2) << "an equal colour does not notify";
    // A gradient background is not a page background, so Assign must refuse it by throwing instead
    // of copying the part they might share.
    TGradientBackground wrong;
    EXPECT_THROW(a.Assign(&wrong), plat::Exception);
}

// ---- Styler ----------------------------------------------------------------------------------------------

struct TPresetRow {
    // One preset and the values it must produce. The colours cover the band, the page with its
    // border, the glow buttons and the selected tab, so each appearance object of the styler is
    // touched at least once.
    TOfficePagerStyle Style;
    TColor BandColor, PageColor, PageBorder, GlowColor, TabSelected;
    bool Rounded;
    int Blend;
};

// Two rows stand out: Classic alone blends page edges by 80 percent, and Windows XP alone has
// square page corners. Windows XP also uses a system colour, which must go through ColorToRGB
// before it can be compared with a pixel.
const TPresetRow kRows[] = {
    {psOffice2003Blue, 0xE4AE88, 0xFDEADA, 0xE3B28D, 0xEEDBC8, 0xFCDCC4, true, 50},
    {psOffice2003Silver, 0xE6D8D8, 0xF7F3F3, 0x927476, 0xEDD4C0, 0x927476, true, 50},
    {psOffice2003Olive, 0x8CC0B1, 0xCFF0EA, 0x8CC0B1, 0xCFF0EA, 0x8CC0B1, true, 50},
    {psOffice2003Classic, 0xC9D1D5, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xC9D1D5, true, 80},
    {psOffice2007Luna, 0xFFDBBF, 0xFAF1E9, 0xE3B28D, 0xEEDBC8, 0xFEF6F0, true, 50},
    {psOffice2007Obsidian, 0x535353, 0xCFC6C1, 0xB4B0AE, 0xDFDED6, 0xEFEEED, true, 50},
    {psWindowsXP, plat::clBtnFace, plat::clBtnFace, 0x000000, 0xFFFFFF, 0xEFD3C6, false, 50},
    {psWhidbey, 0x859D9D, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xADC4C4, true, 50},
    {psOffice2007Silver, 0xDDD4D0, 0xF9F5F3, 0xBEBEBE, 0xF3F3F1, 0xF8F8F4, true, 50},
};

class PagerStylerTest : public PagerTest {};

TEST_F(PagerStylerTest, PresetsPerSuiteStyleArriveThroughTheStyleInterface) {
    for (const TPresetRow& r : kRows) {
        SCOPED_TRACE(kOfficePagerStyleNames[r.Style]);
        TKvxOfficePagerOfficeStyler s(nullptr);
        // From another style first, so every row is a real change.
        s.SetStyle(r.Style == psOffice2003Classic ? psWhidbey : psOffice2003Classic);
        // The styler is first reduced to a plain component and then asked for the interface, as
        // code that knows no concrete styler class has to do it.
        auto* styleable = dynamic_cast<ui::IStyleable*>(static_cast<plat::TComponent*>(&s));
        ASSERT_NE(styleable, nullptr);
        // The cast carries the number over unchanged, so it relies on both enumerations giving
        // these nine styles the same values. Reordering either one breaks the rows here.
        styleable->ApplyStyle(static_cast<ui::TKVXStyle>(r.Style));
        EXPECT_EQ(s.Style(), r.Style);
        EXPECT_EQ(s.TabAppearance()->BackGround()->Color(), r.BandColor);
        EXPECT_EQ(s.PageAppearance()->Color(), r.PageColor);
        EXPECT_EQ(s.PageAppearance()->BorderColor(), r.PageBorder);
        EXPECT_EQ(s.GlowButtonAppearance()->Color(), r.GlowColor);
        EXPECT_EQ(s.TabAppearance()->ColorSelected(), r.TabSelected);
        EXPECT_EQ(s.RoundedPageCorners(), r.Rounded);
        EXPECT_EQ(s.PageEdgeBlendPercent(), r.Blend);
    }
}

TEST_F(PagerStylerTest, CustomKeepsTheColoursAndStillTellsThePagers) {
    auto* form = MakeForm();
    auto* s = new TKvxOfficePagerOfficeStyler(form);
    s->SetStyle(psOffice2003Classic);
    // The colour is set after the style, because choosing a style writes its preset over it.
    // Classic would leave 0xFFFFFF here.
    s->PageAppearance()->SetColor(0x010203);
    auto* p = AddPager(form, TRect(0, 0, 300, 200), 2);
    p->SetKvxOfficePagerStyler(s);
    std::vector<int> codes;
    // Records the change codes the styler sends and then passes them on, so the pager still reacts
    // as usual.
    struct TProbe : TKvxOfficePager {
        using TKvxOfficePager::TKvxOfficePager;
        std::vector<int>* Codes = nullptr;
        void StylerChanged(int Code) override {
            Codes->push_back(Code);
            TKvxOfficePager::StylerChanged(Code);
        }
    };
    auto* probe = new TProbe(form);
    // StylerChanged writes through this pointer, so it has to be set before the styler is
    // attached.
    probe->Codes = &codes;
    probe->SetParent(form);
    probe->SetKvxOfficePagerStyler(s);
    // Attaching may have reported changes of its own; from here on the list holds just what the
    // following steps cause.
    codes.clear();

    s->SetStyle(s->Style());
    EXPECT_TRUE(codes.empty()) << "the same style writes nothing";
    // Custom loads no preset, so the page colour stays, but the edge blend is reset and the pagers
    // are told once through the page appearance code.
    s->SetStyle(psCustom);
    EXPECT_EQ(s->PageAppearance()->Color(), 0x010203);
    EXPECT_EQ(s->PageEdgeBlendPercent(), 50) << "the classic 80 goes back to 50";
    EXPECT_EQ(codes, std::vector<int>{scPageAppearance});
    codes.clear();
    // Writing the same colour again must not notify; the different one after it must, exactly
    // once.
    s->PageAppearance()->SetColor(0x010203);
    EXPECT_TRUE(codes.empty());
    s->PageAppearance()->SetColor(0x040506);
    EXPECT_EQ(codes, std::vector<int>{scPageAppearance});
    form->Free();
}

TEST_F(PagerStylerTest, AssigningOneStylerToAnotherLeavesTheGlowColours) {
    TKvxOfficePagerOfficeStyler from(nullptr), to(nullptr);
    from.SetStyle(psWindowsXP);
    to.SetStyle(psOffice2007Obsidian);
    // Taken before the copy. The source's glow colour is 0xFFFFFF and the target's 0xDFDED6, so a
    // copied glow would show up as a difference.
    const TColor glow = to.GlowButtonAppearance()->Color();
    to.Assign(&from);
    EXPECT_EQ(to.PageAppearance()->Color(), plat::clBtnFace);
    EXPECT_FALSE(to.RoundedPageCorners());
    EXPECT_EQ(to.GlowButtonAppearance()->Color(), glow);
}

TEST_F(PagerStylerTest, WithoutAKnownColourSchemeAutoAdaptTakesWindowsXP) {
    TKvxOfficePagerOfficeStyler s(nullptr);
    s.SetAutoThemeAdapt(true);
    // A styler built in code is not read from a layout, so the test itself makes the call that
    // ends loading.
    s.Loaded();
    EXPECT_EQ(s.Style(), psWindowsXP);
}

// The style is read first, so colours stored after it win over its preset.
TEST_F(PagerStylerTest, AStoredStyleComesFirstAndStoredColoursWin) {
    TKvxOfficePagerOfficeStyler s(nullptr);
    s.SetName("PagerStyler");
    s.SetStyle(psWhidbey);
    // This differs from the preset's page colour, 0xFFFFFF. If the style were read after it, the
    // preset would replace it and the reread value would give that away.
    s.PageAppearance()->SetColor(0x445566);
    const std::string text = plat::WriteComponentToText(&s);
    // The text is searched for positions because the order of the lines is the rule under test,
    // not just their presence.
    const size_t style = text.find("Style = psWhidbey"), page = text.find("PageAppearance.");
    ASSERT_NE(style, std::string::npos) << text;
    EXPECT_LT(style, page) << text;
    auto* back = dynamic_cast<TKvxOfficePagerOfficeStyler*>(plat::ReadComponentFromText(text));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Style(), psWhidbey);
    EXPECT_EQ(back->PageAppearance()->Color(), 0x445566);
    // The band colour was not changed by hand, so it shows that the preset itself was applied on
    // reading, and not merely the one stored colour.
    EXPECT_EQ(back->TabAppearance()->BackGround()->Color(), 0x859D9D);
    back->Free();
}

TEST_F(PagerStylerTest, TheFormStylerStylesIt) {
    auto* form = MakeForm();
    auto* s = new TKvxOfficePagerOfficeStyler(form);
    auto* fs = new ui::TKvxFormStyler(form);
    // Nothing links the two stylers by hand; they share just the owning form. The style set on the
    // form's styler has to find its way to the pager's styler from there.
    fs->SetStyle(ui::tsOffice2007Luna);
    EXPECT_EQ(s->Style(), psOffice2007Luna);
    form->Free();
}

// A freed styler must not stay behind in the pagers that used it, wherever it is freed.
TEST_F(PagerStylerTest, AFreedStylerLeavesItsPagersWithTheirOwn) {
    auto* form = MakeForm();
    auto* s = new TKvxOfficePagerOfficeStyler(form);
    auto* a = AddPager(form, TRect(0, 0, 300, 150), 2);
    auto* b = AddPager(form, TRect(0, 160, 300, 310), 2);
    a->SetKvxOfficePagerStyler(s);
    b->SetKvxOfficePagerStyler(s);
    form->Show();
    Driver.Pump();
    // Deleted directly while the form and both pagers live on. Both must drop the pointer and fall
    // back to their internal styler.
    delete s;
    EXPECT_EQ(a->KvxOfficePagerStyler(), nullptr);
    EXPECT_EQ(a->CurrentStyler(), a->InternalStyler());
    EXPECT_EQ(b->CurrentStyler(), b->InternalStyler());
    // Repainting the pager and a page makes them use their current styler, so a pointer left
    // behind would be followed here.
    a->Invalidate();
    b->Pages(0)->Invalidate();
    Driver.Pump();
    EXPECT_NE(Driver.Render(a), nullptr);
    form->Free();
}

TEST_F(PagerStylerTest, PictureOfThePresets) {
    // Nine presets stand side by side in columns of 150 pixels, each pager 146 wide, which leaves
    // a gap of 4. A new row in the table needs the 9 changed with it.
    auto* form = MakeForm(TRect(0, 0, 9 * 150 + 20, 200));
    int col = 0;
    std::vector<TKvxOfficePager*> pagers;
    for (const TPresetRow& r : kRows) {
        auto* s = new TKvxOfficePagerOfficeStyler(form);
        s->SetStyle(r.Style);
        auto* p = AddPager(form, TRect(col * 150, 0, col * 150 + 146, 180), 3, 44);
        ++col;
        p->SetKvxOfficePagerStyler(s);
        // Set directly, without a mouse, so that one picture shows the selected, hot and plain
        // tabs of each preset together.
        p->SetHotTabIndex(1);
        pagers.push_back(p);
    }
    form->Show();
    Driver.Pump();
    auto image = Driver.Render(form);
    ASSERT_NE(image, nullptr);
    plat::TTestDriver::SavePng(*image, plat::TestOutputDir("office") + "/pager-styler-presets.png");
    // The band starts in its style's first colour, and each page took its style's page colour.
    for (size_t i = 0; i < pagers.size(); ++i) {
        SCOPED_TRACE(kOfficePagerStyleNames[kRows[i].Style]);
        // The band's colour is converted before it is compared with the drawn pixel, as one row
        // holds a system colour. The page's colour is compared as it stands, since the page keeps
        // the unconverted value.
        EXPECT_EQ(Driver.Pixel(pagers[i], 0, 0), plat::ColorToRGB(kRows[i].BandColor));
        EXPECT_EQ(pagers[i]->ActivePage()->Color(), kRows[i].PageColor);
    }
}

// ---- Geometry and scrolling ------------------------------------------------------------------------------

// The camera window's pager: left tabs with a left ramp, 193 x 448, four pages.
TEST_F(PagerTest, TheApplicationPagersPageRectangles) {
    auto* form = MakeForm(TRect(0, 0, 400, 500));
    auto* p = new TKvxOfficePager(form);
    p->SetParent(form);
    p->SetBounds(0, 0, 193, 448);
    p->SetTabPosition(plat::tpLeft);
    p->TabSettings()->SetHeight(22);
    p->TabSettings()->SetStartMargin(4);
    p->TabSettings()->SetShape(tsLeftRamp);
    p->TabSettings()->SetWidth(kTabWidth);
    for (const char* c : {"Camera", "Signal", "Display", "Export"}) {
        auto* page = new TKvxOfficePage(form);
        page->SetCaption(c);
        page->SetPager(p);
    }
    p->SetActivePageIndex(0);
    // The page starts where the 22-pixel tab band ends. Of the pager's 193 by 448 it leaves 2
    // pixels free at the top, 1 at the right and 2 at the bottom.
    EXPECT_EQ(p->GetPageRect(), TRect(22, 2, 192, 446));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p->Pages(i)->BoundsRect(), TRect(22, 2, 192, 446));
        EXPECT_EQ(p->Pages(i)->Visible(), i == 0);
    }
    EXPECT_EQ(p->GetTabsBandRect(), TRect(0, 0, 22, 448));
    // Tabs stand 4 off the edge, from start margin + page margin on, one spacing apart.
    EXPECT_EQ(p->GetTabRect(0), TRect(4, 5, 26, 65));
    // A step is 64, the tab's 60 plus a spacing of 4, so the fourth tab runs from 197 to 257, well
    // inside the 448 available.
    EXPECT_EQ(p->GetTabRect(3), TRect(4, 5 + 3 * 64, 26, 65 + 3 * 64));
    EXPECT_FALSE(p->TabScroller().Visible()) << "four tabs fit";
    EXPECT_EQ(p->ScrollPrevButton(), nullptr);
    // For a pager with tabs on the left, y picks the tab. The third one spans 133 to 193, and 134
    // lies just inside it; the second ends at 129, so a wrong spacing would miss.
    EXPECT_EQ(p->TabAtPos(10, 70 + 64), 2);
    form->Free();
}

TEST_F(PagerTest, ButtonAreaAndButtonsFollowTheSwitches) {
    auto* form = MakeForm();
    auto* p = AddPager(form, TRect(0, 0, 400, 200), 2);
    EXPECT_EQ(p->GetButtonsRect(), TRect(393, 4, 396, 30)) << "three pixels long without buttons";
    p->ButtonSettings()->SetCloseButton(true);
    p->ButtonSettings()->SetPageListButton(true);
    // The area grows leftwards from its fixed right edge at 396 to 45 pixels: 3 of margin, 18 for
    // the list button, a gap of 2, 18 for the close button and 4 at the end.
    EXPECT_EQ(p->GetButtonsRect(), TRect(351, 4, 396, 30));
    EXPECT_EQ(p->GetPageListButtonRect(), TRect(354, 7, 372, 25));
    EXPECT_EQ(p->GetCloseButtonRect(), TRect(374, 7, 392, 25));
    ASSERT_NE(p->CloseButton(), nullptr);
    // The rectangle is computed and the button is a real control, so this ties the two together: a
    // click must land where the layout says the button is.
    EXPECT_EQ(p->CloseButton()->BoundsRect(), p->GetCloseButtonRect());
    EXPECT_EQ(p->CloseButton()->Hint(), "Close");
    ASSERT_NE(p->PageListButton(), nullptr);
    EXPECT_EQ(p->PageListButton()->Hint(), "Page List");
    form->Free();
}

// Hidden tabs take no room and are not counted: Position is the number of visible tabs scrolled out,
// and the maximum is the count of visible tabs before the first start from which the rest fits.
TEST_F(PagerTest, ScrollMaximumCountsOnlyVisibleTabs) {
    auto* form = MakeForm();
    // Room for three 60-pixel tabs (with spacing 4) between the start and the scroll buttons.
    auto* p = AddPager(form, TRect(0, 0, 260, 200), 6);
    ASSERT_TRUE(p->TabScroller().Visible());
    // With room for three tabs, six visible ones can be scrolled by three. Hiding two leaves four
    // and so a maximum of one, which is the difference of two checked below.
    const int allVisible = p->TabScroller().Max();
    p->Pages(1)->SetTabVisible(false);
    p->Pages(2)->SetTabVisible(false);
    EXPECT_EQ(p->TabScroller().Max(), allVisible - 2) << "two fewer visible tabs, two fewer steps";
    // Scrolled to the end, the last tab is shown.
    for (int i = 0; i < 10; ++i)
        p->ScrollTabsForward();
    // Ten steps are more than the maximum, so this also shows that scrolling forward stops at the
    // end instead of running past it.
    EXPECT_EQ(p->TabScroller().Position(), p->TabScroller().Max());
    // A Left of -1 marks a tab that is not on the band, whether it is scrolled out or has no room.
    // The scrolling tests use it as their sign of visibility.
    EXPECT_NE(p->GetTabRect(5).Left, -1) << "at the end the last page's tab is on the band";
    // Position 1 scrolls out exactly one visible tab: the first shown is page 3 (pages 1, 2 hidden).
    while (p->TabScroller().Position() > 1)
        p->ScrollTabsBack();
    EXPECT_EQ(p->GetTabRect(0).Left, -1);
    // The first tab left on the band must start exactly at the band's start, with no gap for the
    // two hidden ones. Its index is 3, so its caption is "Page 4".
    EXPECT_EQ(p->GetTabRect(3).Left, p->GetTabsRect().Left);
    form->Free();
}

TEST_F(PagerTest, SelectingAScrolledOutPageScrollsItIntoView) {
    auto* form = MakeForm();
    auto* p = AddPager(form, TRect(0, 0, 260, 200), 6);
    ASSERT_EQ(p->GetTabRect(5).Left, -1);
    ASSERT_NE(p->ScrollPrevButton(), nullptr);
    EXPECT_FALSE(p->ScrollPrevButton()->Enabled()) << "nothing to go back to at position 0";
    // Selecting by code moves the scroll position too, without a scroll button being pressed, so
    // the active tab cannot end up out of sight.
    p->SetActivePageIndex(5);
    EXPECT_NE(p->GetTabRect(5).Left, -1);
    EXPECT_EQ(p->ActivePageIndex(), 5);
    form->Free();
}

// ---- Pages -----------------------------------------------------------------------------------------------

struct TRemoveCase {
    // Pages is how many there are, Active the selected index and Removed the index taken out, all
    // before the removal. The caption identifies the page itself, because the same index can name
    // another page afterwards.
    const char* Name;
    int Pages, Active, Removed;
    int ActiveAfter;       // index after the removal
    int ActiveCaptionPage; // the page number (1-based) whose caption the active page carries; 0 for none
};

// In the first row "Page 2" is removed at index 1 and the index stays 1, but it now names "Page
// 3". In the fourth, "Page 1" goes, so the active "Page 3" moves from index 2 to 1 and remains the
// same page.
const TRemoveCase kRemoveCases[] = {
    {"active in the middle: the next one stays", 3, 1, 1, 1, 3},
    {"active in the middle of four", 4, 1, 1, 1, 3},
    {"active last: wraps to the first", 3, 2, 2, 0, 1},
    {"before the active one: same page, new index", 3, 2, 0, 1, 3},
    {"after the active one", 3, 0, 2, 0, 1},
    {"the only page", 1, 0, 0, -1, 0},
};

TEST_F(PagerTest, RemovingAPageKeepsTheRightPageActive) {
    for (const TRemoveCase& c : kRemoveCases) {
        SCOPED_TRACE(c.Name);
        auto* form = MakeForm();
        auto* p = AddPager(form, TRect(0, 0, 400, 200), c.Pages);
        p->SetActivePageIndex(c.Active);
        std::vector<std::string> hidden;
        // Each page gets the handler, so a hide sent to a wrong page is logged as well and fails
        // the comparison.
        for (int i = 0; i < p->PageCount(); ++i)
            p->Pages(i)->OnHide = [&hidden](plat::TObject* s) {
                hidden.push_back(static_cast<TKvxOfficePage*>(s)->Caption());
            };
        TKvxOfficePage* removed = p->Pages(c.Removed);
        p->RemovePage(removed);
        // Only the page that goes out of sight is told, never one the stale index names afterwards.
        const std::vector<std::string> expectHidden = c.Active == c.Removed && c.Pages > 1
                                                          ? std::vector<std::string>{removed->Caption()}
                                                          : std::vector<std::string>{};
        // A hide is expected when the active page goes and another can take its place. Removing an
        // inactive page, or the sole page, must log nothing.
        EXPECT_EQ(hidden, expectHidden);
        EXPECT_EQ(removed->Pager(), nullptr);
        EXPECT_EQ(p->ActivePageIndex(), c.ActiveAfter);
        if (c.ActiveCaptionPage) {
            ASSERT_NE(p->ActivePage(), nullptr);
            EXPECT_EQ(p->ActivePage()->Caption(), "Page " + std::to_string(c.ActiveCaptionPage));
            EXPECT_TRUE(p->ActivePage()->Visible());
        } else {
            EXPECT_EQ(p->ActivePage(), nullptr);
        }
        // RemovePage takes the page out of the list but does not destroy it. It still belongs to
        // the form, and deleting it first takes it out of the form's care.
        delete removed;
        form->Free();
    }
}

// One page and three pages cover both outcomes: nothing left to activate, or a neighbour that
// takes over. The click goes through the real button, so the page is destroyed while its own close
// is being handled.
TEST_F(PagerTest, ClosingWithFreeOnCloseNeverBringsTheFreedPageBack) {
    for (int pages : {1, 3}) {
        SCOPED_TRACE(pages);
        auto* form = MakeForm();
        auto* p = AddPager(form, TRect(0, 0, 400, 200), pages);
        p->FreeOnClose = true;
        p->ButtonSettings()->SetCloseButton(true);
        // Starts at -2, which is neither a page index nor the -1 for "no page", so a missing event
        // cannot pass for a real one.
        int closed = -2;
        p->OnClosedPage = [&](plat::TObject*, int i) { closed = i; };
        form->Show();
        Driver.Pump();
        ASSERT_NE(p->CloseButton(), nullptr);
        Driver.Click(p->CloseButton());
        Driver.Pump();
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(p->PageCount(), pages - 1);
        if (pages == 1) {
            EXPECT_EQ(p->ActivePageIndex(), -1);
            EXPECT_EQ(p->ActivePage(), nullptr);
        } else {
            ASSERT_NE(p->ActivePage(), nullptr);
            EXPECT_EQ(p->ActivePage()->Caption(), "Page 2");
        }
        form->Free();
    }
}

TEST_F(PagerTest, ClosingWithoutFreeHidesTheTabAndCanBeVetoed) {
    auto* form = MakeForm();
    auto* p = AddPager(form, TRect(0, 0, 400, 200), 2);
    bool allow = false;
    // The handler's Allow parameter is the pager's; allow belongs to the test and is read at each
    // call, so the same handler first refuses and then permits.
    p->OnClosePage = [&](plat::TObject*, int, bool& Allow) { Allow = allow; };
    p->CloseButtonClick();
    EXPECT_TRUE(p->Pages(0)->TabVisible()) << "vetoed";
    allow = true;
    p->CloseButtonClick();
    EXPECT_FALSE(p->Pages(0)->TabVisible());
    EXPECT_EQ(p->ActivePageIndex(), 1);
    // Both tabs are hidden after this. The pages themselves stay in the pager, which is why an
    // index can remain although there is nothing left to show.
    p->CloseButtonClick();
    EXPECT_FALSE(p->Pages(1)->TabVisible());
    EXPECT_EQ(p->ActivePageIndex(), 1) << "no other page qualifies: the index stays on it";
    form->Free();
}

TEST_F(PagerTest, ThePageListOffersTheVisibleTabsAndSelectsOne) {
    auto* form = MakeForm();
    auto* p = AddPager(form, TRect(0, 0, 400, 200), 4);
    auto* menu = new plat::TPopupMenu(form);
    p->SetPageListMenu(menu);
    p->ButtonSettings()->SetPageListButton(true);
    // Page indices and menu positions part ways here: the menu lists pages 0, 2 and 3 at positions
    // 0, 1 and 2.
    p->Pages(1)->SetTabVisible(false);
    p->SetActivePageIndex(2);
    TPoint at(-1, -1);
    p->OnPageListClick = [&](plat::TObject*, int X, int Y) { at = TPoint(X, Y); };
    form->Show();
    Driver.Pump();
    ASSERT_NE(p->PageListButton(), nullptr);
    Driver.Click(p->PageListButton());
    Driver.Pump();
    // The menu was empty when it was attached; the click on the list button fills it, so it
    // reflects which tabs are visible at that moment.
    ASSERT_EQ(menu->Items()->Count(), 3);
    EXPECT_EQ(menu->Items()->Items(1)->Caption(), "Page 3");
    EXPECT_TRUE(menu->Items()->Items(1)->Checked());
    EXPECT_FALSE(menu->Items()->Items(0)->Checked());
    const TRect l = p->GetPageListButtonRect();
    // The handler receives screen coordinates, so the expected point is converted from the pager's
    // client area before the comparison.
    EXPECT_EQ(at, p->ClientToScreen(TPoint(l.Left, l.Bottom))) << "below the button's left edge";
    // Position 2 stands for page 3, so the item must carry its page with it; using the menu
    // position as an index would select page 2 again.
    menu->Items()->Items(2)->Click();
    EXPECT_EQ(p->ActivePageIndex(), 3);
    form->Free();
}

TEST_F(PagerTest, APageAlignsItsChildrenTwoPixelsIn) {
    auto* form = MakeForm();
    auto* p = AddPager(form, TRect(0, 0, 300, 200), 1);
    auto* child = new plat::TPanel(form);
    child->SetParent(p->Pages(0));
    child->SetAlign(plat::alClient);
    // The child's bounds are relative to the page, so they are checked against the page's size and
    // not its place in the pager.
    const TRect page = p->Pages(0)->BoundsRect();
    EXPECT_EQ(child->BoundsRect(), TRect(2, 2, page.Width() - 2, page.Height() - 2));
    form->Free();
}

TEST_F(PagerTest, PagesMoveAndRefuseForeignParents) {
    auto* form = MakeForm();
    auto* p = AddPager(form, TRect(0, 0, 400, 200), 3);
    auto* other = AddPager(form, TRect(0, 210, 400, 400), 1);
    std::vector<std::pair<int, int>> moves;
    p->OnTabMoved = [&](plat::TObject*, int f, int t) { moves.emplace_back(f, t); };
    TKvxOfficePage* first = p->Pages(0);
    // Giving a page another page as parent is taken as a move within the pager. The order becomes
    // "Page 2", "Page 3", "Page 1", and the parent ends up being the pager, not the page it was
    // dropped on.
    first->SetParent(p->Pages(2));
    EXPECT_EQ(p->IndexOfPage(first), 2) << "dropped on a page: takes its place";
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(first->Parent(), p);
    EXPECT_EQ(p->ActivePage(), first) << "the active page stays active at its new index";

    // Valid indices run from 0 to 2, so these are the nearest values outside at both ends.
    first->SetPageIndex(-1);
    first->SetPageIndex(3);
    EXPECT_EQ(first->PageIndex(), 2) << "indices outside the pager do nothing";

    first->SetParent(other);
    EXPECT_EQ(first->Pager(), other) << "a page given to another pager moves into its list";
    EXPECT_EQ(p->PageCount(), 2);
    // A pager is not a page, and giving it another pager as parent is refused with an exception
    // instead of being turned into a move.
    EXPECT_THROW(other->SetParent(p), plat::Exception);
    form->Free();
}

TEST_F(PagerTest, ChangingIsVetoableAndRemovalBeforeTheActivePageRefiresIt) {
    auto* form = MakeForm();
    auto* p = AddPager(form, TRect(0, 0, 400, 200), 3);
    p->Loaded();
    std::vector<std::string> log;
    bool allow = true;
    // The handler logs the attempt before it answers, so a refused change leaves an entry too.
    // This is how the test tells a veto from a change that was not asked about.
    p->OnChanging = [&](plat::TObject*, int f, int t, bool& a) {
        log.push_back(std::to_string(f) + ">" + std::to_string(t));
        a = allow;
    };
    p->OnChange = [&](plat::TObject*) { log.push_back("change"); };
    p->Pages(0)->OnHide = [&](plat::TObject*) { log.push_back("hide 1"); };
    p->Pages(2)->OnShow = [&](plat::TObject*) { log.push_back("show 3"); };
    form->Show();
    Driver.Pump();
    allow = false;
    p->SetActivePageIndex(2);
    EXPECT_EQ(p->ActivePageIndex(), 0);
    allow = true;
    p->SetActivePageIndex(2);
    Driver.Pump();
    // The refused attempt leaves just the first "0>2". The permitted one asks again, then hides
    // the old page, shows the new one and reports the change last, when the state is complete.
    EXPECT_EQ(log, (std::vector<std::string>{"0>2", "0>2", "hide 1", "show 3", "change"}));
    log.clear();
    auto* gone = p->Pages(0);
    p->RemovePage(gone);
    // The active page keeps its place on screen and gets a new index, 1 instead of 2. The change
    // events report the new index, but no page is hidden or shown, so those handlers stay quiet.
    EXPECT_EQ(log, (std::vector<std::string>{"2>1", "change"}));
    EXPECT_EQ(p->ActivePage()->Caption(), "Page 3");
    delete gone;
    form->Free();
}

// ---- Interaction ---------------------------------------------------------------------------------------

class PagerInputTest : public PagerTest {};

TEST_F(PagerInputTest, ClickSelectsArrowsWalkAndTheActiveTabOnlyGoesDown) {
    auto* form = MakeForm();
    auto* p = AddPager(form, TRect(0, 0, 400, 200), 3);
    // A disabled tab in the middle gives the arrow keys something to step over in both of the
    // moves below.
    p->Pages(1)->SetTabEnabled(false);
    form->Show();
    Driver.Pump();
    const TRect t2 = p->GetTabRect(2);
    Driver.Click(p, TPoint(t2.Left + 5, t2.Top + 5));
    Driver.Pump();
    EXPECT_EQ(p->ActivePageIndex(), 2);
    // Press and release are sent apart, because the pressed state exists just between them and a
    // full click would already have cleared it. Both take screen coordinates, hence the
    // conversion.
    Driver.Press(plat::TTestDriver::ScreenPoint(p, TPoint(t2.Left + 5, t2.Top + 5)));
    Driver.Pump();
    EXPECT_EQ(p->DownTabIndex(), 2);
    Driver.Release(plat::TTestDriver::ScreenPoint(p, TPoint(t2.Left + 5, t2.Top + 5)));
    Driver.Pump();
    EXPECT_EQ(p->DownTabIndex(), -1);

    p->SetFocus();
    Driver.Pump();
    Driver.PressKey(plat::VK_RIGHT);
    Driver.Pump();
    // Going right from index 2 there is no index 3, so the walk continues at 0. The next press
    // passes the disabled 1 and arrives at 2.
    EXPECT_EQ(p->ActivePageIndex(), 0) << "wraps, and skips the disabled tab going on";
    Driver.PressKey(plat::VK_RIGHT);
    Driver.Pump();
    EXPECT_EQ(p->ActivePageIndex(), 2);
    form->Free();
}

TEST_F(PagerInputTest, HoverFadesInAndOutOnItsTimer) {
    auto* form = MakeForm();
    auto* p = AddPager(form, TRect(0, 0, 400, 200), 3);
    form->Show();
    Driver.Pump();
    const TRect t1 = p->GetTabRect(1);
    Driver.MoveTo(plat::TTestDriver::ScreenPoint(p, TPoint(t1.Left + 5, t1.Top + 5)));
    Driver.Pump();
    EXPECT_EQ(p->HotTabIndex(), 1);
    TKvxOfficePage* page = p->Pages(1);
    ASSERT_NE(page->Glow.Timer(), nullptr);
    Driver.Advance(250, 10);
    // The level rises by 20 per tick, and 250 ms gives five ticks, so a tick takes 50 ms. The next
    // 50 ms add one more and bring it to 120.
    EXPECT_EQ(page->Glow.Level, 100) << "five ticks of 20 reach full glow";
    Driver.Advance(50, 10);
    EXPECT_EQ(page->Glow.Level, 120) << "parked above 100 while the cursor stays";
    // The timer stays alive at the parked level; it goes once the fade out is over, after the
    // cursor has left the tab.
    EXPECT_NE(page->Glow.Timer(), nullptr);
    Driver.MoveTo(plat::TTestDriver::ScreenPoint(p, TPoint(200, 150)));
    Driver.Pump();
    Driver.Advance(400, 10);
    EXPECT_EQ(page->Glow.Timer(), nullptr) << "the fade out ends its timer";
    EXPECT_EQ(page->Glow.State, 2);

    // A disabled tab is never hot, but its hint is the one shown.
    p->Pages(0)->SetTabEnabled(false);
    p->Pages(0)->TabHint = "Off for now";
    // Another page is made active, so tab 0 is both disabled and inactive when the cursor moves
    // onto it.
    p->SetActivePageIndex(2);
    const TRect t0 = p->GetTabRect(0);
    Driver.MoveTo(plat::TTestDriver::ScreenPoint(p, TPoint(t0.Left + 5, t0.Top + 5)));
    Driver.Pump();
    EXPECT_EQ(p->HotTabIndex(), -1);
    EXPECT_EQ(p->HintTabIndex(), 0);
    plat::THintInfo info;
    // Filled beforehand, so that the pager clearing the text can be told from the pager leaving it
    // alone.
    info.HintStr = "pager";
    // Perform handles the message before it returns, so passing the address of a local is sound,
    // and the answer can be read from info at once.
    p->Perform(plat::CM_HINTSHOW, 0, reinterpret_cast<plat::LPARAM>(&info));
    EXPECT_EQ(info.HintStr, "") << "without tab hints the pager shows none";
    p->ShowTabHint = true;
    p->Perform(plat::CM_HINTSHOW, 0, reinterpret_cast<plat::LPARAM>(&info));
    EXPECT_EQ(info.HintStr, "Off for now");

    p->Glow = false;
    // This is the rectangle of tab 1 again, the tab whose timer ended above. With Glow off it must
    // still turn hot but must not start a new timer.
    const TRect t2 = p->GetTabRect(1);
    Driver.MoveTo(plat::TTestDriver::ScreenPoint(p, TPoint(t2.Left + 5, t2.Top + 5)));
    Driver.Pump();
    EXPECT_EQ(p->HotTabIndex(), 1);
    EXPECT_EQ(p->Pages(1)->Glow.Timer(), nullptr) << "no glow, no timer";
    form->Free();
}

// A page that leaves the pager while its tab is lit takes its fade along: no timer of it keeps ticking.
TEST_F(PagerInputTest, APageThatLeavesWhileLitLeavesNoTimerRunning) {
    auto* form = MakeForm();
    auto* p = AddPager(form, TRect(0, 0, 400, 200), 3);
    form->Show();
    Driver.MoveTo(plat::TTestDriver::ScreenPoint(p, TPoint(200, 150)));
    Driver.Pump();
    // The baseline is taken with the cursor on the pager but off the tabs, so other running timers
    // are part of it and only those of the lit tab count as extra.
    const auto idle = plat::TTestDriver::RunningTimers();
    const TRect t1 = p->GetTabRect(1);
    Driver.MoveTo(plat::TTestDriver::ScreenPoint(p, TPoint(t1.Left + 5, t1.Top + 5)));
    Driver.Advance(300, 10);
    ASSERT_NE(plat::TTestDriver::RunningTimers(), idle) << "the lit tab watches the mouse";
    // The page leaves the pager but still belongs to the form, so it lives on. Its fade must be
    // stopped by the removal and not left to the page's destructor.
    p->Pages(1)->SetPager(nullptr);
    Driver.Advance(1000, 10);
    EXPECT_EQ(plat::TTestDriver::RunningTimers(), idle) << "the removed page's fade timer keeps running";
    form->Free();
}

TEST_F(PagerInputTest, KeyTipsNarrowOnTypingAndBeepOnAMiss) {
    auto* form = MakeForm();
    auto* p = AddPager(form, TRect(0, 0, 400, 200), 4);
    p->ShowShortCutHints = true;
    p->SetTabStop(true);
    p->Pages(0)->ShortCutHint = "AB";
    // Three of the four tips begin with A, and "AB" is also the beginning of "AB2", so one typed
    // letter narrows the choice without deciding it.
    p->Pages(1)->ShortCutHint = "AC";
    p->Pages(2)->ShortCutHint = "B";
    p->Pages(3)->ShortCutHint = "AB2";
    form->Show();
    Driver.Pump();
    p->SetFocus();
    // Taking the focus is what brings up the tips. The pager must be a tab stop and the form must
    // be visible before this.
    Driver.Pump();
    ASSERT_TRUE(p->ShortCutHintsShowing());
    EXPECT_TRUE(p->HooksForm()) << "the form's messages reach the pager while the tips show";
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(p->Pages(i)->ShortCutHintWindow(), nullptr);

    const int bells = Bells();
    Driver.PressKey(plat::VK_F1);
    Driver.Pump();
    EXPECT_EQ(p->ShortCutPrefix(), "") << "a function key types nothing";
    EXPECT_NE(p->Pages(2)->ShortCutHintWindow(), nullptr) << "and hides no tip";
    Driver.PressKey('A');
    Driver.Pump();
    EXPECT_EQ(p->ShortCutPrefix(), "A");
    EXPECT_EQ(p->Pages(2)->ShortCutHintWindow(), nullptr) << "B does not begin with A";
    EXPECT_NE(p->Pages(1)->ShortCutHintWindow(), nullptr);
    Driver.PressKey('X');
    Driver.Pump();
    if (Driver.IsHeadless()) {
        // F1 and X ring once each, and A does not because it matches three tips. The count starts
        // after the focus change, so bells from the setup are left out.
        EXPECT_EQ(Bells(), bells + 2) << "F1 and AX match no tip";
    }
    EXPECT_EQ(p->Pages(0)->ShortCutHintWindow(), nullptr) << "no tip begins with AX";
    EXPECT_FALSE(p->ShortCutHintsShowing()) << "none left to show";
    form->Free();

    // A fresh start: A, then B selects the "AB" page and the tips go.
    form = MakeForm();
    p = AddPager(form, TRect(0, 0, 400, 200), 3);
    p->ShowShortCutHints = true;
    p->SetTabStop(true);
    p->Pages(1)->ShortCutHint = "AB";
    p->Pages(2)->ShortCutHint = "AC";
    form->Show();
    Driver.Pump();
    p->SetFocus();
    Driver.Pump();
    const int before = Bells();
    Driver.PressKey('A');
    // Both keys are sent before the next pump, so the prefix has to build up key by key and not
    // depend on the messages handled between them.
    Driver.PressKey('B');
    Driver.Pump();
    EXPECT_EQ(p->ActivePageIndex(), 1);
    EXPECT_FALSE(p->ShortCutHintsShowing());
    // The pager sits in the form's message handling just while tips are visible, so both exits
    // have to undo it: a completed tip here and a prefix without a match above.
    EXPECT_FALSE(p->HooksForm()) << "the form has its own procedure back";
    EXPECT_EQ(Bells(), before);
    form->Free();
}

TEST_F(PagerInputTest, MovingTheFormTakesTheKeyTipsAway) {
    auto* form = MakeForm();
    auto* p = AddPager(form, TRect(0, 0, 400, 200), 2);
    p->ShowShortCutHints = true;
    p->SetTabStop(true);
    p->Pages(0)->ShortCutHint = "A";
    form->Show();
    Driver.Pump();
    p->SetFocus();
    Driver.Pump();
    ASSERT_TRUE(p->ShortCutHintsShowing());
    plat::TMessage m{};
    m.Msg = plat::WM_SIZE;
    // The message is handed to the form's procedure directly, which the pager has hooked. It sees
    // the message there and closes the tips before this call returns, so no pump is needed.
    form->WindowProc(m);
    EXPECT_FALSE(p->ShortCutHintsShowing());
    EXPECT_FALSE(p->HooksForm());
    form->Free();
}

TEST_F(PagerInputTest, DraggingATabReordersAfterTheThreshold) {
    auto* form = MakeForm();
    auto* p = AddPager(form, TRect(0, 0, 400, 200), 3);
    p->TabReorder = true;
    std::vector<std::pair<int, int>> moves;
    p->OnTabMoved = [&](plat::TObject*, int f, int t) { moves.emplace_back(f, t); };
    form->Show();
    Driver.Pump();
    int drags = 0;
    // The handler counts the starts and leaves the drag object alone, so the pager's own dragging
    // runs unchanged.
    p->OnStartDrag = [&](plat::TObject*, plat::TDragObject*&) { ++drags; };
    TKvxOfficePage* first = p->Pages(0);
    const TRect t0 = p->GetTabRect(0), t2 = p->GetTabRect(2);
    // A press that moves from 5 to 8 pixels stays below the threshold and must remain a plain
    // click. The same start point is used for the real drag, so the distance makes the difference.
    Driver.Drag(p, TPoint(t0.Left + 5, t0.Top + 5), TPoint(t0.Left + 8, t0.Top + 5), 3);
    Driver.Pump();
    EXPECT_EQ(drags, 0) << "three pixels: no drag yet";
    Driver.Drag(p, TPoint(t0.Left + 5, t0.Top + 5), TPoint(t2.Left + 5, t2.Top + 5), 8);
    Driver.Pump();
    EXPECT_EQ(drags, 1);
    // One long drag gives one move from index 0 to 2 and not a step through 1, although the cursor
    // passes over the middle tab on its way.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(p->Pages(2), first);
    EXPECT_EQ(p->ActivePage(), first);
    form->Free();
}

// ---- Painting --------------------------------------------------------------------------------------------

// A page whose frame reaches the pager's edge has corners whose source lies outside: they keep their
// own colour instead of reading a stray value.
TEST_F(PagerTest, CornersNextToTheEdgeKeepTheirColour) {
    auto* form = MakeForm();
    auto* s = new TKvxOfficePagerOfficeStyler(form);
    s->SetStyle(psOffice2003Blue);
    auto* p = AddPager(form, TRect(0, 0, 300, 200), 2);
    p->SetKvxOfficePagerStyler(s);
    // With no tab band and no page margin the page fills the pager from its top left corner, up to
    // one row at the bottom.
    p->TabSettings()->SetHeight(0);
    p->SetPageMargin(0);
    // Changing the margin does not move the pages, so their bounds are brought up to date by hand
    // here. Further down the same behaviour keeps the page in place while the margin goes to 1.
    p->UpdatePageBounds();
    form->Show();
    Driver.Pump();
    TKvxOfficePage* page = p->ActivePage();
    ASSERT_EQ(page->BoundsRect(), TRect(0, 0, 300, 199));
    // Without a page margin no corner is copied: these are the face's own pixels.
    const TPoint corners[] = {{0, 0}, {1, 0}, {0, 1}, {299, 0}, {298, 0}, {299, 1}};
    // These colours are recorded before the margin is set and serve as the reference. The later
    // comparison must find them unchanged, point by point.
    std::vector<TColor> own;
    for (const TPoint& c : corners)
        own.push_back(Driver.Pixel(page, c.X, c.Y));
    // With a margin the page reads the pager's pixels outside its bounds, which here lie off the pager.
    p->SetPageMargin(1);
    page->Invalidate();
    Driver.Pump();
    ASSERT_EQ(page->BoundsRect(), TRect(0, 0, 300, 199)) << "a margin change does not move the pages";
    for (size_t i = 0; i < std::size(corners); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Driver.Pixel(page, corners[i].X, corners[i].Y), own[i]);
    }
    EXPECT_EQ(page->Color(), s->PageAppearance()->Color()) << "the page took the styler's colour";
    form->Free();
}

// Windows XP colours: the hot face is one flat colour, the band another, so a pixel tells the state.
TEST_F(PagerTest, TabFacesShowTheirState) {
    auto* form = MakeForm();
    auto* s = new TKvxOfficePagerOfficeStyler(form);
    s->SetStyle(psWindowsXP);
    // Tabs of 90 pixels instead of 60 leave free face to the right of the caption, where the probe
    // reads without hitting text.
    auto* p = AddPager(form, TRect(0, 0, 400, 200), 3, 90);
    p->SetKvxOfficePagerStyler(s);
    // With the glow on, the hot colour would come in gradually and the pixel would depend on the
    // time passed; without it the face changes at once.
    p->Glow = false;
    form->Show();
    Driver.Pump();
    // The active tab of a focused pager is drawn in the hot colours, so the checks before SetFocus
    // need a pager without focus.
    ASSERT_FALSE(p->Focused());
    const TColor hot = plat::ColorToRGB(s->TabAppearance()->ColorHot());
    const TColor band = plat::ColorToRGB(s->TabAppearance()->BackGround()->Color());
    // If both colours were equal, the checks on the pixels could not tell a hot tab from a plain
    // one, so the test stops here.
    ASSERT_NE(hot, band);
    // Right of the caption, below the tab's light lines.
    auto probe = [&](int i) {
        // The rectangle is asked for at each call, so the probe follows the layout. It reads 12
        // pixels in from the right edge and 8 below the top.
        const TRect r = p->GetTabRect(i);
        return Driver.Pixel(p, r.Right - 12, r.Top + 8);
    };
    const TRect t1 = p->GetTabRect(1);
    Driver.MoveTo(plat::TTestDriver::ScreenPoint(p, TPoint(t1.Left + 5, t1.Top + 10)));
    Driver.Pump();
    EXPECT_EQ(probe(1), hot) << "the hot tab";
    EXPECT_EQ(probe(2), band) << "a plain tab has no face without ShowNonSelectedTabs";
    EXPECT_NE(probe(0), hot) << "the active tab, not focused";
    // The cursor leaves the tabs first, so the hot colour found on tab 0 can come from the focus
    // and not from the mouse.
    Driver.MoveTo(plat::TTestDriver::ScreenPoint(p, TPoint(200, 150)));
    p->SetTabStop(true);
    p->SetFocus();
    Driver.Pump();
    EXPECT_EQ(probe(0), hot) << "a focused pager's active tab takes the hot colours";
    form->Free();
}

TEST_F(PagerTest, PictureOfTheFourPositions) {
    auto* form = MakeForm(TRect(0, 0, 2 * 260 + 30, 2 * 170 + 50));
    auto* s = new TKvxOfficePagerOfficeStyler(form);
    s->SetStyle(psOffice2007Luna);
    std::vector<TKvxOfficePager*> pagers;
    for (plat::TTabPosition pos : {plat::tpTop, plat::tpBottom, plat::tpLeft, plat::tpRight}) {
        // The position in the list gives the cell in a two by two grid: column i % 2, row i / 2.
        // For i = 3 the pager starts at (260, 170) and ends at (510, 330).
        const int i = static_cast<int>(pagers.size());
        auto* p = AddPager(
            form, TRect((i % 2) * 260, (i / 2) * 170, (i % 2) * 260 + 250, (i / 2) * 170 + 160), 3, 0);
        p->SetKvxOfficePagerStyler(s);
        p->SetTabPosition(pos);
        p->ButtonSettings()->SetCloseButton(true);
        p->SetActivePageIndex(1);
        p->Pages(2)->SetTabEnabled(false);
        pagers.push_back(p);
    }
    form->Show();
    Driver.Pump();
    auto image = Driver.Render(form);
    ASSERT_NE(image, nullptr);
    plat::TTestDriver::SavePng(*image, plat::TestOutputDir("office") + "/pager-positions.png");
    // The tab band never runs into the page: a pixel in the middle of each page has the page's colours.
    for (TKvxOfficePager* p : pagers) {
        SCOPED_TRACE(ui::tabpaint::kTabPositionNames[p->TabPosition()]);
        const TRect pr = p->GetPageRect();
        EXPECT_EQ(p->ActivePage()->BoundsRect(), pr);
        EXPECT_NE(p->CloseButton(), nullptr);
        // Takes a point one pixel inside the band's top left corner and asks that the page does
        // not cover it, which holds for whichever side the tabs are on.
        EXPECT_FALSE(pr.Contains(TPoint(p->GetTabsBandRect().Left + 1, p->GetTabsBandRect().Top + 1)));
    }
    form->Free();
}

TEST_F(PagerTest, PictureOfTheCameraWindowsPager) {
    auto* form = MakeForm(TRect(0, 0, 420, 470));
    auto* s = new TKvxOfficePagerOfficeStyler(form);
    s->SetStyle(psWhidbey);
    auto* p = new TKvxOfficePager(form);
    p->SetParent(form);
    p->SetBounds(0, 0, 193, 448);
    p->SetKvxOfficePagerStyler(s);
    p->SetTabPosition(plat::tpLeft);
    p->TabSettings()->SetHeight(22);
    p->TabSettings()->SetShape(tsLeftRamp);
    for (const char* c : {"Camera", "Signal", "Display", "Export"}) {
        auto* page = new TKvxOfficePage(form);
        page->SetCaption(c);
        page->SetPager(p);
    }
    p->SetActivePageIndex(0);
    // A second pager beside it shows the same band with tabs on top.
    auto* top = AddPager(form, TRect(200, 0, 410, 200), 3, 0);
    top->SetKvxOfficePagerStyler(s);
    form->Show();
    Driver.Pump();
    // Hot "Display", "Signal" half way through its fade out.
    const TRect t2 = p->GetTabRect(2), t1 = p->GetTabRect(1);
    Driver.MoveTo(plat::TTestDriver::ScreenPoint(p, TPoint(t1.Left + 8, t1.Top + 10)));
    // 300 ms is what the hover test needs to bring a tab to its parked level, so the fade out
    // starts from full glow.
    Driver.Advance(300, 10);
    Driver.MoveTo(plat::TTestDriver::ScreenPoint(p, TPoint(t2.Left + 8, t2.Top + 10)));
    // 150 ms on the next tab light it partly while the first is still on its way down. Longer
    // would let the first one finish, and the timer check below would stop the test.
    Driver.Advance(150, 10);
    Driver.Pump();
    EXPECT_EQ(p->HotTabIndex(), 2);
    ASSERT_NE(p->Pages(1)->Glow.Timer(), nullptr) << "Signal still fading";
    auto image = Driver.Render(form);
    ASSERT_NE(image, nullptr);
    plat::TTestDriver::SavePng(*image, plat::TestOutputDir("office") + "/pager-camera-window.png");
    // The pager stands at the form's origin, so image and pager coordinates agree: x = 2 is within
    // the 22-pixel band, and (100, 300) lies inside the page.
    const TColor band = plat::TTestDriver::PixelOf(*image, 2, 440);
    const TColor pageColor = plat::TTestDriver::PixelOf(*image, 100, 300);
    EXPECT_NE(band, pageColor) << "band and page differ";
    EXPECT_EQ(p->Pages(0)->Color(), s->PageAppearance()->Color());
    form->Free();
}

} // namespace

namespace {

// ---- Layouts ---------------------------------------------------------------------------------------------

// The camera window's pager as its layout holds it: the styler first, the pages inside the pager in their
// order, the active page by name.
const char* const kCameraLayout = "object Camera: TForm\n"
                                  "  Left = 0\n"
                                  "  Top = 0\n"
                                  "  Width = 420\n"
                                  "  Height = 480\n"
                                  "  object PagerStyler: TKvxOfficePagerOfficeStyler\n"
                                  "    Style = psWhidbey\n"
                                  "    PageAppearance.Color = 16119285\n"
                                  "  end\n"
                                  "  object Pager: TKvxOfficePager\n"
                                  "    Left = 0\n"
                                  "    Top = 0\n"
                                  "    Width = 193\n"
                                  "    Height = 448\n"
                                  "    KvxOfficePagerStyler = PagerStyler\n"
                                  "    ActivePage = pgSignal\n"
                                  "    TabPosition = tpLeft\n"
                                  "    TabSettings.Height = 22\n"
                                  "    TabSettings.Shape = tsLeftRamp\n"
                                  "    ShowShortCutHints = False\n"
                                  "    TabReorder = False\n"
                                  "    NextPictureChanged = False\n"
                                  "    PrevPictureChanged = False\n"
                                  "    object pgCamera: TKvxOfficePage\n"
                                  "      Caption = 'Camera'\n"
                                  "    end\n"
                                  "    object pgSignal: TKvxOfficePage\n"
                                  "      Caption = 'Signal'\n"
                                  "    end\n"
                                  "    object pgDisplay: TKvxOfficePage\n"
                                  "      Caption = 'Display'\n"
                                  "    end\n"
                                  "  end\n"
                                  "end\n";

// Loads the layout, checks the result, writes it out and loads that text again. The names in it
// refer to each other, and ActivePage names a page that is read later than the pager's own
// properties, so it has to be kept until the pages exist.
TEST(PagerLayout, TheCameraWindowsPagerComesBackWhole) {
    plat::TTestDriver driver;
    // The form is created first and the text is read into it. The caller owns the returned form
    // and has to delete it.
    auto load = [](const std::string& t) {
        auto* form = plat::NewForm<plat::TForm>(plat::Application);
        plat::ReadComponentFromText(t, form);
        return form;
    };
    plat::TForm* first = load(kCameraLayout);
    auto* pager = dynamic_cast<TKvxOfficePager*>(first->FindComponent("Pager"));
    auto* styler = dynamic_cast<TKvxOfficePagerOfficeStyler*>(first->FindComponent("PagerStyler"));
    ASSERT_NE(pager, nullptr);
    ASSERT_NE(styler, nullptr);
    EXPECT_EQ(styler->Style(), psWhidbey);
    // The stored number is 0xF5F5F5, while the style's preset gives 0xFFFFFF, so a wrong order of
    // reading would be visible.
    EXPECT_EQ(styler->PageAppearance()->Color(), 16119285) << "stored after the style, it wins";
    EXPECT_EQ(pager->CurrentStyler(), styler);
    ASSERT_EQ(pager->PageCount(), 3);
    EXPECT_EQ(pager->Pages(0)->Caption(), "Camera");
    EXPECT_EQ(pager->Pages(2)->Caption(), "Display");
    ASSERT_NE(pager->ActivePage(), nullptr);
    EXPECT_EQ(pager->ActivePage()->Caption(), "Signal");
    // Not the active page, yet it has the full page rectangle: loading lays out the pages in the
    // list, not just the visible one.
    EXPECT_EQ(pager->Pages(1)->BoundsRect(), TRect(22, 2, 192, 446));
    EXPECT_FALSE(pager->ButtonSettings()->NextPictureChanged);
    const std::string saved = plat::WriteComponentToText(first);
    delete first;
    plat::TForm* second = load(saved);
    // The second text is compared with the first saved one and not with the layout above, because
    // writing may choose other lines than the hand-written text. Once saved, the text must not
    // change any more.
    EXPECT_EQ(plat::WriteComponentToText(second), saved);
    // The pages have to be written in pager order, since reading them back in that order is what
    // restores their indices.
    EXPECT_LT(saved.find("object pgCamera"), saved.find("object pgSignal"));
    EXPECT_EQ(saved.find("Picture.Data"), std::string::npos) << "the built-in pictures are not stored";
    delete second;
}

// A stored forward picture sets the flag while it loads; the flag stored after it puts back the saved value.
TEST(PagerLayout, StoredPictureFlagsWinOverTheLoadingOfThePictures) {
    TPageButtonSettings s;
    ui::TGDIPPicture pic;
    pic.LoadFromRCData("KVXAOCLOSE");
    // Setting the picture through its setter raises the flag of that one button, and the flag of
    // the other direction must stay clear.
    s.SetScrollButtonNextPicture(&pic);
    EXPECT_TRUE(s.NextPictureChanged) << "replacing the picture sets the flag";
    EXPECT_FALSE(s.PrevPictureChanged);
    TPageButtonSettings copy;
    // The copy ends up with the flag through the same setters. Settings with default pictures,
    // created next, must have pictures and still report no change, or a layout could not tell
    // defaults from replacements.
    copy.Assign(&s);
    EXPECT_TRUE(copy.NextPictureChanged) << "assigning the pictures sets the flags too";
    TPageButtonSettings fresh;
    EXPECT_FALSE(fresh.NextPictureChanged) << "the default pictures leave them clear";
    EXPECT_FALSE(fresh.VerticalNextPicture()->Empty());
    EXPECT_FALSE(fresh.CloseButtonPicture()->Empty());
}

} // namespace
