/*
 * Pins down the conventions of the math helpers with hand-worked values: angles in degrees, +Y up,
 * +Z forward, +X right. Rotations are compared through rotated vectors or QuatAngle, because one
 * rotation has several Euler triples and two quaternions of opposite sign. Tables hold the
 * ordinary cases next to the clamped, degenerate and empty ones, and the damping tests feed
 * position and velocity from one call into the next. Planes, bounds and keyed curves follow the
 * scalar helpers.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace eng {
namespace {

constexpr Vec3 kForward{0, 0, 1};
constexpr Vec3 kRight{1, 0, 0};
constexpr Vec3 kUp{0, 1, 0};

// The tolerance is absolute, so large values need a wider one: near 360 neighbouring floats are
// already about 3e-5 apart.
void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// ---- rotations ---------------------------------------------------------------

TEST(Euler, ReadsBackInRangeAndSameRotation) {
    struct Case {
        Vec3 in;
        Vec3 readBack;
    };
    // Pitch stays within 90 degrees of level here, so the triple itself survives the round trip,
    // wrapped into [0, 360): -170 reads back as 190, and a yaw of 765 as 45.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, -45, -170}, {330, 315, 190}},
        {{80, 350, 5}, {80, 350, 5}},
        {{0, 720 + 45, 0}, {0, 45, 0}},
        {{89.9f, 10, 20}, {89.9f, 10, 20}},
        {{-89.5f, 200, 100}, {270.5f, 200, 100}},
        {{0, -0.001f, 0}, {0, 359.999f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.in.x << "," << c.in.y << "," << c.in.z);
        const Vec3 e = EulerFromQuat(QuatFromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // The bound is strict on purpose. In float, a tiny negative angle plus 360 rounds to
            // exactly 360, so a plain wrap by addition can break it.
            EXPECT_LT(e[i], 360.0f);
        }
        ExpectVec(e, c.readBack, 2e-3f);
        EXPECT_LT(QuatAngle(QuatFromEuler(e), QuatFromEuler(c.in)), 0.01f);
    }
}

// Pitch 120 alone is the same rotation as pitch 60 with yaw 180 and roll 180. At pitch 90 or -90,
// yaw and roll turn about the same axis, so their separate values cannot be recovered.
TEST(Euler, OutOfRangePitchAndGimbalGiveTheSameRotation) {
    // These read back as different triples; only the rotation must match.
    const std::vector<Vec3> cases = {{90, 30, 0}, {-90, 10, 40}, {120, 0, 0}, {200, 100, 50}, {90, 0, 70}};
    for (Vec3 in : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << in.x << "," << in.y << "," << in.z);
        const Vec3 e = EulerFromQuat(QuatFromEuler(in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        EXPECT_LT(QuatAngle(QuatFromEuler(e), QuatFromEuler(in)), 0.05f);
    }
}

TEST(Euler, AppliesZThenXThenYAndYawIsClockwise) {
    struct Case {
        Vec3 euler;
        Vec3 in;
        Vec3 out;
    };
    // The last three rows fix the order. With Y before Z, {0, 90, 90} would leave up unchanged by
    // the yaw and end at -X; with X before Z, {90, 0, 90} would end at +Z.
    const std::vector<Case> cases = {
        {{0, 90, 0}, kForward, kRight},          // yaw: clockwise seen from above
        {{0, -90, 0}, kForward, -kRight},
        {{90, 0, 0}, kForward, -kUp},            // positive pitch looks down
        {{0, 0, 90}, kUp, -kRight},              // positive roll tips up to the left
        {{90, 90, 0}, kForward, -kUp},           // X before Y: pitch down, then yaw leaves it down
        {{0, 90, 90}, kUp, kForward},            // Z before Y: roll to -X, then yaw to +Z
        {{90, 0, 90}, kUp, -kRight},             // Z before X: roll to -X, which pitch keeps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectVec(QuatFromEuler(c.euler) * c.in, c.out);
    }
}

TEST(Rotation, LookRotationPointsForwardWithUpKept) {
    // The inputs are mostly not unit length, so LookRotation has to cope with scale. {0, -1,
    // 0.001} is nearly straight down: its cross product with up is about 0.001 long, yet must
    // still give a level right axis.
    const std::vector<Vec3> forwards = {kForward, kRight, {1, 1, 1}, {-3, 0.5f, -2}, {0, -1, 0.001f}, -kForward};
    for (Vec3 f : forwards) {
        SCOPED_TRACE(testing::Message() << "forward " << f.x << "," << f.y << "," << f.z);
        const Quat q = LookRotation(f);
        ExpectVec(q * kForward, glm::normalize(f));
        const Vec3 up = q * kUp;
        EXPECT_NEAR(glm::dot(up, glm::normalize(f)), 0.0f, 1e-4f);
        EXPECT_GE(up.y, 0.0f);
        // Right stays horizontal: no roll.
        EXPECT_NEAR((q * kRight).y, 0.0f, 1e-4f);
    }
    ExpectVec(EulerFromQuat(LookRotation(kRight)), {0, 90, 0});
}

TEST(Rotation, LookRotationDegenerateInputs) {
    // A zero direction gives the identity rotation, written with w first.
    const Quat zero = LookRotation(Vec3(0));
    EXPECT_LT(QuatAngle(zero, Quat(1, 0, 0, 0)), 1e-3f);
    // Forward parallel to up makes their cross product zero, so a side axis has to come from
    // elsewhere. Roll is then arbitrary, which is why the forward direction is the sole axis
    // compared.
    for (Vec3 f : {kUp, -kUp, Vec3(0, 5, 0)}) {
        const Quat q = LookRotation(f, kUp);
        EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
        ExpectVec(q * kForward, glm::normalize(f));
    }
}

TEST(Rotation, FromToAngleAxisAndSlerp) {
    // Opposite vectors also have a zero cross product, and half a turn about any perpendicular
    // axis is a valid answer. The check therefore looks at where the vector lands, not at the
    // quaternion.
    const std::vector<std::pair<Vec3, Vec3>> pairs = {
        {kForward, kRight}, {kUp, {1, 2, 3}}, {kForward, -kForward}, {kRight, -kRight}, {kUp, kUp}};
    for (auto [from, to] : pairs)
        ExpectVec(FromToRotation(from, to) * glm::normalize(from), glm::normalize(to));

    const Quat a(1, 0, 0, 0);
    const Quat b = AngleAxis(90, kUp);
    EXPECT_NEAR(QuatAngle(a, b), 90.0f, 1e-3f);
    EXPECT_NEAR(QuatAngle(a, Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
    EXPECT_NEAR(QuatAngle(b, Slerp(a, b, 2.0f)), 0.0f, 1e-3f);  // clamped
    // Negated quaternion is the same rotation: slerp takes the short way.
    EXPECT_NEAR(QuatAngle(a, Slerp(a, -b, 0.5f)), 45.0f, 1e-3f);

    // The step is in degrees: 30 of the 90 leaves 60, and 500 must stop at b instead of turning
    // past it.
    const Quat step = RotateTowards(a, b, 30);
    EXPECT_NEAR(QuatAngle(a, step), 30.0f, 1e-3f);
    EXPECT_NEAR(QuatAngle(step, b), 60.0f, 1e-3f);
    EXPECT_NEAR(QuatAngle(RotateTowards(a, b, 500), b), 0.0f, 1e-3f);
}

TEST(Vectors, SlerpKeepsArcAndLerpsLength) {
    // Direction and length are blended separately: halfway from length 1 to length 3 is length 2,
    // at 45 degrees between the two.
    ExpectVec(Slerp(kForward, kRight * 3.0f, 0.5f), glm::normalize(kForward + kRight) * 2.0f);
    ExpectVec(Slerp(kForward, kRight, 1.5f), kRight);
    // Opposite vectors do not define a plane for the arc, so the midpoint may be any unit vector
    // perpendicular to both.
    const Vec3 half = Slerp(kForward, -kForward, 0.5f);
    EXPECT_NEAR(glm::length(half), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(half, kForward), 0.0f, 1e-4f);
    // A zero vector has no direction to turn from, so the result is a plain blend: a quarter of
    // length 2 is 0.5.
    ExpectVec(Slerp(Vec3(0), kRight * 2.0f, 0.25f), kRight * 0.5f);
}

TEST(Vectors, AngleAndSignedAngle) {
    struct Case {
        Vec3 from, to, axis;
        float expected;
    };
    // Positive means clockwise when looking down the axis from its tip, so negating the axis flips
    // the sign. The axis decides the sign alone: {1, 5, 1} keeps its full angle of about 78.9
    // degrees, not the 45 it would have when flattened onto the ground. A zero vector measures 0.
    const std::vector<Case> cases = {
        {kForward, kRight, kUp, 90},
        {kRight, kForward, kUp, -90},
        {kForward, kRight, -kUp, -90},
        {kForward, kForward * 4.0f, kUp, 0},
        {kForward, {1, 0, 1}, kUp, 45},
        {kForward, {1, 5, 1}, kUp, Angle(kForward, {1, 5, 1})},
        {kForward, Vec3(0), kUp, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(SignedAngle(c.from, c.to, c.axis), c.expected, 1e-3f);
    // At exactly half a turn the cross product vanishes and either sign is right, hence the
    // absolute value.
    EXPECT_NEAR(std::fabs(SignedAngle(kForward, -kForward, kUp)), 180.0f, 1e-3f);

    // Turning by AngleAxis about up and measuring with SignedAngle agree.
    for (float a : {-170.0f, -45.0f, 30.0f, 120.0f})
        EXPECT_NEAR(SignedAngle(kForward, AngleAxis(a, kUp) * kForward, kUp), a, 1e-2f);
}

TEST(Vectors, ProjectionsAndHelpers) {
    // The vector projected onto need not be unit length: dot 8 over squared length 4 gives 2,
    // times {0, 2, 0} is {0, 4, 0}. A zero one, two lines below, must give zero and not NaN.
    ExpectVec(Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0});
    ExpectVec(ProjectOnPlane({3, 4, 5}, kUp), {3, 0, 5});
    ExpectVec(Project({3, 4, 5}, Vec3(0)), Vec3(0));
    ExpectVec(Reflect({1, -1, 0}, kUp), {1, 1, 0});
    ExpectVec(ClampMagnitude({3, 0, 4}, 2.5f), {1.5f, 0, 2});
    ExpectVec(ClampMagnitude({0.3f, 0, 0.4f}, 2.5f), {0.3f, 0, 0.4f});
    ExpectVec(Normalized(Vec3(0)), Vec3(0));
    EXPECT_FLOAT_EQ(Distance(Vec3(1, 2, 3), Vec3(4, 6, 3)), 5.0f);
    ExpectVec(MoveTowards(Vec3(0), {3, 0, 4}, 1.0f), {0.6f, 0, 0.8f});
    ExpectVec(MoveTowards(Vec3(0), {3, 0, 4}, 7.0f), {3, 0, 4});
    const Vec2 m = MoveTowards(Vec2(0), Vec2(0, 2), 0.5f);
    EXPECT_FLOAT_EQ(m.y, 0.5f);
    EXPECT_EQ(Lerp(Color::Black(), Color::White(), 2.0f), Color::White());
}

// ---- scalars ---------------------------------------------------------------

TEST(Scalars, WrappingTable) {
    struct Case {
        const char* what;
        float actual;
        float expected;
    };
    // DeltaAngle lies in (-180, 180], so 540 gives +180 and never -180. LerpAngle does not wrap
    // its result: 350 to 10 at half may come out as 360, so that row goes through Repeat. PingPong
    // with length 2 has period 4: -1 wraps to 3, which folds back to 1.
    const std::vector<Case> cases = {
        {"DeltaAngle 350->10", DeltaAngle(350, 10), 20},
        {"DeltaAngle 10->350", DeltaAngle(10, 350), -20},
        {"DeltaAngle 0->180", DeltaAngle(0, 180), 180},
        {"DeltaAngle 0->540", DeltaAngle(0, 540), 180},
        {"DeltaAngle 0->-190", DeltaAngle(0, -190), 170},
        {"DeltaAngle 720->-30", DeltaAngle(720, -30), -30},
        {"LerpAngle 350->10 half", Repeat(LerpAngle(350, 10, 0.5f), 360), 0},
        {"LerpAngle 10->350 quarter", LerpAngle(10, 350, 0.25f), 5},
        {"LerpAngle clamps t", LerpAngle(0, 90, 3.0f), 90},
        {"MoveTowardsAngle across 0", MoveTowardsAngle(350, 10, 5), 355},
        {"MoveTowardsAngle arrives", MoveTowardsAngle(350, 10, 50), 10},
        {"Repeat negative", Repeat(-1, 360), 359},
        {"Repeat big", Repeat(725, 360), 5},
        {"Repeat zero length", Repeat(5, 0), 0},
        {"PingPong rising", PingPong(1.5f, 2), 1.5f},
        {"PingPong falling", PingPong(3, 2), 1},
        {"PingPong second cycle", PingPong(5, 2), 1},
        {"PingPong negative", PingPong(-1, 2), 1},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-3f) << c.what;
}

TEST(Scalars, LerpClampSignTable) {
    struct Case {
        const char* what;
        float actual;
        float expected;
    };
    // InverseLerp works with reversed ends, (3.5 - 4) / (2 - 4) = 0.25, and equal ends give 0 in
    // place of a division by zero.
    const std::vector<Case> cases = {
        {"Lerp inside", Lerp(2, 4, 0.25f), 2.5f},
        {"Lerp clamps high", Lerp(2, 4, 1.5f), 4},
        {"Lerp clamps low", Lerp(2, 4, -1), 2},
        {"LerpUnclamped", LerpUnclamped(2, 4, 1.5f), 5},
        {"InverseLerp", InverseLerp(2, 4, 3.5f), 0.75f},
        {"InverseLerp clamps", InverseLerp(2, 4, 9), 1},
        {"InverseLerp reversed", InverseLerp(4, 2, 3.5f), 0.25f},
        {"InverseLerp equal ends", InverseLerp(3, 3, 3), 0},
        {"MoveTowards step", MoveTowards(0, 10, 3), 3},
        {"MoveTowards down", MoveTowards(0, -10, 3), -3},
        {"MoveTowards arrives", MoveTowards(9, 10, 3), 10},
        {"Clamp01", Clamp01(1.2f), 1},
        {"Sign of zero", Sign(0.0f), 1},
        {"Sign negative", Sign(-0.1f), -1},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.actual, c.expected) << c.what;
    EXPECT_TRUE(Approximately(0.1f + 0.2f, 0.3f));
    // The tolerance grows with magnitude: floats near one million are 0.0625 apart, so 0.5 is just
    // eight steps.
    EXPECT_TRUE(Approximately(1000000.0f, 1000000.5f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Approximately(0.0f, 1e-4f));
}

TEST(Scalars, SmoothDampConvergesWithoutOvershoot) {
    struct Case {
        float from, to, smoothTime, dt, velocity;
    };
    // These include steps longer than the smoothing time (0.1 against 0.05) and starting
    // velocities that would carry the value past the target unless it is stopped there.
    const std::vector<Case> cases = {
        {0, 10, 0.3f, 0.02f, 0}, {5, -3, 0.1f, 0.016f, 0}, {0, 1, 0.5f, 0.33f, 0}, {0, 100, 0.05f, 0.1f, 0},
        {0, 1, 0.3f, 0.02f, 50},   // arriving fast: stops on the target
        {2, 0, 0.2f, 0.05f, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to << " smooth " << c.smoothTime << " dt " << c.dt);
        float v = c.velocity, x = c.from, prev = c.from;
        // Multiplying by the direction lets the same two checks serve rising and falling cases.
        const float dir = c.to > c.from ? 1.0f : -1.0f;
        for (int i = 0; i * c.dt < 10 * c.smoothTime + 1; ++i) {
            // SmoothDamp updates v through a reference, so the same variable must be handed back
            // on the next step; resetting it would restart the motion from rest.
            x = SmoothDamp(x, c.to, v, c.smoothTime, c.dt);
            ASSERT_GE((x - prev) * dir, -1e-6f) << "moved backwards at step " << i;
            ASSERT_LE((x - c.to) * dir, 1e-6f) << "overshot at step " << i;
            prev = x;
        }
        EXPECT_NEAR(x, c.to, 0.01f * std::fabs(c.to - c.from));
    }
}

TEST(Scalars, SmoothDampSpeedLimitAndZeroStep) {
    float v = 0, x = 0;
    for (int i = 0; i < 50; ++i) {
        const float next = SmoothDamp(x, 100, v, 0.1f, 0.02f, 5.0f);
        // The speed limit of 5 over 0.02 seconds allows 0.1 per step, plus 5 percent slack.
        EXPECT_LE(next - x, 5.0f * 0.02f * 1.05f);
        x = next;
    }
    // A zero time step must change neither the value nor the velocity; a velocity found by
    // dividing by dt would become NaN.
    float v2 = 1.0f;
    EXPECT_FLOAT_EQ(SmoothDamp(3, 10, v2, 0.2f, 0.0f), 3.0f);
    EXPECT_FLOAT_EQ(v2, 1.0f);
}

TEST(Vectors, SmoothDampVectorStaysOnTheWay) {
    const Vec3 target(3, 0, 4);
    Vec3 v(0), x(0);
    for (int i = 0; i < 200; ++i) {
        x = SmoothDamp(x, target, v, 0.2f, 0.02f);
        // The motion starts at the origin, so target is also the direction of travel and a
        // positive dot product means the goal was passed.
        EXPECT_LE(glm::dot(x - target, target), 1e-5f) << "overshot at step " << i;
    }
    ExpectVec(x, target, 1e-3f);
    // A vector already past the goal along the way is stopped on it.
    Vec3 fast(100, 0, 0);
    ExpectVec(SmoothDamp(Vec3(0.99f, 0, 0), Vec3(1, 0, 0), fast, 0.1f, 0.1f), {1, 0, 0});
}

// ---- planes, bounds ----------------------------------------------------------

TEST(Plane, DistanceSideAndClosestPoint) {
    // The normal is given with length 2 and must be normalized, or the first distance would be 6
    // and not 3. A point lying on the plane counts as not on the positive side.
    const Plane p(kUp * 2.0f, Vec3(0, 2, 0));
    struct Case {
        Vec3 point;
        float distance;
        bool side;
    };
    const std::vector<Case> cases = {{{0, 5, 0}, 3, true}, {{1, 0, 1}, -2, false}, {{7, 2, -3}, 0, false}, {{0, 2.1f, 0}, 0.1f, true}};
    for (const Case& c : cases) {
        EXPECT_NEAR(p.GetDistanceToPoint(c.point), c.distance, 1e-5f);
        EXPECT_EQ(p.GetSide(c.point), c.side);
    }
    EXPECT_TRUE(p.SameSide({0, 3, 0}, {9, 9, 9}));
    EXPECT_FALSE(p.SameSide({0, 3, 0}, {0, 1, 0}));
    ExpectVec(p.ClosestPointOnPlane({4, -6, 1}), {4, 2, 1});

    Plane f = p;
    f.Flip();
    EXPECT_NEAR(f.GetDistanceToPoint({0, 5, 0}), -3.0f, 1e-5f);
    // p still measures +3 before this call: flipping the copy f left it alone, and flipped()
    // returns a new plane.
    EXPECT_NEAR(p.flipped().GetDistanceToPoint({0, 5, 0}), -3.0f, 1e-5f);
}

TEST(Plane, ThreePointsClockwiseFromAboveFaceUp) {
    // The normal follows cross(b - a, c - a), here +Z cross +X = +Y, so swapping the last two
    // points turns it over. The signed distance is dot(normal, point) + distance, which is why a
    // plane at height 1 stores -1.
    const Plane p(Vec3(0, 1, 0), Vec3(0, 1, 1), Vec3(1, 1, 0));
    ExpectVec(p.normal, kUp);
    EXPECT_NEAR(p.distance, -1.0f, 1e-5f);
    const Plane q(Vec3(0, 1, 0), Vec3(1, 1, 0), Vec3(0, 1, 1));
    ExpectVec(q.normal, -kUp);
}

TEST(Plane, Raycast) {
    const Plane p(kUp, Vec3(0));
    struct Case {
        Ray ray;
        bool hit;
        float enter;
    };
    // Ray directions are normalized, so enter is a length: {3, -4, 0} drops 0.8 per unit and needs
    // 5 / 0.8 = 6.25 to fall 5. A plane behind the ray is a miss but still reports the negative
    // distance, and a parallel ray reports 0.
    const std::vector<Case> cases = {
        {Ray({0, 5, 0}, {0, -2, 0}), true, 5},
        {Ray({0, 5, 0}, {3, -4, 0}), true, 6.25f},
        {Ray({0, 5, 0}, {0, 1, 0}), false, -5},
        {Ray({0, -3, 0}, {0, 1, 0}), true, 3},
        {Ray({0, 5, 0}, {1, 0, 0}), false, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no row expects, so a Raycast that leaves enter unwritten on a miss
        // fails the check.
        float enter = -99;
        EXPECT_EQ(p.Raycast(c.ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-4f);
        if (c.hit) {
            EXPECT_NEAR(c.ray.GetPoint(enter).y, 0.0f, 1e-4f);
        }
    }
}

TEST(Bounds, ContainsIntersectsEncapsulate) {
    // The arguments are the center and the full size, so size 2 reaches 1 to each side.
    Bounds b({0, 0, 0}, {2, 2, 2});
    ExpectVec(b.min(), {-1, -1, -1});
    ExpectVec(b.max(), {1, 1, 1});
    EXPECT_TRUE(b.Contains({1, 1, 1}));      // the surface counts
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));   // touching
    EXPECT_FALSE(b.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
    ExpectVec(b.ClosestPoint({5, 0.5f, -7}), {1, 0.5f, -1});
    ExpectVec(b.ClosestPoint({0.2f, 0.3f, 0.4f}), {0.2f, 0.3f, 0.4f});

    b.Encapsulate(Vec3(3, -2, 0));
    ExpectVec(b.min(), {-1, -2, -1});
    ExpectVec(b.max(), {3, 1, 1});
    ExpectVec(b.center, {1, -0.5f, 0});
    // This box spans 9.5 to 10.5 in y. The union then runs from -2 to 10.5, which gives the height
    // of 12.5 below.
    b.Encapsulate(Bounds({0, 10, 0}, {1, 1, 1}));
    ExpectVec(b.max(), {3, 10.5f, 1});
    ExpectVec(b.size(), {4, 12.5f, 2});
}

// ---- curves --------------------------------------------------------------------

TEST(AnimationCurve, EvaluatesKeysBetweenAndOutside) {
    const AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 10);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const AnimationCurve flat = AnimationCurve::Constant(0, 1, 7);
    // Keys given out of order are sorted; the middle key has a steep slope.
    const AnimationCurve multi({{2, 4, 0, 0}, {0, 0, 0, 0}, {1, 1, 3, 3}});
    // Key fields are time, value, incoming tangent and outgoing tangent. Infinite tangents make a
    // step: the left value holds until the next key's time.
    AnimationCurve step({{0, 1, 0, kInfinity}, {1, 5, kInfinity, 0}});
    struct Case {
        const char* what;
        // Held by reference, so the curves above must outlive the table.
        const AnimationCurve& curve;
        float t;
        float expected;
    };
    // Segments are cubic Hermite. Ease at 0.25 is 3t^2 - 2t^3 = 0.15625; multi at 0.5 is 0.5 * 1 -
    // 0.125 * 3 = 0.125, where the steep incoming slope of 3 pulls the value down.
    const std::vector<Case> cases = {
        {"linear at start", lin, 0, 0},      {"linear middle", lin, 1, 5},      {"linear quarter", lin, 0.5f, 2.5f},
        {"linear before", lin, -1, 0},       {"linear after", lin, 3, 10},      {"ease middle", ease, 0.5f, 0.5f},
        {"ease quarter", ease, 0.25f, 0.15625f}, {"constant", flat, 0.3f, 7},   {"multi key 0", multi, 0, 0},
        {"multi key 1", multi, 1, 1},        {"multi key 2", multi, 2, 4},      {"multi between", multi, 0.5f, 0.125f},
        {"step holds", step, 0.99f, 1},      {"step at end", step, 1, 5},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-4f) << c.what;

    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0.0f);
    AnimationCurve added;
    // AddKey returns the index where the key lands in time order. The key at time 0 goes in front
    // of the one at time 1, so both calls return 0, and the key at time 3 lands at 2.
    EXPECT_EQ(added.AddKey({1, 2, 0, 0}), 0);
    EXPECT_EQ(added.AddKey({0, 0, 0, 0}), 0);
    EXPECT_EQ(added.AddKey({3, 0, 0, 0}), 2);
    EXPECT_FLOAT_EQ(added.Evaluate(1), 2.0f);
    EXPECT_EQ(added.length(), 3);
}

}  // namespace
}  // namespace eng
