// The real online scenes on several devices against the in-process server:
// from the networking lobby through the room scene into the master's map.
#include "OnlineFixture.h"

#include "game/online/GameState.h"
#include "game/online/LevelManager.h"
#include "game/online/PlayerManager.h"
#include "game/online/RoomManager.h"
#include "game/online/ScoreExtensions.h"
#include "game/soldier/PlayerNode.h"

using namespace onlinetest;

namespace {

// The lookups below give null, -1 or false while a scene is still loading, so the tests can poll
// them through Until instead of counting steps.
class RoomFlowTest : public OnlineTest {
protected:
    // A device in the networking lobby scene, connected and in the lobby.
    Device& Lobby(const std::string& nick) {
        Device& d = Add(nick);
        d.In([&] { d.world->scenes().LoadScene("NetworkLobby"); });
        EXPECT_TRUE(Until([&] { return d.net->insideLobby(); }));
        return d;
    }
    template <class T>
    static T* Find(Device& d) {
        // The lookup runs inside the device's own In, because several devices live in one process.
        return d.In([&] { return T::find(); });
    }
    static int Level(Device& d) {
        LevelManager* level = Find<LevelManager>(d);
        return level ? level->GetLevelType() : -1;
    }
    // The game state alone does not settle it: the map's WorldManager must exist and the level
    // must have moved on from ICE_01. The null check on state comes first, so polling may start
    // before the scene has one.
    static bool Playing(Device& d) {
        GameState* state = Find<GameState>(d);
        return state && state->GetGameState() == GameState::PLAYING && d.world->Find("WorldManager") &&
               Level(d) != LevelManager::ICE_01;
    }
    static PlayerNode* User(Device& d) {
        PlayerManager* registry = Find<PlayerManager>(d);
        return registry ? registry->GetUserNode() : nullptr;
    }
};

TEST_F(RoomFlowTest, AMasterAloneStartsItsMapAndALateJoinerLoadsTheSameMap) {
    Device& a = Lobby("alice");
    a.In([&] { a.net->CreateRoom("flow", 10); });
    ASSERT_TRUE(Until([&] { return Playing(a); }, 60000));
    // The pick is not known in advance, so it is read once here and bob's map is compared with it
    // later.
    const int map = Find<RoomManager>(a)->GetMapByIndex();
    EXPECT_EQ(Level(a), RoomManager::LevelOfMap(map));
    EXPECT_FALSE(a.world->Find("RoomLevel"));
    ASSERT_NE(User(a), nullptr);
    EXPECT_EQ(User(a)->respawn, 0);

    Device& b = Lobby("bob");
    b.In([&] { b.net->JoinRoom("flow"); });
    ASSERT_TRUE(Until([&] { return Playing(b); }, 60000));
    EXPECT_EQ(Level(b), Level(a));
    EXPECT_EQ(Find<RoomManager>(b)->GetMapByIndex(), map);
    EXPECT_TRUE(b.world->scenes().GetSceneByName(GameState::MapScene(map)));
    ASSERT_NE(User(b), nullptr);
    EXPECT_EQ(User(b)->respawn, 1);
    EXPECT_EQ(b.net->localPlayer()->team, PlayerManager::TEAM_RED);
    EXPECT_EQ(ScoreExtensions::GetState(b.net->localPlayer()), 3);
    // Each sees both soldiers; the guest's soldier stands at its red spawn point.
    ASSERT_TRUE(Until([&] {
        // Playing(b) speaks only for bob's own scene. Alice may learn of his soldier later, so
        // both counts are polled together.
        return Find<PlayerManager>(a)->GetPlayerCount() == 2 && Find<PlayerManager>(b)->GetPlayerCount() == 2;
    }));
    // Height is left out of the comparison, and x and z may each be off by one unit.
    const eng::Vec3 red = Find<LevelManager>(b)->GetRedPositionByIndex(0);
    EXPECT_NEAR(User(b)->GetPosition().x, red.x, 1.0f);
    EXPECT_NEAR(User(b)->GetPosition().z, red.z, 1.0f);
    EXPECT_TRUE(a.Logged("OnPlayerConnected: bob"));
}

TEST_F(RoomFlowTest, AGuestInTheRoomBeforeThePickGetsThePickedMap) {
    Device& a = Lobby("alice");
    Device& b = Lobby("bob");
    a.In([&] { a.net->CreateRoom("early", 10); });
    // This waits for the room only, not for Playing(a), so that bob can join before a map is
    // chosen.
    ASSERT_TRUE(Until([&] { return a.net->inRoom(); }));
    b.In([&] { b.net->JoinRoom("early"); });
    // Both devices must be playing in the same poll, since the checks below dereference managers
    // and soldiers on both.
    ASSERT_TRUE(Until([&] { return Playing(a) && Playing(b); }, 90000));
    EXPECT_EQ(Find<RoomManager>(b)->GetMapByIndex(), Find<RoomManager>(a)->GetMapByIndex());
    EXPECT_EQ(Level(b), Level(a));
    EXPECT_EQ(User(a)->respawn, 0);
    EXPECT_EQ(User(b)->respawn, 1);
}

}  // namespace
