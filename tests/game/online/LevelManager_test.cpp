// The online level set-up: its level table, the components it attaches, the
// points and the water step of the survival map.
#include "engine/core/Core.h"
#include "engine/prefs/Prefs.h"
#include "game/core/GameConfig.h"
#include "game/core/GameMode.h"
#include "game/online/GameState.h"
#include "game/online/LevelManager.h"
#include "game/online/PlayerManager.h"
#include "game/online/RoomManager.h"
#include "game/online/UX_Manager.h"
#include "game/online/UX_Minimap.h"
#include "game/online/UX_Result.h"
#include "game/soldier/PlayerNode.h"

#include <gtest/gtest.h>

namespace {

// A bare world without a room or network. The level set-up is made by hand, and its effects are
// read from the world's services and from the components on its object.
class LevelManagerTest : public ::testing::Test {
protected:
    // Preferences are kept in memory, so a run neither reads nor leaves stored values.
    void SetUp() override {
        eng::UseMemoryPrefs(world);
        world.log().SetCapture(true);
        world.scenes().CreateScene("Online");
    }
    // A level set-up of that level, created as a scene would create it.
    LevelManager* Make(int level) {
        eng::GameObject* go = world.CreateObject("Scripts");
        // Inactive while it is put together, so the set-up does not run until the level is chosen;
        // switching it on earlier would start it with the wrong level.
        go->SetActive(false);
        auto* manager = go->AddComponent<LevelManager>();
        manager->m_idxLevel = static_cast<LevelManager::LEVELTYPE>(level);
        go->SetActive(true);
        return manager;
    }
    // Steps of 0.02 s, so 50 frames make one second; the water test counts on that.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(0.02f);
    }

    eng::World world;
    // Declared after the world it refers to, so it is destroyed first.
    eng::World::Scope scope{world};
};

// One manager goes through the rows by ResetLevel. The lists must be replaced each time: if points
// were appended, the second row would find 1 + 5 = 6 instead of 5.
TEST_F(LevelManagerTest, TheLevelTable) {
    struct Row {
        int level;
        GameMode::GAMEMODE mode;
        std::size_t points;
        eng::Vec3 blue0, red0;
    };
    const Row rows[] = {
        {LevelManager::DARK_01, GameMode::TEAMBATTLE, 1, {98.9f, 3, -48.1f}, {-98.9f, 3, 55.3f}},
        {LevelManager::DARK_02, GameMode::TEAMBATTLE, 5, {52, 3, -16}, {-59, 3, 20}},
        {LevelManager::DARK_04, GameMode::SURVIVAL, 5, {-65, 2, -93}, {71, 2.5f, 71.5f}},
        {LevelManager::DARK_03, GameMode::TEAMMISSION, 5, {84, 3.5f, -27}, {-84, 3.5f, 24}},
        {LevelManager::ICE_01, GameMode::TEAMBATTLE, 1, {100, 0.2f, -100}, {-100, 0.2f, -100}},
    };
    LevelManager* manager = Make(LevelManager::VILLAGE);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        manager->m_idxLevel = static_cast<LevelManager::LEVELTYPE>(r.level);
        manager->ResetLevel();
        EXPECT_EQ(GameMode::inst().GetGameMode(), r.mode);
        ASSERT_EQ(manager->mListBlue.size(), r.points);
        ASSERT_EQ(manager->mListRed.size(), r.points);
        EXPECT_EQ(manager->GetBluePositionByIndex(0), r.blue0);
        EXPECT_EQ(manager->GetRedPositionByIndex(0), r.red0);
        // The index equals the list's size, one past the last point, and must give the zero vector
        // and not read beyond the end.
        EXPECT_EQ(manager->GetBluePositionByIndex(static_cast<int>(r.points)), eng::Vec3(0));  // beyond the list
        EXPECT_FLOAT_EQ(GameState::find()->GetPlayTime(), LevelManager::kPlayTime);
    }
    // A level outside the table changes only the play time.
    GameState::find()->SetPlayTime(1);
    manager->m_idxLevel = LevelManager::DARK_05;
    // Mode and points remain those of the last row, ICE_01: team battle with one point. The checks
    // below therefore depend on the order of the table.
    manager->initialize();
    EXPECT_EQ(GameMode::inst().GetGameMode(), GameMode::TEAMBATTLE);
    EXPECT_EQ(manager->mListBlue.size(), 1u);
    EXPECT_FLOAT_EQ(GameState::find()->GetPlayTime(), LevelManager::kPlayTime);
}

