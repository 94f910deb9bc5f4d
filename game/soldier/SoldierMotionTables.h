/*
 * Maps motions to the speed, capsule, gravity and water effects a soldier's body takes on in them,
 * and holds the constants of the shot effects. Both lookups walk their table from the top, return
 * the first row that matches, and otherwise build a row from the defaults that carries the motion
 * asked for, so a caller always gets a usable result. PlayerNodeS::SetMotion applies the campaign
 * row when the motion changes, and SoldierCore::SetEffectByMotion picks its sounds and tracer
 * reach from the constants. All of it is constexpr and without state, so lookups can also run at
 * compile time.
 */
#pragma once
// Per-motion tables of the soldiers, kept as data that tests read.
#include "game/core/SoldierMotion.h"

#include <array>

namespace SoldierTables {

// The campaign motion step: animator speed and capsule height per motion.
struct MotionBody {
    // The same full path hash the animator reports for its base layer.
    int motion;
    // Factor on playback; 1 is the normal pace.
    float speed;
    // SetCCHeight puts the capsule's centre at half of this.
    float height;
};
// The 0 stands for no motion; the lookup puts the requested motion in its place.
inline constexpr MotionBody kCampaignMotionDefault{0, 1.0f, 1.8f};
// Only motions that differ from the default need a row. High cover has none and so runs at speed 1
// with a height of 1.8. Low cover drops the capsule to 0.9, and the aiming rows bring it back to
// 1.8 while keeping the faster speed. The array's size is deduced, so a new row needs no count.
// Two rows for one motion would leave the second unused.
inline constexpr std::array kCampaignMotionBody{
    MotionBody{SoldierMotion::CoverLo_Idle2CoverR, 2.2f, 0.9f},
    MotionBody{SoldierMotion::CoverLo_Idle2CoverL, 2.2f, 0.9f},
    MotionBody{SoldierMotion::CoverLo_CoverR, 2.0f, 0.9f},
    MotionBody{SoldierMotion::CoverLo_CoverL, 2.0f, 0.9f},
    MotionBody{SoldierMotion::CoverLo_WalkR, 2.0f, 0.9f},
    MotionBody{SoldierMotion::CoverLo_WalkL, 2.0f, 0.9f},
    MotionBody{SoldierMotion::CoverLo_CoverR2CoverL, 2.0f, 0.9f},
    MotionBody{SoldierMotion::CoverLo_CoverL2CoverR, 2.0f, 0.9f},
    MotionBody{SoldierMotion::CoverLo_CoverR2Idle, 2.0f, 0.9f},
    MotionBody{SoldierMotion::CoverLo_AimU2CoverR, 1.5f, 0.9f},
    MotionBody{SoldierMotion::CoverLo_AimU2CoverL, 1.5f, 0.9f},
    MotionBody{SoldierMotion::Slide, 1.5f, 0.7f},
    MotionBody{SoldierMotion::CoverLo_AimL, 2.0f, 1.8f},
    MotionBody{SoldierMotion::CoverLo_AimR, 2.0f, 1.8f},
    MotionBody{SoldierMotion::CoverLo_AimU, 2.0f, 1.8f},
    MotionBody{SoldierMotion::CoverLo_AimU2, 2.0f, 1.8f},
    MotionBody{SoldierMotion::CoverLo_CoverR2AimU, 2.0f, 1.8f},
    MotionBody{SoldierMotion::CoverLo_CoverL2AimU, 2.0f, 1.8f},
    MotionBody{SoldierMotion::CoverLo_CoverR2AimR, 2.0f, 1.8f},
    MotionBody{SoldierMotion::CoverLo_CoverL2AimL, 2.0f, 1.8f},
    MotionBody{SoldierMotion::CoverLo_AimR2CoverR, 2.0f, 1.8f},
    MotionBody{SoldierMotion::CoverLo_AimL2CoverL, 2.0f, 1.8f},
};
// Speed and height of a motion in the campaign motion step.
constexpr MotionBody CampaignMotionBody(int motion) {
    // Slide finds its row and gives 1.5 and 0.7. Rifle_Idle has none and falls through to 1.0 and
    // 1.8.
    for (const MotionBody& row : kCampaignMotionBody)
        if (row.motion == motion) return row;
    return MotionBody{motion, kCampaignMotionDefault.speed, kCampaignMotionDefault.height};
}

// The motions during which the stick step ignores the stick.
inline constexpr std::array kStickFrozen{
    SoldierMotion::R_Rolling_Front,     SoldierMotion::R_Rolling_Back_02,
    SoldierMotion::R_Rolling_Right,     SoldierMotion::R_Rolling_Left_02,
    SoldierMotion::Rolling,             SoldierMotion::Rifle_Grenade_Throw_Single,
    SoldierMotion::Rifle_Grenade_Throw_Single2, SoldierMotion::Rifle_Grenade_Throw_Single3,
    SoldierMotion::Climb2m,             SoldierMotion::Rifle_FallingLoop,
    SoldierMotion::Rifle_Jump_Platformer_Land,  SoldierMotion::CoverLo_AimU,
    SoldierMotion::CoverLo_AimU2,       SoldierMotion::CoverLo_AimU2CoverR,
    SoldierMotion::CoverLo_AimU2CoverL,
};

// The remote copy's follow-up: what entering a motion does to its body.
enum class RemoteGravity { Unchanged, Off, On };
// Exactly one of these applies per motion, so the water shapes and the two land heights exclude
// each other.
enum class RemoteCapsule {
    SwimOn,        // the swim collider on, nothing else
    WaterUpright,  // OnCCWater(false)
    WaterLying,    // OnCCWater(true)
    Standing,      // OnCCHeight(true)
    Low,           // OnCCHeight(false)
};
// One row describes the whole follow-up, so gravity, capsule and impact of a motion are changed
// together in one place.
struct RemoteBody {
    int motion;
    RemoteGravity gravity;
    RemoteCapsule capsule;
    bool impact;  // a water impact at the surface above the copy
};
// An unlisted motion leaves gravity alone but does ask for the standing capsule. That is how
// CoverLo_AimU, which has no row, raises a body that CoverLo_CoverR had lowered.
inline constexpr RemoteBody kRemoteBodyDefault{0, RemoteGravity::Unchanged, RemoteCapsule::Standing, false};
// Unchanged carries over what an earlier motion set. After a water row has turned gravity off,
// only Rifle_Idle and Rifle_RunFwdLoop turn it on again, so a Slide in between would still run
// without it.
inline constexpr std::array kRemoteBody{
    RemoteBody{SoldierMotion::Water_Swim_Fwd, RemoteGravity::Unchanged, RemoteCapsule::SwimOn, false},
    RemoteBody{SoldierMotion::Fall, RemoteGravity::Off, RemoteCapsule::WaterUpright, false},
    RemoteBody{SoldierMotion::Water_Idle, RemoteGravity::Off, RemoteCapsule::WaterUpright, false},
    RemoteBody{SoldierMotion::Fall_ToWater_InPlace, RemoteGravity::Off, RemoteCapsule::WaterUpright, true},
    RemoteBody{SoldierMotion::Underwater_Swim_Fwd, RemoteGravity::Off, RemoteCapsule::WaterLying, false},
    RemoteBody{SoldierMotion::Underwater_ToWater_Fwd, RemoteGravity::Off, RemoteCapsule::WaterLying, true},
    RemoteBody{SoldierMotion::Rifle_Idle, RemoteGravity::On, RemoteCapsule::Standing, false},
    RemoteBody{SoldierMotion::Rifle_RunFwdLoop, RemoteGravity::On, RemoteCapsule::Standing, false},  // = HolsterRifle
    RemoteBody{SoldierMotion::Slide, RemoteGravity::Unchanged, RemoteCapsule::Low, false},
    RemoteBody{SoldierMotion::Rolling, RemoteGravity::Unchanged, RemoteCapsule::Low, false},
    RemoteBody{SoldierMotion::Rifle_Idle2Crouch, RemoteGravity::Unchanged, RemoteCapsule::Low, false},
    RemoteBody{SoldierMotion::Rifle_CrouchLoop, RemoteGravity::Unchanged, RemoteCapsule::Low, false},
    RemoteBody{SoldierMotion::Rifle_Crouch_WalkFwd, RemoteGravity::Unchanged, RemoteCapsule::Low, false},
    RemoteBody{SoldierMotion::CoverLo_Idle2CoverR, RemoteGravity::Unchanged, RemoteCapsule::Low, false},
    RemoteBody{SoldierMotion::CoverLo_CoverR, RemoteGravity::Unchanged, RemoteCapsule::Low, false},
    RemoteBody{SoldierMotion::CoverLo_CoverL, RemoteGravity::Unchanged, RemoteCapsule::Low, false},
    RemoteBody{SoldierMotion::CoverLo_AimU2CoverR, RemoteGravity::Unchanged, RemoteCapsule::Low, false},
    RemoteBody{SoldierMotion::CoverLo_AimU2CoverL, RemoteGravity::Unchanged, RemoteCapsule::Low, false},
    RemoteBody{SoldierMotion::Monster_Down_Idle, RemoteGravity::Unchanged, RemoteCapsule::Low, false},
};
constexpr RemoteBody RemoteMotionBody(int motion) {
    for (const RemoteBody& row : kRemoteBody)
        if (row.motion == motion) return row;
    // The default is copied before its motion is filled in, as the shared row is constant.
    // Climb2m, for example, gives Unchanged, Standing and no impact.
    RemoteBody row = kRemoteBodyDefault;
    row.motion = motion;
    return row;
}

// The three motions of a knock-down.
inline constexpr std::array kDownMotions{SoldierMotion::Monster_Hit_To_Down, SoldierMotion::Monster_Down_Idle,
                                         SoldierMotion::Monster_Down_To_Stand};

// Shot effects: sound-bank entry per weapon kind (rifle entry by weapon id).
inline constexpr int kShotSoundRifle = 1;       // weapon ids below 7
inline constexpr int kShotSoundSmg = 24;        // weapon ids 7 and up of the rifle branch
inline constexpr int kShotSoundSniper = 12;
inline constexpr int kShotSoundShotgun = 13;
// The border itself belongs to the second group: id 6 plays entry 1, id 7 plays entry 24.
inline constexpr int kShotSoundFirstSmgId = 7;
inline constexpr float kShotSoundRange = 80;
// Caps how far the shotgun's tracers are drawn; a nearer target is used as it is.
inline constexpr float kShotgunTracerReach = 8;  // metres

}  // namespace SoldierTables
