// The match state: result decision, bonus points and toasts, the respawn
// countdown, and its match-wide calls across devices (master only, values
// range-checked, the new master's timers after a hand-over).
#include "OnlineFixture.h"

#include "game/core/GameMode.h"
#include "game/core/UserData.h"
#include "game/core/UserManager.h"
#include "game/online/GameState.h"
#include "game/online/PlayerManager.h"
#include "game/online/RoomManager.h"
#include "game/online/ScoreExtensions.h"
#include "game/online/UX_Result.h"
#include "game/soldier/PlayerNode.h"

using namespace onlinetest;

namespace {

constexpr int kWeapon = static_cast<int>(PlayerNode::DAMAGETYPE::WEAPON);
constexpr int kHeadshot = static_cast<int>(PlayerNode::DAMAGETYPE::HEADSHOT);
constexpr int kMelee = static_cast<int>(PlayerNode::DAMAGETYPE::MELEE);
constexpr int kGrenade = static_cast<int>(PlayerNode::DAMAGETYPE::GRENADE);
constexpr int kRevive = static_cast<int>(PlayerNode::DAMAGETYPE::REVIVE);

// The match objects of one device: a scene view carrying the match state, the
// registry and the result screen, as the level set-up builds them.
struct Match {
    GameState* state = nullptr;
    PlayerManager* registry = nullptr;
    UX_Result* result = nullptr;
    RoomManager* room = nullptr;
};

Match MakeMatch(Device& d, bool withRoom = false) {
    return d.In([&] {
        d.world->scenes().CreateScene("Room");
        eng::GameObject* scripts = d.world->CreateObject("Scripts");
        scripts->AddComponent<eng::NetView>()->SetSceneViewId(1);
        Match m;
        m.state = scripts->AddComponent<GameState>();
        m.registry = scripts->AddComponent<PlayerManager>();
        m.result = scripts->AddComponent<UX_Result>();
        if (withRoom) {
            // Only its map index is used here: its room steps stay off.
            m.room = scripts->AddComponent<RoomManager>();
            m.room->SetEnabled(false);
        }
        m.registry->SetUserNode(nullptr, d.net->localPlayer());
        return m;
    });
}

class MatchStateTest : public OnlineTest {};

TEST_F(MatchStateTest, ResultDecisionByModeTeamAndScores) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "result"));
    Match m = MakeMatch(a);
    struct Case {
        GameMode::GAMEMODE mode;
        int team;  // local team: none 0, red 1, blue 2
        int blue, red, blueMission, redMission;
        int expect;
    };
    const Case cases[] = {
        {GameMode::TEAMBATTLE, 2, 5, 3, 0, 0, UX_Result::WIN},
        {GameMode::TEAMBATTLE, 1, 5, 3, 0, 0, UX_Result::LOST},
        {GameMode::TEAMBATTLE, 1, 3, 5, 0, 0, UX_Result::WIN},
        {GameMode::TEAMBATTLE, 2, 3, 5, 0, 0, UX_Result::LOST},
        {GameMode::TEAMBATTLE, 2, 4, 4, 0, 0, UX_Result::DRAW},
        {GameMode::TEAMBATTLE, 0, 3, 5, 0, 0, UX_Result::WIN},   // no team counts with red
        {GameMode::TEAMBATTLE, 0, 5, 3, 0, 0, UX_Result::LOST},
        {GameMode::TEAMMISSION, 2, 0, 9, 60, 40, UX_Result::WIN},  // capture scores decide
        {GameMode::TEAMMISSION, 2, 9, 0, 40, 60, UX_Result::LOST},
        {GameMode::SURVIVAL, 2, 0, 0, 0, 0, UX_Result::WIN},     // fewer than two standing
    };
    a.In([&] {
        for (const Case& c : cases) {
            GameMode::inst().SetGameMode(c.mode);
            if (a.net->localPlayer()->team != c.team) a.net->SetTeam(static_cast<eng::NetTeam>(c.team));
            m.state->m_nBlueTeam = c.blue;
            m.state->m_nRedTeam = c.red;
            m.state->m_nBlueMission = c.blueMission;
            m.state->m_nRedMission = c.redMission;
            EXPECT_EQ(m.state->IsResultWin(), c.expect)
                << "mode " << c.mode << " team " << c.team << " " << c.blue << ":" << c.red;
        }
        GameMode::inst().SetGameMode(GameMode::TEAMBATTLE);
        m.registry->SetUserNode(nullptr, nullptr);
        EXPECT_EQ(m.state->IsResultWin(), UX_Result::DRAW);  // no local network player
    });
}

