/*
 * Drives a toolbar with simulated mouse input and direct calls between a dock panel and a floating
 * window, and checks its state, parent, size, pixels and saved settings. SetUp docks a toolbar of
 * four buttons on a panel at the top of a form. From there a test either drags the grip out or
 * calls MakeFloating, and docks again by dragging the caption over a panel or by setting the panel
 * as parent. The form owns the panels, toolbars and buttons, so freeing it takes them along. What
 * follows from messages or a timer shows only after Pump or Advance.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/IniFile.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "ui/toolbars/KvxDockPanel.h"
#include "ui/toolbars/KvxFloatingWindow.h"
#include "ui/toolbars/KvxToolBarControl.h"

using namespace plat;
using namespace ui;
using namespace ui::toolbar;

namespace {

class FloatingTest : public ::testing::Test {
protected:
    // One test calls this a second time after freeing its form, so it must build everything anew
    // and reset Form, Dock and Bar.
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 600, 300);
        Dock = new TKvxDockPanel(Form);
        Dock->SetName("Dock");
        Dock->SetParent(Form);
        Dock->SetUseRunTimeHeight(true);
        Bar = NewToolBar("Tools", Dock);
        Form->Show();
        Driver.Pump();
    }
    // The names matter beyond debugging: the saved state uses them as keys, so the second button
    // of "Tools" must be called ToolsButton1. Even buttons get a red glyph, odd ones a blue one.
    TKvxToolBar* NewToolBar(const char* name, TWinControl* parent, int buttons = 4) {
        auto* bar = new TKvxToolBar(Form);
        bar->SetName(name);
        static_cast<TControl*>(bar)->SetCaption(name);
        bar->SetParent(parent);
        for (int i = 0; i < buttons; ++i) {
            auto* b = new TKvxToolBarButton(Form);
            b->SetName(std::string(name) + "Button" + std::to_string(i));
            auto g = std::make_unique<TBitmap>(16, 16);
            // The corner pixel's colour is the glyph's see-through colour.
            g->Canvas()->Brush()->SetColor(clFuchsia);
            g->Canvas()->FillRect(TRect(0, 0, 16, 16));
            g->Canvas()->Brush()->SetColor(i % 2 ? clBlue : clRed);
            g->Canvas()->FillRect(TRect(2, 2, 14, 14));
            b->SetGlyph(g.get());
            b->SetKvxToolBar(bar);
        }
        return bar;
    }
    // The grip's middle on the screen.
    TPoint Grip(TKvxCustomToolBar* bar) {
        return TTestDriver::ScreenPoint(bar, TPoint(3, bar->Height() / 2));
    }
    // Measured from the panel's height at the time of the call. The panel's height can change as
    // toolbars come and go, so take the point just before the drag that uses it.
    TPoint BelowDock(int by) { return TTestDriver::ScreenPoint(Dock, TPoint(40, Dock->Height() + by)); }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TKvxDockPanel* Dock = nullptr;
    TKvxToolBar* Bar = nullptr;
};

TEST_F(FloatingTest, PulledMoreThan26PixelsOutItFloatsAndDocksAgainOverThePanel) {
    ASSERT_EQ(Bar->State(), tbsDocked);
    int undocked = 0, docked = 0;
    Bar->OnUnDocked = [&](TObject*) { ++undocked; };
    Bar->OnDocked = [&](TObject*, TKvxDockPanel* panel) {
        EXPECT_EQ(panel, Dock);
        ++docked;
    };
    Driver.Drag(Grip(Bar), BelowDock(20), 8);
    EXPECT_EQ(Bar->State(), tbsDocked) << "20 pixels below the panel is not far enough";

    // The first drag ended 20 pixels below the panel, inside the limit of 26, while this one ends
    // 60 below. The grip is located again because the first drag may have shifted the docked
    // toolbar.
    Driver.Drag(Grip(Bar), BelowDock(60), 8);
    ASSERT_EQ(Bar->State(), tbsFloating);
    EXPECT_EQ(undocked, 1);
    TFloatingWindow* window = Bar->FloatingWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(Bar->Parent(), window);
    EXPECT_EQ(Bar->DockPanel(), nullptr);
    // The panel drops the row of its only toolbar at once and keeps no empty one.
    EXPECT_EQ(Dock->RowCount(), 0);
    EXPECT_EQ(GetCapture(), nullptr) << "the capture ends with the drag";
    // The frame: two pixels of border and one of gap around the toolbar.
    EXPECT_EQ(window->Width(), Bar->Width() + 6);
    EXPECT_EQ(window->Height(), Bar->Height() + 6);
    EXPECT_EQ(Bar->BoundsRect().TopLeft(), TPoint(3, 3));
    const auto image = Driver.Render(window);
    TTestDriver::SavePng(*image, TestOutputDir("toolbars") + "/floating-toolbar.png");
    EXPECT_EQ(TTestDriver::PixelOf(*image, 1, 1), window->BorderColor());

    // By its caption back over the panel: docked again, and the floating window is gone.
    const TPoint caption = TTestDriver::ScreenPoint(Bar, TPoint(Bar->Width() / 2, 5));
    // The panel has no rows now, yet it must still accept a toolbar dropped 5 pixels below its top
    // edge.
    Driver.Drag(caption, TTestDriver::ScreenPoint(Dock, TPoint(80, 5)), 8);
    EXPECT_EQ(Bar->State(), tbsDocked);
    EXPECT_EQ(Bar->Parent(), Dock);
    // The toolbar has given up its floating window, so the earlier window pointer must not be used
    // from here on.
    EXPECT_EQ(Bar->FloatingWindow(), nullptr);
    EXPECT_EQ(Dock->RowCount(), 1);
    EXPECT_EQ(docked, 1);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(FloatingTest, WhereAFloatingToolBarMayDock) {
    auto* bottom = new TKvxDockPanel(Form);
    bottom->SetName("Bottom");
    bottom->SetAlign(daBottom);
    bottom->SetParent(Form);
    bottom->SetUseRunTimeHeight(true);
    NewToolBar("Keeper", bottom, 1); // gives the bottom panel some height
    Driver.Pump();
    // Beyond counts away from the panel towards the middle of the form, whichever side the panel
    // is on. Negative values lie inside the panel. A null dockedOn means the toolbar must go on
    // floating.
    const struct {
        const char* what;
        TDockMode mode;
        TKvxDockPanel* over;
        int beyond; // pixels past the panel's inner edge
        TKvxDockPanel* dockedOn;
    } cases[] = {
        {"own panel", dmParentDockPanelOnly, Dock, -1, Dock},
        {"10 pixels below its own panel", dmParentDockPanelOnly, Dock, 10, Dock},
        {"20 pixels below its own panel", dmParentDockPanelOnly, Dock, 20, nullptr},
        {"another panel, only its own allowed", dmParentDockPanelOnly, bottom, -3, nullptr},
        {"another panel of the form", dmAll, bottom, -3, bottom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only a toolbar left floating is put back, which keeps Dock its own panel for the cases
        // in this order. The last case ends docked on the bottom panel, so a case added after it
        // would start from there.
        if (Bar->State() != tbsDocked)
            Bar->SetParent(Dock);
        Bar->SetDockMode(c.mode);
        // The form covers 100 to 700 across and 100 to 400 down, so at (700, 700) the window
        // starts clear of both panels.
        Bar->MakeFloating(TPoint(700, 700));
        ASSERT_EQ(Bar->State(), tbsFloating);
        Driver.Pump();
        // The inner edge: the bottom of a top panel, the top of a bottom panel.
        const TPoint origin = TTestDriver::ScreenPoint(c.over, TPoint(0, 0));
        // For a top panel 40 high with beyond 10, y is 50 below the panel's top. For the bottom
        // panel with beyond -3, y is 3 below its top edge and so inside it.
        const int y = c.over->Align() == daTop ? origin.Y + c.over->Height() + c.beyond : origin.Y - c.beyond;
        const TPoint caption = TTestDriver::ScreenPoint(Bar, TPoint(Bar->Width() / 2, 5));
        Driver.Drag(caption, TPoint(origin.X + 60, y), 6);
        if (c.dockedOn) {
            EXPECT_EQ(Bar->State(), tbsDocked);
            EXPECT_EQ(Bar->DockPanel(), c.dockedOn);
        } else {
            EXPECT_EQ(Bar->State(), tbsFloating);
        }
    }
}

TEST_F(FloatingTest, WhatKeepsAToolBarDocked) {
    // The moves column says whether a toolbar that stays docked slides along its panel. It is
    // compared only where floats is false, so its value in the last row has no effect.
    const struct {
        const char* what;
        bool allowFloating, locked;
        TTestMouseButton button;
        bool floats, moves;
    } cases[] = {
        {"floating not allowed", false, false, tbLeft, false, true},
        {"locked", true, true, tbLeft, false, false},
        {"dragged with the right button, released with it", true, false, tbRight, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Docking again has to come before the two setters, because a floating toolbar ignores
        // being locked or forbidden to float.
        if (Bar->State() != tbsDocked)
            Bar->SetParent(Dock);
        Bar->SetAllowFloating(c.allowFloating);
        Bar->SetLocked(c.locked);
        // From the left end there is room to slide, so a drag of 40 pixels to the right shows as a
        // larger Left.
        Bar->SetLeft(0);
        Driver.Pump();
        const int before = Bar->Left();
        const TPoint grip = Grip(Bar);
        // The drag goes right and 80 pixels below the panel at once. That is far enough to float
        // where floating is allowed, and otherwise leaves the sideways part to be seen.
        Driver.Drag(grip, TPoint(grip.X + 40, BelowDock(80).Y), 8, c.button);
        EXPECT_EQ(Bar->State() == tbsFloating, c.floats);
        EXPECT_FALSE(Bar->Dragging());
        EXPECT_EQ(GetCapture(), nullptr);
        if (!c.floats) {
            EXPECT_EQ(Bar->Left() > before, c.moves) << Bar->Left();
        }
    }
}

TEST_F(FloatingTest, FloatingToolBarsCannotBeLockedOrForbiddenToFloat) {
    Bar->MakeFloating(TPoint(300, 400));
    ASSERT_EQ(Bar->State(), tbsFloating);
    // Both calls are ignored without an error: the properties keep their values and the window
    // stays where it was.
    Bar->SetAllowFloating(false);
    Bar->SetLocked(true);
    EXPECT_TRUE(Bar->AllowFloating());
    EXPECT_FALSE(Bar->Locked());
    // The point given to MakeFloating is the corner of the window, not of the toolbar, which sits
    // 3 pixels further in.
    EXPECT_EQ(Bar->FloatingWindow()->BoundsRect().TopLeft(), TPoint(300, 400));
}

TEST_F(FloatingTest, TheFloatingWindowFollowsItsFormWithinATimerTick) {
    Bar->MakeFloating(TPoint(300, 400));
    TFloatingWindow* window = Bar->FloatingWindow();
    ASSERT_TRUE(window->Visible());
    Form->Hide();
    // The window learns of the form's change from a timer, so time has to pass before its
    // visibility is read. Hiding the toolbar itself, further down, works at once.
    Driver.Advance(45);
    EXPECT_FALSE(window->Visible());
    Form->Show();
    Driver.Advance(45);
    EXPECT_TRUE(window->Visible());

    // Hidden by the user, it stays hidden when the form comes back.
    Bar->Hide();
    EXPECT_FALSE(window->Visible());
    Form->Hide();
    Driver.Advance(45);
    Form->Show();
    Driver.Advance(45);
    EXPECT_FALSE(window->Visible());
}

TEST_F(FloatingTest, ClosingDocksBackOrHides) {
    for (bool autoDock : {true, false}) {
        SCOPED_TRACE(autoDock ? "auto dock" : "hide");
        if (Bar->State() != tbsDocked) {
            // Closing without auto dock leaves the toolbar hidden as well as floating, and docking
            // alone is not relied on to show it.
            Bar->Show();
            Bar->SetParent(Dock);
        }
        Bar->SetAutoDockOnClose(autoDock);
        int closed = 0;
        // Set anew in each round, because the handler refers to that round's counter.
        Bar->OnClose = [&](TObject*) { ++closed; };
        Bar->MakeFloating(TPoint(300, 400));
        Bar->CloseFloatingToolBar();
        EXPECT_EQ(Bar->State(), autoDock ? tbsDocked : tbsFloating);
        EXPECT_EQ(Bar->Visible(), autoDock);
        // OnClose reports only a toolbar that was really closed. One that docks back instead stays
        // visible and raises no event.
        EXPECT_EQ(closed, autoDock ? 0 : 1);
        if (!autoDock) {
            // A closed toolbar keeps its floating window, merely hidden, and its state stays
            // floating.
            ASSERT_NE(Bar->FloatingWindow(), nullptr);
            EXPECT_FALSE(Bar->FloatingWindow()->Visible());
        }
    }
}

TEST_F(FloatingTest, TheFloatingCaptionShowsItsCloseButtonAndOptionIndicatorAndCloses) {
    int closed = 0;
    Bar->OnClose = [&](TObject*) { ++closed; };
    Bar->MakeFloating(TPoint(300, 400));
    Driver.Pump();
    TFloatingWindow* window = Bar->FloatingWindow();
    ASSERT_NE(window, nullptr);
    // Both rectangles are in the toolbar's own coordinates, so the same points serve for mouse
    // input on Bar and, moved by 3, for reading the window's picture.
    const TRect close = Bar->FloatingCloseRect(), option = Bar->FloatingOptionRect();
    ASSERT_FALSE(close.IsEmpty());
    EXPECT_EQ(option.Right, close.Left - 2) << "the indicator sits left of the close button";
    const TCaptionAppearance* a = Bar->CurrentStyler()->CaptionAppearance();
    // A styler colour may be a system colour, while a rendered pixel holds a plain RGB value, so
    // it is resolved before comparing.
    const TColor rest = ColorToRGB(a->CaptionColor());
    // Bar pixels within the rendered floating window (the toolbar sits 3 pixels in).
    auto at = [&](const TImageSurface& image, int x, int y) {
        return TTestDriver::PixelOf(image, x + 3, y + 3);
    };

    auto image = Driver.Render(window);
    TTestDriver::SavePng(*image, TestOutputDir("toolbars") + "/floating-caption.png");
    // One pixel in from the corner is button background, clear of the cross, while (4, 5) lies on
    // one of its strokes.
    EXPECT_EQ(at(*image, close.Left + 1, close.Top + 1), rest);
    EXPECT_EQ(at(*image, close.Left + 4, close.Top + 5), clWhite) << "the cross";
    EXPECT_EQ(at(*image, option.Left + 1, option.Top + 1), rest);
    EXPECT_EQ(at(*image, option.Left + 8, option.Bottom - 10), clWhite) << "the triangle's top line";
    EXPECT_EQ(at(*image, option.Left + 8, option.Bottom - 5), rest) << "below the triangle";

    // Hot: the menu's hover colour with a black cross.
    const TRootItem* root = Bar->CurrentStyler()->CurrentMenuStyler()->RootItem();
    Driver.MoveTo(TTestDriver::ScreenPoint(Bar, TPoint(close.Left + 2, close.Top + 2)));
    EXPECT_TRUE(Bar->FloatingCloseHot());
    EXPECT_FALSE(Bar->FloatingOptionHot());
    // A picture is a snapshot, so the hover colours need a fresh one.
    image = Driver.Render(window);
    EXPECT_EQ(at(*image, close.Left + 1, close.Top + 1), ColorToRGB(root->HoverColor()));
    EXPECT_EQ(at(*image, close.Left + 4, close.Top + 5), clBlack);

    // Hiding the close button gives its place to the indicator.
    Bar->SetShowClose(false);
    EXPECT_TRUE(Bar->FloatingCloseRect().IsEmpty());
    EXPECT_EQ(Bar->FloatingOptionRect(), close);
    // The button must be back before the click below, or the same point would hit the option
    // indicator.
    Bar->SetShowClose(true);

    // A click on the close button closes the toolbar.
    Driver.Click(Bar, TPoint(close.Left + 2, close.Top + 2));
    // Auto dock is not switched on here, so closing hides the toolbar and raises OnClose once.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Bar->Visible());
}

// The floating caption is written in the styler's caption font, or in the toolbar's own one once the
// toolbar no longer follows a styler.
TEST_F(FloatingTest, TheFloatingCaptionTakesTheToolbarsOwnCaptionFontWithoutParentStyler) {
    Bar->MakeFloating(TPoint(300, 400));
    Driver.Pump();
    TFloatingWindow* window = Bar->FloatingWindow();
    ASSERT_NE(window, nullptr);
    const auto styled = Driver.Render(window);
    // The pixels of the caption's text area that differ from the styled picture.
    auto changed = [&] {
        Driver.Pump();
        const auto now = Driver.Render(window);
        const TRect strip = Bar->CaptionRect();
        int n = 0;
        for (int y = strip.Top; y < strip.Bottom; ++y)
            for (int x = strip.Left; x < Bar->FloatingOptionRect().Left; ++x)
                n += TTestDriver::PixelOf(*now, x + 3, y + 3) != TTestDriver::PixelOf(*styled, x + 3, y + 3);
        return n;
    };
    // Starting from a copy of the styler's font, the toolbar's own one differs only in size and
    // weight.
    Bar->CaptionFont()->Assign(Bar->CurrentStyler()->CaptionFont());
    Bar->CaptionFont()->SetSize(Bar->CaptionFont()->Size() + 3);
    Bar->CaptionFont()->SetStyle(fsBold);
    EXPECT_EQ(changed(), 0) << "with ParentStyler the styler's font writes the caption";
    Bar->SetParentStyler(false);
    EXPECT_GT(changed(), 20) << "its own larger, bold font";
    Bar->CaptionFont()->Assign(Bar->CurrentStyler()->CaptionFont());
    // A count of 0 also shows that leaving the styler changes nothing else in the caption, so the
    // pixels counted before came from the font alone.
    EXPECT_EQ(changed(), 0) << "its own font, now the same as the styler's";
}

TEST_F(FloatingTest, FloatingRowsWrapTheControls) {
    Bar->MakeFloating(TPoint(300, 400));
    const int most = Bar->MaxFloatingRows();
    ASSERT_GT(most, 1);
    const int width1 = Bar->Width();
    Bar->SetFloatingRows(2);
    EXPECT_EQ(Bar->FloatingRows(), 2);
    EXPECT_LT(Bar->Width(), width1);
    // The toolbar gets taller than it would be with one row, as the price of being narrower.
    EXPECT_GT(Bar->Height(), Bar->FloatingSizeFor(1).Y);
    EXPECT_EQ(Bar->FloatingWindow()->Width(), Bar->Width() + 6) << "the window fits itself again";
    Bar->SetFloatingRows(most + 1);
    // The request is dropped, not cut down to the limit: if most were 4, asking for 5 would still
    // leave 2 rows.
    EXPECT_EQ(Bar->FloatingRows(), 2) << "more rows than controls allow are ignored";
}

TEST_F(FloatingTest, DraggingTheRightEdgeOutMoreThanFivePixelsTakesARowAway) {
    Bar->MakeFloating(TPoint(300, 400));
    Bar->SetFloatingRows(2);
    ASSERT_EQ(Bar->FloatingRows(), 2);
    TFloatingWindow* window = Bar->FloatingWindow();
    const int left = window->Left();
    // Pressed on the frame; the distance counts from the window's right edge.
    const int right = window->Left() + window->Width();
    // Two pixels left of the right edge lies on the window's two-pixel border, where a press
    // starts resizing.
    const TPoint edge(right - 2, window->Top() + window->Height() / 2);
    Driver.Drag(edge, TPoint(right + 5, edge.Y), 1);
    EXPECT_EQ(Bar->FloatingRows(), 2) << "5 pixels are not enough";
    // The first drag changed nothing, so the same starting point still lies on the border. The
    // pointer travels 8 pixels, but only the 6 past the right edge count.
    Driver.Drag(edge, TPoint(right + 6, edge.Y), 1);
    EXPECT_EQ(Bar->FloatingRows(), 1);
    EXPECT_EQ(window->Left(), left) << "the left edge stays";
    EXPECT_EQ(window->Width(), Bar->Width() + 6);
}

TEST_F(FloatingTest, FloatingStateIsSavedWhenTheToolBarGoesAndRestoredOnTheNextLoad) {
    const std::string ini = TestOutputDir("toolbars") + "/floating-state.ini";
    // A file left by an earlier run could satisfy the checks without anything having been saved.
    std::filesystem::remove(ini);
    // The dock panel hands its settings to the toolbars it holds.
    auto useStore = [&] {
        Dock->Persistence()->SetLocation(plIniFile);
        Dock->Persistence()->SetKey(ini);
        Dock->Persistence()->SetEnabled(true);
        ASSERT_TRUE(Bar->FloatingPersistence()->Enabled());
    };
    useStore();
    dynamic_cast<TKvxToolBarButton*>(Bar->OrderedControls()[1])->SetVisible(false);
    Bar->MakeFloating(TPoint(320, 410));
    // Nothing asks for a save here: destroying the form, and the toolbar with it, must write the
    // state while the floating window still exists.
    Form->Free();
    Form = nullptr;

    TIniFile store(ini);
    const std::string s = "UnDockedKvxToolBars";
    EXPECT_EQ(store.ReadString(s, "Tools.Name", ""), "Tools");
    // State is 1 for floating and 0 for docked, and each control has an entry of 1 when visible, 0
    // when hidden. The default of -1 tells an absent entry from a saved 0.
    EXPECT_EQ(store.ReadInteger(s, "Tools.State", -1), 1);
    EXPECT_EQ(store.ReadInteger(s, "Tools.Left", -1), 320) << "the window was still there when saved";
    EXPECT_EQ(store.ReadInteger(s, "Tools.Top", -1), 410);
    EXPECT_EQ(store.ReadInteger(s, "Tools.ToolsButton1", -1), 0);
    EXPECT_EQ(store.ReadInteger(s, "Tools.ToolsButton0", -1), 1);

    // Saved again while docked: only the state and the controls change.
    SetUp();
    useStore();
    Bar->LoadFloatingState();
    EXPECT_EQ(Bar->State(), tbsFloating);
    ASSERT_NE(Bar->FloatingWindow(), nullptr);
    EXPECT_EQ(Bar->FloatingWindow()->BoundsRect().TopLeft(), TPoint(320, 410));
    EXPECT_FALSE(Bar->OrderedControls()[1]->Visible());
    Bar->SetParent(Dock);
    Bar->SaveFloatingState();
    // The same store object is asked again, so it has to see what the toolbar wrote after it was
    // opened.
    EXPECT_EQ(store.ReadInteger(s, "Tools.State", -1), 0);
    // The position survives a save made while docked, so the last floating place is not lost.
    EXPECT_EQ(store.ReadInteger(s, "Tools.Left", -1), 320);
}

} // namespace

namespace {

// A toolbar floats lying down whatever side it was docked at, and stands upright again on a left panel.
TEST_F(FloatingTest, AToolBarFloatsLyingDownFromAnySideAndStandsUpOnTheLeft) {
    Bar->MakeFloating(TPoint(300, 400));
    Driver.Pump();
    // Taken before any docking on the left, these sizes are what the toolbar and its window must
    // return to exactly.
    const TSize floating(Bar->Width(), Bar->Height());
    const TSize window(Bar->FloatingWindow()->Width(), Bar->FloatingWindow()->Height());
    ASSERT_GT(floating.cx, floating.cy);

    auto* left = new TKvxDockPanel(Form);
    left->SetAlign(daLeft);
    left->SetParent(Form);
    Bar->SetParent(left);
    Driver.Pump();
    ASSERT_EQ(Bar->State(), tbsDocked);
    EXPECT_GT(Bar->Height(), Bar->Width());
    for (int i = 0; i < Bar->ToolBarControlCount(); ++i) {
        TControl* c = Bar->ToolBarControl(i);
        // On an upright toolbar the controls fill its width but for 4 pixels in all, and their
        // height stays below that width, so they are not stretched lengthwise.
        EXPECT_EQ(c->Width(), Bar->Width() - 4) << i;
        EXPECT_LT(c->Height(), Bar->Width()) << i;
    }

    Bar->MakeFloating(TPoint(300, 400));
    Driver.Pump();
    // Floating resets the position to daTop, and that makes the toolbar lie down again after the
    // left panel.
    EXPECT_EQ(Bar->Position(), daTop);
    EXPECT_EQ(TSize(Bar->Width(), Bar->Height()), floating);
    EXPECT_EQ(TSize(Bar->FloatingWindow()->Width(), Bar->FloatingWindow()->Height()), window);
}

} // namespace
