#pragma once
// The geometry and numbers of a shot, a shotgun blast and a melee strike that
// both soldiers share; their differences come from SoldierPolicy.
#include "engine/core/Types.h"
#include "game/soldier/SoldierPolicy.h"

#include <string_view>

namespace eng {
class Transform;
}
class GearCore;

namespace SoldierCombat {

// The camera shake of a shot by weapon kind (a GEARTYPE value).
struct Shake {
    float duration;
    float amount;
};
Shake ShotShake(int kind, bool bGrenade);

// A crouched soldier behind cover: the cover motions other than the seven
// that stand.
bool IsCrouchedCoverMotion(int motion);
// (power after the body part, 1 for a head shot else 0) of a hit h metres
// above the target's feet.
eng::Vec2 BodyDamage(float h, bool bCrouched, float fPower);

// The shotgun region, measured from one metre behind the gun pivot: a wedge
// (online) or a widening corridor (campaign) ahead of it.
bool InShotgunRegion(const eng::Transform& gun, eng::Vec3 target, const SoldierPolicy& policy);
// Whether the target stands right of the gun (the side the rays fan out to).
bool ShotgunRight(const eng::Transform& gun, eng::Vec3 target);
// Ten pairs of rays fanning out from the gun toward one side; true when one
// hits an object of that name.
bool ShotgunRaysHit(const eng::Transform& gun, bool bRight, std::string_view targetName);
// The blast's power at distance d from one metre behind the gun.
float ShotgunPower(float d, float fPower, const SoldierPolicy& policy);
// One metre behind the gun pivot.
eng::Vec3 ShotgunBack(const eng::Transform& gun);

// The melee wedge: ahead of the apex, within 1.5 times the forward offset to
// either side, the left edge in and the right edge out.
bool InMeleeWedge(eng::Vec3 apex, eng::Vec3 right, eng::Vec3 forward, eng::Vec3 target);

// What one "OnShootRPC" of a soldier with these carried weapons can hold: a
// head shot of the strongest weapon, a rifle's batched sum, a shotgun blast.
float ShotPowerBound(const GearCore& gear);
// What one melee strike can deal.
float MeleePowerBound();
inline constexpr float kGrenadePower = 500;

}  // namespace SoldierCombat
