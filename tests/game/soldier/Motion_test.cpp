// The motion table the soldiers and the sound emitters share.
#include "engine/core/MotionHash.h"
#include "game/core/SoldierMotion.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The table has 74 entries for both twins plus one for the campaign alone, at index 65. Positions
// are pinned as well as the count, so an insertion in the middle is noticed.
TEST(SoldierMotion, TablesHoldEveryValueInOrderWithTheCampaignExtra) {
    int online = 0;
    for (const auto& e : SoldierMotion::kTable) online += e.campaignOnly ? 0 : 1;
    EXPECT_EQ(SoldierMotion::kTable.size(), 75u);
    EXPECT_EQ(online, 74);
    EXPECT_EQ(SoldierMotion::kTable.front().name, "Rifle_RunFwdLoop");
    EXPECT_EQ(SoldierMotion::kTable.back().name, "Water_ToUnderwater_Swim_Fwd");
    EXPECT_EQ(SoldierMotion::kTable[65].name, "KB_Hit_m_HighFront_Med");
    EXPECT_TRUE(SoldierMotion::kTable[65].campaignOnly);
    // The twins' enumerations carry the same numbers.
    EXPECT_EQ(PlayerNode::CoverHi_AimL, PlayerNodeS::CoverHi_AimL);
    // Written as numbers, so that a change made to both enumerations at once still fails.
    EXPECT_EQ(PlayerNodeS::KB_Hit_m_HighFront_Med, -1005802792);
    EXPECT_EQ(PlayerNode::Water_ToUnderwater_Swim_Fwd, -860726727);
}

// HolsterRifle is a second name for the run loop's value, so code that switches on the motion
// cannot tell the two apart.
TEST(SoldierMotion, HolsterRifleIsTheRunLoop) {
    EXPECT_EQ(PlayerNode::HolsterRifle, PlayerNode::Rifle_RunFwdLoop);
    EXPECT_EQ(PlayerNodeS::HolsterRifle, PlayerNodeS::Rifle_RunFwdLoop);
    // Every other value is a state of its own.
    std::set<int> seen;
    for (const auto& e : SoldierMotion::kTable)
        if (e.name != "HolsterRifle") {
            // insert reports false for a value already in the set, which makes two motions with
            // one hash fail by name.
            EXPECT_TRUE(seen.insert(e.hash).second) << e.name;
        }
}

// A motion's value is the hash of its full state path, layer name included. In the last two rows
// the state has another name than the motion: KB_HighKO_R hashes as "Base Layer.Death".
TEST(SoldierMotion, FixedPathsHashAsTheirBaseLayerStates) {
    struct Case { const char* motion; const char* state; };
    const Case cases[] = {
        {"Rifle_Vault_1m", "Rifle_Vault_1m"}, {"Rifle_Idle2Crouch", "Rifle_Idle2Crouch"},
        {"Rifle_CrouchLoop", "Rifle_CrouchLoop"}, {"Rifle_Crouch2Idle", "Rifle_Crouch2Idle"},
        {"R_Rolling_Front", "R_Rolling_Front"}, {"R_Rolling_Back_02", "R_Rolling_Back_02"},
        {"R_Rolling_Right", "R_Rolling_Right"}, {"R_Rolling_Left_02", "R_Rolling_Left_02"},
        {"Rolling", "Rolling"}, {"Slide", "Slide"}, {"Climb2m", "Climb2m"},
        {"Rifle_Melee_Hard", "Rifle_Melee_Hard"}, {"Rifle_Grenade_Throw_Single", "Rifle_Grenade_Throw_Single"},
        {"Fall", "Fall"}, {"KB_HighKO_R", "Death"}, {"KB_Hit_m_HighFront_Med", "Hit"},
    };
    for (const Case& c : cases) {
        // Stays 0 when the table lacks the name, so a missing entry fails the comparison below.
        int hash = 0;
        for (const auto& e : SoldierMotion::kTable)
            if (e.name == c.motion) hash = e.hash;
        EXPECT_EQ(hash, eng::MotionHash(std::string("Base Layer.") + c.state)) << c.motion;
    }
}

}  // namespace
