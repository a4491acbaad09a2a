// The ribbon pager driven as a user meets it: clicks and keys on a form, then the state or the pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Memo.h"
#include "platform/ui/Screen.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/KvxCompactWindow.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxPageScrollButton.h"
#include "ui/toolbars/KvxQuickAccessToolBar.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarForm.h"
#include "ui/toolbars/KvxToolBarPager.h"
#include "ui/toolbars/KvxToolBarStylers.h"

using namespace plat;
using namespace ui;

namespace {

// A form with a pager of three pages, each with two toolbars of glow buttons, and room below the pager
// that stands for the program's document.
class RibbonFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(60, 60, 640, 420);
        Styler = new TKvxToolBarOfficeStyler(Form);
        Styler->SetStyle(toolbar::bsOffice2007Luna);
        Pager = new TKvxToolBarPager(Form);
        Pager->SetName("Ribbon");
        Pager->SetParent(Form);
        Pager->SetToolBarStyler(Styler);
        Pager->SetTabStop(true);
        const char* captions[] = {"Home", "Camera", "Analysis"};
        for (int i = 0; i < 3; ++i) {
            auto* page = new TKvxPage(Form);
            page->SetCaption(captions[i]);
            page->AssignPager(Pager);
            for (int t = 0; t < 2; ++t)
                AddToolBar(page, std::string(captions[i]) + " " + std::to_string(t + 1));
        }
        Document = new TMemo(Form);
        Document->SetAlign(alClient);
        Document->SetParent(Form);
        Pager->SetActiveIndex(0);
        Pager->Loaded();
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override { Form->Free(); }

    TKvxToolBar* AddToolBar(TKvxPage* Page, const std::string& Caption) {
        auto* bar = new TKvxToolBar(Form);
        bar->SetCaption(Caption);
        bar->SetShowCaption(true);
        bar->SetParent(Page);
        for (const char* text : {"One", "Two"}) {
            auto* b = new TKvxGlowButton(Form);
            b->SetCaption(text);
            b->SetParent(bar);
        }
        return bar;
    }

