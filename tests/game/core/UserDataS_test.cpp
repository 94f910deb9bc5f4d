/*
 * Checks the player's saved data as the rest of the game reads it: properties, states and, for
 * each character, experience, stage, weapons, item slots, missions and training. Each test first
 * builds a CoreTestWorld, then takes the shared UserDataS instance and adds the characters it
 * needs, because most getters answer with neutral values until a record exists. Calls that name no
 * character act on the one in play, which UserManager's type selects. Bad indexes are tried
 * throughout, as they must neither fail nor make lists grow.
 */
#include "game/core/UserDataS.h"

#include "game/core/UserManager.h"

#include "CoreTestWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(UserDataS, AFreshProfileGivesTheEmptyAnswers) {
    CoreTestWorld t;
    auto& user = UserDataS::inst();
    EXPECT_EQ(user.mListProperty.size(), 4u);
    EXPECT_EQ(user.mListState.size(), 8u);
    for (int i : {-1, 0, 3, 4}) EXPECT_EQ(user.GetPropertyByIndex(i), 0) << i;
    // Out-of-range writes reach no property and add none.
    user.SetPropertyByIndex(4, 9);
    // The sizes and all six reads are checked after both writes, so a stray index that wrapped
    // round or was clamped to a real property would show up as a 9.
    user.SetPropertyByIndex(-1, 9);
    EXPECT_EQ(user.mListProperty.size(), 4u);
    for (int i : {-1, 0, 1, 2, 3, 4}) EXPECT_EQ(user.GetPropertyByIndex(i), 0) << i;
    EXPECT_EQ(user.GetStateValueByIndex(7), 100);
    EXPECT_EQ(user.GetStateByIndex(7)->name, "TURNSPD");
    EXPECT_EQ(user.GetStateByIndex(8), nullptr);
    EXPECT_FLOAT_EQ(user.GetStateRatioByIndex(0), 1.0f);
    EXPECT_FLOAT_EQ(user.GetStateRatioByIndex(-1), 1.0f);
    EXPECT_EQ(user.GetCharExpByIndex(0), 0);
    EXPECT_EQ(user.GetUserLevel(), 0);
    EXPECT_EQ(user.GetCharStageByName(0), "KX_01_G");
    EXPECT_EQ(user.GetItemSlotByIndex(0, 0), nullptr);
    EXPECT_EQ(user.GetWeaponList(0), nullptr);
    EXPECT_EQ(user.GetCharThemaByIndex(0, 5), 0);
    EXPECT_EQ(user.GetCharStageByIndex(0), 0);
    EXPECT_FLOAT_EQ(user.GetItemPlusValue(0, UserDataS::POWER), 0.0f);
    EXPECT_EQ(user.GetCharMissionValue(0, 1, 0), 0);
    EXPECT_EQ(user.GetCharMissionMode(0, 0), 0);
    // Setters on a missing character do nothing: no record appears, and the
    // record made later starts from its own values.
    user.AddExp(0, 100);
    // Had one of these setters made a record, the character count below would no longer be 0 and
    // AddChar would meet old values.
    user.SetCharStageByIndex(0, 5);
    user.AddCharWeapon(0, 3, 1, {0, 0, 0, 0}, 0, 0);
    user.SetCharMissionMode(0, 0, 4);
    EXPECT_EQ(user.GetCharCount(), 0);
    EXPECT_EQ(user.GetWeaponByIndex(0, 3), nullptr);
    // The second and third arguments are experience and stage, read back as 20 and 2, not as the
    // 100 and 5 sent before the record existed.
    user.AddChar(0, 20, 2, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(user.GetCharExpByIndex(0), 20);
    EXPECT_EQ(user.GetCharStageByIndex(0), 2);
    EXPECT_EQ(user.GetWeaponByIndex(0, 3), nullptr);
    EXPECT_EQ(user.GetCharMissionMode(0, 0), 0);
}

