// Minimised document windows, as a desktop draws them: a small caption bar with the window's icon, its
// title and its restore, maximise and close buttons, lined up at the bottom of the frame's client.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/MdiClient.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowSystem.h"

using namespace plat;

namespace {

// Gives each test a visible 800 by 600 MDI frame at 50, 50, set as the application's main form.
// The tests add children to it with Child, which makes the frame their owner.
class MinimizedMdiChild : public ::testing::Test {
protected:
    void SetUp() override {
        Frame = NewForm<TForm>(Application);
        Frame->SetFormStyle(fsMDIForm);
        Frame->SetCaption("Lumetra");
        Frame->SetBounds(50, 50, 800, 600);
        Application->SetMainForm(Frame);
        Frame->Show();
        Driver.Pump();
    }

    // A document window full of controls, as the chart windows are: a red panel fills it and a blue one
    // lies along its bottom, where the minimised window will be.
    TForm* Child(const std::string& caption) {
        TForm* c = NewForm<TForm>(Frame);
        c->SetFormStyle(fsMDIChild);
        c->SetCaption(caption);
        c->SetBounds(10, 10, 300, 400);
        // The blue panel takes its strip at the bottom and the red one fills the rest. Both are
        // strong plain colours, so a single such pixel in a minimised window gives away a control
        // that was still drawn.
        for (auto [align, colour] : {std::pair(alBottom, clBlue), std::pair(alClient, clRed)}) {
            auto* p = new TPanel(c);
            p->SetParent(c);
            p->SetAlign(align);
            p->SetColor(colour);
        }
        c->Show();
        Driver.Pump();
        return c;
    }

    // The window's hit-test codes along its middle row, with the first x of each.
    static std::map<int, int> HitCodes(TForm* form) {
        // Probes each x along the middle row and asks the window itself, so a test finds the
        // buttons without knowing their size or place.
        std::map<int, int> first;
        const TRect b = GetWindowBounds(form->Handle());
        for (int x = 0; x < b.Width(); ++x) {
            // The bounds are relative to the parent, while WM_NCHITTEST expects screen
            // coordinates, so each point is converted through the parent window.
            const TPoint screen = TTestDriver::ScreenPoint(GetParent(form->Handle()),
                                                           TPoint(b.Left + x, b.Top + b.Height() / 2));
            const int hit =
                static_cast<int>(SendMessage(form->Handle(), WM_NCHITTEST, 0, PointToLParam(screen)));
            // emplace leaves an existing entry alone, so the leftmost x is kept. If a code is
            // answered from x = 100 to 115, the map holds 100.
            first.emplace(hit, x);
        }
        return first;
    }

