/*
 * Works out the effects of a shot, a blast or a strike from its arguments and constant tables,
 * keeping no state; only the shotgun rays query the physics world. The blast functions measure
 * from one metre behind the gun: one tests the region, another picks the side the rays fan out to,
 * and a third scales power by distance. The power bounds at the end repeat the multipliers used by
 * the damage functions, so both must change together.
 */
#include "game/soldier/SoldierCombat.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/ProfileCore.h"
#include "game/core/SoldierMotion.h"
#include "game/weapons/GearCore.h"
#include "game/weapons/GearPolicy.h"

#include <algorithm>

namespace SoldierCombat {

Shake ShotShake(int kind, bool bGrenade) {
    switch (kind) {
        case gear_kind::kSniper: return {0.15f, 0.1f};
        case gear_kind::kShotgun: return bGrenade ? Shake{0.05f, 0.005f} : Shake{0.1f, 0.1f};
        default: return {0.2f, 0.02f};
    }
}

// ---- body parts -----------------------------------------------------------------------

bool IsCrouchedCoverMotion(int motion) {
    using namespace SoldierMotion;
    static constexpr int kStanding[] = {CoverLo_Idle2CoverL,       CoverLo_CoverR2Idle_Right, CoverLo_CoverL2Idle_Left,
                                        CoverHi_Idle2CoverL,       CoverHi_CoverL2Idle,       CoverHi_CoverR2Idle_Right,
                                        CoverHi_CoverL2Idle_Left};
    // The standing motions share the name prefixes tested below, so they must be ruled out first.
    // A hash missing from the table counts as not crouched.
    if (std::find(std::begin(kStanding), std::end(kStanding), motion) != std::end(kStanding)) return false;
    for (const Entry& e : kTable)
        if (e.hash == motion) return e.name.starts_with("CoverLo_") || e.name.starts_with("CoverHi_");
    return false;
}

eng::Vec2 BodyDamage(float h, bool bCrouched, float fPower) {
    // Crouching lowers the head line to 0.87 m and drops the leg reduction. With power 40, a hit
    // at 0.4 m deals 40 crouched but 28 standing; a hit at 1.4 m deals 60 either way.
    if (bCrouched) return h >= 0.87f ? eng::Vec2(1.5f * fPower, 1) : eng::Vec2(fPower, 0);
    if (h >= 1.4f) return eng::Vec2(1.5f * fPower, 1);
    if (h <= 0.5f) return eng::Vec2(0.7f * fPower, 0);
    return eng::Vec2(fPower, 0);
}

// ---- shotgun -------------------------------------------------------------------------------

eng::Vec3 ShotgunBack(const eng::Transform& gun) { return gun.position() - gun.forward(); }

bool InShotgunRegion(const eng::Transform& gun, eng::Vec3 target, const SoldierPolicy& policy) {
    const eng::Vec3 F = gun.forward(), R = gun.right(), W(0, 1, 0);
    const eng::Vec3 B = ShotgunBack(gun);
    // In front of B.
    if (!eng::Plane(B, B + R + W, B - R + W).GetSide(target)) return false;
    // Inside the left edge: from B - mouth to 2 m ahead at - flare.
    const eng::Vec3 leftStart = B - policy.shotgunMouth * R;
    const eng::Vec3 L = B + 2.0f * F - policy.shotgunFlare * R;
    // Both edge planes list their points in the same order, so both face left: being on that side
    // puts the target outside here, but inside for the right edge below.
    if (eng::Plane(leftStart, L, L + W).GetSide(target)) return false;
    // Inside the right edge.
    const eng::Vec3 rightStart = B + policy.shotgunMouth * R;
    const eng::Vec3 M = B + 2.0f * F + policy.shotgunFlare * R;
    return eng::Plane(rightStart, M, M + W).GetSide(target);
}

bool ShotgunRight(const eng::Transform& gun, eng::Vec3 target) {
    // The plane holds the gun's own up axis, so it tilts when the gun rolls; a target exactly on
    // it counts as left.
    const eng::Vec3 B = ShotgunBack(gun), F = gun.forward(), U = gun.up();
    return eng::Plane(B, B + F + U, B + F - U).GetSide(target);
}

bool ShotgunRaysHit(const eng::Transform& gun, bool bRight, std::string_view targetName) {
    const eng::Vec3 F = gun.forward(), R = gun.right(), U = gun.up();
    const eng::Vec3 O = gun.position() + 0.5f * F + 0.4f * U;
    auto hits = [&](eng::Vec3 from, eng::Vec3 dir) {
        eng::RaycastHit hit;
        if (!eng::Physics::Raycast(from, dir, &hit, 100)) return false;
        eng::GameObject* go = hit.gameObject();
        return go && go->name() == targetName;
    };
    for (int k = 0; k < 10; ++k) {
        const float spread = 0.12f * static_cast<float>(k);
        // The first pair points straight ahead; by k = 9 the sideways part is 1.08, about 47
        // degrees off the gun's forward.
        const eng::Vec3 d1 = eng::Normalized(bRight ? F + spread * R : F - spread * R);
        if (hits(O, d1)) return true;
        // The second ray of a pair starts 0.2 m lower and climbs more steeply with k.
        if (hits(O - 0.2f * U, eng::Normalized(d1 + 0.15f * static_cast<float>(k) * U))) return true;
    }
    return false;
}

float ShotgunPower(float d, float fPower, const SoldierPolicy& policy) {
    const float reach = policy.shotgunReach;
    if (d >= reach) return fPower;
    // With reach 10, power 20 and distance 4, this gives 0.6 * 20 * 2.5 = 30. A cap of zero or
    // less means no cap.
    const float p = (reach - d) / reach * fPower * 2.5f;
    return policy.shotgunCap > 0 ? std::min(p, policy.shotgunCap) : p;
}

// ---- melee ---------------------------------------------------------------------------------

bool InMeleeWedge(eng::Vec3 apex, eng::Vec3 right, eng::Vec3 forward, eng::Vec3 target) {
    const eng::Vec3 d = target - apex;
    // Height is dropped before normalizing, so pitch does not shrink the offsets. For a target 2 m
    // ahead, x = -3 is in and x = 3 is out.
    const eng::Vec3 r = eng::Normalized(eng::Vec3(right.x, 0, right.z));
    const eng::Vec3 f = eng::Normalized(eng::Vec3(forward.x, 0, forward.z));
    const float x = d.x * r.x + d.z * r.z;
    const float z = d.x * f.x + d.z * f.z;
    return z > 0 && x >= -1.5f * z && x < 1.5f * z;
}

// ---- what a peer's call may carry ----------------------------------------------------------

float ShotPowerBound(const GearCore& gear) {
    float bound = 0;
    for (int i = 0; i < gear.GetGearCount(); ++i) {
        const GearNode* node = gear.GetGearNodeAt(i);
        const float head = 1.5f * node->fPower;  // a head shot at full accuracy
        float most = head;
        // A rifle call carries the sum of a batch, so the bound assumes that every shot in it hits
        // the head.
        if (node->type == gear_kind::kRifle) most = GearCore::kBatchSize * head;
        // A blast is capped within its reach; beyond it keeps the shot's power.
        if (node->type == gear_kind::kShotgun)
            most = std::max(std::min(2.5f * head, kOnlineSoldier.shotgunCap), head);
        bound = std::max(bound, most);
    }
    return bound;
}

// The training tables are empty, so every strike deals the default power.
float MeleePowerBound() { return static_cast<float>(profile::kMeleePowerDefault); }

}  // namespace SoldierCombat
