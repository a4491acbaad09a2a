// A capture for tests of handlers that change the event they run from: it counts its live copies, and
// its string is long enough to live on the heap, where the sanitizers watch a freed one.
#pragma once

#include <string>
#include <utility>

namespace testtool {

struct TCapture {
    static inline int Live = 0;
    static inline const std::string kText = std::string(64, 'c');
    std::string Text = kText;
    TCapture() { ++Live; }
    TCapture(const TCapture& Other) : Text(Other.Text) { ++Live; }
    TCapture(TCapture&& Other) noexcept : Text(std::move(Other.Text)) { ++Live; }
    TCapture& operator=(const TCapture&) = delete;
    ~TCapture() { --Live; }
};

} // namespace testtool