    TTestDriver Driver;
    TForm* Frame = nullptr;
};

// Tells whether each channel of c lies between those of a and b, ends included and in either
// order. The channels are tested one by one because comparing the packed values would let the
// highest channel decide alone.
bool Between(TColor c, TColor a, TColor b) {
    for (int shift : {0, 8, 16}) {
        const int v = (c >> shift) & 0xFF, lo = std::min((a >> shift) & 0xFF, (b >> shift) & 0xFF),
                  hi = std::max((a >> shift) & 0xFF, (b >> shift) & 0xFF);
        if (v < lo || v > hi)
            return false;
    }
    return true;
}

TEST_F(MinimizedMdiChild, ShowsItsCaptionBarAndNoneOfItsControls) {
    std::vector<TForm*> kids = {Child("Chart 1"), Child("Chart 2"), Child("A chart with a long title")};
    for (TForm* k : kids)
        k->SetWindowState(wsMinimized);
    Frame->ArrangeIcons();
    Driver.Pump();
    auto shot = Driver.RenderScreen(Frame->BoundsRect());
    TTestDriver::SavePng(*shot, "mdi-minimized.png");

    const TColor activeFrom = ColorToRGB(clActiveCaption), activeTo = ColorToRGB(clGradientActiveCaption);
    const TColor inactiveFrom = ColorToRGB(clInactiveCaption),
                 inactiveTo = ColorToRGB(clGradientInactiveCaption);
    for (TForm* k : kids) {
        SCOPED_TRACE(k->Caption());
        ASSERT_TRUE(IsIconic(k->Handle()));
        const TRect b = GetWindowBounds(k->Handle());
        const TPoint o = TTestDriver::ScreenPoint(Frame->ClientHandle(), b.TopLeft());
        // Turns a point in the minimised window into a pixel of the picture, whose corner is the
        // frame's corner. With the frame at 50, 50 and the window at 60, 600 on the screen, point
        // 0, 0 reads pixel 10, 550.
        const auto at = [&](int x, int y) {
            return TTestDriver::PixelOf(*shot, o.X + x - Frame->Left(), o.Y + y - Frame->Top());
        };
        // The active child is drawn in other caption and text colours than the rest, so the
        // expected colours are chosen for each window.
        const bool active = Frame->ActiveMDIChild() == k;
        int controls = 0, title = 0;
        const TColor text = ColorToRGB(active ? clCaptionText : clInactiveCaptionText);
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) {
                const TColor c = at(x, y);
                controls += c == ColorToRGB(clRed) || c == ColorToRGB(clBlue);
                // Looks to the right of the icon and in the left half, away from the buttons.
                // Pixels must match the text colour exactly, so blended edges of letters do not
                // count.
                title += x > 20 && x < b.Width() / 2 && c == text;
            }
        EXPECT_EQ(controls, 0) << "the controls of a minimised window are not drawn";
        EXPECT_GT(title, 5) << "the title is written in the caption";
        // The caption's gradient lies inside the frame, whose dark outer edge runs along the bottom.
        const TColor caption = at(b.Width() / 2, 3);
        EXPECT_TRUE(active ? Between(caption, activeFrom, activeTo)
                           : Between(caption, inactiveFrom, inactiveTo))
            << std::hex << caption;
        int edge = 0;
        // Leaves out two pixels at each end, where the side edges meet the bottom one. A width of
        // 160 therefore expects 156 edge pixels.
        for (int x = 2; x < b.Width() - 2; ++x)
            edge += at(x, b.Height() - 1) == ColorToRGB(cl3DDkShadow);
        EXPECT_EQ(edge, b.Width() - 4);
    }
}

TEST_F(MinimizedMdiChild, ItsButtonsRestoreMaximiseAndClose) {
    TForm* a = Child("Chart 1");
    Child("Chart 2");
    // Taken before the window is minimised, as the bounds that restoring has to bring back.
    const TRect normal = a->BoundsRect();
    bool closed = false;
    a->OnClose = [&](TObject*, TCloseAction& action) {
        closed = true;
        action = caFree;
    };
    // Measures the hit codes anew for each click, because the window has changed state since the
    // last one. The click lands 3 pixels inside the button's left edge, at half height.
    auto click = [&](int code) {
        const std::map<int, int> hits = HitCodes(a);
        ASSERT_EQ(hits.count(code), 1u) << "no button with hit code " << code;
        const TRect b = GetWindowBounds(a->Handle());
        Driver.Click(TTestDriver::ScreenPoint(Frame->ClientHandle(),
                                              TPoint(b.Left + hits.at(code) + 3, b.Top + b.Height() / 2)));
        Driver.Pump();
    };
    a->SetWindowState(wsMinimized);
    Driver.Pump();
    // On a minimised window the place of the minimise button restores it instead.
    click(HTMINBUTTON);
    EXPECT_EQ(a->WindowState(), wsNormal);
    EXPECT_EQ(a->BoundsRect(), normal);

    a->SetWindowState(wsMinimized);
    Driver.Pump();
    click(HTMAXBUTTON);
    EXPECT_EQ(a->WindowState(), wsMaximized);

    a->SetWindowState(wsMinimized);
    Driver.Pump();
    click(HTCLOSE);
    EXPECT_TRUE(closed);
    // Two children were made. caFree lets the closed one go, and after the pump in click one is
    // left.
    EXPECT_EQ(Frame->MDIChildCount(), 1);
}

} // namespace
