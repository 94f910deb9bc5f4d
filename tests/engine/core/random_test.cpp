/*
 * Tests the seeded generator directly and then through the Rand functions that draw from the
 * current World. The direct tests cover repeatability, the pinned sequence, range limits, evenness
 * and the unit sphere and circle helpers. Fixed seeds make even the statistical checks give the
 * same result on each run.
 */
#include "engine/core/Random.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace eng {
namespace {

// Takes the generator by reference, so each call moves it on by n draws.
std::vector<std::uint32_t> Draw(Random& r, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.NextUInt());
    return out;
}

TEST(Random, SameSeedSameSequenceAndReseedRestarts) {
    Random a(42), b(42), c(43);
    const auto first = Draw(a, 64);
    EXPECT_EQ(first, Draw(b, 64));
    EXPECT_NE(first, Draw(c, 64));
    // By now 64 numbers have been drawn, so a match shows that Seed resets the whole state.
    a.Seed(42);
    EXPECT_EQ(first, Draw(a, 64));
    // Seed 0 must not stall the generator.
    Random z(0);
    const auto zeros = Draw(z, 8);
    EXPECT_NE(zeros[0], zeros[1]);
}

TEST(Random, SequenceIsPinned) {
    // Replays and tuned data rely on these exact draws on every platform.
    Random r(12345);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(r.Range(0, 1000));
    EXPECT_EQ(ints, (std::vector<int>{269, 16, 852, 560, 836, 162}));
    // This is the seventh call on the same generator, so it also breaks if Range begins to use a
    // different number of raw draws.
    EXPECT_FLOAT_EQ(r.value(), 0.336049825f);
}

TEST(Random, IntRangeExcludesUpperBound) {
    struct Case {
        int a, b;
    };
    // The full int range is 2^32 - 1 wide, too much for a signed subtraction, and {0, 1} leaves 0
    // as its single legal result.
    const std::vector<Case> cases = {{3, 7}, {-5, 5}, {0, 1}, {-3, -1}, {INT_MIN, INT_MAX}, {INT_MAX - 2, INT_MAX}};
    Random r(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << ")");
        for (int i = 0; i < 2000; ++i) {
            const int v = r.Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
        }
    }
    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
}

TEST(Random, IntRangeHitsEveryValueEvenly) {
    Random r(99);
    std::vector<int> counts(6, 0);
    // Range(3, 9) yields 3 to 8, shifted here to slots 0 to 5. Each slot expects 1000 hits with a
    // standard deviation near 29, so the band of 150 either way is wide.
    for (int i = 0; i < 6000; ++i) ++counts[static_cast<std::size_t>(r.Range(3, 9) - 3)];
    for (int n : counts) {
        EXPECT_GT(n, 850);
        EXPECT_LT(n, 1150);
    }
}

TEST(Random, FloatsStayInsideTheirBounds) {
    Random r(5);
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        // The upper bound is allowed for floats, unlike the integer overload.
        ASSERT_LE(v, 1.0f);
        sum += v;
        const float f = r.Range(-2.5f, 4.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 4.0f);
        const float rev = r.Range(4.0f, -2.5f);  // reversed bounds still stay between them
        ASSERT_GE(rev, -2.5f);
        ASSERT_LE(rev, 4.0f);
    }
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
    EXPECT_FLOAT_EQ(r.Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, SpheresAndCircles) {
    Random r(11);
    Vec3 mean(0);
    for (int i = 0; i < 2000; ++i) {
        const Vec3 in = r.insideUnitSphere();
        ASSERT_LE(glm::length(in), 1.0f + 1e-6f);
        mean += in;
        ASSERT_NEAR(glm::length(r.onUnitSphere()), 1.0f, 1e-5f);
        ASSERT_LE(glm::length(r.insideUnitCircle()), 1.0f + 1e-6f);
    }
    // Points spread evenly through the ball average out near its centre, so a long mean would
    // reveal a favoured direction.
    mean /= 2000.0f;
    EXPECT_LT(glm::length(mean), 0.06f);
}

TEST(Random, WorldServiceSeedsFromOptionsPerWorld) {
    WorldOptions opt;
    opt.seed = 777;
    World a(opt);
    World b(opt);
    Random ref(777);
    std::vector<int> fromA, fromRef;
    {
        // Rand takes no generator argument; the active Scope decides which world it draws from.
        // The inner block ends this scope before the one for b opens.
        World::Scope s(a);
        for (int i = 0; i < 5; ++i) fromA.push_back(Rand::Range(0, 100000));
    }
    for (int i = 0; i < 5; ++i) fromRef.push_back(ref.Range(0, 100000));
    EXPECT_EQ(fromA, fromRef);
    // Drawing in one world leaves the other's sequence alone.
    World::Scope s(b);
    // World a has drawn five numbers by now, yet b still begins with the first one of the shared
    // seed.
    EXPECT_EQ(Rand::Range(0, 100000), fromRef[0]);
    const float v = Rand::Value();
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    EXPECT_LE(glm::length(Rand::InsideUnitSphere()), 1.0f + 1e-6f);
    EXPECT_LE(glm::length(Rand::InsideUnitCircle()), 1.0f + 1e-6f);
    const float f = Rand::Range(1.0f, 2.0f);
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.0f);
}

}  // namespace
}  // namespace eng
