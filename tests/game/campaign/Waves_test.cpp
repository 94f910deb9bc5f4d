// The director's waves: markers read into waves, timed spawns, health by
// stage, kills and escapes moving the stage on.
#include "CampaignFixture.h"

#include "game/core/MissionTypes.h"

#include <cmath>

namespace {

// Drives the director from its markers to the end of a stage. Markers, mission points and the game
// mode must be set before the director's first step, which reads them into its wave and point
// lists. After that a test either kills spawned enemies or calls UpdateMission with the wave,
// whether it was a head shot, and whether it was a kill or an escape. Both ways move the counts,
// the wave index and the game state on. Other tests skip the markers and put enemies in through
// AddNPC.
class WavesTest : public CampaignTest {
protected:
    // Place all markers before calling this. The soldier is handed over ahead of the step, so the
    // director has its player when it starts.
    NPCManager* Start(PlayerNodeS* soldier) {
        NPCManager* d = Director();
        d->SetUserNode(soldier);
        Step();  // first frames: the director's start
        return d;
    }
};

TEST_F(WavesTest, WavesSpawnInTurnAndTheLastClearsTheStage) {
    Ground();
    PlayerNodeS* soldier = Soldier();
    Marker(0, NPCManager::ZOMBIE_01, {-2, 0, 12});
    Marker(0, NPCManager::ZOMBIE_02, {2, 0, 12});
    Marker(1, NPCManager::ZOMBIE_03, {0, 0, 14});
    NPCManager* d = Start(soldier);
    EXPECT_EQ(d->m_nNPCMaxCount, 3);
    EXPECT_EQ(d->mListWave.size(), 2u);
    Step();
    ASSERT_EQ(Enemies(*d).size(), 2u);
    for (NPCNodeS* n : Enemies(*d)) EXPECT_EQ(n->gameObject().name(), "Zombie");

    // The range is evaluated once, so the loop works on the enemies alive before the first kill,
    // while the kills themselves move the director on.
    for (NPCNodeS* n : Enemies(*d)) Kill(n);
    EXPECT_EQ(d->m_idxWave, 1);
    // The text counts waves from one and the index from zero, so index 1 is announced as WAVE 2.
    EXPECT_TRUE(Logged("AddEventText = WAVE 2"));
    Step(2);
    // Dead enemies keep their records, so two old ones and the new one make three. Keys run on
    // across waves, which makes the new enemy key 2.
    ASSERT_EQ(d->mListNPC.size(), 3u);
    EXPECT_EQ(GameStateS::inst().GetGameState(), GameStateS::PLAYING);
    Kill(d->mListNPC.at(2).node.get());
    // The third kill brings the count up to m_nNPCMaxCount, and with no wave left the stage is
    // cleared.
    EXPECT_EQ(d->m_nNPCCount, 3);
    EXPECT_EQ(GameStateS::inst().GetGameState(), GameStateS::RESULT);
    EXPECT_TRUE(d->m_bClear);
    EXPECT_TRUE(Logged("AddEventText = MISSION CLEAR"));
}

TEST_F(WavesTest, TheFirstEscapeCountsLikeAKillTheSecondFailsTheStage) {
    PlayerNodeS* soldier = Soldier();
    // Three enemies leave room for an escape, a kill and a second escape within one wave.
    for (int k = 0; k < 3; ++k) Marker(0);
    NPCManager* d = Start(soldier);
    const int kills = UserDataS::inst().GetCharMissionValueByType(MissionTypes::TOTAL, MissionTypes::KILL);

    // An escape is neither head shot nor kill. The director's kill count stays at 0, yet the
    // wave's killcount, the experience and the kill mission rise as they would for a kill.
    d->UpdateMission(0, false, false);
    EXPECT_EQ(d->m_nNPCCount, 0);
    EXPECT_EQ(d->m_nNPCRun, 1);
    EXPECT_EQ(d->mListWave.at(0).killcount, 1);
    EXPECT_FLOAT_EQ(d->m_fExp, NPCManager::KillExperience(d->m_idxStage));
    EXPECT_EQ(UserDataS::inst().GetCharMissionValueByType(MissionTypes::TOTAL, MissionTypes::KILL), kills + 1);

    d->UpdateMission(0, false, true);
    EXPECT_EQ(d->m_nNPCCount, 1);
    // The second escape fails the stage although it was the wave's last enemy.
    d->UpdateMission(0, false, false);
    // One escape and one kill have been counted. The second escape is not added, so the wave stays
    // at 2 of 3.
    EXPECT_EQ(d->mListWave.at(0).killcount, 2);
    EXPECT_EQ(GameStateS::inst().GetGameState(), GameStateS::RESULT);
    EXPECT_FALSE(d->m_bClear);
    EXPECT_TRUE(Logged("AddEventText = MISSION FAILED"));
    // Unknown waves count nothing.
    d->UpdateMission(7, true, true);
    EXPECT_EQ(d->m_nNPCCount, 1);
}

TEST_F(WavesTest, AGapInTheWaveIndexesStopsTheStageThere) {
    PlayerNodeS* soldier = Soldier();
    Marker(0);
    // No marker has index 1. Finishing wave 0 moves the index to 1 and not on to 2, so nothing
    // more spawns and the stage keeps playing.
    Marker(2);
    NPCManager* d = Start(soldier);
    d->UpdateMission(0, false, true);
    EXPECT_EQ(d->m_idxWave, 1);
    Step(3);
    EXPECT_EQ(d->mListNPC.size(), 1u);  // wave 1 has nothing to spawn
    EXPECT_EQ(GameStateS::inst().GetGameState(), GameStateS::PLAYING);
}

TEST_F(WavesTest, TheFirstMissionPointOfAWaveCountsAndZeroIsNeverUsed) {
    PlayerNodeS* soldier = Soldier();
    Marker(0);
    Marker(1);
    Point(1, {5, 0, 5});
    // A second point for the same wave is ignored: the entry keeps x 5 from the first one, not 9.
    Point(1, {9, 0, 9});
    NPCManager* d = Start(soldier);
    ASSERT_EQ(d->mListPoint.size(), 1u);
    EXPECT_FLOAT_EQ(d->mListPoint.at(1).vPosition.x, 5);
    // This finishes wave 0. Wave 1 has a point, so the director announces it and holds back the
    // spawn.
    d->UpdateMission(0, false, true);
    EXPECT_TRUE(d->m_bMissionPoint);
    EXPECT_TRUE(Logged("AddEventText = CHECK POINT"));
    Step(3);
    EXPECT_EQ(d->mListNPC.size(), 1u);  // wave 1 waits for the soldier
}

TEST_F(WavesTest, TheShootingModeReadsOnlyTheFirstWave) {
    // The mode has to be set before the director reads the markers. Two of the three belong to
    // wave 0, so the stage counts two enemies.
    GameModeS::inst().SetGameMode(GameModeS::SHOT);
    PlayerNodeS* soldier = Soldier();
    Marker(0);
    Marker(0);
    Marker(1);
    NPCManager* d = Start(soldier);
    EXPECT_EQ(d->m_nNPCMaxCount, 2);
    EXPECT_EQ(d->mListWave.size(), 1u);
}

TEST_F(WavesTest, SpawnDelaysRunFromTheWavesStart) {
    PlayerNodeS* soldier = Soldier();
    Marker(0, NPCManager::ZOMBIE_01, {0, 0, 10}, 0);
    Marker(0, NPCManager::ZOMBIE_01, {3, 0, 10}, 5);
    NPCManager* d = Director();
    d->SetUserNode(soldier);
    Step(2);
    EXPECT_EQ(d->mListNPC.size(), 1u);
    // Two steps of 0.02 s and these 4.9 s make 4.94 s, just short of the 5 s delay. The next 0.2 s
    // reach 5.14 s.
    StepSeconds(4.9f);
    EXPECT_EQ(d->mListNPC.size(), 1u);
    StepSeconds(0.2f);
    EXPECT_EQ(d->mListNPC.size(), 2u);
}

TEST_F(WavesTest, HealthAndFuryFollowTheStageIndex) {
    struct Case { int stage; NPCManager::NPCTYPE type; int walk; float hp; bool fury; };
    // Bosses aside, health in these rows is 100 + stage * rate. The rate is 30 up to stage 49, 35
    // at 50 and 40 from 60 on, so 49 gives 1570, 50 gives 1850 and 65 gives 2700. Fury needs both
    // stage and walk index: at 65 walk 3 has it and walk 2 does not, while at 75 walk 2 has it
    // too.
    const Case cases[] = {
        {0, NPCManager::ZOMBIE_01, 0, 100, false},   {49, NPCManager::ZOMBIE_01, 0, 1570, false},
        {50, NPCManager::ZOMBIE_01, 0, 1850, false}, {60, NPCManager::ZOMBIE_01, 3, 2500, true},
        {65, NPCManager::ZOMBIE_01, 3, 2700, true},  {65, NPCManager::ZOMBIE_01, 2, 2700, false},
        {75, NPCManager::ZOMBIE_01, 2, 3100, true},  {75, NPCManager::ZOMBIE_01, 1, 3100, false},
        {0, NPCManager::BOSS_02, 0, 5000, false},    {0, NPCManager::BOSS_01, 0, 3000, false},
        {0, NPCManager::BOSS_04, 0, 3000, false},    {10, NPCManager::SOLDIER_01, 0, 400, false},
    };
    NPCManager* d = Director();
    PlayerNodeS* soldier = Soldier();
    d->m_UserPlayer = soldier;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.type) + "/" + std::to_string(c.walk));
        d->m_idxStage = c.stage;
        NPCManager::AgentNode agent;
        agent.type = c.type;
        agent.idxWalk = c.walk;
        agent.state = NPCNodeS::WALK;
        d->AddNPC(agent);
        // Keys grow with each spawn, so the last entry is the enemy just added.
        NPCNodeS* n = d->mListNPC.rbegin()->second.node.get();
        ASSERT_NE(n, nullptr);
        EXPECT_FLOAT_EQ(n->GetHP(), c.hp);
        EXPECT_FLOAT_EQ(n->m_fMaxHP, c.hp);
        EXPECT_EQ(n->m_bFury, c.fury);
        ASSERT_NE(n->m_Mask.get(), nullptr);
        EXPECT_EQ(n->m_Mask->activeSelf(), c.fury);
    }
}

