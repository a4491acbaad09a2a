// The chart window's commands over many frames cost in proportion to the frames, counted in the bytes
// allocated; a delete hands the memory of the frames that went back to the system in few calls;
// and a frame holds no more heap than its budget. A program of its own: it counts every allocation
// through operator new.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iterator>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <numeric>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

#include "analysis/ChartDocument.h"
#include "bench/analysis/FrameDocument.h"
#include "bench/analysis/HeapInUse.h"
#include "chart/PlotLisB.h"
#include "tests/CountedAllocations.h"
#include "tests/ExternalTool.h"
#include "tests/analysis/ChartWindowFixture.h"

using namespace plat;
using namespace chart;
using namespace chart_window_test;
using counted_allocations::AllocatedBytes;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCALE_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SCALE_TEST_ASAN 1
#endif

namespace {

#ifndef SCALE_TEST_ASAN
// The heap's calls to the system that hand pages back (madvise) made by one step, counted by the kernel's
// own filter of this thread's system calls: the allocator makes them from inside the C library, where no
// wrapper of ours sees them. The filter cannot be taken off again, so the step runs in a child process,
// which skips the calls it counts (its memory is gone with it anyway).
#if defined(__x86_64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#endif

volatile sig_atomic_t GPageReturns = 0;

void CountPageReturn(int, siginfo_t* Info, void* Context) {
    if (Info->si_syscall != SYS_madvise)
        return;
    GPageReturns = GPageReturns + 1;
    auto* context = static_cast<ucontext_t*>(Context);
#if defined(__x86_64__)
    context->uc_mcontext.gregs[REG_RAX] = 0;
#elif defined(__aarch64__)
    context->uc_mcontext.regs[0] = 0;
#endif
}

bool CountPageReturnsFromNow() {
#if defined(__x86_64__) || defined(__aarch64__)
    struct sigaction action {};
    action.sa_sigaction = CountPageReturn;
    action.sa_flags = SA_SIGINFO;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_madvise, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return sigaction(SIGSYS, &action, nullptr) == 0 && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
    return false;
#endif
}

// Runs Prepare and then Step in a child process; the madvise calls of Step, or -1 when they could not be
// counted (-2 when the child did not finish).
long PageReturnsOf(const std::function<void()>& Prepare, const std::function<void()>& Step) {
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Prepare();
        long calls = -1;
        if (CountPageReturnsFromNow()) {
            GPageReturns = 0;
            Step();
            calls = GPageReturns;
        }
        (void)!write(channel[1], &calls, sizeof calls);
        _exit(0);
    }
    close(channel[1]);
    long calls = -2;
    if (read(channel[0], &calls, sizeof calls) != static_cast<ssize_t>(sizeof calls))
        calls = -2;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return calls;
}
#endif

class ChartWindowScale : public ChartWindowTest {
protected:
    std::string Scratch(const std::string& Name) {
        const std::string dir = TestOutputDir("analysis") + "/chart-window-scale";
        std::filesystem::create_directories(dir);
        return dir + "/" + Name;
    }

    // Frames of 4 points whose maxima rise from frame to frame, starting at First.
    static TChartDocument RisingFrames(int Frames, double First) {
        TChartDocument doc;
        for (int i = 0; i < Frames; ++i) {
            TChartDocumentFrame frame;
            frame.Title = "f" + std::to_string(i);
            frame.X = {0, 1, 2, 3};
            const double top = First + i;
            frame.Y = {1, top / 2, top, 3};
            doc.Frames.push_back(std::move(frame));
        }
        return doc;
    }
};

// Frames whose maxima rise, imported into a relative window of as many frames: the window rescales
// once, not once for each frame that beats the ones before it (each rescale goes over every frame).
TEST_F(ChartWindowScale, ImportingIntoARelativeWindowGrowsLinearly) {
    uint64_t bytes[2] = {};
    for (int run = 0; run < 2; ++run) {
        const int frames = run == 0 ? 200 : 2000;
        ASSERT_TRUE(Form->LoadChartDocument(RisingFrames(frames, 10)));
        Form->btn_relative->SetDown(true);
        Form->btn_relativeClick(nullptr);
        ASSERT_TRUE(Form->RelativeMode());
        const std::string file = Scratch("rising-" + std::to_string(frames) + ".xml");
        WriteChartDocument(RisingFrames(frames, 10 + frames), file);
        const TChartDocumentFrameReader reader(file);
        std::vector<int> positions(static_cast<size_t>(frames));
        std::iota(positions.begin(), positions.end(), 0);

        const uint64_t before = AllocatedBytes();
        const std::vector<int> unread = Form->ImportFrames(reader, positions);
        bytes[run] = AllocatedBytes() - before;

        ASSERT_EQ(Form->FrameCount(), 2 * frames);
        EXPECT_EQ(unread, std::vector<int>(static_cast<size_t>(frames), 0));
        // The last frame holds the largest value, 100 %; the first frame is percent of it.
        const double largest = 10 + 2 * frames - 1;
        EXPECT_EQ(Form->ReferenceMax(), largest);
        EXPECT_DOUBLE_EQ(Form->Frame(2 * frames - 1)->YValues()->Items(2), 100);
        EXPECT_DOUBLE_EQ(Form->Frame(0)->YValues()->Items(2), 10 * 100 / largest);
        Form->btn_relative->SetDown(false);
        Form->btn_relativeClick(nullptr);
    }
    EXPECT_LE(bytes[1], 12 * bytes[0]) << bytes[0] << " bytes, then " << bytes[1];
}

