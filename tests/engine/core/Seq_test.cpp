// Timed sequences: waits, clocks, ownership and errors.
#include "engine/core/Core.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Runs coroutines on a component and reads their progress from the lines they append to its log.
// StartSequence runs the body at once up to its first co_await; after that each Step resumes the
// sequences whose wait is over. Waits end by scaled time, real time, the next frame, a condition
// or an operation's isDone flag. The tests then check what ends a sequence early: its object being
// deactivated, its host destroyed or an explicit stop, but not the host merely being disabled.
class Host : public eng::Component {
public:
    std::vector<std::string> log;
    eng::Seq Waits(float s) {
        log.push_back("begin");
        co_await eng::Wait(s);
        log.push_back("after");
    }
    eng::Seq Realtime(float s) {
        co_await eng::WaitRealtime(s);
        log.push_back("real");
    }
    eng::Seq TurnsSelfOff() {
        SetEnabled(false);
        co_await eng::Wait(0);
        log.push_back("still running");
    }
    eng::Seq Throws() {
        co_await eng::NextFrame();
        throw std::runtime_error("boom");
    }
    // The condition is polled through the pointer, so the bool has to outlive the sequence.
    eng::Seq Until(bool* flag) {
        co_await eng::WaitUntil([flag] { return *flag; });
        log.push_back("until");
    }
    // Taken by value, as coroutine parameters are copied into the coroutine's frame; a reference
    // could dangle after the first suspension.
    eng::Seq AwaitOp(eng::AsyncOp op) {
        co_await op;
        log.push_back("op");
    }
};

Host* MakeHost(eng::World& w) {
    auto* h = w.CreateObject("host")->AddComponent<Host>();
    // A step of zero length gets the host through its start without moving the clock, so each
    // test's waits count from zero.
    w.Step(0.0f);
    return h;
}

TEST(Sequences, WaitZeroResumesNextFrameAndRunsSynchronouslyFirst) {
    eng::World w;
    Host* h = MakeHost(w);
    h->StartSequence(h->Waits(0));
    EXPECT_EQ(h->log, std::vector<std::string>{"begin"});
    w.Step(0.02f);
    EXPECT_EQ(h->log, (std::vector<std::string>{"begin", "after"}));
    // A finished sequence is removed from its host, not kept as a dead entry.
    EXPECT_EQ(h->sequenceCount(), 0u);
}

TEST(Sequences, ScaledAgainstRealtimeUnderTimeScale) {
    struct Case {
        float timeScale;
        int framesUntilScaled;  // -1: never within 20 frames
        int framesUntilReal;
    };
    // 0.1 s at 0.02 s a frame takes 5 frames. At half speed each frame adds 0.01 s of scaled time,
    // so the scaled wait takes 10, and at scale 0 it never ends; the realtime wait takes 5 in each
    // case.
    for (auto c : {Case{1, 5, 5}, Case{0.5f, 10, 5}, Case{0, -1, 5}}) {
        SCOPED_TRACE(c.timeScale);
        eng::World w;
        Host* h = MakeHost(w);
        w.time().timeScale = c.timeScale;
        h->StartSequence(h->Waits(0.1f));
        h->StartSequence(h->Realtime(0.1f));
        int scaledAt = -1, realAt = -1;
        for (int f = 1; f <= 20; ++f) {
            w.Step(0.02f);
            auto has = [&](const char* s) { return std::find(h->log.begin(), h->log.end(), s) != h->log.end(); };
            if (scaledAt < 0 && has("after")) scaledAt = f;
            if (realAt < 0 && has("real")) realAt = f;
        }
        EXPECT_EQ(scaledAt, c.framesUntilScaled);
        EXPECT_EQ(realAt, c.framesUntilReal);
    }
}

TEST(Sequences, DisablingHostDoesNotEndIt) {
    eng::World w;
    Host* h = MakeHost(w);
    h->StartSequence(h->TurnsSelfOff());
    w.Step(0.02f);
    EXPECT_FALSE(h->enabled());
    EXPECT_EQ(h->log, std::vector<std::string>{"still running"});
}

TEST(Sequences, EndedByDeactivationDestroyOrStop) {
    struct Case {
        const char* what;
        std::function<void(eng::World&, Host*)> end;
    };
    const std::vector<Case> cases = {
        {"object deactivated", [](eng::World&, Host* h) { h->gameObject().SetActive(false); }},
        {"object destroyed", [](eng::World& w, Host* h) { w.Destroy(&h->gameObject()); }},
        {"host destroyed now", [](eng::World& w, Host* h) { w.DestroyNow(h); }},
        {"StopAllSequences", [](eng::World&, Host* h) { h->StopAllSequences(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::World w;
        Host* h = MakeHost(w);
        // Some cases destroy the host, so h may be dangling afterwards; the Ref tells whether the
        // log can still be read.
        eng::Ref<Host> ref(h);
        h->StartSequence(h->Waits(0.05f));
        w.Step(0.02f);
        c.end(w, h);
        // Five more frames add 0.1 s, well past the 0.05 s wait, so a sequence that survived would
        // have logged its second line.
        for (int i = 0; i < 5; ++i) w.Step(0.02f);
        if (ref) {
            EXPECT_EQ(ref->log, std::vector<std::string>{"begin"});
            EXPECT_EQ(ref->sequenceCount(), 0u);
        }
    }
}

TEST(Sequences, ThrowingSequenceIsLoggedAndTheGameGoesOn) {
    eng::World w;
    w.log().SetCapture(true);
    Host* h = MakeHost(w);
    h->StartSequence(h->Throws());
    // Started after the throwing one, so it would be left unfinished if the exception escaped from
    // the step.
    h->StartSequence(h->Waits(0.04f));
    for (int i = 0; i < 4; ++i) w.Step(0.02f);
    EXPECT_TRUE(w.log().Contains("boom"));
    EXPECT_EQ(h->log, (std::vector<std::string>{"begin", "after"}));
}

TEST(Sequences, UntilAndAsyncOperations) {
    eng::World w;
    Host* h = MakeHost(w);
    bool flag = false;
    // No loader stands behind this operation; the test finishes it by setting isDone itself.
    auto op = std::make_shared<eng::AsyncOpState>();
    h->StartSequence(h->Until(&flag));
    h->StartSequence(h->AwaitOp(op));
    w.Step(0.02f);
    EXPECT_TRUE(h->log.empty());
    flag = true;
    op->isDone = true;
    w.Step(0.02f);
    // Both waits end in the same frame and resume in the order the sequences were started.
    EXPECT_EQ(h->log, (std::vector<std::string>{"until", "op"}));
}

// A plain object's sequence hosted by a component ends with that host.
struct Plain {
    int* counter;
    eng::Seq Tick() {
        // The loop has no exit of its own, so the sequence stops only when its host ends it.
        for (;;) {
            ++*counter;
            co_await eng::NextFrame();
        }
    }
};

TEST(Sequences, PlainObjectSequenceEndsWithItsHost) {
    eng::World w;
    Host* h = MakeHost(w);
    int n = 0;
    // A member coroutine holds on to the object's address, not a copy, so p has to stay alive as
    // long as the sequence can run.
    Plain p{&n};
    h->StartSequence(p.Tick());
    w.Step(0.02f);
    w.Step(0.02f);
    // One count comes from StartSequence itself, which runs to the first co_await, and one from
    // each of the two steps.
    EXPECT_EQ(n, 3);
    w.Destroy(&h->gameObject());
    w.Step(0.02f);
    w.Step(0.02f);
    EXPECT_EQ(n, 4);  // resumed once more in the frame of the destroy request
}

}  // namespace