    TPoint TabCentre(int Index) {
        const TRect r = Pager->TabRect(Index);
        return TTestDriver::ScreenPoint(Pager, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
    // Two clicks on a tab within the pager's double-click time.
    void DoubleClickTab(int Index) {
        Driver.Click(TabCentre(Index));
        Driver.Advance(100);
        Driver.Click(TabCentre(Index));
        Driver.Advance(700);
    }
    // Every page holds its own toolbars and no popup is left.
    void ExpectToolBarsAtHome(const std::string& After) {
        SCOPED_TRACE(After);
        EXPECT_EQ(Pager->MinimizedWindow(), nullptr);
        for (int i = 0; i < Pager->PageCount(); ++i) {
            TKvxPage* page = Pager->Pages(i);
            EXPECT_EQ(page->CompanionPage(), nullptr) << page->Caption();
            ASSERT_EQ(page->ToolBarCount(), 2) << page->Caption();
            for (TKvxToolBar* bar : page->PageToolBars())
                EXPECT_EQ(bar->Parent(), page) << bar->Caption();
        }
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TKvxToolBarOfficeStyler* Styler = nullptr;
    TKvxToolBarPager* Pager = nullptr;
    TMemo* Document = nullptr;
};

// Minimize, show another page in the popup, let it hide by a click on the document, expand by a double
// click on the tab, switch tabs and back: the page still has its toolbars.
TEST_F(RibbonFormTest, ThePopupSequenceLeavesEveryPageItsToolBars) {
    DoubleClickTab(0);
    ASSERT_FALSE(Pager->Expanded());
    Driver.Click(TabCentre(1));
    ASSERT_TRUE(Pager->MinimizedPopupShowing());
    EXPECT_EQ(Pager->Pages(1)->GetPageToolBar(0)->Parent(), Pager->Pages(1)->CompanionPage());
    Driver.Click(Document);
    Driver.Advance(50);
    EXPECT_FALSE(Pager->MinimizedPopupShowing()) << "a click on the document hides the popup";
    DoubleClickTab(1);
    ASSERT_TRUE(Pager->Expanded());
    Driver.Click(TabCentre(2));
    Driver.Click(TabCentre(1));
    Driver.Advance(700);
    ExpectToolBarsAtHome("the click sequence");
    TTestDriver::SavePng(*Driver.Render(Form), TestOutputDir("ribbon") + "/popup-sequence-expanded.png");
}

// Expanding while the popup shows, by the program or by Ctrl+F1, closes the popup first.
TEST_F(RibbonFormTest, ExpandingWhileThePopupShowsGivesTheToolBarsBack) {
    struct TRoad {
        const char* Name;
        std::function<void()> Expand;
    };
    const TRoad roads[] = {{"Expand()", [this] { Pager->Expand(); }},
                           {"Ctrl+F1", [this] { Driver.PressKey(VK_F1, modControl); }}};
    for (const TRoad& road : roads) {
        SCOPED_TRACE(road.Name);
        Pager->Collapse();
        Driver.Click(TabCentre(1));
        ASSERT_TRUE(Pager->MinimizedPopupShowing());
        road.Expand();
        Driver.Pump();
        ASSERT_TRUE(Pager->Expanded());
        ExpectToolBarsAtHome(road.Name);
        EXPECT_TRUE(Pager->Pages(1)->Visible());
    }
}

// The popup hidden by anyone other than the pager closes too.
TEST_F(RibbonFormTest, APopupHiddenFromOutsideGivesTheToolBarsBack) {
    Pager->Collapse();
    Driver.Click(TabCentre(2));
    ASSERT_TRUE(Pager->MinimizedPopupShowing());
    Pager->MinimizedWindow()->Hide();
    Driver.Pump();
    ExpectToolBarsAtHome("Hide()");
}

} // namespace

namespace {

bool Dark(TColor C) {
    return GetRValue(C) + GetGValue(C) + GetBValue(C) < 3 * 110;
}

// The rows of the tab's caption area (inside its border and highlights) that hold dark (text) pixels.
std::pair<int, int> TextRows(const TImageSurface& Shot, const TRect& Tab) {
    int first = -1, last = -1;
    for (int y = Tab.Top + 4; y < Tab.Bottom - 5; ++y)
        for (int x = Tab.Left + 4; x < Tab.Right - 4; ++x)
            if (Dark(TTestDriver::PixelOf(Shot, x, y))) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

} // namespace

// Tabs the row narrows keep their captions on one line, cut off at the tab's edge: the text stands on the
// same rows as in a tab at full width.
TEST_F(RibbonFormTest, NarrowedTabsCutTheirCaptionsOnOneLine) {
    const char* captions[] = {"Acquisition settings", "Tab 10", "Calibration and reference"};
    for (int i = 0; i < 3; ++i)
        Pager->Pages(i)->SetCaption(captions[i]);
    Driver.Pump();
    std::vector<std::pair<int, int>> wide;
    auto shot = Driver.Render(Pager);
    for (int i = 0; i < 3; ++i) {
        wide.push_back(TextRows(*shot, Pager->TabRect(i)));
        ASSERT_GE(wide.back().first, 0) << "no caption drawn on tab " << i;
    }
    Form->SetWidth(300);
    Driver.Pump();
    shot = Driver.Render(Pager);
    TTestDriver::SavePng(*shot, TestOutputDir("ribbon") + "/narrowed-tabs.png");
    int narrowed = 0;
    for (int i = 0; i < 3; ++i) {
        TKvxPage* page = Pager->Pages(i);
        if (page->CaptionWidth() >= page->FullCaptionWidth())
            continue;
        ++narrowed;
        EXPECT_EQ(TextRows(*shot, Pager->TabRect(i)), wide[i]) << captions[i];
    }
    EXPECT_GE(narrowed, 2) << "the row is narrow enough to narrow the long captions";
}

// A tab the end of the strip cuts off takes its rounded corners from what the pager drew around it.
TEST_F(RibbonFormTest, TabsCutOffAtTheRowsEndTakeTheirCornersFromThePager) {
    // More tabs than even their narrowest widths leave room for.
    for (int i = 0; i < 12; ++i) {
        auto* page = new TKvxPage(Form);
        page->SetCaption("Page " + std::to_string(i + 4));
        page->AssignPager(Pager);
    }
    // The tab the strip's end cuts, at a width where its left corners lie clear of the scroll button.
    auto clippedTab = [this] {
        const TRect strip = Pager->TabStripRect();
        for (int i = 0; i < Pager->PageCount(); ++i)
            if (const TRect r = Pager->TabRect(i); r.Left < strip.Right && r.Right > strip.Right)
                return i;
        return -1;
    };
    int tab = -1;
    for (int width = 320; width < 420 && tab < 0; width += 3) {
        Form->SetWidth(width);
        Driver.Pump();
        tab = clippedTab();
        if (tab >= 0 && Pager->RightScrollButton() &&
            Pager->TabRect(tab).Left + 2 >= Pager->RightScrollButton()->Left())
            tab = -1;
    }
    ASSERT_GE(tab, 0) << "a tab sticks out of the strip's end";
    auto shot = Driver.Render(Pager);
    TTestDriver::SavePng(*shot, TestOutputDir("ribbon") + "/clipped-tab-corners.png");
    const TRect r = Pager->TabRect(tab);
    // Each corner pixel shows the pixel beside the tab it was copied from.
    const std::pair<TPoint, TPoint> corners[] = {{TPoint(r.Left, r.Top), TPoint(r.Left - 1, r.Top - 1)},
                                                 {TPoint(r.Left + 1, r.Top), TPoint(r.Left + 1, r.Top - 1)},
                                                 {TPoint(r.Left, r.Top + 1), TPoint(r.Left - 1, r.Top)}};
    for (const auto& [corner, beside] : corners) {
        const TColor c = TTestDriver::PixelOf(*shot, corner.X, corner.Y);
        EXPECT_NE(c, clBlack) << "corner " << corner.X << "," << corner.Y;
        EXPECT_EQ(c, TTestDriver::PixelOf(*shot, beside.X, beside.Y))
            << "corner " << corner.X << "," << corner.Y;
    }
}

namespace {

// Pictures of the given size: a rounded square with a white disc, in a clear colour each.
TImageList* MakeDrivenImages(TComponent* Owner, int Size) {
    auto* list = new TImageList(Owner);
    list->SetWidth(Size);
    list->SetHeight(Size);
    for (TColor c : {TColor(0x2060D0), TColor(0x30A040), TColor(0xC07020)}) {
        TBitmap b;
        b.SetSize(Size, Size);
        TCanvas& cv = *b.Canvas();
        cv.Brush()->SetColor(clFuchsia);
        cv.FillRect(TRect(0, 0, Size, Size));
        cv.Brush()->SetColor(c);
        cv.RoundRect(1, 1, Size - 1, Size - 1, Size / 3, Size / 3);
        cv.Brush()->SetColor(clWhite);
        cv.Ellipse(Size / 3, Size / 3, Size - Size / 3, Size - Size / 3);
        list->AddMasked(&b, clFuchsia);
    }
    return list;
}

// A page of four groups of three large buttons whose pictures come from a 32-pixel list, as a program
// sets up a ribbon of large buttons.
class LargeListGroupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(20, 40, 900, 300);
        Styler = new TKvxToolBarOfficeStyler(Form);
        Styler->SetStyle(toolbar::bsOffice2007Luna);
        Large = MakeDrivenImages(Form, 32);
        Pager = new TKvxToolBarPager(Form);
        Pager->SetParent(Form);
        Pager->SetToolBarStyler(Styler);
        Page = new TKvxPage(Form);
        Page->SetCaption("Home");
        Page->AssignPager(Pager);
        const char* groups[] = {"Acquire", "Signal", "Display", "Export"};
        const char* buttons[][3] = {{"Start", "Stop", "Snapshot"},
                                    {"Gain", "Offset", "Exposure"},
                                    {"Zoom in", "Zoom out", "Fit"},
                                    {"Picture", "Table", "Report"}};
        for (int g = 0; g < 4; ++g) {
            auto* bar = new TKvxToolBar(Form);
            bar->SetName(std::string("Group") + std::to_string(g));
            bar->SetCaption(groups[g]);
            bar->SetShowCaption(true);
            bar->SetParent(Page);
            for (int i = 0; i < 3; ++i) {
                auto* b = new TKvxGlowButton(Form);
                b->SetCaption(buttons[g][i]);
                b->SetImages(Large);
                b->SetImageIndex(i);
                b->SetLeft(1000 + i);
                b->SetParent(bar);
                b->SetLayout(blGlyphTop);
                b->SetAutoSize(true);
                b->SetMaxButtonSizeState(bsLarge);
                b->SetButtonSizeState(bsLarge);
            }
        }
        Pager->SetActiveIndex(0);
        Pager->Loaded();
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override { Form->Free(); }

    struct TButtonPlace {
        TRect Bounds;
        TButtonSizeState State;
        bool operator==(const TButtonPlace&) const = default;
    };
    std::vector<TButtonPlace> Layout() const {
        std::vector<TButtonPlace> places;
        for (TKvxToolBar* bar : Page->PageToolBars())
            for (int i = 0; i < bar->ControlCount(); ++i)
                if (auto* b = dynamic_cast<TKvxGlowButton*>(bar->Controls(i)))
                    places.push_back({b->BoundsRect(), b->ButtonSizeState()});
        return places;
    }
    // No two buttons of a group overlap, none reaches into the group's caption, and the caption shows text.
    void ExpectGroupsWhole(int Width) {
        SCOPED_TRACE("form width " + std::to_string(Width));
        auto shot = Driver.Render(Page);
        for (TKvxToolBar* bar : Page->PageToolBars()) {
            if (!bar->Visible() || bar->IsCompacted())
                continue;
            std::vector<TKvxGlowButton*> shown;
            for (int i = 0; i < bar->ControlCount(); ++i)
                if (auto* b = dynamic_cast<TKvxGlowButton*>(bar->Controls(i)); b && b->Visible())
                    shown.push_back(b);
            const int captionTop = bar->Height() - bar->CaptionHeight();
            for (size_t i = 0; i < shown.size(); ++i) {
                EXPECT_LE(shown[i]->BoundsRect().Bottom, captionTop)
                    << bar->Caption() << " " << shown[i]->Caption();
                for (size_t j = i + 1; j < shown.size(); ++j) {
                    TRect both;
                    EXPECT_FALSE(IntersectRect(both, shown[i]->BoundsRect(), shown[j]->BoundsRect()))
                        << bar->Caption() << ": " << shown[i]->Caption() << " and " << shown[j]->Caption()
                        << " " << testing::PrintToString(shown[i]->BoundsRect())
                        << testing::PrintToString(shown[j]->BoundsRect());
                }
            }
            int dark = 0;
            for (int y = bar->Top() + captionTop; y < bar->Top() + bar->Height(); ++y)
                for (int x = bar->Left(); x < bar->Left() + bar->Width(); ++x)
                    dark += Dark(TTestDriver::PixelOf(*shot, x, y)) ? 1 : 0;
            EXPECT_GT(dark, 10) << "the caption of " << bar->Caption() << " is drawn";
        }
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TKvxToolBarOfficeStyler* Styler = nullptr;
    TImageList* Large = nullptr;
    TKvxToolBarPager* Pager = nullptr;
    TKvxPage* Page = nullptr;
};

TEST_F(LargeListGroupsTest, NarrowingStepsTheButtonsDownWithoutOverlapAndWideningRestores) {
    const std::vector<TButtonPlace> original = Layout();
    ExpectGroupsWhole(Form->Width());
    const std::string dir = TestOutputDir("ribbon");
    TTestDriver::SavePng(*Driver.Render(Form), dir + "/large-list-groups-900.png");
    for (int width = 860; width >= 300; width -= 40) {
        Form->SetWidth(width);
        Driver.Pump();
        ExpectGroupsWhole(width);
        if (width == 580 || width == 340)
            TTestDriver::SavePng(*Driver.Render(Form),
                                 dir + "/large-list-groups-" + std::to_string(width) + ".png");
    }
    for (int width = 340; width <= 900; width += 40) {
        Form->SetWidth(width);
        Driver.Pump();
    }
    EXPECT_EQ(Layout(), original) << "widened back, the page shows its first layout";
}

} // namespace

namespace {

// Key tips of the quick access toolbar of a custom-framed form at the screen's top: only buttons with a
// key tip letter show one, and every key tip lies whole on the screen.
TEST(QuickAccessKeyTipsTest, OnlyButtonsWithALetterShowOneAndAllStayOnTheScreen) {
    TTestDriver driver;
    auto* form = NewForm<TKvxToolBarForm>(Application);
    form->SetBounds(0, 0, 600, 300);
    auto* pager = new TKvxToolBarPager(form);
    pager->SetParent(form);
    pager->SetTabStop(true);
    pager->Caption()->SetCaption("Lumetra");
    auto* page = new TKvxPage(form);
    page->SetCaption("Home");
    page->SetShortCutHint("H");
    page->AssignPager(pager);
    auto* qat = new TKvxQuickAccessToolBar(form);
    qat->SetParent(pager);
    const char* letters[] = {"1", "", "3"};
    std::vector<TKvxGlowButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* b = new TKvxGlowButton(form);
        b->SetShowCaption(false);
        b->SetShortCutHint(letters[i]);
        b->SetBounds(100 + i, 0, 22, 22);
        b->SetParent(qat);
        buttons.push_back(b);
    }
    pager->SetActiveIndex(0);
    pager->Loaded();
    form->Show();
    driver.Pump();
    form->SetFocus();
    driver.KeyDown(VK_MENU);
    driver.KeyUp(VK_MENU);
    driver.Advance(60);
    ASSERT_TRUE(pager->KeyTipMode());
    const TRect screen = Screen->DesktopRect();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(std::string("button with key tip \"") + letters[i] + "\"");
        TShortCutHintWindow* tip = buttons[i]->ShortCutHintWindow();
        const bool shown = tip && tip->HandleAllocated() && tip->Visible();
        EXPECT_EQ(shown, letters[i][0] != 0);
        if (!shown)
            continue;
        const TRect r = tip->BoundsRect();
        EXPECT_GE(r.Top, screen.Top);
        EXPECT_GE(r.Left, screen.Left);
        EXPECT_LE(r.Bottom, screen.Bottom);
        EXPECT_LE(r.Right, screen.Right);
    }
    TTestDriver::SavePng(*driver.RenderScreen(TRect(0, 0, 600, 120)),
                         TestOutputDir("ribbon") + "/qat-key-tips.png");
    driver.PressKey(VK_ESCAPE);
    form->Free();
}

} // namespace
