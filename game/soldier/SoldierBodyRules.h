#pragma once
// The numbers of the soldier's life: when damage knocks down or kills, what a
// death is reported as and which pose it takes, the revive and protection
// times. Kept as data so that the soldier's steps and the tests read one
// table.
namespace SoldierBodyRules {

// Online knock-down and death by the health left after a hit.
inline constexpr float kDownHP = 30;         // below it (and above 0): knocked down; getting up at it
inline constexpr float kDownRecovery = 4;    // health per second while lying
constexpr bool KnocksDown(float hp) { return hp > 0 && hp < kDownHP; }
constexpr bool Kills(float hp) { return hp < 1; }
// The death kind sent with a death: 1 for fatal damage below 500, else 2.
constexpr int DeathKind(float fDamage) { return fDamage < 500 ? 1 : 2; }
// A weapon hit of 30 or less leaves one bullet hole; anything else the hit overlay.
constexpr bool BulletHole(int type, float fDamage) { return type == 0 && fDamage <= 30; }

// Death poses ("DeathType").
inline constexpr int kPoseHeadShot = 2;
inline constexpr int kPoseDown = 5;    // in cover, moving into cover, or knocked down
inline constexpr int kPoseWater = 7;   // in the water: overrides every other
// The drawn pose (draw: 0..5) by the kind of the fatal damage and the killer's
// "WeaponNumber": a melee kill with 0 takes 6, with 1 or 3 takes 4.
constexpr int DrawDeathPose(int draw, int type, int weaponNumber) {
    if (type != 2) return draw;
    if (weaponNumber == 0) return 6;
    if (weaponNumber == 1 || weaponNumber == 3) return 4;
    return draw;
}

// Revive and respawn.
inline constexpr int kReviverCharacter = 2;  // the character whose player sees downed teammates
inline constexpr float kReviveTime = 0.5f;
inline constexpr float kReviveHP = 50;
inline constexpr float kProtectionTime = 5;

// Campaign.
inline constexpr float kCampaignHitMotion = 20;  // damage from which a hit plays its reaction
inline constexpr int kHitSound = 3;              // sound-bank entries
inline constexpr int kDeathSound = 5;

}  // namespace SoldierBodyRules
