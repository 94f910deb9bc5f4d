// The result screen: its figures and rewards into the online profile, the
// countdown on its lobby button and the leave after 20 s; the score sort of
// the team lists.
#include "MatchScene.h"
#include "OnlineFixture.h"

#include "game/core/GameMode.h"
#include "game/core/RankData.h"
#include "game/core/UserData.h"
#include "game/core/UserManager.h"
#include "game/online/GameState.h"
#include "game/online/PlayerManager.h"
#include "game/online/ScoreExtensions.h"
#include "game/online/UX_Result.h"
#include "game/soldier/PlayerNode.h"

#include <algorithm>

using namespace onlinetest;

namespace {

using R = UX_Result;

TEST(ResultFigures, BonusByResultModeAndPlayersAndTheKillRatio) {
    struct Bonus {
        R::RESULTTYPE type;
        bool survival;
        int maxPlayer, rank, want;
    };
    // A draw pays 10 per player in both modes: 6 players give 60, 4 give 40. A loss pays only in
    // survival and by rank: rank 4 of 6 gives 20, while a rank beyond the player count gives 0 and
    // not a negative amount. INVALID pays nothing, whatever the mode.
    const Bonus bonuses[] = {
        {R::WIN, false, 6, 1, 300},  {R::WIN, true, 6, 1, 600},   {R::DRAW, false, 6, 3, 60},
        {R::DRAW, true, 4, 2, 40},   {R::LOST, false, 6, 4, 0},   {R::LOST, true, 6, 4, 20},
        {R::LOST, true, 3, 5, 0},    {R::INVALID, false, 6, 1, 0}, {R::INVALID, true, 6, 1, 0},
    };
    for (const Bonus& b : bonuses)
        EXPECT_EQ(R::ResultBonus(b.type, b.survival, b.maxPlayer, b.rank), b.want)
            << b.type << (b.survival ? " survival " : " ") << b.maxPlayer << " players, rank " << b.rank;

    struct Ratio {
        int kills, deaths;
        const char* want;
    };
    // No kills give "0" even without deaths, so that case comes before the one for zero deaths,
    // which avoids a division by zero. Other ratios are rounded to two places: 7/3 is "2.33" and
    // 2/3 is "0.67".
    for (const Ratio r : {Ratio{0, 0, "0"}, Ratio{0, 4, "0"}, Ratio{3, 0, "INFINITY"}, Ratio{7, 3, "2.33"},
                          Ratio{2, 3, "0.67"}})
        EXPECT_EQ(R::RatioText(r.kills, r.deaths), r.want) << r.kills << "/" << r.deaths;

    // The button counts 21 down to 1 in whole seconds.
    EXPECT_EQ(R::LobbyButtonText(0, 0), "Go to lobby (21)");
    // The number is the whole part of the remaining time plus one: 20 - 0.5 leaves 19.5, shown as
    // 20, and 20 - 19.9 leaves 0.1, shown as 1.
    EXPECT_EQ(R::LobbyButtonText(0, 0.5f), "Go to lobby (20)");
    EXPECT_EQ(R::LobbyButtonText(0, 19.9f), "Go to lobby (1)");
    // The first argument picks the language; the count follows the same rule, so 3 s gives 18.
    EXPECT_EQ(R::LobbyButtonText(141, 3), "로비 이동 (18)");
}

class ResultScreenTest : public OnlineTest {};

// Follows one drawn match from the decision through the rewards to the timed leave. Bob is in the
// room only as the second player; only alice's device has a match scene.
TEST_F(ResultScreenTest, AWinCreditsTheProfileOnceAndLeavesTheRoomAfterTwentySeconds) {
    Device& a = Add("alice");
    Device& b = Add("bob");
    ASSERT_TRUE(Create(a, "result"));
    ASSERT_TRUE(Join(b, "result"));
    MatchScene m = MakeMatchScene(*a.world, a.net->localPlayer());
    a.Step();
    // An online profile with the played character's record.
    const int character = a.In([] {
        // The record must exist before the result, since experience, kills and draws are credited
        // to the played character.
        UserData::inst().initialize();
        const int type = UserManager::inst().GetType();
        UserData::inst().AddChar(type, 0, 1, 2, 3, 4, 5, 6, 7);
        return type;
    });
    struct Before {
        int gold, exp, rankScore, draws, kills;
    };
    // Plain copies taken before the match ends, so the later checks measure just what the result
    // added, whatever the profile held.
    const Before before = a.In([&] {
        UserData& profile = UserData::inst();
        const UserData::CharNode* c = profile.GetCharByIndex(character);
        const RankData::RankNode& rank = RankData::inst().GetUserRankNode();
        return Before{profile.GetPropertyByIndex(UserData::GOLD), profile.GetCharExpByIndex(character), rank.score,
                      c ? c->draw : 0, c ? c->kill : 0};
    });
    a.In([&] {
        GameMode::inst().SetGameMode(GameMode::TEAMBATTLE);
        const eng::NetPlayer* me = a.net->localPlayer();
        ScoreExtensions::SetScore(me, 210);
        ScoreExtensions::SetKill(me, 4);
        ScoreExtensions::SetDeath(me, 2);
        // Set by hand, so the bonus is 3 x 10 = 30 although two players are in the room.
        m.result->m_nMaxPlayer = 3;
        // The headshot does not raise the score: the total below is still 210 + 30.
        m.result->AddHeadshot();
        m.state->SetGameState(GameState::PLAYING);
        m.state->OnGameResult(false);  // the play time ran out
    });
    // The local player has no team: the decision is DRAW, 10 per player of bonus.
    EXPECT_EQ(m.result->m_ResultType, R::DRAW);
    // The bonus is added before the rewards are derived: 240 gives 60 gold and 80 experience,
    // where 210 alone would give 52 and 70.
    EXPECT_EQ(m.result->m_nScore, 210 + 30);
    EXPECT_EQ(m.result->m_nGold, 240 / 4);
    EXPECT_EQ(m.result->m_nExp, 240 / 3);
    a.In([&] {
        UserData& profile = UserData::inst();
        const UserData::CharNode* c = profile.GetCharByIndex(character);
        const RankData::RankNode& rank = RankData::inst().GetUserRankNode();
        EXPECT_EQ(profile.GetPropertyByIndex(UserData::GOLD), before.gold + 60);
        EXPECT_EQ(profile.GetCharExpByIndex(character), before.exp + 80);
        // The rank score grows by a tenth of the total: 240 / 10 = 24.
        EXPECT_EQ(rank.score, before.rankScore + 24);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kill, before.kills + 4);
        EXPECT_EQ(c->draw, before.draws + 1);
        // The exact line appears once, so the result was handled a single time.
        EXPECT_EQ(a.CountLogged("OnResult = 1"), 1);
    });

