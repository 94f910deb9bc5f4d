// Frame time from a fake wall clock: measured frames keep game time on wall
// time at any display rate; the fixed step keeps runs repeatable.
#include "engine/core/FrameClock.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FrameClock, MeasuredFramesKeepGameTimeOnWallTime) {
    struct Case {
        double fps;
        bool fixed;
        double gameSeconds;   // after two seconds of wall time
    } cases[] = {
        {30, false, 2.0}, {60, false, 2.0}, {144, false, 2.0},
        // The fixed step ties game time to the frame count instead.
        {30, true, 1.0}, {60, true, 2.0}, {144, true, 4.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, fixed " << c.fixed);
        double wall = 1000.0;
        eng::FrameClock::Options o;
        o.fixed = c.fixed;
        o.now = [&] { return wall; };
        eng::FrameClock clock(o);
        eng::World world;
        const int frames = static_cast<int>(2 * c.fps);
        for (int i = 0; i < frames; ++i) {
            world.Step(clock.NextDelta());
            wall += 1.0 / c.fps;   // the display shows the frame
        }
        // The first frame has no previous one to measure: it takes the fixed step.
        EXPECT_NEAR(world.time().time, c.gameSeconds, 1.0 / 60 + 1e-4);
        EXPECT_NEAR(world.time().fixedTime, world.time().time, world.time().fixedDeltaTime + 1e-4)
            << "physics steps follow the same time";
    }
}

TEST(FrameClock, UnevenFramesAddUpAndTheWorldCapsAStall) {
    double wall = 0;
    eng::FrameClock::Options o;
    o.fixed = false;
    o.now = [&] { return wall; };
    eng::FrameClock clock(o);
    eng::World world;
    world.Step(clock.NextDelta());
    const double start = world.time().time;
    for (double frame : {0.010, 0.030, 0.007, 0.020, 0.033}) {
        wall += frame;
        world.Step(clock.NextDelta());
    }
    EXPECT_NEAR(world.time().time - start, 0.100, 1e-5);
    wall += 5.0;   // a stall (debugger, suspended machine)
    world.Step(clock.NextDelta());
    EXPECT_FLOAT_EQ(world.time().deltaTime, eng::World::kMaxDeltaTime);
}

TEST(FrameClock, PaceSleepsOutTheMinimumFrameOnly) {
    struct Case {
        double minFrame;
        double work;    // seconds the frame took
        double slept;
    } cases[] = {{1.0 / 60, 0.005, 1.0 / 60 - 0.005}, {1.0 / 60, 0.020, 0}, {0, 0.001, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minFrame << " / " << c.work);
        double wall = 10;
        std::vector<double> sleeps;
        eng::FrameClock::Options o;
        o.fixed = false;
        o.minFrameSeconds = c.minFrame;
        o.now = [&] { return wall; };
        o.sleep = [&](double s) { sleeps.push_back(s); wall += s; };
        eng::FrameClock clock(o);
        clock.NextDelta();
        wall += c.work;
        clock.Pace();
        double total = 0;
        for (double s : sleeps) total += s;
        EXPECT_NEAR(total, c.slept, 1e-9);
        if (c.slept > 0) {
            EXPECT_NEAR(clock.NextDelta(), c.minFrame, 1e-6) << "the next frame measures the paced one";
        }
    }
}

}  // namespace
