#include "platform/rtl/Event.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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
using testtool::TCountingHandler;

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

// A handler of two pointers, which a std::function would keep in itself, reads its captures after it
// replaced or cleared its event or freed the object that holds it.
TEST(Event, ASmallHandlerReadsItsCapturesAfterItsEventChanged) {
    struct TSmallHolder {
        TNotifyEvent OnChange;
        void (*Act)(std::unique_ptr<TSmallHolder>& Self) = nullptr;
    };
    static int replacementCalls = 0;
    struct TCase {
        const char* Name;
        void (*Act)(std::unique_ptr<TSmallHolder>& Self);
        TLog AfterTwoCalls;
        int ReplacementCalls;
    };
    const TCase cases[] = {
        {"replaces itself",
         [](std::unique_ptr<TSmallHolder>& h) { h->OnChange = [](TObject*) { ++replacementCalls; }; },
         {"holder kept"},
         1},
        {"clears itself",
         [](std::unique_ptr<TSmallHolder>& h) { h->OnChange = nullptr; },
         {"holder kept"},
         0},
        {"frees its holder", [](std::unique_ptr<TSmallHolder>& h) { h.reset(); }, {"holder freed"}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        replacementCalls = 0;
        TLog log;
        auto holder = std::make_unique<TSmallHolder>();
        holder->Act = c.Act;
        const auto handler = [&log, &holder](TObject*) {
            holder->Act(holder);
            log.push_back(holder ? "holder kept" : "holder freed");
        };
        static_assert(sizeof(handler) <= 2 * sizeof(void*),
                      "small enough for a std::function to keep inside");
        holder->OnChange = handler;
        for (int call = 0; call < 2 && holder && holder->OnChange; ++call)
            holder->OnChange(nullptr);
        EXPECT_EQ(log, c.AfterTwoCalls);
        EXPECT_EQ(replacementCalls, c.ReplacementCalls);
    }
}

// A handler's own state carries from one call to the next, as in a std::function: a copy of the event
// goes on from the original's count, and the original keeps its own.
TEST(Event, AHandlerKeepsItsOwnStateFromCallToCall) {
    const struct {
        const char* Name;
        TNotifyEvent (*Make)(int& Seen);
    } cases[] = {
        {"a mutable lambda",
         [](int& seen) -> TNotifyEvent {
             auto counting = [&seen, calls = 0](TObject*) mutable { seen = ++calls; };
             static_assert(std::is_trivially_copyable_v<decltype(counting)> && sizeof(counting) <= 16);
             return counting;
         }},
        {"a functor with a mutable member",
         [](int& seen) -> TNotifyEvent {
             return TCountingHandler{0, &seen};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        int seen = 0;
        TNotifyEvent event = c.Make(seen);
        event(nullptr);
        event(nullptr);
        EXPECT_EQ(seen, 2) << "after two calls";
        TNotifyEvent copy = event;
        copy(nullptr);
        EXPECT_EQ(seen, 3) << "a copy's call";
        event(nullptr);
        EXPECT_EQ(seen, 3) << "the original's third call";
    }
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

namespace {

// A form's methods, for handlers bound to it.
struct TClickedForm : TObject {
    int Clicks = 0;
    void Click(TObject*) { ++Clicks; }
    void Changed() { ++Clicks; }
};

void FreeHandler(TObject*) {}

// Whether the event holds Handler in itself rather than in a heap block of its own.
template <class H> bool HeldInTheEvent(H Handler) {
    TNotifyEvent event = Handler;
    const void* held = event.template target<H>();
    EXPECT_NE(held, nullptr);
    const auto from = reinterpret_cast<std::uintptr_t>(&event);
    const auto at = reinterpret_cast<std::uintptr_t>(held);
    return at >= from && at < from + sizeof event;
}

} // namespace

// A handler a copy cannot be told from lives in the event itself and costs no heap block: a function, a
// lambda that captures nothing, a method bound to its object with or without the event's arguments. A
// handler that holds anything else, a capture of `this` alone included, takes a block of its own.
TEST(Event, OnlyAHandlerThatHoldsSomethingTakesAHeapBlock) {
    TClickedForm form;
    EXPECT_TRUE(HeldInTheEvent(&FreeHandler));
    EXPECT_TRUE(HeldInTheEvent([](TObject*) {}));
    EXPECT_TRUE(HeldInTheEvent(BindMethod<&TClickedForm::Click>(&form)));
    EXPECT_TRUE(HeldInTheEvent(BindMethod<&TClickedForm::Changed>(&form)));
    EXPECT_FALSE(HeldInTheEvent([&form](TObject*) { ++form.Clicks; }));
    EXPECT_FALSE(HeldInTheEvent(std::function<void(TObject*)>(&FreeHandler)));

    TNotifyEvent bound = BindMethod<&TClickedForm::Click>(&form);
    bound(nullptr);
    TNotifyEvent unargued = BindMethod<&TClickedForm::Changed>(&form);
    unargued(nullptr);
    EXPECT_EQ(form.Clicks, 2) << "both bound methods ran on their object";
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

// An empty function of any signature that could be called with the event's arguments, a null function
// or member pointer, or an empty event of another signature, leaves the event unassigned, as a
// std::function is left empty; the owner hears nothing.
TEST(Event, AnEmptyFunctionOfAnySignatureLeavesItUnassigned) {
    struct TTarget : TObject {
        void Changed() {}
    };
    using TTargetEvent = TEvent<void(TTarget*)>;
    const struct {
        const char* Name;
        void (*Assign)(TTargetEvent& Event);
    } ways[] = {
        {"a function of another result", [](TTargetEvent& e) { e = std::function<int(TTarget*)>(); }},
        {"a function of other parameters", [](TTargetEvent& e) { e = std::function<void(TObject*)>(); }},
        {"a function pointer of other parameters",
         [](TTargetEvent& e) { e = static_cast<void (*)(const TObject*)>(nullptr); }},
        {"a member pointer", [](TTargetEvent& e) { e = static_cast<void (TTarget::*)()>(nullptr); }},
        {"an event of other parameters", [](TTargetEvent& e) { e = TNotifyEvent(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        TTargetEvent event = [](TTarget*) {};
        way.Assign(event);
        EXPECT_FALSE(event);
        EXPECT_THROW(event(nullptr), std::bad_function_call);
    }
}

// target() finds the callable a std::function of the event's signature holds, and calls run that one.
TEST(Event, TargetLooksIntoAStdFunction) {
    int seen = 0;
    const std::function<void(TObject*)> function = TCountingHandler{0, &seen};
    TNotifyEvent event = function;
    event(nullptr);
    event(nullptr);
    const TCountingHandler* held = event.target<TCountingHandler>();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Calls, 2);
    EXPECT_NE(event.target<std::function<void(TObject*)>>(), nullptr);
    EXPECT_EQ(event.target<int>(), nullptr);
    EXPECT_EQ(function.target<TCountingHandler>()->Calls, 0) << "the event holds a copy";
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

// A move out of an event, hooked or not, leaves it unassigned and its owner told; the handler, state and
// all, goes on in the event it moved to.
TEST(HookedEvent, AMoveLeavesTheSourceUnassigned) {
    const struct {
        const char* Name;
        void (*Move)(TListening& From, TListening& To);
    } ways[] = {
        {"assigned to a hooked event",
         [](TListening& from, TListening& to) { to.OnTick = std::move(from.OnTick); }},
        {"assigned to its event type",
         [](TListening& from, TListening& to) {
             static_cast<TNotifyEvent&>(to.OnTick) = std::move(static_cast<TNotifyEvent&>(from.OnTick));
         }},
        {"made into an event",
         [](TListening& from, TListening& to) {
             TNotifyEvent taken(std::move(from.OnTick));
             to.OnTick = std::move(taken);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        int seen = 0;
        TListening from;
        TListening to;
        from.OnTick = TCountingHandler{0, &seen};
        from.OnTick(nullptr);
        way.Move(from, to);
        EXPECT_FALSE(from.OnTick);
        EXPECT_EQ(from.Told, 2) << "assigned, then moved out";
        EXPECT_EQ(to.Told, 1);
        to.OnTick(nullptr);
        EXPECT_EQ(seen, 2) << "the handler moved with its state";
    }
}

// A handler that owns the object holding its event, let go from outside, frees that object last: the
// event, and the owner it tells, are done with by then.
TEST(HookedEvent, AHandlerOwningItsEventsHolderIsLetGoLast) {
    const struct {
        const char* Name;
        void (*LetGo)(TNotifyEvent& Event);
    } ways[] = {
        {"cleared", [](TNotifyEvent& e) { e = nullptr; }},
        {"replaced", [](TNotifyEvent& e) { e = [](TObject*) {}; }},
        {"assigned an empty event", [](TNotifyEvent& e) { e = TNotifyEvent(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        // Made apart from its count, which the watch keeps: the object itself is freed with its last owner.
        std::shared_ptr<TListening> owner(new TListening);
        const std::weak_ptr<TListening> watch = owner;
        TListening* holder = owner.get();
        holder->OnTick = [owner = std::move(owner)](TObject*) {};
        way.LetGo(holder->OnTick);
        EXPECT_TRUE(watch.expired());
    }
}
