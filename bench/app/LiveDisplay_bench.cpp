// The live window's display step on a real X display (run it under Xvfb: xvfb-run -a -s "-screen 0
// 1920x1080x24"): the program's own live window, maximised in a main window over the whole 1920x1080
// screen, shows a 4096-pixel 16-bit frame: the frame converted and written into the live series as the
// acquisition thread's display step does, the window repainted and the picture put on the X server (waited
// for), against the least any display of the same frame must cost: clearing a 1920x1080 bitmap and a plain
// Bresenham of the frame's polyline into it. Both run in each iteration, so they see the same load on the
// machine; "ratio" is display time over bound time, "bound_us" the bound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/CCDThread.h"
#include "app/CameraDefs.h"
#include "app/LumetraProgram.h"
#include "app/UnitLineSensor.h"
#include "app/UnitMain.h"
#include "chart/Series.h"
#include "platform/backend/Backend.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/WindowSystem.h"

namespace {

using namespace chart;
using plat::TBitmap;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPixels = 4096;

// The program's windows as a user has them while watching the camera: the main window over the whole
// screen, the live window maximised in it, its series as long as the frame. The settings file goes to a
// folder of the benchmark's own.
class TLiveProgram {
public:
    explicit TLiveProgram(plat::TTestDriver& Driver) {
        plat::SetProgramFolderOverride(plat::TestOutputDir("bench") + "/live");
        static TCameraLibrary library;
        if (library.Loaded() || library.LoadFrom(LUMCAM_LIBRARY_DIR))
            TfmLineSensor::SetDefaultCameraLibrary(&library);
        RegisterLumetraClasses();
        CreateLumetraForms();
        fmMain->SetBounds(0, 0, kWidth, kHeight);
        fmMain->Show();
        fmMain->LineSensor1Click(nullptr);
        fmLineSensor->ResetFrame(kPixels, true, true);
        Driver.Pump();
    }
    ~TLiveProgram() { plat::SetProgramFolderOverride(""); }
    ICCDDisplay& Display() { return fmLineSensor->FLiveDisplay; }
};

// What the acquisition thread's display step does on the GUI thread for each frame it hands over.
void ShowFrame(double* Sum, ICCDDisplay& Display) {
    Display.ShowAcquisitionStatus(TCCDThread::kFpsPanel, "950");
    Display.ShowAcquisitionStatus(TCCDThread::kMemoryPanel, "0KB");
    Display.ReleaseOneShot();
    DisplayFrame(Sum, kPixels, 1.0, Display);
}

// The live window's display step, counted.
class TCountingDisplay : public ICCDDisplay {
public:
    explicit TCountingDisplay(ICCDDisplay& Window) : FWindow(Window) {}
    chart::TChartSeries* DisplaySeries() override { return FWindow.DisplaySeries(); }
    chart::TChartSeries* SubtractedDarkFrame() override { return FWindow.SubtractedDarkFrame(); }
    void ShowAcquisitionStatus(int Panel, const std::string& Text) override {
        FWindow.ShowAcquisitionStatus(Panel, Text);
    }
    void ReleaseOneShot() override { FWindow.ReleaseOneShot(); }
    void ShowMaximum(int Index, double Value) override {
        FWindow.ShowMaximum(Index, Value);
        ++Displays;
    }
    void AcquisitionLost(const std::string& Text) override { FWindow.AcquisitionLost(Text); }
    void AcquisitionStalled(const std::string& Text) override { FWindow.AcquisitionStalled(Text); }
    void AcquisitionResumed() override { FWindow.AcquisitionResumed(); }
    int64_t Displays = 0;

private:
    ICCDDisplay& FWindow;
};

// Raw little-endian 16-bit samples of a lamp spectrum; Frame shifts the noise.
std::vector<uint8_t> RawFrame(int Frame) {
    std::vector<uint8_t> raw(2 * kPixels);
    for (int i = 0; i < kPixels; ++i) {
        uint32_t h = static_cast<uint32_t>(i) * 2654435761u + static_cast<uint32_t>(Frame) * 40503u;
        h ^= h >> 15;
        const double a = (i - 1300.0) / 20.0, b = (i - 2900.0) / 12.0;
        const double v = 800 + 2000 * std::sin(i * 0.0015) + (h % 200) + 60000 * std::exp(-a * a) +
                         30000 * std::exp(-b * b);
        // A sensor reads nothing below zero; a negative sum must not wrap to a full-scale sample.
        const uint16_t s = static_cast<uint16_t>(std::clamp(v, 0.0, 65535.0));
        raw[2 * i] = static_cast<uint8_t>(s);
        raw[2 * i + 1] = static_cast<uint8_t>(s >> 8);
    }
    return raw;
}

// The test driver runs its windows on the X display when asked to; without a display the benchmark says so.
bool UseXDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("needs an X display (run it under xvfb-run)");
        return false;
    }
    setenv("LUMETRA_TEST_X11", "1", 1);
    return true;
}