    // The room closes on the master; the leave comes at 20 s and not before.
    for (int i = 0; i < static_cast<int>(19.9f / kDt); ++i) a.Step();
    EXPECT_EQ(m.result->m_ResultState, R::RESULT);
    EXPECT_TRUE(a.net->inRoom());
    EXPECT_FALSE(a.net->room()->open);
    // Ten more steps add 0.2 s, which carries the clock from about 19.9 s past the 20 s limit.
    for (int i = 0; i < 10; ++i) a.Step();
    EXPECT_EQ(m.result->m_ResultState, R::NONE);
    EXPECT_EQ(a.In([] { return UserManager::inst().GetRoomState(); }), 1);
    // The screen's state changes at once, but leaving the room goes through the network and has to
    // be waited for.
    EXPECT_TRUE(Until([&] { return !a.net->inRoom(); }));
}

TEST_F(ResultScreenTest, TheScoreSortPutsHigherScoresFirstWhateverTheEntryOrder) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "sort"));
    MatchScene m = MakeMatchScene(*a.world, a.net->localPlayer());
    a.Step();
    // The repeated 30 and 80 make the sort handle ties, and both entry orders must give the same
    // ranking.
    const std::vector<int> scores = {30, 80, 30, 10, 80};
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "entered in reverse" : "entered in order");
        std::vector<int> entry = scores;
        if (reversed) std::reverse(entry.begin(), entry.end());
        a.In([&] {
            // The lists are filled directly, not through AddPlayer, so the entry order is exactly
            // the one under test.
            m.registry->mListBlue.clear();
            m.registry->mListRed.clear();
            for (std::size_t i = 0; i < entry.size(); ++i) {
                PlayerNode* node = HandSoldier(*a.world, 10 + static_cast<int>(i));
                node->score = entry[i];
                m.registry->mListBlue.push_back(node);
                // Red gets entries 1 and 3. In order these are 80 and 10, already sorted; in
                // reverse they are 10 and 80 and must be swapped.
                if (i % 2) m.registry->mListRed.push_back(node);
            }
            m.registry->UpdatePlayerRank();
        });
        for (const auto* list : {&m.registry->mListBlue, &m.registry->mListRed}) {
            std::vector<int> sorted;
            for (const auto& ref : *list) sorted.push_back(ref.get()->score);
            // Read from the back, a list with the highest score first is ascending; equal
            // neighbours are allowed.
            EXPECT_TRUE(std::is_sorted(sorted.rbegin(), sorted.rend()));
        }
        EXPECT_EQ(m.registry->mListBlue.front().get()->score, 80);
        EXPECT_EQ(m.registry->mListBlue.back().get()->score, 10);
    }
    // In the room the lists keep their order.
    a.In([&] {
        m.registry->mListBlue.clear();
        // Entered lowest first, so a sort would bring 50 to the front. The 5 still standing there
        // shows that UpdatePlayerRank left the list alone in the ROOM state.
        for (int s : {5, 50}) {
            PlayerNode* node = HandSoldier(*a.world, 40 + s);
            node->score = s;
            m.registry->mListBlue.push_back(node);
        }
        m.state->SetGameState(GameState::ROOM);
        m.registry->UpdatePlayerRank();
    });
    EXPECT_EQ(m.registry->mListBlue.front().get()->score, 5);
}

}  // namespace
