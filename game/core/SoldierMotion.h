/*
 * Keeps motion names and their integer hashes as one macro list and turns it into two forms at
 * compile time. The list is expanded first into a named int constant per entry, then into kTable,
 * whose rows also carry the name as text and a flag for the campaign-only entry. The helper macros
 * are undefined after use, but MURK_SOLDIER_MOTIONS stays defined, so an including file can expand
 * it with macros of its own. An entry added to the list therefore reaches the constants and the
 * table together.
 */
#pragma once
// The soldier's motion hashes: one table shared by both soldier twins (their
// MOTION enumerations) and the character sound emitters, which compare the
// soldier's current base-layer state against the same values.
//
// MURK_SOLDIER_MOTIONS(X, C) lists every value in declaration order; X is an
// entry of both twins, C the one entry of the campaign twin alone.
#include <array>
#include <string_view>

// The list is a single macro definition, so every line but the last must end in a backslash.
// Hashes need not be unique: Rifle_RunFwdLoop and HolsterRifle both hold 233574272, so a search of
// the table by that hash meets two rows, and a switch cannot have both names as case labels.
#define MURK_SOLDIER_MOTIONS(X, C)                                                                                   \
    X(Rifle_RunFwdLoop, 233574272) X(Rifle_Idle, 1770588933) X(Rifle_SprintLoop, 785781886)                          \
    X(Rifle_Vault_1m, 598914836) X(Rifle_Idle2Crouch, 395853582) X(Rifle_CrouchLoop, 1424423967)                     \
    X(Rifle_Crouch2Idle, 1260359075) X(Rifle_Crouch_WalkFwd, 1732263669) X(R_Rolling_Front, 450971808)               \
    X(R_Rolling_Back_02, 930347570) X(R_Rolling_Right, 1355833154) X(R_Rolling_Left_02, 1011289024)                  \
    X(Rolling, 2110663009) X(Slide, 912428772) X(Monster_Hit_To_Down, 1980390644)                                    \
    X(Monster_Down_Idle, 395189384) X(Monster_Down_To_Stand, 1872303695) X(Climb2m, -1340002297)                     \
    X(Rifle_FallingLoop, -1322934451) X(Rifle_Jump_Platformer_Land, 1189054464) X(Rifle_Melee_Hard, -825361010)      \
    X(Rifle_Grenade_Throw_Single, -2142500783) X(Rifle_Grenade_Throw_Single2, -1281596672)                           \
    X(Rifle_Grenade_Throw_Single3, 2112801704)                                                                        \
    X(CoverLo_Idle2CoverR, 1986972818) X(CoverLo_Idle2CoverL, 340455341) X(CoverLo_CoverR, 1697808197)               \
    X(CoverLo_CoverL, 1503169043) X(CoverLo_WalkR, 1278189245) X(CoverLo_WalkL, 523314404)                           \
    X(CoverLo_CoverR2CoverL, 1766529538) X(CoverLo_CoverL2CoverR, 376746856) X(CoverLo_CoverR2Idle, -591720413)      \
    X(CoverLo_CoverR2Idle_Right, 1342919513) X(CoverLo_CoverL2Idle_Left, -1985223332)                                \
    X(CoverLo_CoverR2AimU, 773171826) X(CoverLo_AimU, -352328124) X(CoverLo_AimU2CoverR, -1410997927)                \
    X(CoverLo_CoverL2AimU, -1880959035) X(CoverLo_AimU2, 1205243816) X(CoverLo_AimU2CoverL, -910048666)              \
    X(CoverLo_CoverR2AimR, -1334755375) X(CoverLo_AimR, 1956344807) X(CoverLo_AimR2CoverR, -1591678912)              \
    X(CoverLo_CoverL2AimL, -343310587) X(CoverLo_AimL, 599598952) X(CoverLo_AimL2CoverL, -1439307674)                \
    X(CoverHi_Idle2CoverR, 1273720945) X(CoverHi_Idle2CoverL, 701453134) X(CoverHi_CoverR, 430282409)                \
    X(CoverHi_CoverL, 621765631) X(CoverHi_CoverR2Idle, -515986240) X(CoverHi_CoverL2Idle, 1086968183)               \
    X(CoverHi_WalkL, 1412923178) X(CoverHi_WalkR, 120178035) X(CoverHi_CoverR2AimR, -1913355470)                     \
    X(CoverHi_AimR, 1981086402) X(CoverHi_CoverR2Idle_Right, -472322134) X(CoverHi_CoverL2AimL, -703806490)          \
    X(CoverHi_AimL, 556969549) X(CoverHi_CoverL2Idle_Left, 1013790884) X(CoverHi_AimR2CoverR, -1666886493)           \
    X(CoverHi_AimL2CoverL, -1750051707) X(CoverHi_CoverL2CoverR, -1578053275) X(CoverHi_CoverR2CoverL, -556828657)   \
    C(KB_Hit_m_HighFront_Med, -1005802792)                                                                            \
    X(KB_HighKO_R, -1546996312) X(HolsterRifle, 233574272) X(Fall, 1914514016)                                       \
    X(Fall_ToWater_InPlace, -1129257368) X(Water_Idle, -1629106433) X(Underwater_Swim_Fwd, -446167121)               \
    X(Underwater_ToWater_Fwd, -1039032703) X(Water_Swim_Fwd, 1189482105) X(Water_ToUnderwater_Swim_Fwd, -860726727)

// The values by name, campaign entry included, for code below the soldier.
namespace SoldierMotion {
#define MURK_SOLDIER_MOTION_VALUE(name, hash) inline constexpr int name = hash;
// The same macro is passed for X and C, so KB_Hit_m_HighFront_Med becomes a constant like the
// others, with nothing to mark it as campaign-only.
MURK_SOLDIER_MOTIONS(MURK_SOLDIER_MOTION_VALUE, MURK_SOLDIER_MOTION_VALUE)
#undef MURK_SOLDIER_MOTION_VALUE

struct Entry {
    // Views the literal made by #name, which has static storage, so the view stays valid for the
    // whole run.
    std::string_view name;
    int hash;
    bool campaignOnly;
};

// The trailing comma separates the rows; the one after the last row is allowed in a braced list,
// and std::array deduces its length from the rows.
#define MURK_SOLDIER_MOTION_ENTRY(name, hash) Entry{#name, hash, false},
#define MURK_SOLDIER_MOTION_CAMPAIGN(name, hash) Entry{#name, hash, true},
// Every value in declaration order: 75 entries, 74 of them online.
inline constexpr std::array kTable{MURK_SOLDIER_MOTIONS(MURK_SOLDIER_MOTION_ENTRY, MURK_SOLDIER_MOTION_CAMPAIGN)};
#undef MURK_SOLDIER_MOTION_ENTRY
#undef MURK_SOLDIER_MOTION_CAMPAIGN
}  // namespace SoldierMotion