// Deleting the oldest half of many frames hands their memory back in a few pieces: the rows of the frames
// that stay do not sit in small blocks all through the memory of the frames that went, each a gap the
// heap's one trim after the delete hands back by a call of its own.
TEST_F(ChartWindowScale, DeletingTheOldestHalfOfTheFramesHandsTheirMemoryBackInFewPieces) {
#ifdef SCALE_TEST_ASAN
    GTEST_SKIP() << "the sanitizer's allocator keeps the heap; the C library's trim sees none of it";
#else
    constexpr int kFrames = 10000;
    const long calls = PageReturnsOf(
        [&] {
            Form->Show();
            Driver.Pump();
            if (!Form->LoadChartDocument(lumetra::bench::FrameDocument(kFrames, 4)) ||
                Form->FrameCount() != kFrames)
                _exit(1);
            Driver.Pump();
            for (int i = 0; i < kFrames / 2; ++i)
                Form->ChartListBox1->SetSelected(i, true);
        },
        [&] {
            Driver.AnswerNextModal([](TCustomForm& dialog) { dialog.SetModalResult(mrYes); });
            Form->btn_deleteClick(nullptr);
            Driver.Pump();
            if (Form->FrameCount() != kFrames / 2)
                _exit(1);
        });
    if (calls == -1) {
        // CI's kernel filters them: there a skip would pass a guard that never ran.
        if (testtool::Required())
            FAIL() << "the kernel filters no system calls here (LUMETRA_CI=1)";
        GTEST_SKIP() << "the kernel filters no system calls here";
    }
    ASSERT_GE(calls, 0) << "the child did not finish";
    // Rows kept in blocks of a few among the frames left a gap each: one call for every 18 frames or so.
    // What stays among the frames that went are a few blocks a growing list gave up and the frames
    // after them took.
    EXPECT_LE(calls, kFrames / 100) << "calls handing pages back";
#endif
}

// The heap in use, as the frame memory benchmark reads it; under the sanitizer, whose allocator the C
// library's figures do not see, the blocks of operator new with the allocator's word before each.
int64_t HeapBytesInUse() {
#ifdef SCALE_TEST_ASAN
    return counted_allocations::LiveHeapBytes();
#else
    return HeapInUse();
#endif
}

// What a frame holds on the heap once loaded into a window, the window's share that grows with its frames
// included: every link, row and list entry a frame brings is paid as many times over as lab users keep
// frames, by the hundred thousand. Counted from the shown, empty window, so that ten thousand frames give
// the figure of a hundred thousand (5 187 bytes against 5 181 in the sanitizer build) at a tenth of the
// time; the growing lists' spare room is a few bytes a frame at either size.
TEST_F(ChartWindowScale, AFrameOfFourPointsHoldsNoMoreHeapThanItsBudget) {
    constexpr int kFrames = 10000;
    constexpr int64_t kFrameBudget = 5460;
    const std::string file = Scratch("frames-10000x4.xml");
    WriteChartDocument(lumetra::bench::FrameDocument(kFrames, 4), file);
    auto* form = NewForm<TfmChart>(MdiFrame);
    form->SetBounds(0, 0, 1200, 700);
    form->Show();
    Driver.Pump();
    // Loaded as Load Chart loads it: the file read into a document, the document handed to the window.
    const int64_t before = HeapBytesInUse();
    TChartDocument doc;
    ASSERT_TRUE(ReadChartDocument(file, doc));
    ASSERT_TRUE(form->LoadChartDocument(std::move(doc)));
    Driver.Pump();
    ASSERT_EQ(form->FrameCount(), kFrames);
    const int64_t perFrame = (HeapBytesInUse() - before) / kFrames;
    RecordProperty("HeapBytesAFrame", std::to_string(perFrame));
    EXPECT_LE(perFrame, kFrameBudget) << "heap bytes a frame";
    form->Free();
}

} // namespace
