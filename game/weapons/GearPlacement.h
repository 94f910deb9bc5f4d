#pragma once
// Where a carried weapon's model sits on the hand (bone 0) and back (bone 1)
// bones: local position in metres and local Euler angles in degrees.
#include "engine/core/Types.h"
#include "game/weapons/GearPolicy.h"

#include <optional>

struct GearPose {
    eng::Vec3 position{0.0f};
    eng::Vec3 euler{0.0f};
};

inline constexpr int kGearHandBone = 0;
inline constexpr int kGearBackBone = 1;

// Placement by weapon kind, done when a record is made; nothing for the
// minigun or a kind without row (the model is then only parented).
std::optional<GearPose> GearPoseByKind(int bone, int kind, int idxClass);

// Placement by weapon id, done on every activation. ENGINEER soldiers use
// their own rows on both twins; otherwise the twin's back rows decide.
GearPose GearPoseByModel(int bone, int id, int idxClass, GearBackRows backRows);
