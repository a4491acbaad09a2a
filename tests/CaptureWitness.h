// Witnesses for tests of handlers. A capture for handlers that change the event they run from: it counts
// its live copies, and its string is long enough to live on the heap, where the sanitizers watch a freed
// one. A handler with state of its own, as small as two pointers and copied as plain bytes: it counts its
// calls in a member its const call changes, and shows the count where the test reads it.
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

struct TCountingHandler {
    mutable int Calls = 0;
    int* Seen = nullptr;
    template <class... A> void operator()(A&&...) const { *Seen = ++Calls; }
};

} // namespace testtool
