// The chart window's commands over many frames cost in proportion to the frames, counted in the bytes
// allocated. A program of its own: it counts every allocation through operator new.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/ChartDocument.h"
#include "tests/CountedAllocations.h"
#include "tests/analysis/ChartWindowFixture.h"

using namespace plat;
using namespace chart;
using namespace chart_window_test;
using counted_allocations::AllocatedBytes;

namespace {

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

} // namespace
