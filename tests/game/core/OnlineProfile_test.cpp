/*
 * Tests three per-world holders: the online profile, the ranking and the country list. The profile
 * and the country list start empty and stay so until initialize or LoadCountryList is called;
 * before that, reads give fixed fallbacks. The ranking differs in that its user row exists from
 * the start and is handed out by reference, so callers change it in place. Several checks depend
 * on the calls before them, so their order matters.
 */
#include "game/core/GameCountry.h"
#include "game/core/RankData.h"
#include "game/core/UserData.h"

#include "CoreTestWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(UserData, TheOnlineProfileStaysEmpty) {
    CoreTestWorld t;
    auto& user = UserData::inst();
    // Without initialize() there is nowhere to keep the amount, so the write is dropped and GOLD
    // reads 0 below.
    user.SetPropertyByIndex(UserData::GOLD, 500);
    for (int p : {UserData::GOLD, UserData::GEM, UserData::PROCESS, UserData::COUNTRY})
        EXPECT_EQ(user.GetPropertyByIndex(p), 0);
    EXPECT_EQ(user.GetItemSlotByIndex(0, UserData::PRIMARY), nullptr);
    EXPECT_EQ(user.GetCharByIndex(0), nullptr);
    EXPECT_EQ(user.GetStateByIndex(0), nullptr);
    EXPECT_EQ(user.GetStateValueByIndex(0), 0);
    // Not all fallbacks are zero: a missing state counts as full, and melee answers one hit with
    // power 30.
    EXPECT_FLOAT_EQ(user.GetStateRatioByIndex(0), 1.0f);
    EXPECT_EQ(user.GetMeleeCount(0), 1);
    EXPECT_EQ(user.GetMeleePower(0, 0), 30);
    EXPECT_EQ(user.GetUserLevel(), 0);
    user.AddExp(0, 100);
    EXPECT_EQ(user.GetCharExpByIndex(0), 0);
    EXPECT_EQ(user.GetCharCount(), 0);
}

