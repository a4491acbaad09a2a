// What Application->ProcessMessages leaves on the screen. A loop that works between its calls never idles,
// so each call shows what its messages drew, as idle time does; and windows that keep asking each other
// for paints do not keep a call from returning, nor the program's loop from its idle time. They run on the
// headless display and, with LUMETRA_TEST_X11=1, on a real X display.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/Desktop.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiTestUtil.h"

using namespace plat;

namespace {

// A form whose label a loop retitles and whose panel it recolours at each step.
struct TStepForm {
    std::unique_ptr<TForm> Form;
    TLabel* Label = nullptr;
    TPanel* Panel = nullptr;

    TStepForm() : Form(NewForm<TForm>(Application)) {
        Form->SetBounds(100, 100, 320, 200);
        Label = new TLabel(Form.get());
        Label->SetParent(Form.get());
        Label->SetBounds(10, 10, 200, 20);
        Panel = new TPanel(Form.get());
        Panel->SetParent(Form.get());
        Panel->SetBounds(10, 50, 120, 80);
        Panel->SetParentBackground(false);
        Step(0);
    }
    static TColor ColourOf(int Step) { return Step % 2 ? clRed : clBlue; }
    void Step(int Index) {
        Label->SetCaption("Step " + std::to_string(Index));
        Panel->SetColor(ColourOf(Index));
    }
};

bool Holds(const TImageSurface& Image, TColor Colour) {
    for (int y = 0; y < Image.Height(); ++y)
        for (int x = 0; x < Image.Width(); ++x)
            if (TTestDriver::PixelOf(Image, x, y) == Colour)
                return true;
    return false;
}

} // namespace

TEST(ProcessMessagesShows, EveryStepOfALoopThatLetsTheMessagesRun) {
    TTestDriver driver;
    TDesktop desktop(driver);
    TStepForm w;
    w.Form->Show();
    driver.Pump();
    const HWND form = w.Form->Handle();
    constexpr int kSteps = 4;
    std::vector<std::unique_ptr<TImageSurface>> shown;
    for (int i = 1; i <= kSteps; ++i) {
        w.Step(i);
        Application->ProcessMessages();
        shown.push_back(desktop.ShownPicture(form));
    }
    for (int i = 1; i <= kSteps; ++i) {
        w.Step(i);
        const std::unique_ptr<TImageSurface> whole = desktop.WholeRedrawPicture(form);
        EXPECT_EQ(TTestDriver::PixelsApart(*shown[i - 1], *whole), 0)
            << "the window after step " << i << " is not what a whole draw of that step shows";
    }
    TTestDriver::SavePng(*shown[kSteps - 1], "process-messages-last-step.png");
}

