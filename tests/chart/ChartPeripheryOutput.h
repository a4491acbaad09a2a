// Where the pictures of the series kinds and tools of the chart's periphery go for people to look at.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlotToolsTestUtil.h"
#include "platform/testing/TestOutput.h"

namespace charttest {

inline std::string PeripheryPngPath(const std::string& Name) {
    return (std::filesystem::path(plat::TestOutputDir("chart-periphery")) / Name).string();
}

inline void SavePeripheryPng(const TImageSurface& Image, const std::string& Name) {
    TTestDriver::SavePng(Image, PeripheryPngPath(Name));
}

inline void SavePeripheryPng(TBitmap& Bitmap, const std::string& Name) {
    std::vector<uint8_t> bytes = WritePng(PixelImageFromBitmap(Bitmap));
    std::ofstream out(PeripheryPngPath(Name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace charttest