TEST(UserData, TwinOperationsWhenFilled) {
    CoreTestWorld t;
    auto& user = UserData::inst();
    // From here on writes are kept, so the same GOLD call that was dropped in the test above now
    // reads back as 500.
    user.initialize();
    user.SetPropertyByIndex(UserData::GOLD, 500);
    EXPECT_EQ(user.GetPropertyByIndex(UserData::GOLD), 500);
    // The trailing arguments are all different, so a draw value taken from the wrong position
    // would show.
    user.AddChar(0, 100, 1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(user.GetCharByIndex(0)->draw, 3);
    EXPECT_EQ(user.GetItemSlotByIndex(0, UserData::SECONDARY)->index, 0);
    // The sum would pass the experience cap, so it stops at 312000, the same maximum that GameData
    // reports.
    user.AddExp(0, 999999);
    EXPECT_EQ(user.GetCharExpByIndex(0), 312000);
    user.AddCharWeapon(0, 3, 1, 0, 0);
    EXPECT_EQ(user.GetWeaponStateByIndex(0, 3), 0);  // a new weapon with no time left is not active
    // The arguments are unchanged, but weapon 3 now exists, and this second call turns its state
    // from 0 to 1.
    user.AddCharWeapon(0, 3, 1, 0, 0);
    EXPECT_EQ(user.GetWeaponStateByIndex(0, 3), 1);
    EXPECT_EQ(user.GetWeaponByIndex(0, 3)->index, 3);
}

TEST(RankData, LocalRowAndRankRows) {
    CoreTestWorld t;
    auto& rank = RankData::inst();
    // Must be a reference: with a copy, the kills added below would never reach the record.
    auto& row = rank.GetUserRankNode();
    EXPECT_EQ(row.score, 0);
    EXPECT_EQ(row.nickname, "");
    // The record hands out its live row (the result screen adds to it) and
    // keeps it in memory only: nothing is stored, and another world's row is new.
    row.kill += 3;
    EXPECT_EQ(&RankData::inst().GetUserRankNode(), &row);
    EXPECT_EQ(RankData::inst().GetUserRankNode().kill, 3);
    EXPECT_TRUE(t.mem.writes().empty());
    {
        CoreTestWorld other;
        // Makes the other world current, so inst() answers from it. When the block ends the first
        // world is current again, and its three kills are still there.
        eng::World::Scope scope(other.world);
        EXPECT_EQ(RankData::inst().GetUserRankNode().kill, 0);
    }
    EXPECT_EQ(RankData::inst().GetUserRankNode().kill, 3);

    // The first argument acts as a list position. 5 is beyond the empty list, so the row is
    // appended; 0 then exists, so "b" replaces "a"; -1 is no position, so "c" is appended.
    rank.AddRank(5, "a", 1, 0, 0, 10, 0, 0, 0, 0, 0);
    ASSERT_NE(rank.GetRankNode(0), nullptr);
    EXPECT_EQ(rank.GetRankNode(0)->index, 5);
    rank.AddRank(0, "b", 2, 1, 0, 20, 0, 0, 0, 0, 0);
    EXPECT_EQ(rank.GetRankNode(0)->nickname, "b");
    EXPECT_EQ(rank.mListRank.size(), 1u);
    rank.AddRank(-1, "c", 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(rank.mListRank.size(), 2u);
    // The count is the smaller of the set maximum and the list size, here 2. Maximums of 0, 1 and
    // 9 therefore give 0, 1 and 2.
    EXPECT_EQ(rank.GetRankCount(), 0);
    rank.SetMaxRankCount(1);
    EXPECT_EQ(rank.GetRankCount(), 1);
    rank.SetMaxRankCount(9);
    EXPECT_EQ(rank.GetRankCount(), 2);
    EXPECT_EQ(rank.GetRankNode(2), nullptr);
    // An update sets the counters and keeps who the row is.
    row.nickname = "me";
    row.country = 141;
    row.exp = 900;
    // Values are replaced, not added: the three kills from before become 5, not 8.
    rank.UpdateUserRank(1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(row.index, 1);
    EXPECT_EQ(row.score, 2);
    EXPECT_EQ(row.kill, 5);
    EXPECT_EQ(row.survive, 7);
    EXPECT_EQ(row.nickname, "me");
    EXPECT_EQ(row.country, 141);
    EXPECT_EQ(row.exp, 900);
    rank.ResetRank();
    EXPECT_TRUE(t.Logged("RankData::Clear"));
    EXPECT_EQ(rank.GetUserRankNode().score, 0);
    EXPECT_EQ(rank.mListRank.size(), 0u);
}

TEST(GameCountry, TheListIsEmptyUntilBuilt) {
    CoreTestWorld t;
    auto& country = GameCountry::inst();
    EXPECT_EQ(country.GetCountryCount(), 0);
    EXPECT_EQ(country.GetCountryNode(0), nullptr);
    struct Case {
        int index;
        const char* name;
    };
    // The valid range is 0 to 172, and an index on either side of it gets the first name. The
    // names are readable although the list has not been built.
    for (auto [index, name] : {Case{0, "Afghanistan"}, Case{23, "China"}, Case{61, "Gambia"}, Case{76, "Japan"},
                               Case{141, "South Korea"}, Case{150, "Taiwan"}, Case{172, "Zimbabwe"},
                               Case{173, "Afghanistan"}, Case{-1, "Afghanistan"}})
        EXPECT_EQ(GameCountry::GetCountryByName(index), name) << index;
}

TEST(GameCountry, BuildingTheList) {
    CoreTestWorld t;
    // Pictures are registered before the list is built. This is the only numbered flag present,
    // and the list still gets all its 173 entries.
    t.world.resources().Add(GameCountry::FlagPath(150), std::make_shared<eng::Texture2D>(4, 4));
    auto tonga = std::make_shared<eng::Texture2D>(2, 2);
    t.world.resources().Add("UI/Country/ui_flag_151_tonga", tonga);
    auto& country = GameCountry::inst();
    country.LoadCountryList();
    ASSERT_EQ(country.GetCountryCount(), 173);
    EXPECT_EQ(GameCountry::FlagPath(0), "UI/Country/ui_flag_001");
    EXPECT_EQ(GameCountry::FlagPath(172), "UI/Country/ui_flag_173");
    // The pointer is kept across UpdateFlagInfo on purpose: the checks after it show that the
    // entry is changed in place.
    auto* taiwan = country.GetCountryNode(150);
    EXPECT_EQ(taiwan->name, "Taiwan");
    EXPECT_NE(taiwan->img, nullptr);
    EXPECT_EQ(country.GetCountryNode(173), nullptr);
    EXPECT_EQ(country.GetCountryNode(-1), nullptr);
    for (int i = 0; i < 173; ++i) EXPECT_EQ(country.GetCountryNode(i)->index, i);
    // Turns entry 150 into Tonga, replacing both its name and its picture.
    country.UpdateFlagInfo();
    EXPECT_EQ(taiwan->name, "Tonga");
    EXPECT_EQ(taiwan->img, tonga);
    country.LoadCountryList();  // a rebuild starts over
    EXPECT_EQ(country.GetCountryCount(), 173);
}

}  // namespace
