#include "platform/rtl/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/HookedEvent.h"
#include "platform/rtl/Object.h"
#include "tests/CaptureWitness.h"

using namespace plat;

namespace {

using testtool::TCapture;

// What a handler reports of its own capture once it has done its work. The count is read before the
// string, which a freed capture would no longer hold.
std::string StateOf(const TCapture& Capture) {
    if (TCapture::Live < 1)
        return "capture gone";
    return Capture.Text == TCapture::kText ? "capture alive" : "capture changed";
}

using TLog = std::vector<std::string>;

struct THolder {
    TNotifyEvent OnChange;
};

} // namespace

// A handler that replaces, clears or frees the event it runs from keeps its capture until it returns;
// the next call runs what it left there.
TEST(Event, AHandlerMayReplaceClearOrFreeItsOwnEvent) {
    struct TCase {
        const char* Name;
        void (*Act)(std::unique_ptr<THolder>& Holder, TLog& Log);
        TLog AfterTwoCalls;
    };
    const TCase cases[] = {
        {"replaces itself",
         [](std::unique_ptr<THolder>& h, TLog& log) {
             h->OnChange = [&log](TObject*) { log.push_back("new"); };
         },
         {"capture alive", "new"}},
        {"clears itself",
         [](std::unique_ptr<THolder>& h, TLog&) { h->OnChange = nullptr; },
         {"capture alive"}},
        {"moves another event in",
         [](std::unique_ptr<THolder>& h, TLog& log) {
             TNotifyEvent other = [&log](TObject*) { log.push_back("moved in"); };
             h->OnChange = std::move(other);
         },
         {"capture alive", "moved in"}},
        {"swaps itself out",
         [](std::unique_ptr<THolder>& h, TLog& log) {
             TNotifyEvent other = [&log](TObject*) { log.push_back("swapped in"); };
             swap(h->OnChange, other);
         },
         {"capture alive", "swapped in"}},
        {"assigns a copy of itself",
         [](std::unique_ptr<THolder>& h, TLog&) { h->OnChange = TNotifyEvent(h->OnChange); },
         {"capture alive", "capture alive"}},
        {"frees the object that holds it",
         [](std::unique_ptr<THolder>& h, TLog&) { h.reset(); },
         {"capture alive"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLog log;
        auto holder = std::make_unique<THolder>();
        holder->OnChange = [&holder, &log, &c, capture = TCapture()](TObject*) {
            c.Act(holder, log);
            log.push_back(StateOf(capture));
        };
        for (int call = 0; call < 2 && holder && holder->OnChange; ++call)
            holder->OnChange(nullptr);
        EXPECT_EQ(log, c.AfterTwoCalls);
        holder.reset();
        EXPECT_EQ(TCapture::Live, 0) << "a handler let go was not freed";
    }
}

// A handler of a few plain values lives in the event itself: replacing it overwrites those bytes, and
// freeing the holder frees them, while the call still reads its captures.
TEST(Event, ASmallHandlerReadsItsCapturesAfterItsEventChanged) {
    TLog log;
    auto holder = std::make_unique<THolder>();
    const auto replace = [&](int Marker, bool Free) {
        holder->OnChange = [&log, &holder, Marker, Free](TObject*) {
            if (Free)
                holder.reset();
            else
                holder->OnChange = [&log](TObject*) { log.push_back("new"); };
            log.push_back(std::to_string(Marker));
        };
    };
    replace(1234567, false);
    holder->OnChange(nullptr);
    holder->OnChange(nullptr);
    replace(7654321, true);
    holder->OnChange(nullptr);
    EXPECT_EQ(log, (TLog{"1234567", "new", "7654321"}));
}

// A handler that runs again from inside itself, and is replaced in the inner call, still has its capture
// when the outer call goes on; one that throws after it was replaced is freed as the exception leaves.
TEST(Event, AReplacedHandlerLivesUntilItsOutermostCallEnds) {
    TLog log;
    TNotifyEvent event;
    int depth = 0;
    event = [&, capture = TCapture()](TObject*) {
        if (++depth == 1)
            event(nullptr);
        else
            event = [&log](TObject*) { log.push_back("new"); };
        log.push_back(std::to_string(depth--) + ": " + StateOf(capture));
    };
    event(nullptr);
    event(nullptr);
    EXPECT_EQ(log, (TLog{"2: capture alive", "1: capture alive", "new"}));
    EXPECT_EQ(TCapture::Live, 0);

    event = [&, capture = TCapture()](TObject*) {
        event = nullptr;
        throw std::runtime_error(StateOf(capture));
    };
    try {
        event(nullptr);
        ADD_FAILURE() << "the handler's exception did not come through";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "capture alive");
    }
    EXPECT_EQ(TCapture::Live, 0) << "the replaced handler outlived the exception";
    EXPECT_FALSE(event);
}

TEST(Event, ReadsAsAStdFunction) {
    TNotifyEvent event;
    EXPECT_FALSE(event);
    EXPECT_TRUE(event == nullptr);
    EXPECT_THROW(event(nullptr), std::bad_function_call);
    event = std::function<void(TObject*)>();
    EXPECT_FALSE(event) << "an empty function leaves the event unassigned";
    void (*none)(TObject*) = nullptr;
    event = none;
    EXPECT_FALSE(event) << "a null function pointer leaves the event unassigned";
    int calls = 0;
    event = [&calls](TObject*) { ++calls; };
    TNotifyEvent copy = event;
    copy(nullptr);
    event(nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(event != nullptr);
    TEvent<int(int, int&)> answer = [](int a, int& b) { return a + b++; };
    int b = 2;
    EXPECT_EQ(answer(1, b), 3);
    EXPECT_EQ(b, 3);
}

namespace {

// An owner that counts how often its event told it that it became assigned or unassigned.
struct TListening {
    int Told = 0;
    void Changed() { ++Told; }
    THookedEvent<TNotifyEvent, TListening, &TListening::Changed> OnTick{*this};
};

void AssignThroughAReference(TNotifyEvent& Event, TNotifyEvent Handler) {
    Event = std::move(Handler);
}

} // namespace

// Every way of assigning the event reaches its owner, as a change of whether it is assigned; a handler
// replaced by another does not.
TEST(HookedEvent, EveryWayOfAssigningTellsTheOwner) {
    const TNotifyEvent handler = [](TObject*) {};
    struct TWay {
        const char* Name;
        void (*Assign)(TNotifyEvent& Event, const TNotifyEvent& Handler);
    };
    const TWay ways[] = {
        {"assignment", [](TNotifyEvent& e, const TNotifyEvent& h) { e = h; }},
        {"a reference to the event type",
         [](TNotifyEvent& e, const TNotifyEvent& h) { AssignThroughAReference(e, h); }},
        {"a move", [](TNotifyEvent& e, const TNotifyEvent& h) { e = TNotifyEvent(h); }},
        {"swap",
         [](TNotifyEvent& e, const TNotifyEvent& h) {
             TNotifyEvent other = h;
             swap(e, other);
         }},
        {"the member swap",
         [](TNotifyEvent& e, const TNotifyEvent& h) {
             TNotifyEvent other = h;
             e.swap(other);
         }},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        TListening owner;
        way.Assign(owner.OnTick, handler);
        EXPECT_TRUE(owner.OnTick);
        EXPECT_EQ(owner.Told, 1) << "assigned";
        way.Assign(owner.OnTick, [](TObject*) {});
        EXPECT_EQ(owner.Told, 1) << "a handler replaced by another";
        way.Assign(owner.OnTick, TNotifyEvent());
        EXPECT_FALSE(owner.OnTick);
        EXPECT_EQ(owner.Told, 2) << "unassigned";
    }
    // A copy is a value of its own: assigning it tells nobody, and moving the handler out tells the owner.
    TListening owner;
    owner.OnTick = handler;
    TNotifyEvent copy = owner.OnTick;
    copy = nullptr;
    EXPECT_EQ(owner.Told, 1);
    TNotifyEvent taken = std::move(static_cast<TNotifyEvent&>(owner.OnTick));
    EXPECT_FALSE(owner.OnTick);
    EXPECT_TRUE(taken);
    EXPECT_EQ(owner.Told, 2);
}