TEST_F(LevelManagerTest, AConfiguredMatchLengthHoldsOnTheMapsOnly) {
    auto config = std::make_unique<GameConfig>();
    config->playTime = 40;
    // Installed before the manager is made, so the set-up finds the configured length from its
    // first run.
    world.SetService(std::move(config));
    LevelManager* manager = Make(LevelManager::VILLAGE);
    // Map levels take the 40 seconds, while ICE_01 and VILLAGE keep the built-in time. The two
    // kinds alternate, so a time left over from the level before would be noticed.
    for (const auto& [level, seconds] : {std::pair{LevelManager::DARK_02, 40.0f}, std::pair{LevelManager::ICE_01, LevelManager::kPlayTime},
                                         std::pair{LevelManager::DARK_04, 40.0f}, std::pair{LevelManager::VILLAGE, LevelManager::kPlayTime}}) {
        manager->m_idxLevel = level;
        manager->initialize();
        EXPECT_FLOAT_EQ(GameState::find()->GetPlayTime(), seconds) << level;
    }
}

TEST_F(LevelManagerTest, LookPositions) {
    LevelManager* manager = Make(LevelManager::VILLAGE);
    // Levels 2, 3 and 4 share one point, and so do 6 and 0; the others have their own.
    const std::pair<int, eng::Vec3> rows[] = {{2, {0, 2, 0}},   {3, {0, 2, 0}},   {4, {0, 2, 0}},
                                              {5, {4, 0, 0}},   {7, {55, 0, 55}}, {17, {0, 1, 0}},
                                              {6, {120, -0.2f, 4}}, {0, {120, -0.2f, 4}}};
    for (const auto& [level, point] : rows) {
        manager->m_idxLevel = static_cast<LevelManager::LEVELTYPE>(level);
        EXPECT_EQ(manager->GetLookPosition(), point) << level;
    }
}

// The registry appears as soon as the object is active, the room manager one frame later. That is
// why its absence in the lobby and on the map is checked after a frame too.
TEST_F(LevelManagerTest, TheComponentsItAttachesByLevel) {
    LevelManager* lobby = Make(LevelManager::VILLAGE);
    EXPECT_NE(lobby->GetComponent<GameState>(), nullptr);
    EXPECT_NE(lobby->GetComponent<UX_Manager>(), nullptr);
    EXPECT_NE(lobby->GetComponent<UX_Result>(), nullptr);
    EXPECT_EQ(lobby->GetComponent<PlayerManager>(), nullptr);  // level 0 has no registry
    Frames(1);
    EXPECT_EQ(lobby->GetComponent<RoomManager>(), nullptr);

    LevelManager* room = Make(LevelManager::ICE_01);
    EXPECT_NE(room->GetComponent<PlayerManager>(), nullptr);
    EXPECT_EQ(room->GetComponent<RoomManager>(), nullptr);
    Frames(1);
    EXPECT_NE(room->GetComponent<RoomManager>(), nullptr);  // added on its first frame

    LevelManager* map = Make(LevelManager::DARK_02);
    Frames(1);
    EXPECT_EQ(map->GetComponent<RoomManager>(), nullptr);
}

TEST_F(LevelManagerTest, TheWaterStepWantsTheWaterSurfaceOneSecondLater) {
    // Made as ICE_01 because that level brings the registry, which must know the local soldier
    // before the level is switched.
    LevelManager* manager = Make(LevelManager::ICE_01);
    Frames(1);
    auto* soldier = world.CreateObject("soldier_1")->AddComponent<PlayerNode>();
    // Disabled so that the soldier's own frame work stays out of the test; it is needed just as
    // the holder of the minimap.
    soldier->SetEnabled(false);
    manager->GetComponent<PlayerManager>()->SetUserNode(soldier, nullptr);

    manager->m_idxLevel = LevelManager::DARK_04;
    manager->ResetLevel();
    // 1.2 seconds, past the moment of the step, so the missing minimap is due to the missing water
    // and not to an early look.
    Frames(60);
    EXPECT_EQ(soldier->GetMinimap(), nullptr);  // no object tagged "Respawn"

    eng::GameObject* water = world.CreateObject("Water");
    water->SetTag("Respawn");
    manager->ResetLevel();
    // 40 frames are 0.8 s; the 20 after the check bring it to 1.2 s, so the step falls between the
    // two looks.
    Frames(40);
    EXPECT_EQ(soldier->GetMinimap(), nullptr);  // not yet a second
    Frames(20);
    EXPECT_NE(dynamic_cast<UX_Minimap*>(soldier->GetMinimap()), nullptr);
}

// No frame runs between ResetLevel and the check, unlike on the survival map, where the minimap
// waits for the water step.
TEST_F(LevelManagerTest, TheMapLevelsAddTheMinimapToTheLocalSoldierAtOnce) {
    LevelManager* manager = Make(LevelManager::ICE_01);
    auto* soldier = world.CreateObject("soldier_1")->AddComponent<PlayerNode>();
    soldier->SetEnabled(false);
    manager->GetComponent<PlayerManager>()->SetUserNode(soldier, nullptr);
    manager->m_idxLevel = LevelManager::DARK_02;
    manager->ResetLevel();
    EXPECT_NE(soldier->GetMinimap(), nullptr);
}

}  // namespace