TEST(ProcessMessagesShows, AFormShownAndPumpedByItAlone) {
    TTestDriver driver;
    TDesktop desktop(driver);
    TStepForm w;
    w.Step(1);
    w.Form->Show();
    const HWND form = w.Form->Handle();
    // A real display maps the window in its own time: the program lets its messages run until the panel
    // shows, as a loop that never idles would.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::unique_ptr<TImageSurface> shown;
    for (;;) {
        Application->ProcessMessages();
        shown = desktop.ShownPicture(form);
        if (Holds(*shown, TStepForm::ColourOf(1)) || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    TTestDriver::SavePng(*shown, "process-messages-shown-form.png");
    ASSERT_TRUE(Holds(*shown, TStepForm::ColourOf(1))) << "the form does not show its panel";
    EXPECT_EQ(TTestDriver::PixelsApart(*shown, *desktop.WholeRedrawPicture(form)), 0)
        << "the form is not what a whole draw of it shows";
}

// Two windows side by side on a pop-up, each of which asks the other for a paint whenever it paints, in a
// colour of its own each time, while `Asking`.
struct TWindowsAskingEachOther {
    // Without an end of its own a call that follows the paints would follow them for ever.
    static constexpr int kMostPaints = 1000;
    HWND Top = nullptr;
    HWND Halves[2] = {};
    bool Asking = false;
    int Paints = 0;
    TColor Drawn[2] = {clBlack, clBlack};

    TWindowsAskingEachOther() {
        uitest::RegisterRecorder();
        Top = uitest::Top(Bounds(100, 100, 200, 100), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
        Halves[0] = uitest::Child(Top, Bounds(0, 0, 100, 100));
        Halves[1] = uitest::Child(Top, Bounds(100, 0, 100, 100));
        for (int i = 0; i < 2; ++i)
            uitest::Rec().Answers[{Halves[i], WM_PAINT}] = [this, i](WPARAM, LPARAM) -> LRESULT {
                ++Paints;
                Drawn[i] = RGB(static_cast<uint8_t>(Paints * 40), static_cast<uint8_t>(i * 200), 128);
                TPaintStruct ps;
                HDC dc = BeginPaint(Halves[i], ps);
                dc->FillSolidRect(TRect(0, 0, 100, 100), Drawn[i]);
                EndPaint(Halves[i], ps);
                if (Asking && Paints < kMostPaints)
                    InvalidateRect(Halves[1 - i], nullptr, false);
                return 0;
            };
    }
    ~TWindowsAskingEachOther() { DestroyWindow(Top); }
    void Start() {
        Asking = true;
        InvalidateRect(Halves[0], nullptr, false);
    }
};

TEST(ProcessMessagesShows, WhatWindowsThatAskEachOtherForPaintsDrewAndReturns) {
    TTestDriver driver;
    TDesktop desktop(driver);
    TWindowsAskingEachOther w;
    driver.Pump();
    w.Start();
    for (int call = 1; call <= 5; ++call) {
        const int before = w.Paints;
        Application->ProcessMessages();
        EXPECT_GT(w.Paints, before) << "call " << call << " painted nothing";
        // A round of paints and the first of the next.
        EXPECT_LE(w.Paints - before, 8) << "call " << call << " did not end with a round of paints";
        const std::unique_ptr<TImageSurface> shown = desktop.ShownPicture(w.Top);
        EXPECT_EQ(TTestDriver::PixelOf(*shown, 50, 50), w.Drawn[0]) << "call " << call << ", the left window";
        EXPECT_EQ(TTestDriver::PixelOf(*shown, 150, 50), w.Drawn[1])
            << "call " << call << ", the right window";
    }
    w.Asking = false;
    driver.Pump();
}

// The same windows under the program's loop and under a loop of its own (a menu's, a drag's) that takes
// messages and waits when there are none: the paints go on, a round of them a turn of the loop, with
// the program's idle step between the rounds; a due timer runs, and the test driver's pump returns.
TEST(WindowsThatAskEachOtherForPaints, LeaveIdleTimeAndTimersBetweenTheRounds) {
    TTestDriver driver;
    struct TLoop {
        const char* Name;
        bool Idles;
        void (*Turn)();
    };
    const TLoop loops[] = {
        {"the program's loop", true, [] { Application->HandleMessage(); }},
        {"a loop of its own", false,
         [] {
             TMsg msg;
             if (GetMessage(msg, nullptr, 0, 0))
                 DispatchMessage(msg);
         }},
    };
    for (const TLoop& loop : loops) {
        TWindowsAskingEachOther w;
        driver.Pump();
        std::vector<int> paintsBetweenIdleSteps;
        int paintsSeen = w.Paints;
        Application->OnIdle = [&](TObject*, bool&) {
            paintsBetweenIdleSteps.push_back(w.Paints - paintsSeen);
            paintsSeen = w.Paints;
        };
        ScopeGuard noIdleHandler([] { Application->OnIdle = nullptr; });
        bool fired = false;
        uitest::Rec().Answers[{w.Top, WM_TIMER}] = [&](WPARAM, LPARAM) -> LRESULT {
            fired = true;
            KillTimer(w.Top, 1);
            return 0;
        };
        SetTimer(w.Top, 1, 20);
        w.Start();
        driver.Clock().Advance(20);
        constexpr int kTurns = 200;
        for (int turn = 0; turn < kTurns; ++turn)
            loop.Turn();
        EXPECT_TRUE(fired) << loop.Name << ": the due timer did not run";
        EXPECT_GE(w.Paints, kTurns / 2) << loop.Name << ": the windows stopped painting";
        if (loop.Idles) {
            EXPECT_FALSE(paintsBetweenIdleSteps.empty()) << loop.Name << ": the loop never idled";
            // A round of paints runs a chain of three.
            for (const int paints : paintsBetweenIdleSteps)
                EXPECT_LE(paints, 3) << loop.Name << ": the paints ran on past a round without an idle step";
        }
        const int before = w.Paints;
        driver.Pump();
        EXPECT_GT(w.Paints, before) << loop.Name << ": the pump painted none of them";
        w.Asking = false;
        driver.Pump();
        EXPECT_FALSE(HasPendingMessages()) << loop.Name << ": the settled program does not sleep";
    }
}
