// What Application->ProcessMessages leaves on the screen. A loop that works between its calls never idles,
// so each call shows what its messages drew, as idle time does; and windows that keep asking each other
// for paints do not keep a call from returning. They run on the headless display and, with
// LUMETRA_TEST_X11=1, on a real X display.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/Desktop.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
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
// colour of its own each time.
TEST(ProcessMessagesShows, WhatWindowsThatAskEachOtherForPaintsDrewAndReturns) {
    TTestDriver driver;
    TDesktop desktop(driver);
    uitest::RegisterRecorder();
    const HWND top = uitest::Top(Bounds(100, 100, 200, 100), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    const HWND halves[2] = {uitest::Child(top, Bounds(0, 0, 100, 100)),
                            uitest::Child(top, Bounds(100, 0, 100, 100))};
    bool asking = false;
    int paints = 0;
    // Without an end of its own the first call would follow the paints for ever.
    constexpr int kMostPaints = 1000;
    TColor drawn[2] = {clBlack, clBlack};
    for (int i = 0; i < 2; ++i)
        uitest::Rec().Answers[{halves[i], WM_PAINT}] = [&, i](WPARAM, LPARAM) -> LRESULT {
            ++paints;
            drawn[i] = RGB(static_cast<uint8_t>(paints * 40), static_cast<uint8_t>(i * 200), 128);
            TPaintStruct ps;
            HDC dc = BeginPaint(halves[i], ps);
            dc->FillSolidRect(TRect(0, 0, 100, 100), drawn[i]);
            EndPaint(halves[i], ps);
            if (asking && paints < kMostPaints)
                InvalidateRect(halves[1 - i], nullptr, false);
            return 0;
        };
    driver.Pump();
    asking = true;
    InvalidateRect(halves[0], nullptr, false);
    for (int call = 1; call <= 5; ++call) {
        const int before = paints;
        Application->ProcessMessages();
        EXPECT_GT(paints, before) << "call " << call << " painted nothing";
        // A round of paints and the first of the next.
        EXPECT_LE(paints - before, 8) << "call " << call << " did not end with a round of paints";
        const std::unique_ptr<TImageSurface> shown = desktop.ShownPicture(top);
        EXPECT_EQ(TTestDriver::PixelOf(*shown, 50, 50), drawn[0]) << "call " << call << ", the left window";
        EXPECT_EQ(TTestDriver::PixelOf(*shown, 150, 50), drawn[1]) << "call " << call << ", the right window";
    }
    asking = false;
    driver.Pump();
    DestroyWindow(top);
}
