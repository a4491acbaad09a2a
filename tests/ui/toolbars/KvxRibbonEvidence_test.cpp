// The ribbon family together, in two styles of the styler: a toolbar form whose pager has three pages
// with tab groups, a quick access toolbar above and below, hot and fading tabs, large, label and glyph
// buttons, a compacted toolbar with its window open, the minimized pager with its popup and the MDI
// buttons. The pictures and the pager's persistence file are left in test-output/ribbon for people to
// look at; the checks only make sure each scene is what its picture claims.
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/FileUtils.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "tests/ui/toolbars/CompactWindowUtil.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/KvxCompactWindow.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxQuickAccessToolBar.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarForm.h"
#include "ui/toolbars/KvxToolBarPager.h"
#include "ui/toolbars/KvxToolBarStylers.h"

using namespace plat;
using namespace ui;

namespace {

// One run of the suite: Style goes to the styler in SetUp, while Name ends both the test's name
// and its output files. Names must therefore be unique and use only letters, digits and
// underscores, as GoogleTest requires of parameter names.
struct TStyleCase {
    toolbar::TToolBarStyle Style;
    const char* Name;
};

// Small pictures in clear colours: a disc on a square, so that glyphs are told apart in the pictures.
TImageList* MakeImages(TComponent* Owner, int Size) {
    auto* list = new TImageList(Owner);
    list->SetWidth(Size);
    list->SetHeight(Size);
    const TColor colours[] = {0x2060D0, 0x30A040, 0xC07020, 0x9040A0, 0x2090C0, 0x606060};
    // The order of the colours fixes the image indexes, 0 to 5. AddToolBar wraps its index at 6,
    // so a change in the number of colours must be matched there.
    for (TColor c : colours) {
        TBitmap b;
        b.SetSize(Size, Size);
        TCanvas& cv = *b.Canvas();
        // Fuchsia covers the whole bitmap first and is the mask colour given to AddMasked, so the
        // corners outside the rounded square become transparent. No picture colour may equal it.
        // The disc scales with the size: at 16 pixels it spans 5 to 11, at 32 pixels 10 to 22.
        cv.Brush()->SetColor(clFuchsia);
        cv.FillRect(TRect(0, 0, Size, Size));
        cv.Brush()->SetColor(c);
        cv.Pen()->SetColor(DarkenColor(c, 40));
        cv.RoundRect(1, 1, Size - 1, Size - 1, Size / 3, Size / 3);
        cv.Brush()->SetColor(clWhite);
        cv.Ellipse(Size / 3, Size / 3, Size - Size / 3, Size - Size / 3);
        list->AddMasked(&b, clFuchsia);
    }
    return list;
}

// Builds a fresh form for every test and style. The components are created with Form as their
// owner and TearDown frees just the form, so the pointers below are valid only between SetUp and
// TearDown.
class RibbonEvidenceTest : public ::testing::TestWithParam<TStyleCase> {
protected:
    void SetUp() override {
        Dir = TestOutputDir("ribbon");
        Form = NewForm<TKvxToolBarForm>(Application);
        Form->SetBounds(40, 40, 780, 360);
        Styler = new TKvxToolBarOfficeStyler(Form);
        Styler->SetStyle(GetParam().Style);
        Small = MakeImages(Form, 16);
        Large = MakeImages(Form, 32);

        Pager = new TKvxToolBarPager(Form);
        Pager->SetName("Ribbon");
        Pager->SetParent(Form);
        Pager->SetToolBarStyler(Styler);
        Pager->SetImages(Small);
        Pager->SetCaptionButtons(toolbar::CaptionButtonBit(toolbar::cbClose) |
                                 toolbar::CaptionButtonBit(toolbar::cbMinimize) |
                                 toolbar::CaptionButtonBit(toolbar::cbMaximize));
        Pager->Caption()->SetCaption("Lumetra - line camera");
        Pager->SetTabStop(true);
        const char* captions[] = {"Home", "Camera", "Analysis"};
        const char* tips[] = {"H", "C", "A"};
        for (int i = 0; i < 3; ++i) {
            auto* page = new TKvxPage(Form);
            page->SetCaption(captions[i]);
            page->SetShortCutHint(tips[i]);
            page->AssignPager(Pager);
        }
        // The group refers to tabs by index, here Camera (1) and Analysis (2), so Home stays
        // outside it. Inserting a page before them would shift the group.
        toolbar::TTabGroupItem* group = Pager->TabGroups()->Add();
        group->SetCaption("Acquisition");
        group->SetTabIndexStart(1);
        group->SetTabIndexEnd(2);

        Qat = new TKvxQuickAccessToolBar(Form);
        Qat->SetParent(Pager);
        for (int i = 0; i < 3; ++i) {
            auto* b = new TKvxGlowButton(Form);
            b->SetImages(Small);
            b->SetImageIndex(i);
            b->SetShowCaption(false);
            // The left positions are one pixel apart for buttons 22 pixels wide, so they rank the
            // buttons from left to right rather than place them.
            b->SetBounds(100 + i, 0, 22, 22);
            b->SetParent(Qat);
        }
        Qat->SetShowCustomizeOption(true);

        TKvxPage* home = Pager->Pages(0);
        // One toolbar for each button size. Their order matters: the compact window test fetches
        // "View" as toolbar 2 of this page.
        AddToolBar(home, "Acquire", Large, bsLarge, {"Start", "Stop", "Snap"});
        AddToolBar(home, "Signal", Small, bsLabel, {"Gain", "Offset", "Exposure"});
        AddToolBar(home, "View", Small, bsGlyph, {"Zoom", "Fit", "Grid", "Marks"});

        Pager->SetActiveIndex(0);
        // Called by hand once the pages and toolbars exist, because the pager is built in code.
        // Persistence is not yet enabled here; the persistence test switches it on later.
        Pager->Loaded();
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override { Form->Free(); }

    TKvxToolBar* AddToolBar(TKvxPage* Page, const std::string& Caption, TImageList* Images,
                            TButtonSizeState State, std::initializer_list<const char*> Buttons) {
        auto* bar = new TKvxToolBar(Form);
        bar->SetCaption(Caption);
        bar->SetShowCaption(true);
        bar->SetParent(Page);
        int i = 0;
        for (const char* text : Buttons) {
            auto* b = new TKvxGlowButton(Form);
            b->SetCaption(text);
            b->SetImages(Images);
            // The increment happens here, so the next line already sees the raised value: the
            // first button gets picture 0 and left 1001, the second picture 1 and left 1002. The
            // rising lefts keep the buttons in the order of the list.
            b->SetImageIndex(i++ % 6);
            b->SetLeft(1000 + i);
            b->SetParent(bar);
            // A large button shows its picture above its caption; smaller ones beside it or alone.
            b->SetLayout(State == bsLarge ? blGlyphTop : blGlyphLeft);
            b->SetShowCaption(State != bsGlyph);
            b->SetAutoSize(true);
            // The largest permitted size and the current size are the same, so each button starts
            // at its upper limit.
            b->SetMaxButtonSizeState(State);
            b->SetButtonSizeState(State);
        }
        return bar;
    }

    // Joins the scene and the style, so the two runs of a test don't overwrite each other's
    // pictures: "form" under luna gives form-luna.png in Dir.
    std::string Png(const std::string& What) const {
        return Dir + "/" + What + "-" + GetParam().Name + ".png";
    }

    // The tab's rectangle is read anew on each call, since collapsing the pager or moving the
    // quick access toolbar may change the layout. The centre is converted to screen coordinates
    // for the driver's mouse.
    TPoint TabPoint(int Index) {
        const TRect r = Pager->TabRect(Index);
        return TTestDriver::ScreenPoint(Pager, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }

    TRect ScreenBounds(TControl* C) {
        const TPoint p = C->ClientToScreen(TPoint(0, 0));
        return TRect(p.X, p.Y, p.X + C->Width(), p.Y + C->Height());
    }

    TTestDriver Driver;
    std::string Dir;
    TKvxToolBarForm* Form = nullptr;
    TKvxToolBarOfficeStyler* Styler = nullptr;
    TImageList* Small = nullptr;
    TImageList* Large = nullptr;
    TKvxToolBarPager* Pager = nullptr;
    TKvxQuickAccessToolBar* Qat = nullptr;
};

TEST_P(RibbonEvidenceTest, TheFormWithItsPagerInBothQuickAccessPlaces) {
    // A tab the pointer left fades out while the one under it fades in.
    Driver.MoveTo(TabPoint(1));
    Driver.Advance(200);
    Driver.MoveTo(TabPoint(2));
    // Waiting just two fade timer intervals takes the picture early in the fades; a longer wait
    // could show them finished.
    Driver.Advance(FadeTimerInterval * 2);
    EXPECT_EQ(Pager->HotTab(), 2);
    auto shot = Driver.Render(Form);
    TTestDriver::SavePng(*shot, Png("form"));

    Pager->SetShowQATBelow(true);
    Driver.Pump();
    ASSERT_TRUE(Pager->ShowQATBelow());
    shot = Driver.Render(Form);
    TTestDriver::SavePng(*shot, Png("form-qat-below"));
    EXPECT_EQ(Qat->BoundsRect(), Pager->QATArea());
}

// The minimized pager with its popup; the state it keeps (collapsed, quick access toolbar below) is
// written to the INI file beside the pictures.
TEST_P(RibbonEvidenceTest, TheMinimizedPagerWithItsPopup) {
    const std::string ini = Dir + "/ribbon-persistence-" + GetParam().Name + ".ini";
    // The output directory outlives the test, so a file from an earlier run could otherwise supply
    // the state checked below.
    DeleteFile(ini);
    Pager->Persistence()->SetLocation(toolbar::plIniFile);
    Pager->Persistence()->SetKey(ini);
    Pager->Persistence()->SetSection("Ribbon");
    Pager->Persistence()->SetEnabled(true);
    Pager->SetShowQATBelow(true);
    Pager->Collapse();
    Driver.Pump();
    Driver.Click(TabPoint(0));
    ASSERT_TRUE(Pager->MinimizedPopupShowing());
    const TRect popup = ScreenBounds(Pager->MinimizedWindow());
    TRect area = ScreenBounds(Form);
    // The popup can hang below the form, so the picture grows to hold it with a margin of 4
    // pixels. With the form ending at 400 and the popup at 420, the area ends at 424.
    area.Bottom = std::max(area.Bottom, popup.Bottom + 4);
    auto shot = Driver.RenderScreen(area);
    TTestDriver::SavePng(*shot, Png("minimized"));
    Pager->SavePersistence();
    // The next pager reading the file starts minimized with the toolbar below.
    TForm* next = NewForm<TForm>(Application);
    auto* again = new TKvxToolBarPager(next);
    again->SetParent(next);
    auto* page = new TKvxPage(next);
    page->SetCaption("Home");
    page->AssignPager(again);
    auto* strip = new TKvxQuickAccessToolBar(next);
    strip->SetParent(again);
    // Takes over the location, key and section, so this pager reads the file just saved. It must
    // come before Loaded(), after which the restored state is checked.
    again->Persistence()->Assign(Pager->Persistence());
    again->Loaded();
    EXPECT_FALSE(again->Expanded());
    EXPECT_TRUE(again->ShowQATBelow());
    // Switched off before the form is freed, so that the second pager's end cannot write to the
    // shared file.
    again->Persistence()->SetEnabled(false);
    next->Free();
    // The file keeps what this pager saved.
    Pager->Persistence()->SetEnabled(false);
}

TEST_P(RibbonEvidenceTest, ACompactedToolbarWithItsWindowOpen) {
    TKvxPage* home = Pager->Pages(0);
    TKvxToolBar* view = home->GetPageToolBar(2);
    view->SetImages(Large);
    view->SetCompactCaption("View");
    // Picture 4 is the fifth in the large list set above; the index must stay below 6.
    view->SetCompactImageIndex(4);
    TCompactWindow* window = OpenCompactWindow(Driver, view);
    // Must stop the test on null, because the window's bounds are read below.
    ASSERT_TRUE(window);
    EXPECT_TRUE(view->CompactButton()->Down()) << "the button stays pressed while its window shows";
    const TRect popup = ScreenBounds(window);
    TRect area = ScreenBounds(Form);
    // The bottom follows the window alone, so the picture ends just beneath it even if the form
    // reaches lower; the right edge can only grow.
    area.Bottom = popup.Bottom + 4;
    area.Right = std::max(area.Right, popup.Right + 4);
    auto shot = Driver.RenderScreen(area);
    TTestDriver::SavePng(*shot, Png("compact-open"));
}

TEST_P(RibbonEvidenceTest, MDIButtonsOfAMaximizedChild) {
    // This test needs an MDI frame, so it builds its own form and pager and borrows just the
    // fixture's styler. The frame is freed at the end of the body, before TearDown frees the form
    // that owns that styler.
    TForm* frame = NewForm<TForm>(Application);
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(60, 60, 640, 320);
    auto* pager = new TKvxToolBarPager(frame);
    pager->SetParent(frame);
    pager->SetToolBarStyler(Styler);
    auto* page = new TKvxPage(frame);
    page->SetCaption("Home");
    page->AssignPager(pager);
    pager->SetActivePage(page);
    pager->Loaded();
    pager->SetAutoMDIButtons(true);
    frame->Show();
    // The frame owns the child, so freeing the frame takes the child with it.
    TForm* child = NewForm<TForm>(frame);
    child->SetFormStyle(fsMDIChild);
    child->SetCaption("Line 1");
    child->Show();
    child->SetWindowState(wsMaximized);
    Driver.Pump();
    EXPECT_TRUE(pager->MDIMaximized());
    auto shot = Driver.Render(pager);
    TTestDriver::SavePng(*shot, Png("mdi-buttons"));
    frame->Free();
}

// Runs the four tests once per style, eight runs in all. The lambda replaces GoogleTest's numeric
// suffix with the style's name, so a test name ends in /luna or /obsidian.
INSTANTIATE_TEST_SUITE_P(Styles, RibbonEvidenceTest,
                         ::testing::Values(TStyleCase{toolbar::bsOffice2007Luna, "luna"},
                                           TStyleCase{toolbar::bsOffice2007Obsidian, "obsidian"}),
                         [](const ::testing::TestParamInfo<TStyleCase>& info) { return info.param.Name; });

} // namespace