TEST(UserDataS, AddCharBuildsTheRecordOnceAndThenOverwritesOnlyScalars) {
    CoreTestWorld t;
    auto& user = UserDataS::inst();
    user.AddChar(1, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    auto* c = user.GetCharByIndex(1);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->mListSlot.size(), 3u);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(user.GetItemSlotByIndex(1, s)->index, 0);
    // Date 0 holds six values and six states, while date 1 holds six values but thirty states, so
    // the valid state index depends on the date.
    EXPECT_EQ(user.GetCharMissionValueCount(1, 0), 6);
    EXPECT_EQ(user.GetCharMissionStateCount(1, 0), 6);
    EXPECT_EQ(user.GetCharMissionValueCount(1, 1), 6);
    EXPECT_EQ(user.GetCharMissionStateCount(1, 1), 30);
    EXPECT_EQ(c->mListMissionMode.size(), 3u);

    user.AddCharWeapon(1, 5, 1, {1, 2, 3, 4}, 0, 0);
    // Writes through the returned pointer, so the slot lookup has to hand out the stored record
    // itself; a copy would lose the 5 before it is read again below.
    user.GetItemSlotByIndex(1, 0)->index = 5;
    user.SetCharMissionValue(1, 1, 0, 7);
    // A second AddChar for the same character updates the record in place. The pointer c, taken
    // before the call, must see the new numbers, while weapons, slots and mission values stay as
    // they were.
    user.AddChar(1, 500, 9, 1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(c->exp, 500);
    EXPECT_EQ(c->stage, 9);
    EXPECT_EQ(c->draw, 3);
    EXPECT_EQ(c->survive, 7);
    EXPECT_EQ(user.GetWeaponByIndex(1, 5)->itemlevel, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(user.GetItemSlotByIndex(1, 0)->index, 5);
    EXPECT_EQ(user.GetCharMissionValue(1, 1, 0), 7);
}

TEST(UserDataS, ExperienceIsCappedAtTheTablesMaximum) {
    CoreTestWorld t;
    auto& user = UserDataS::inst();
    user.AddChar(0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    // 400000 is above the table's top of 312000, so the total stops there and the level is 40.
    user.AddExp(0, 400000);
    EXPECT_EQ(user.GetCharExpByIndex(0), 312000);
    EXPECT_EQ(user.GetUserLevel(), 40);
    // A huge grant cannot wrap around.
    user.AddExp(0, 2147483647);
    EXPECT_EQ(user.GetCharExpByIndex(0), 312000);
    // A negative grant takes experience away: 312000 - 12000 = 300000, which is enough to drop the
    // level from 40 to 39.
    user.AddExp(0, -12000);
    EXPECT_EQ(user.GetCharExpByIndex(0), 300000);
    EXPECT_EQ(user.GetUserLevelByIndex(0), 39);
}

TEST(UserDataS, StageThemeAndSceneByProgress) {
    CoreTestWorld t;
    auto& user = UserDataS::inst();
    user.AddChar(0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    struct Case {
        int stage;
        int theme;
        float ratio;
        const char* scene;
    };
    // The cases sit on the edges: stage 10 still belongs to theme 1 and 11 opens theme 2, 30 is in
    // theme 3 and 31 in theme 4. Stage 81 shows that theme 4 goes on far past ten stages. In these
    // four themes the ratio falls by 0.2 with each step.
    for (auto [stage, theme, ratio, scene] : {Case{1, 1, 1.0f, "KX_01_G"}, Case{10, 1, 1.0f, "KX_01_G"},
                                              Case{11, 2, 0.8f, "KX_02_G"}, Case{20, 2, 0.8f, "KX_02_G"},
                                              Case{30, 3, 0.6f, "KX_03_G"}, Case{31, 4, 0.4f, "KX_04_G"},
                                              Case{81, 4, 0.4f, "KX_04_G"}}) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(user.GetCharThemaByIndex(0, stage), theme);
        EXPECT_NEAR(UserDataS::GetThemaRatio(theme), ratio, 1e-6f);
        user.SetCharStageByIndex(0, stage);
        EXPECT_EQ(user.GetCharStageByName(0), scene);
        EXPECT_TRUE(t.Logged(std::string("strStageName = ") + scene));
    }
}

TEST(UserDataS, UpgradeBonusesOfTheCharacterInPlay) {
    CoreTestWorld t;
    auto& user = UserDataS::inst();
    user.AddChar(0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    user.AddChar(1, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    // Each upgrade level is worth 0.5, so the 3 gives POWER 1.5, the 2 gives REFIRE 1.0 and the 10
    // gives CRITICAL 5.0. Character 1 owns the same weapon with other levels, so reading the wrong
    // character would change the result.
    user.AddCharWeapon(0, 4, 1, {3, 0, 2, 10}, 0, 0);
    user.AddCharWeapon(1, 4, 1, {1, 1, 1, 1}, 0, 0);
    user.AddCharWeapon(0, 6, 1, {2}, 0, 0);  // a short list
    struct Case {
        int weapon, type;
        float value;
    };
    // A type outside the list, a weapon the character does not own and a level missing from a
    // short list all give a bonus of 0.
    for (auto [weapon, type, value] : {Case{4, UserDataS::POWER, 1.5f}, Case{4, UserDataS::REFIRE, 1.0f},
                                       Case{4, UserDataS::CRITICAL, 5.0f}, Case{4, 4, 0.0f}, Case{4, -1, 0.0f},
                                       Case{5, UserDataS::POWER, 0.0f}, Case{6, UserDataS::POWER, 1.0f},
                                       Case{6, UserDataS::ACCURACY, 0.0f}}) {
        EXPECT_FLOAT_EQ(user.GetItemPlusValue(weapon, type), value) << weapon << "/" << type;
    }
    // Switching the character in play makes the same call read character 1's weapon 4: level 1
    // times 0.5.
    UserManager::inst().SetType(1);
    EXPECT_FLOAT_EQ(user.GetItemPlusValue(4, UserDataS::POWER), 0.5f);
    EXPECT_FLOAT_EQ(UserDataS::GetItemPlusRatio(99), 0.5f);
}

TEST(UserDataS, NextTrialWeaponGoesByIdOrder) {
    CoreTestWorld t;
    auto& user = UserDataS::inst();
    user.AddChar(0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    struct Case {
        int primary, secondary, next;
    };
    // Slots: B4A1 (1) + LA47 (2) -> GE36; GE3 (18) -> AP5SD (25), not REM870 (20);
    // MINIGUN (40) -> none; an id without a row counts 0.
    for (auto [primary, secondary, next] : {Case{0, 1, 2}, Case{6, 0, 9}, Case{18, 0, 0}, Case{99, 0, 1}}) {
        // Slots hold weapon indexes, but the search goes by id, starting after the higher of the
        // two. For 99 and 0 the ids count as 0 and 1, so the next is id 2, which is index 1. A
        // result of 0 means that nothing is left to try.
        user.GetItemSlotByIndex(0, UserDataS::PRIMARY)->index = primary;
        user.GetItemSlotByIndex(0, UserDataS::SECONDARY)->index = secondary;
        EXPECT_EQ(user.GetNextExpItem(), next) << primary << "/" << secondary;
    }
    EXPECT_TRUE(t.Logged("pNode.level > nMaxLevel = 1/40"));
}

TEST(UserDataS, MissionCountersAndModes) {
    CoreTestWorld t;
    auto& user = UserDataS::inst();
    user.AddChar(0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    // The call names neither character nor date: it adds to the TOTAL counter of the character in
    // play, 3 + 2 = 5, and leaves DAY alone.
    user.AddCharMissionValueByType(MissionTypes::KILL, 3);
    user.AddCharMissionValueByType(MissionTypes::KILL, 2);
    EXPECT_EQ(user.GetCharMissionValueByType(MissionTypes::TOTAL, MissionTypes::KILL), 5);
    EXPECT_EQ(user.GetCharMissionValueByType(MissionTypes::DAY, MissionTypes::KILL), 0);
    // The write by type lands in character 0, date 1, index 5, so both ways of addressing a
    // counter reach the same storage.
    user.SetCharMissionValueByType(MissionTypes::LEVEL, 9);
    EXPECT_EQ(user.GetCharMissionValue(0, 1, 5), 9);
    EXPECT_TRUE(t.Logged("SetCharMissionValue = 0/1"));

    struct Case {
        int date, index;
        bool inside;
    };
    // Set to 1 and then raised by 1, a valid state reads 2. The limits are six states for date 0
    // and thirty for date 1; date 2 has none, and everything outside reads 0.
    for (auto [date, index, inside] : {Case{0, 5, true}, Case{0, 6, false}, Case{1, 29, true}, Case{1, 30, false},
                                       Case{1, -1, false}, Case{2, 0, false}}) {
        SCOPED_TRACE(std::to_string(date) + "/" + std::to_string(index));
        user.SetCharMissionState(0, date, index, 1);
        user.AddCharMissionState(0, date, index, 1);
        EXPECT_EQ(user.GetCharMissionState(0, date, index), inside ? 2 : 0);
    }
    user.SetCharMissionStateByType(3, 1);
    EXPECT_EQ(user.GetCharMissionStateByType(MissionTypes::TOTAL, 3), 1);
    EXPECT_EQ(user.GetCharMissionStateByType(MissionTypes::DAY, 3), 0);

    user.SetCharMissionMode(0, 2, 4);
    user.AddCharMissionMode(0, 2, 1);
    // There are three modes, so index 3 is dropped and the list keeps its size; index 2 goes from
    // 4 to 5.
    user.SetCharMissionMode(0, 3, 7);
    EXPECT_EQ(user.GetCharMissionMode(0, 2), 5);
    EXPECT_EQ(user.GetCharMissionMode(0, 3), 0);
    EXPECT_EQ(user.GetCharByIndex(0)->mListMissionMode.size(), 3u);
}

TEST(UserDataS, MeleeWithoutTrainingRows) {
    CoreTestWorld t;
    auto& user = UserDataS::inst();
    // Even without a character there is one melee move with a power of 30, so callers need no
    // check of their own.
    EXPECT_EQ(user.GetMeleeCount(0), 1);
    EXPECT_EQ(user.GetMeleePower(0, 0), 30);
    user.AddChar(0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    user.AddCharTraining(0, 2, 1, 3, 0);
    EXPECT_EQ(user.GetTrainingByIndex(0, 2)->state, 0);  // a new entry with no time left is not active
    EXPECT_EQ(user.GetMeleeCount(0), 3);
    EXPECT_EQ(user.GetMeleePower(0, 2), 30);  // no training row in the tables
    // Three calls, one of them a repeat, leave a single item, so the list does not grow with every
    // call.
    user.AddItemInfo(3);
    user.AddItemInfo(3);
    user.AddItemInfo(19);
    EXPECT_EQ(user.GetItemCount(), 1);
}

TEST(UserDataS, ClearDropsCharactersAndKeepsProperties) {
    CoreTestWorld t;
    auto& user = UserDataS::inst();
    // Gold is stored outside the character records, so it survives Clear while the character count
    // returns to 0.
    user.SetPropertyByIndex(UserDataS::GOLD, 500);
    user.AddChar(0, 10, 1, 0, 0, 0, 0, 0, 0, 0);
    user.Clear();
    EXPECT_EQ(user.GetCharCount(), 0);
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), 500);
}

}  // namespace