void Bresenham(uint32_t* Pixels, int Stride, plat::TPoint A, plat::TPoint B) {
    int x = A.X, y = A.Y;
    const int dx = std::abs(B.X - A.X), dy = -std::abs(B.Y - A.Y);
    const int sx = A.X < B.X ? 1 : -1, sy = A.Y < B.Y ? 1 : -1;
    int err = dx + dy;
    while (x != B.X || y != B.Y) {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
            Pixels[static_cast<size_t>(y) * Stride + x] = 0xFF000000;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void BM_LiveDisplayStep4096x16Bit(benchmark::State& state) {
    if (!UseXDisplay(state))
        return;
    plat::TTestDriver driver;
    TLiveProgram program(driver);
    ICCDDisplay& display = program.Display();
    TBitmap target(kWidth, kHeight);
    const std::vector<uint8_t> frames[2] = {RawFrame(0), RawFrame(1)};
    std::vector<double> sum(kPixels);
    std::vector<plat::TPoint> line(kPixels);
    using clock = std::chrono::steady_clock;
    double displaySeconds = 0, boundSeconds = 0;
    int k = 0;
    const auto displayStep = [&](const std::vector<uint8_t>& raw) {
        for (int i = 0; i < kPixels; ++i)
            sum[i] = static_cast<uint16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
        ShowFrame(sum.data(), display);
        // The paint the frame asked for, run as the program's own loop runs it. (The test driver's pump
        // first waits for the server, to see the events earlier requests caused; the program never does.)
        for (int round = 0; round < 100; ++round) {
            plat::Application->ProcessMessages();
            if (plat::Application->Idle() && !plat::HasPendingMessages())
                break;
        }
        plat::CurrentBackend().Sync();
    };
    const auto boundStep = [&](const std::vector<uint8_t>& raw) {
        uint32_t* pixels = target.Surface().Pixels();
        const int stride = target.Surface().StridePixels();
        for (int y = 0; y < kHeight; ++y)
            std::fill(pixels + static_cast<size_t>(y) * stride,
                      pixels + static_cast<size_t>(y) * stride + kWidth, 0xFFFFFFFFu);
        for (int i = 0; i < kPixels; ++i) {
            const double v = static_cast<uint16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
            line[i] = plat::TPoint(static_cast<int>(i * (kWidth - 1.0) / (kPixels - 1)),
                                   static_cast<int>((kHeight - 1) - v * (kHeight - 1) / 66000.0));
        }
        for (int i = 0; i + 1 < kPixels; ++i)
            Bresenham(pixels, stride, line[i], line[i + 1]);
    };
    // A live window shows frames for minutes: what counts is a frame in the running state, not the few
    // first ones that set up the way pictures go to the server and touch the window's memory first (the
    // bound's bitmap is touched first here too).
    for (int warm = 0; warm < 8; ++warm) {
        displayStep(frames[k & 1]);
        boundStep(frames[k++ & 1]);
    }
    for (auto _ : state) {
        const std::vector<uint8_t>& raw = frames[k++ & 1];
        const auto t0 = clock::now();
        displayStep(raw);
        const auto t1 = clock::now();
        boundStep(raw);
        const auto t2 = clock::now();
        const double d = std::chrono::duration<double>(t1 - t0).count();
        displaySeconds += d;
        boundSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(d);
    }
    state.counters["bound_us"] = boundSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["ratio"] = boundSeconds > 0 ? displaySeconds / boundSeconds : 0;
}
BENCHMARK(BM_LiveDisplayStep4096x16Bit)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole live road on one GUI thread: the camera unpaced (a frame whenever one is read), the thread
// reading and converting every frame, a display step, a repaint of the 1920x1080 live window and its picture
// put on the X server every refresh interval of 1 ms. Counters: frames read and display steps (each with its
// repaint) per second.
void BM_LiveAcquisitionUnpaced(benchmark::State& state) {
    if (!UseXDisplay(state))
        return;
    setenv("LUMCAM_UNPACED", "1", 1);
    setenv("LUMCAM_PIXELS", "4096", 1);
    TCameraLibrary library;
    if (!library.LoadFrom(LUMCAM_LIBRARY_DIR)) {
        state.SkipWithError(library.ErrorMessage().c_str());
        return;
    }
    plat::TTestDriver driver;
    plat::SetClock(nullptr); // the refresh interval in real time
    TLiveProgram program(driver);
    TCountingDisplay display(program.Display());
    // After the window is made: making it initialises the camera library afresh.
    library.ls_initialize(0x4000000, 0x10000, 32, 1, "VX_LUMETRA_DEVICE_");
    library.ls_opendevicebyindex(0);
    library.ls_setstate(1);

    TCCDSettings settings;
    settings.PixelCount = kPixels;
    settings.RefreshInterval = 1;
    using clock = std::chrono::steady_clock;
    double seconds = 0;
    uint64_t frames = 0;
    int64_t displays = 0;
    for (auto _ : state) {
        TCCDThread thread(library, display, settings);
        const int64_t before = display.Displays;
        const auto t0 = clock::now();
        thread.Start();
        while (clock::now() - t0 < std::chrono::milliseconds(500))
            driver.Pump();
        thread.Terminate();
        thread.WaitFor();
        seconds += std::chrono::duration<double>(clock::now() - t0).count();
        frames += thread.FramesRead();
        displays += display.Displays - before;
    }
    library.ls_closedevice();
    if (frames == 0) {
        state.SkipWithError("the simulated camera delivered no frame");
        return;
    }
    state.counters["frames_per_s"] = static_cast<double>(frames) / seconds;
    state.counters["displays_per_s"] = static_cast<double>(displays) / seconds;
}
BENCHMARK(BM_LiveAcquisitionUnpaced)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
