// The player property set through ScoreExtensions and the registry's writes of
// the local player's properties and team.
#include "OnlineFixture.h"

#include "game/online/PlayerManager.h"
#include "game/online/ScoreExtensions.h"

using namespace onlinetest;

namespace {

class PlayerPropsTest : public OnlineTest {};

TEST_F(PlayerPropsTest, AbsentKeysSetsAndAdds) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "props"));
    // No frame runs inside this block, so each read after a write shows the device's local copy
    // and not an answer from the server.
    a.In([&] {
        const eng::NetPlayer* me = a.net->localPlayer();
        ASSERT_NE(me, nullptr);
        for (const char* key : {"score", "kill", "death", "progress", "state", "slot1", "slot2", "country", "level"})
            EXPECT_EQ(ScoreExtensions::Get(me, key), 0) << key;
        // An absent respawn reads as -1 and not 0, because 0 is a real spawn slot.
        EXPECT_EQ(ScoreExtensions::GetRespawn(me), -1);

        ScoreExtensions::AddKill(me, 2);  // an add to an absent key stores the delta
        EXPECT_EQ(ScoreExtensions::GetKill(me), 2);
        ScoreExtensions::AddKill(me, 3);  // adds read the local copy and accumulate
        EXPECT_EQ(ScoreExtensions::GetKill(me), 5);
        ScoreExtensions::SetRespawn(me, 4);
        EXPECT_EQ(ScoreExtensions::GetRespawn(me), 4);
        ScoreExtensions::SetScore(me, 7);
        // A negative delta subtracts: 7 - 2 = 5.
        ScoreExtensions::AddScore(me, -2);
        EXPECT_EQ(ScoreExtensions::GetScore(me), 5);
        // A null player reads like one with absent keys, so callers need no check of their own.
        EXPECT_EQ(ScoreExtensions::GetScore(nullptr), 0);
        EXPECT_EQ(ScoreExtensions::GetRespawn(nullptr), -1);
    });
}

TEST_F(PlayerPropsTest, WritesReachTheRoomAndOnlyTheOwnerWrites) {
    Device& a = Add("alice");
    Device& b = Add("bob");
    ASSERT_TRUE(Create(a, "props"));
    ASSERT_TRUE(Join(b, "props"));
    // The actor number names bob on both devices, while each device keeps its own NetPlayer object
    // for him.
    const int actorB = b.net->localActor();
    b.In([&] { ScoreExtensions::SetProgress(b.net->localPlayer(), 40); });
    ASSERT_TRUE(Until([&] {
        const eng::NetPlayer* p = a.net->FindPlayer(actorB);
        return p && ScoreExtensions::GetProgress(p) == 40;
    }));
    // Another device's write for bob is refused.
    a.In([&] { ScoreExtensions::SetProgress(a.net->FindPlayer(actorB), 90); });
    // A refusal gives nothing to wait for, so 20 frames leave time for a wrongly accepted write to
    // travel.
    Frames(20);
    // The value stays 40 on alice's side too: the refused write does not even alter her local
    // copy.
    EXPECT_EQ(ScoreExtensions::GetProgress(a.net->FindPlayer(actorB)), 40);
    EXPECT_EQ(ScoreExtensions::GetProgress(b.net->localPlayer()), 40);
}

TEST_F(PlayerPropsTest, TheRegistryWritesTheLocalPlayerOnlyOnceItKnowsIt) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "props"));
    a.In([&] {
        a.world->scenes().CreateScene("Room");
        auto* registry = a.world->CreateObject("Scripts")->AddComponent<PlayerManager>();
        const eng::NetPlayer* me = a.net->localPlayer();
        // The registry has not been told who the local player is, so these three writes are
        // dropped and the properties keep their defaults.
        registry->SetUserState(1);
        registry->SetUserProgress(50);
        registry->SetUserTeam(PlayerManager::TEAM_RED);
        EXPECT_EQ(ScoreExtensions::GetState(me), 0);
        EXPECT_EQ(ScoreExtensions::GetProgress(me), 0);
        EXPECT_EQ(me->team, 0);
        EXPECT_EQ(registry->IsCompleteStateByUser(), 0);

        // The player alone is enough to let writes through; the soldier node may still be null.
        registry->SetUserNode(nullptr, me);
        registry->SetUserState(3);
        registry->SetUserProgress(100);
        registry->SetUserTeam(PlayerManager::TEAM_RED);
        registry->SetUserRespawn(5);
        EXPECT_EQ(ScoreExtensions::GetState(me), 3);
        // With state 3 and progress 100 written, both completion tests now pass.
        EXPECT_EQ(registry->IsCompleteStateByUser(), 1);
        EXPECT_TRUE(registry->IsCompleteLoadByUser());
        EXPECT_EQ(me->team, PlayerManager::TEAM_RED);
        EXPECT_EQ(ScoreExtensions::GetRespawn(me), 5);
        registry->SetUserTeam(PlayerManager::TEAM_RED);  // the same team writes nothing
        // The team reads TEAM_RED either way, so the log line is what shows that the second call
        // was recognised as a repeat.
        EXPECT_TRUE(a.LoggedPrefix("Network: team is already"));
        ScoreExtensions::SetScore(me, 30);
        ScoreExtensions::SetKill(me, 2);
        // Clear writes zeros over the 30 and the 2 set just above.
        registry->Clear();
        EXPECT_EQ(ScoreExtensions::GetScore(me), 0);
        EXPECT_EQ(ScoreExtensions::GetKill(me), 0);
        EXPECT_EQ(ScoreExtensions::GetDeath(me), 0);
    });
}

TEST_F(PlayerPropsTest, RoomPropertyWritesNeedTheKeyAndTheMaster) {
    Device& a = Add("alice");
    Device& b = Add("bob");
    // Alice creates the room and so is its master; bob joins as a guest.
    ASSERT_TRUE(Create(a, "props"));
    ASSERT_TRUE(Join(b, "props"));
    a.In([&] {
        a.world->scenes().CreateScene("Room");
        auto* registry = a.world->CreateObject("Scripts")->AddComponent<PlayerManager>();
        // Closed first, so that a reopening by SetMasterRoomState would show in the check of open
        // below.
        a.net->SetRoomOpen(false);
        registry->SetMasterRoomState(2);  // the room holds no "RoomState": no write, no reopening
        registry->SetMasterMapType(1);
        EXPECT_FALSE(a.net->room()->props.contains("RoomState"));
        EXPECT_FALSE(a.net->room()->props.contains("MapType"));
        EXPECT_FALSE(a.net->room()->open);
        EXPECT_TRUE(a.Logged("SetMasterMapType = 1"));
        // Opening needs no existing key, only the master, and the local room shows it without a
        // frame.
        registry->SetMasterRoomOpen(true);
        EXPECT_TRUE(a.net->room()->open);
    });
    b.In([&] {
        b.world->scenes().CreateScene("Room");
        auto* registry = b.world->CreateObject("Scripts")->AddComponent<PlayerManager>();
        registry->SetMasterRoomOpen(false);  // not the master: nothing
        registry->SetMasterMapType(2);
        // On the master this line is logged even when the key is absent. Its absence here shows
        // that a guest's call stops before that point.
        EXPECT_FALSE(b.Logged("SetMasterMapType = 2"));
    });
    // Gives a close request from bob time to reach alice, had one been sent.
    Frames(20);
    EXPECT_TRUE(a.net->room()->open);
}

}  // namespace
