/*
 * Supplies scalar, vector, rotation, plane, box and curve calculations on plain values, built on
 * glm. Angles are in degrees at the interface and in radians inside. Inputs without an answer,
 * such as a zero direction or an empty range, yield a fixed fallback like zero, the identity
 * rotation or the unchanged value instead of NaN. The rotation functions share one convention,
 * with +Z as forward and Euler angles applied in the order Z, X, Y, so QuatFromEuler and
 * EulerFromQuat must change together.
 */
#include "engine/core/Math.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

// ---- scalars ---------------------------------------------------------------

bool Approximately(float a, float b) {
    // The tolerance grows with the values but does not drop below 1e-6, which keeps comparisons
    // near zero usable. At 1000 it is 0.001, so 1000 and 1000.0005 count as equal.
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= std::max(1e-6f * scale, 1e-6f);
}

float InverseLerp(float a, float b, float v) {
    // Avoids dividing by zero. A reversed range works: a = 10, b = 0, v = 2.5 gives -7.5 / -10 =
    // 0.75.
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float Repeat(float t, float length) {
    // Written as a negated test so that a NaN length is caught too.
    if (!(length > 0.0f)) return 0.0f;
    // floor, unlike truncation, brings negative t into range: for -30 and 360 it gives -1, so the
    // result is 330.
    const float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on length for tiny negative t.
    return r >= length ? 0.0f : std::max(r, 0.0f);
}

float PingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // One cycle is twice the length, up and back. For length 3 and t = 4, r is 4 and the result is
    // 3 - 1 = 2.
    const float r = Repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10, -340 wraps to 20. From 10 to 350, 340 becomes -20. A half turn stays +180.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot and leaves no rounding remainder, so callers
    // can compare for arrival.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // Aiming at current + d takes the short way: from 350 towards 10 by 5, the goal becomes 370
    // and the result 355.
    return MoveTowards(current, current + d, maxDelta);
}

namespace {

// Shared by the float and vector spring: the decay of a critically damped
// spring over dt, approximated by a cubic (stable for any step).
struct SpringStep {
    float omega;
    float decay;
    SpringStep(float smoothTime, float dt) {
        omega = 2.0f / smoothTime;
        const float x = omega * dt;
        // Approximates exp(-x). With smoothTime 0.5 and dt 0.1, omega is 4 and x is 0.4, giving
        // about 0.670. The denominator grows with x, so a long frame cannot make the spring blow
        // up.
        decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    }
};

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // With no time passed, both value and velocity stay as they are.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const SpringStep s(smoothTime, deltaTime);
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed. The target is then moved to match the shortened
    // distance, which is why the real one is kept in goal.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + s.omega * change) * deltaTime;
    velocity = (velocity - s.omega * temp) * s.decay;
    float out = target + (change + temp) * s.decay;
    // Never pass the goal: stop on it instead.
    if ((goal - current > 0.0f) == (out > goal)) {
        // The velocity is cleared as well, or the next step would carry the value past the goal.
        out = goal;
        velocity = 0.0f;
    }
    return out;
}

// ---- vectors -----------------------------------------------------------------

Vec3 Normalized(Vec3 v) {
    const float len = glm::length(v);
    // A vector too short to have a direction becomes exactly zero, which AngleAxis, FromToRotation
    // and LookRotation test for.
    return len > kEpsilon ? v / len : Vec3(0);
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    const float len2 = glm::dot(v, v);
    // Comparing squares spares the root for vectors within the limit. For (3, 4, 0) and a limit of
    // 2, 25 exceeds 4 and the scale is 2 / 5.
    if (len2 <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(len2));
}

Vec2 ClampMagnitude(Vec2 v, float maxLength) {
    const float len2 = glm::dot(v, v);
    if (len2 <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(len2));
}