TEST_F(MatchStateTest, TheMatchEndsOnceAndAScoreLimitEndsIt) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "end"));
    Match m = MakeMatch(a);
    a.In([&] {
        GameMode::inst().SetGameMode(GameMode::TEAMMISSION);
        m.state->SetGameState(GameState::PLAYING);
        m.state->m_nBlueMission = 99;
        m.state->OnMissionTeam(true);
        EXPECT_EQ(m.state->m_nBlueMission, 100);
        EXPECT_EQ(m.state->GetGameState(), GameState::RESULT);
        EXPECT_EQ(m.result->m_ResultState, UX_Result::RESULT);
        m.state->OnGameResult(false);
        EXPECT_EQ(a.CountLogged("RESULT"), 1);
        EXPECT_EQ(a.CountLogged("OnResult = 2"), 1);  // shown once: lost, the local player has no team
    });
}

TEST_F(MatchStateTest, AResultAfterAnEarlierLeaveIsShownInANewRoom) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "again"));
    Match m = MakeMatch(a);
    a.In([&] {
        UserManager::inst().SetRoomState(1);  // an earlier match was left
        m.result->OnResult(UX_Result::WIN);
        EXPECT_EQ(m.result->m_ResultState, UX_Result::NONE);
    });
}

TEST_F(MatchStateTest, BonusPointsTheirToastsAndTheLocalProperties) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "bonus"));
    Match m = MakeMatch(a);
    struct Case {
        int type;
        int score;
        int kills;
        const char* caption;
        int toast;
    };
    const Case cases[] = {
        {kWeapon, 50, 1, nullptr, 0},
        {kHeadshot, 90, 1, "Headshot Point +", 40},
        {kMelee, 110, 1, "Melee Finish Point +", 60},
        {kGrenade, 80, 1, "Grenade Point +", 30},
        {kRevive, 0, 0, "Revive Point +", 50},
    };
    a.In([&] {
        const eng::NetPlayer* me = a.net->localPlayer();
        for (const Case& c : cases) {
            ScoreExtensions::SetScore(me, 0);
            ScoreExtensions::SetKill(me, 0);
            m.state->mListBonus.clear();
            m.state->AddBonusPoint(c.type, nullptr);
            EXPECT_EQ(ScoreExtensions::GetScore(me), c.score) << c.type;
            EXPECT_EQ(ScoreExtensions::GetKill(me), c.kills) << c.type;
            ASSERT_EQ(m.state->mListBonus.size(), c.caption ? 1u : 0u) << c.type;
            if (c.caption) {
                EXPECT_EQ(m.state->mListBonus[0].text, c.caption);
                EXPECT_EQ(m.state->mListBonus[0].maxpoint, c.toast);
            }
        }
        EXPECT_EQ(m.result->m_nHeadshot, 1);
        EXPECT_EQ(m.result->m_nMelee, 1);
        EXPECT_EQ(m.result->m_nGrenade, 1);

        UserData::inst().initialize();
        UserData::inst().SetPropertyByIndex(UserData::COUNTRY, 76);
        m.state->mListBonus.clear();
        m.state->AddBonusPoint(kHeadshot, nullptr);
        EXPECT_EQ(m.state->mListBonus[0].text, "ヘッドショットポイント +");
    });
}

TEST_F(MatchStateTest, AToastCountsUpHoldsAndFades) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "toast"));
    Match m = MakeMatch(a);
    auto& bonus = m.state->mListBonus;
    a.In([&] { m.state->AddBonusNode(kHeadshot, 40, "Headshot Point +", nullptr); });
    Frames(40);  // 0.8 s: the count reaches 40, the toast is not yet opaque
    ASSERT_EQ(bonus.size(), 1u);
    EXPECT_NEAR(bonus[0].point, 40, 1e-3);
    EXPECT_EQ(bonus[0].state, 0);
    Frames(12);  // past 1 s: opaque, holding
    EXPECT_EQ(bonus[0].state, 1);
    Frames(148);  // not yet 3 s held
    EXPECT_EQ(bonus[0].state, 1);
    Frames(3);
    EXPECT_EQ(bonus[0].state, 2);
    Frames(27);  // half a second fading out
    EXPECT_TRUE(bonus.empty());

    // A melee toast counts only while fading in: it stops near 50, not 60.
    a.In([&] { m.state->AddBonusNode(kMelee, 60, "Melee Finish Point +", nullptr); });
    Frames(100);
    ASSERT_EQ(bonus.size(), 1u);
    EXPECT_NEAR(bonus[0].point, 51, 1.5);
}