TEST_F(WavesTest, AHeadShotAddsBonusPointsAndThirtyPercentMoreExperience) {
    PlayerNodeS* soldier = Soldier();
    Marker(0);
    // The second enemy keeps a single kill from ending the stage.
    Marker(0);
    NPCManager* d = Start(soldier);
    // Set after Start, so the director's own start cannot overwrite it. The experience is 127 *
    // 1.3 = 165.1, and the bonus is 127 * 0.3 = 38.1, cut to 38.
    d->m_idxStage = 9;  // e = 127
    d->UpdateMission(0, true, true);
    EXPECT_NEAR(d->m_fExp, 165.1f, 1e-3f);
    EXPECT_EQ(d->m_nHeadshotCount, 1);
    ASSERT_EQ(d->mListBonus.size(), 1u);
    EXPECT_EQ(d->mListBonus.front().maxpoint, 38);
    EXPECT_EQ(d->mListBonus.front().text, "Headshot Point +");
    EXPECT_EQ(UserDataS::inst().GetCharMissionValueByType(MissionTypes::TOTAL, MissionTypes::HEADSHOT), 1);
}

TEST_F(WavesTest, TheSoldiersQueriesFindLivingEnemiesOnly) {
    Ground();
    PlayerNodeS* soldier = Soldier();
    NPCManager* d = Director();
    d->m_UserPlayer = soldier;
    const float xs[] = {3, 1.5f, 5, 12};
    for (float x : xs) {
        NPCManager::AgentNode a;
        a.vPosition = {x, 0, 0};
        a.state = NPCNodeS::IDLE;
        d->AddNPC(a);
    }
    auto at = [&](int k) { return d->mListNPC.at(k).node.get(); };
    // These values run against the real distances: the enemy at x 12 gets 1 and the one at x 3
    // gets 9. That tells an order by target distance from an order by nearness to the soldier.
    at(0)->m_fTargetDistance = 9;
    at(2)->m_fTargetDistance = 2;
    at(3)->m_fTargetDistance = 1;
    EXPECT_EQ(d->GetNearPlayer(soldier, 1.6f), at(1));
    // The radius itself is excluded: the enemy at 1.5 is found within 1.6 but not within 1.5.
    EXPECT_EQ(d->GetNearPlayer(soldier, 1.5f), nullptr);
    Kill(at(1));
    EXPECT_EQ(d->GetNearPlayer(soldier, 4), at(0));
    // Nearer than 6 m, but for the aimed one, by their distance to their target.
    const auto spread = d->GetNearPlayerByShotgun(soldier, at(0), 6);
    // Key 0 is the aimed one, key 1 is dead and key 3 stands at 12, outside the radius. That
    // leaves key 2 at 5.
    ASSERT_EQ(spread.size(), 1u);
    EXPECT_EQ(spread[0], at(2));
    // With nullptr no living enemy is left out, and the result is ordered by the target distances
    // 1, 2 and 9.
    const auto all = d->GetNearNPCByShotgun(soldier->GetPosition(), nullptr, 20);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], at(3));
    EXPECT_EQ(all[1], at(2));
    EXPECT_EQ(all[2], at(0));
}

}  // namespace