Color Lerp(Color a, Color b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace {

// Any unit vector perpendicular to unit v.
Vec3 AnyPerpendicular(Vec3 v) {
    // Picks an axis that v is not close to parallel with, so the cross product cannot vanish.
    const Vec3 other = std::fabs(v.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, other));
}

}  // namespace

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
    t = Clamp01(t);
    const float la = glm::length(a);
    const float lb = glm::length(b);
    // A vector without length has no direction to turn, so blend in a straight line.
    if (la < kEpsilon || lb < kEpsilon) return Lerp(a, b, t);
    const Vec3 da = a / la;
    const Vec3 db = b / lb;
    // Rounding can push the product slightly past 1, where acos returns NaN.
    const float cosA = Clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float angle = std::acos(cosA);
    // Length and direction are blended separately. Halfway from (1, 0, 0) to (0, 3, 0), the
    // direction has turned 45 degrees and the length is 2.
    const float len = la + (lb - la) * t;
    if (angle < 1e-6f) return da * len;
    Vec3 axis = glm::cross(da, db);
    // Opposite directions have a zero cross product and no single turning axis, so any
    // perpendicular will do.
    axis = glm::length(axis) < 1e-6f ? AnyPerpendicular(da) : glm::normalize(axis);
    return glm::angleAxis(angle * t, axis) * da * len;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
    const Vec3 d = target - current;
    const float dist = glm::length(d);
    // The zero test matters when the step is negative: equal points would otherwise divide by
    // zero.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}

Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistanceDelta) {
    const Vec2 d = target - current;
    const float dist = glm::length(d);
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const SpringStep s(smoothTime, deltaTime);
    const Vec3 goal = target;
    // The length of the whole vector is limited, not each component, so the speed cap is the same
    // in every direction.
    const Vec3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    target = current - change;
    const Vec3 temp = (velocity + s.omega * change) * deltaTime;
    velocity = (velocity - s.omega * temp) * s.decay;
    Vec3 out = target + (change + temp) * s.decay;
    // Positive once out lies beyond the goal as seen from current. From 0 to a goal of 10, out =
    // 11 gives 10 * 1 and stops; out = 9 gives 10 * -1 and goes on.
    if (glm::dot(goal - current, out - goal) > 0.0f) {
        out = goal;
        velocity = Vec3(0);
    }
    return out;
}

