#pragma once
// Game math on GLM types. Conventions: Y up, X right, Z forward, left-handed;
// angles in degrees at every API. Euler angles apply Z, then X, then Y
// (q = qY * qX * qZ) and read back in [0, 360). A positive angle about +Y turns
// forward (0,0,1) towards right (1,0,0): yaw is clockwise seen from above.
#include "engine/core/Types.h"

#include <limits>
#include <vector>

namespace eng {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// General tolerance for "is this vector/value effectively zero".
inline constexpr float kEpsilon = 1e-5f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// ---- scalars ---------------------------------------------------------------
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// 1 for zero and positive values, -1 for negative ones.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// Equal within a relative tolerance of 1e-6 (absolute near zero).
bool Approximately(float a, float b);

inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);

// t wrapped into [0, length); 0 for a non-positive length.
float Repeat(float t, float length);
// t bouncing between 0 and length.
float PingPong(float t, float length);
// Shortest signed difference target - current, in (-180, 180].
float DeltaAngle(float current, float target);
// Lerp along the shortest way round the circle (t clamped).
float LerpAngle(float a, float b, float t);
// Steps current towards target by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);

// Critically damped spring towards target: reaches it in about smoothTime
// seconds without overshoot. velocity carries state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);

// ---- vectors -----------------------------------------------------------------
// Unit vector, or zero for a (near) zero vector instead of NaNs.
Vec3 Normalized(Vec3 v);
inline float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
inline float Distance(Vec2 a, Vec2 b) { return glm::length(a - b); }
Vec3 ClampMagnitude(Vec3 v, float maxLength);
Vec2 ClampMagnitude(Vec2 v, float maxLength);

inline Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Clamp01(t); }
Color Lerp(Color a, Color b, float t);
// Interpolates direction by angle and length linearly (t clamped).
Vec3 Slerp(Vec3 a, Vec3 b, float t);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistanceDelta);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = kInfinity);

// Unsigned angle in degrees, [0, 180]; 0 when either vector is zero.
float Angle(Vec3 from, Vec3 to);
// Angle with the sign of the turn about axis (left-handed: from forward to
// right about up is +90).
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
Vec3 Project(Vec3 v, Vec3 onNormal);
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
// Mirrors direction about the plane of the (unit) normal.
inline Vec3 Reflect(Vec3 direction, Vec3 normal) { return direction - 2.0f * glm::dot(direction, normal) * normal; }

// ---- rotations ---------------------------------------------------------------
Quat QuatFromEuler(Vec3 degrees);
// Each component in [0, 360).
Vec3 EulerFromQuat(Quat q);
Quat AngleAxis(float degrees, Vec3 axis);
// The rotation whose forward is `forward` and whose up lies towards `up`.
// Identity for a zero forward; when forward is parallel to up, the shortest
// turn from +Z to forward.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
// Shortest rotation carrying direction from onto direction to.
Quat FromToRotation(Vec3 from, Vec3 to);
Quat SlerpUnclamped(Quat a, Quat b, float t);
inline Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }
// Angle in degrees between two rotations, [0, 180].
float QuatAngle(Quat a, Quat b);
Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta);

// ---- rays, planes, bounds --------------------------------------------------
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};

    Ray() = default;
    // The direction is stored normalized.
    Ray(Vec3 o, Vec3 d) : origin(o), direction(Normalized(d)) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Points p with dot(normal, p) + distance == 0.
struct Plane {
    Vec3 normal{0, 1, 0};
    float distance = 0;

    Plane() = default;
    Plane(Vec3 inNormal, Vec3 inPoint);
    Plane(Vec3 inNormal, float d);
    // Normal is cross(b - a, c - a): a, b, c run clockwise seen from the side
    // the normal points to (the front-face rule of our meshes).
    Plane(Vec3 a, Vec3 b, Vec3 c);

    // Signed: positive on the side the normal points to.
    float GetDistanceToPoint(Vec3 p) const { return glm::dot(normal, p) + distance; }
    bool GetSide(Vec3 p) const { return GetDistanceToPoint(p) > 0.0f; }
    bool SameSide(Vec3 a, Vec3 b) const { return GetSide(a) == GetSide(b); }
    Vec3 ClosestPointOnPlane(Vec3 p) const { return p - normal * GetDistanceToPoint(p); }
    // True when the ray hits the plane ahead of its origin; enter is the
    // distance along the ray (negative when the plane lies behind, 0 when
    // the ray runs parallel).
    bool Raycast(const Ray& ray, float& enter) const;
    void Flip() { normal = -normal; distance = -distance; }
    Plane flipped() const { return Plane(-normal, -distance); }
};

// Axis-aligned box by centre and half size.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};

    Bounds() = default;
    Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}

    Vec3 size() const { return extents * 2.0f; }
    void SetSize(Vec3 s) { extents = s * 0.5f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    void SetMinMax(Vec3 lo, Vec3 hi);
    // Boundaries count as inside.
    bool Contains(Vec3 p) const;
    bool Intersects(const Bounds& o) const;
    Vec3 ClosestPoint(Vec3 p) const;
    void Encapsulate(Vec3 p);
    void Encapsulate(const Bounds& o);
    void Expand(float amount) { extents += Vec3(amount * 0.5f); }
};

// ---- curves --------------------------------------------------------------------
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key; infinite = hold value (step)
};

// Piecewise cubic Hermite curve; clamped to the end keys outside their range.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;
    // Inserts keeping time order; returns its index.
    int AddKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return m_keys; }
    int length() const { return static_cast<int>(m_keys.size()); }

private:
    std::vector<Keyframe> m_keys;
};

}  // namespace eng
