#pragma once
// The fixed heights, rates and collider shapes of the water rules, kept as
// data that the water step and the tests read. Heights are world heights in
// metres: the water plane is at 0.
namespace SoldierWaterRules {

inline constexpr float kFloatHeight = -1.5f;    // a soldier in the water floats with its feet here
inline constexpr float kDeepGround = -1.5f;     // ground below it is deep water
inline constexpr float kDeepDistance = 3;       // and only when the foot ray reaches further than this
inline constexpr float kFallCheckBelow = -1;    // no drop check at or below it; swimming ends above it
inline constexpr float kLeaveAbove = -1.3f;     // a floating soldier above it has climbed out
inline constexpr float kSurfaceAbove = -1.0f;   // a diver above it surfaces
inline constexpr float kUnderBelow = -1.7f;     // a floating soldier below it is under water
inline constexpr float kSwimFrom = -1.6f;       // swimming starts at this height or above
inline constexpr float kSwimInput = 0.5f;       // with "SwimVertical" at least this
inline constexpr float kGroundReach = 0.65f;    // ground closer than this under the swimmer's hips ends the swim
inline constexpr float kRayLength = 100;
inline constexpr float kDeadSinkSpeed = 0.5f;   // metres per second

// Breath per second, drowning damage every half second once it is gone.
inline constexpr float kBreathLoss = 10;
inline constexpr float kBreathResting = 20;
inline constexpr float kBreathSwimming = 5;
inline constexpr float kDrownDamage = 5;

inline constexpr int kImpactSound = 7;  // the emitter's splash

// A foot is over deep water when its ray from 1 m above the feet hits far and low.
constexpr bool IsDeepGround(float distance, float height) { return distance > kDeepDistance && height < kDeepGround; }

// The capsule in the water: axis 1 vertical, 2 the depth axis (lying).
struct WaterCapsule {
    int axis;
    float height;
    float centreY;
};
inline constexpr WaterCapsule kWaterUpright{1, 1.7f, 0.85f};
inline constexpr WaterCapsule kWaterLying{2, 1.7f, 0.25f};
inline constexpr WaterCapsule kSwimLying{2, 1.7f, 1.2f};

}  // namespace SoldierWaterRules
