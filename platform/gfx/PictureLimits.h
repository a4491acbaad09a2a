// What every reader of picture files accepts at most, so that a few bytes of header cannot make any of
// them allocate more than a real picture needs.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// The most pixels a picture read from a file may have, whatever its format (400 MB of 32-bit pixels).
constexpr int64_t kMaxPicturePixels = 100'000'000;

// Why a picture of that size is refused ("the picture is too large (W x H pixels, at most ...)"), or an
// empty text when every reader accepts it.
inline std::string OversizedPicture(int64_t Width, int64_t Height) {
    // Each side is bounded first, so the product cannot overflow.
    if (Width <= kMaxPicturePixels && Height <= kMaxPicturePixels && Width * Height <= kMaxPicturePixels)
        return {};
    return "the picture is too large (" + std::to_string(Width) + " x " + std::to_string(Height) +
           " pixels, at most " + std::to_string(kMaxPicturePixels) + ")";
}

} // namespace plat