TEST_F(MatchStateTest, TheMasterSendsThePlayTimeAndEveryDeviceEndsWhenItRunsOut) {
    Device& a = Add("alice");
    Device& b = Add("bob");
    ASSERT_TRUE(Create(a, "time"));
    ASSERT_TRUE(Join(b, "time"));
    Match ma = MakeMatch(a);
    Match mb = MakeMatch(b);
    for (Match* m : {&ma, &mb}) {
        m->state->SetGameState(GameState::PLAYING);
        m->state->m_fPlayTime = 3.5f;
    }
    a.In([] { GameMode::inst().SetGameMode(GameMode::TEAMBATTLE); });
    b.In([] { GameMode::inst().SetGameMode(GameMode::TEAMBATTLE); });
    EXPECT_TRUE(a.In([&] { return ma.state->IsMaster(); }));
    EXPECT_FALSE(b.In([&] { return mb.state->IsMaster(); }));
    ASSERT_TRUE(Until([&] { return mb.state->m_fPlayTime == 2.0f; }));  // whole seconds from the master
    // The guest ends when the master's 0 arrives, the master when its own time runs out.
    ASSERT_TRUE(Until([&] {
        return ma.state->GetGameState() == GameState::RESULT && mb.state->GetGameState() == GameState::RESULT;
    }));
    EXPECT_FLOAT_EQ(mb.state->m_fPlayTime, 0);
    EXPECT_FLOAT_EQ(ma.state->m_fPlayTime, 0);
}

TEST_F(MatchStateTest, MatchCallsAreTakenOnlyFromTheMasterAndInRange) {
    Device& a = Add("alice");
    Device& b = Add("bob");
    ASSERT_TRUE(Create(a, "calls"));
    ASSERT_TRUE(Join(b, "calls"));
    Match ma = MakeMatch(a, true);
    Match mb = MakeMatch(b, true);
    // A guest's score call addressed to the master passes the server, not the match state.
    b.In([&] { mb.state->GetComponent<eng::NetView>()->Call("OnScoreRPC", eng::NetTarget::Master, 999, 0); });
    ASSERT_TRUE(Until([&] { return a.LoggedPrefix("GameState: OnScoreRPC from actor 2 refused"); }));
    EXPECT_EQ(ma.state->m_nBlueTeam, 0);

    // The master's values out of range are refused too; in range they are taken.
    a.In([&] {
        auto* view = ma.state->GetComponent<eng::NetView>();
        view->Call("OnMapChangeRPC", eng::NetTarget::All, 7);
        view->Call("OnPlayerRespawnRPC", eng::NetTarget::Others, 2, 8);
        view->Call("OnScoreRPC", eng::NetTarget::Others, -5, 3);
        view->Call("OnMapChangeRPC", eng::NetTarget::All, 2);
        view->Call("OnScoreRPC", eng::NetTarget::Others, 4, 3);
    });
    ASSERT_TRUE(Until([&] { return mb.state->m_nBlueTeam == 4; }));
    EXPECT_EQ(mb.state->m_nRedTeam, 3);
    EXPECT_EQ(mb.room->GetMapByIndex(), 2);
    EXPECT_EQ(ma.room->GetMapByIndex(), 2);
    EXPECT_TRUE(b.LoggedPrefix("GameState: OnMapChangeRPC with 7 refused"));
    EXPECT_TRUE(b.LoggedPrefix("GameState: OnPlayerRespawnRPC with 8 refused"));
    EXPECT_TRUE(b.LoggedPrefix("GameState: OnScoreRPC with -5 refused"));
    // The two calls that exist and do nothing are registered.
    EXPECT_TRUE(mb.state->GetComponent<eng::NetView>()->HasCall("OnPlayerStateRPC"));
    EXPECT_TRUE(mb.state->GetComponent<eng::NetView>()->HasCall("OnGameStartRPC"));
}

TEST_F(MatchStateTest, TheNewMasterTakesOverThePlayTime) {
    Device& a = Add("alice");
    Device& b = Add("bob");
    Device& c = Add("carol");
    ASSERT_TRUE(Create(a, "handover"));
    ASSERT_TRUE(Join(b, "handover"));
    ASSERT_TRUE(Join(c, "handover"));
    Match ma = MakeMatch(a), mb = MakeMatch(b), mc = MakeMatch(c);
    for (Device* d : {&a, &b, &c}) d->In([] { GameMode::inst().SetGameMode(GameMode::TEAMBATTLE); });
    for (Match* m : {&ma, &mb, &mc}) {
        m->state->SetGameState(GameState::PLAYING);
        m->state->m_fPlayTime = 100;
    }
    ASSERT_TRUE(Until([&] { return mc.state->m_fPlayTime <= 98; }));
    // Guests do not count down: each takes the master's time as its copy of
    // the call arrives (the server's threads may hand it to one guest first).
    EXPECT_TRUE(Until([&] { return mb.state->m_fPlayTime == mc.state->m_fPlayTime; }));
    a.In([&] { a.net->LeaveRoom(); });
    ASSERT_TRUE(Until([&] { return b.net->isMasterClient(); }));
    EXPECT_TRUE(b.In([&] { return mb.state->IsMaster(); }));
    const float before = mc.state->m_fPlayTime;
    ASSERT_TRUE(Until([&] { return mc.state->m_fPlayTime <= before - 2; }));
    EXPECT_NEAR(mb.state->m_fPlayTime, mc.state->m_fPlayTime, 1.5f);
}

}  // namespace