float Angle(Vec3 from, Vec3 to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // The result lies in 0..180; the clamp keeps rounding from giving acos an invalid input.
    return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    const float a = Angle(from, to);
    // From X to Y the cross product is +Z, so the angle is +90 about +Z and -90 about -Z.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}

Vec3 Project(Vec3 v, Vec3 onNormal) {
    const float len2 = glm::dot(onNormal, onNormal);
    if (len2 < 1e-15f) return Vec3(0);
    // Dividing by the squared length means onNormal need not be a unit vector.
    return onNormal * (glm::dot(v, onNormal) / len2);
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }

// ---- rotations ---------------------------------------------------------------

Quat AngleAxis(float degrees, Vec3 axis) {
    const Vec3 n = Normalized(axis);
    if (n == Vec3(0)) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat QuatFromEuler(Vec3 d) {
    // The rightmost factor acts first: Z, then X, then Y.
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

namespace {

float WrapDegrees(float radians) {
    const float d = Repeat(radians * kRad2Deg, 360.0f);
    // Values a hair under 360 are rounding noise around 0.
    return d > 360.0f - 1e-4f ? 0.0f : d;
}

}  // namespace

Vec3 EulerFromQuat(Quat q) {
    // M = Ry * Rx * Rz gives m12 = -sin x, m02/m22 = tan y, m10/m11 = tan z
    // (row, column); glm stores m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = -m[2][1];
    // The two entries are cos x times sin z and cos x times cos z, so this root is |cos x|. Pitch
    // therefore comes out within -90..90 before wrapping: -30 is returned as 330, and a pitch of
    // 100 as 80 with Y and Z turned by 180.
    const float cx = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
    const float x = std::atan2(sx, cx);
    float y, z;
    if (cx > 1e-5f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: Y and Z turn about the same axis; put it all in Y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {WrapDegrees(x), WrapDegrees(y), WrapDegrees(z)};
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = Normalized(from);
    const Vec3 b = Normalized(to);
    if (a == Vec3(0) || b == Vec3(0)) return Quat(1, 0, 0, 0);
    const float c = glm::dot(a, b);
    // For opposite directions the formula below tends to a zero quaternion, which cannot be
    // normalized. Use a half turn about any perpendicular instead.
    if (c < -0.999999f) return glm::angleAxis(kPi, AnyPerpendicular(a));
    // From X to Y, c is 0 and the axis is (0, 0, 1), giving (1, 0, 0, 1) before normalizing: 90
    // degrees about Z.
    const Vec3 axis = glm::cross(a, b);
    // Half-way quaternion: (1 + cos, sin * axis), normalized.
    return glm::normalize(Quat(1.0f + c, axis.x, axis.y, axis.z));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 z = Normalized(forward);
    if (z == Vec3(0)) return Quat(1, 0, 0, 0);
    Vec3 x = glm::cross(up, z);
    // Forward is parallel to up, so up cannot fix the roll. Take the shortest turn from +Z
    // instead.
    if (glm::length(x) < kEpsilon) return FromToRotation({0, 0, 1}, z);
    x = glm::normalize(x);
    // Recomputed from z and x, so the axes are perpendicular even when up leans towards forward.
    const Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    float c = glm::dot(a, b);
    if (c < 0.0f) {  // the short way round
        b = -b;
        c = -c;
    }
    // Nearly equal rotations would divide by a sine close to zero. A straight blend, normalized,
    // is accurate at such small angles.
    if (c > 0.9995f) return glm::normalize(a + (b - a) * t);
    const float angle = std::acos(Clamp(c, -1.0f, 1.0f));
    const float s = std::sin(angle);
    return glm::normalize(a * (std::sin((1.0f - t) * angle) / s) + b * (std::sin(t * angle) / s));
}

float QuatAngle(Quat a, Quat b) {
    // q and -q are the same rotation, hence the absolute value. c is the cosine of half the angle,
    // hence the doubling below.
    const float c = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    // Gives an exact zero for equal rotations, which RotateTowards relies on before it divides,
    // and keeps acos within its range.
    if (c >= 1.0f - 1e-7f) return 0.0f;
    return 2.0f * std::acos(c) * kRad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta) {
    const float angle = QuatAngle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. The cap at 1 prevents turning past the
    // goal.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

// ---- planes and bounds -------------------------------------------------------

Plane::Plane(Vec3 inNormal, Vec3 inPoint) : normal(Normalized(inNormal)), distance(-glm::dot(normal, inPoint)) {}

// d is stored as given while the normal is scaled to unit length, so it must be measured along the
// unit normal.
Plane::Plane(Vec3 inNormal, float d) : normal(Normalized(inNormal)), distance(d) {}

// The order of the points decides the side: swapping b and c flips the normal. distance reads
// normal, so the class must declare normal first.
Plane::Plane(Vec3 a, Vec3 b, Vec3 c) : normal(Normalized(glm::cross(b - a, c - a))), distance(-glm::dot(normal, a)) {}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float along = glm::dot(ray.direction, normal);
    // Solves dot(origin + t * direction, normal) + distance = 0 for t. From height 5 straight down
    // onto a ground plane at 0, along is -1 and toPlane -5, so enter is 5.
    const float toPlane = -glm::dot(ray.origin, normal) - distance;
    if (std::fabs(along) < 1e-7f) {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    // A plane behind the origin returns false but still leaves its negative distance in enter,
    // counted in lengths of direction.
    return enter > 0.0f;
}

void Bounds::SetMinMax(Vec3 lo, Vec3 hi) {
    // Extents are half the size. lo must not exceed hi in any component, or the extents turn
    // negative and Contains fails.
    extents = (hi - lo) * 0.5f;
    center = lo + extents;
}

bool Bounds::Contains(Vec3 p) const {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    const Vec3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
    // Boxes that only touch count as intersecting.
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

Vec3 Bounds::ClosestPoint(Vec3 p) const { return glm::clamp(p, min(), max()); }

// The current box is kept, so start from a box at the first point when enclosing a set of points.
void Bounds::Encapsulate(Vec3 p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Bounds::Encapsulate(const Bounds& o) { SetMinMax(glm::min(min(), o.min()), glm::max(max(), o.max())); }

// ---- curves --------------------------------------------------------------------

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
    // Evaluate and AddKey use binary search and need the keys in time order. Keys with equal times
    // keep the order given.
    std::stable_sort(m_keys.begin(), m_keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Keys at the same time would divide by zero, so the slope is then 0.
    const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    const auto it = std::upper_bound(m_keys.begin(), m_keys.end(), key.time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    // Taken before the insert, which can invalidate the iterator. A key at an existing time goes
    // after it, and the indices of later keys move up by one.
    const auto index = it - m_keys.begin();
    m_keys.insert(it, key);
    return static_cast<int>(index);
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0.0f;
    // Outside the keys the end values hold. These two checks also guarantee that the search below
    // finds a key with another before it.
    if (time <= m_keys.front().time) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;
    const auto hi = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    // k0 is the last key at or before time and k1 the first after it, so span is above zero even
    // with duplicate times.
    const Keyframe& k0 = *(hi - 1);
    const Keyframe& k1 = *hi;
    const float span = k1.time - k0.time;
    // An infinite tangent marks a step: the earlier value holds until the next key.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    const float s = (time - k0.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    // Cubic Hermite weights. Tangents are slopes per unit of time while s runs from 0 to 1, so
    // they are multiplied by span. With flat tangents from 0 to 1, s = 0.25 gives 0.15625.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

}  // namespace eng