namespace {

PlayerNode* HandSoldier(eng::World& world, int actor, const std::string& name) {
    auto* node = world.CreateObject("soldier_1")->AddComponent<PlayerNode>();
    node->SetEnabled(false);  // its own set-up stays off
    node->actorNr = node->actorID = actor;
    node->m_strName = name;
    return node;
}

TEST_F(MatchStateTest, TheKillFeedItsTeamPointsAndTheLocalPlayersBonus) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "feed"));
    Match m = MakeMatch(a);
    a.In([&] {
        GameMode::inst().SetGameMode(GameMode::TEAMBATTLE);
        a.net->SetTeam(PlayerManager::TEAM_BLUE);
        const eng::NetPlayer* me = a.net->localPlayer();
        PlayerNode* user = HandSoldier(*a.world, me->actorNumber, "alice");
        PlayerNode* enemy = HandSoldier(*a.world, 99, "zed");  // no player: not blue
        m.state->SetUserNode(user);
        m.state->SetPlayTime(300);
        m.state->SetGameState(GameState::PLAYING);

        m.state->AddKilledText(user, enemy, kHeadshot, 0);
        ASSERT_EQ(m.state->mListText.size(), 1u);
        const GameState::TextNode& line = m.state->mListText[0];
        EXPECT_EQ(line.text, "alice");
        EXPECT_EQ(line.text2, "zed");
        EXPECT_FALSE(line.self);
        EXPECT_TRUE(line.team);
        EXPECT_FALSE(line.team2);
        EXPECT_EQ(line.image, m.state->m_imgList[8]);  // the head-shot icon
        EXPECT_EQ(m.state->m_nBlueTeam, 1);  // a kill across teams
        EXPECT_EQ(ScoreExtensions::GetScore(me), 90);
        EXPECT_EQ(ScoreExtensions::GetKill(me), 1);
        EXPECT_FALSE(m.state->IsKillerCamera());

        // Killed by another soldier: its view is pending.
        m.state->AddKilledText(enemy, user, kWeapon, 3);
        EXPECT_TRUE(m.state->IsKillerCamera());
        EXPECT_EQ(m.state->m_nRedTeam, 0);  // the enemy's player has no team

        // A self-kill by grenade is the local player's line: no team point, the bonus counts.
        m.state->AddKilledText(user, user, kGrenade, 0);
        EXPECT_TRUE(m.state->mListText.back().self);
        EXPECT_EQ(m.state->m_nBlueTeam, 1);
        EXPECT_EQ(ScoreExtensions::GetScore(me), 170);
        EXPECT_EQ(ScoreExtensions::GetKill(me), 2);

        // A fourth line drops the oldest.
        m.state->AddKilledText(user, enemy, kRevive, 0);
        ASSERT_EQ(m.state->mListText.size(), 3u);
        EXPECT_EQ(m.state->mListText[0].type, kWeapon);
        EXPECT_EQ(ScoreExtensions::GetKill(me), 2);  // a revive earns no kill
    });
    Frames(251);  // every line is older than 5 s
    EXPECT_TRUE(m.state->mListText.empty());
}

TEST_F(MatchStateTest, RespawnCountdownWithTheKillerView) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "respawn"));
    Match m = MakeMatch(a);
    Frames(1);  // the registry's first frame sets PLAYING
    PlayerNode* killer = nullptr;
    a.In([&] {
        GameMode::inst().SetGameMode(GameMode::TEAMBATTLE);
        killer = HandSoldier(*a.world, 99, "zed");
        m.state->SetPlayTime(300);
        m.state->OnKillerCamera(killer);
        m.state->OnGameFailed();
    });
    EXPECT_EQ(m.state->GetGameState(), GameState::FAILED);
    Frames(150);  // 3 s: the killer view is still pending
    EXPECT_TRUE(m.state->IsKillerCamera());
    Frames(60);  // past 4 s: on, no longer pending
    EXPECT_FALSE(m.state->IsKillerCamera());
    EXPECT_EQ(m.state->m_pKillerNode.get(), killer);
    Frames(300);  // past 10 s: playing again, the killer forgotten
    EXPECT_EQ(m.state->GetGameState(), GameState::PLAYING);
    EXPECT_EQ(m.state->m_pKillerNode.get(), nullptr);
}

}  // namespace
