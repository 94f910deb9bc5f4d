// The player registry: spawn slots and teams, the team lists and their
// refresh, the rank and full-room tests, team comparisons and the
// scoreboards' copy of the player properties.
#include "OnlineFixture.h"

#include "game/core/GameMode.h"
#include "game/online/GameState.h"
#include "game/online/PlayerManager.h"
#include "game/online/ScoreExtensions.h"
#include "game/soldier/PlayerNode.h"

using namespace onlinetest;

namespace {

// Soldiers made by hand: their own set-up stays off, the test gives the fields.
PlayerNode* Soldier(eng::World& world, int actor, eng::Vec3 at = {0, 0, 0}) {
    eng::GameObject* go = world.CreateObject("soldier_1");
    go->transform().SetPosition(at);
    auto* node = go->AddComponent<PlayerNode>();
    node->SetEnabled(false);
    node->actorNr = node->actorID = actor;
    return node;
}

class RegistryTest : public OnlineTest {
protected:
    PlayerManager* Registry(Device& d) {
        return d.In([&] {
            d.world->scenes().CreateScene("Room");
            eng::GameObject* scripts = d.world->CreateObject("Scripts");
            scripts->AddComponent<eng::NetView>()->SetSceneViewId(1);
            scripts->AddComponent<GameState>();
            return scripts->AddComponent<PlayerManager>();
        });
    }
};

TEST(SpawnSlots, TeamAndListIndexBySlot) {
    struct Row {
        int slot;
        bool blue;
        int index;
    };
    const Row rows[] = {{0, true, 0}, {1, false, 0}, {2, true, 1}, {3, false, 1}, {4, true, 2},
                        {5, false, 2}, {6, true, 3}, {7, false, 3}, {-1, true, 0}, {8, true, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(PlayerManager::IsBlueSlot(r.slot), r.blue) << r.slot;
        EXPECT_EQ(PlayerManager::SlotListIndex(r.slot), r.index) << r.slot;
    }
}

TEST_F(RegistryTest, SlotsGoLowestFreeFirstAreReusedAndRunOutAtEight) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "slots"));
    PlayerManager* registry = Registry(a);
    a.In([&] {
        std::vector<PlayerNode*> nodes;
        for (int actor = 1; actor <= 9; ++actor) {
            nodes.push_back(Soldier(*a.world, actor));
            registry->AddPlayer(actor, nodes.back());
        }
        for (int actor = 1; actor <= 9; ++actor) {
            const int slot = registry->GetRespawnByIndex(actor);
            EXPECT_EQ(slot, actor <= 8 ? actor - 1 : -1) << actor;
            if (slot >= 0) registry->SetRespawnByIndex(actor, slot);
        }
        EXPECT_TRUE(nodes[0]->m_bBlueteam);
        EXPECT_FALSE(nodes[1]->m_bBlueteam);
        EXPECT_EQ(nodes[8]->respawn, -1);  // the ninth player has none
        // A player's own slot does not count as taken for itself.
        EXPECT_EQ(registry->GetRespawnByIndex(3), 2);
        // The holder of slot 2 leaves: the next player gets slot 2. (In play
        // with the rank table hidden no refresh drops these hand-made soldiers,
        // whose players are not in the room.)
        GameState::find()->SetGameState(GameState::PLAYING);
        registry->ShowTeams = false;
        registry->RemovePlayer(3);
        EXPECT_EQ(registry->GetRespawnByIndex(9), 2);
        // A slot for an actor that is not registered here changes nothing.
        registry->SetRespawnByIndex(42, 5);
        EXPECT_FALSE(a.LoggedPrefix("SetRespawnByIndex = 42"));
        EXPECT_TRUE(a.Logged("SetRespawnByIndex = 2/1/1"));
    });
}

TEST_F(RegistryTest, TheLocalSoldiersSlotWritesItsTeamAndRespawn) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "local"));
    PlayerManager* registry = Registry(a);
    a.In([&] {
        const int me = a.net->localActor();
        PlayerNode* node = Soldier(*a.world, me);
        registry->SetUserNode(node, a.net->localPlayer());
        registry->AddPlayer(me, node);
        registry->SetRespawnByIndex(me, 3);
        EXPECT_EQ(a.net->localPlayer()->team, PlayerManager::TEAM_RED);
        EXPECT_EQ(ScoreExtensions::GetRespawn(a.net->localPlayer()), 3);
        EXPECT_TRUE(a.Logged("SetUserRespawn = 3"));
        // On the master's own device there is no guest start.
        EXPECT_FALSE(a.Logged("OnGuestStart!!"));
        EXPECT_FALSE(a.LoggedPrefix("Could not locate a RoomManager"));
    });
}

TEST_F(RegistryTest, TheScoreboardCopyNeverSetsAnAssignedSlotBackToNone) {
    Device& a = Add("alice");
    Device& b = Add("bob");
    ASSERT_TRUE(Create(a, "copy"));
    ASSERT_TRUE(Join(b, "copy"));
    PlayerManager* registry = Registry(a);
    const int guest = b.net->localActor();
    a.In([&] {
        PlayerNode* node = Soldier(*a.world, guest);
        registry->AddPlayer(guest, node);
        registry->SetRespawnByIndex(guest, 1);  // the master's own assignment
        registry->CopyPlayerProperties(*node, true);  // the guest's "respawn" has not arrived
        EXPECT_EQ(node->respawn, 1);
        EXPECT_EQ(registry->GetRespawnByIndex(guest + 1), 0);
    });
    b.In([&] { ScoreExtensions::SetRespawn(b.net->localPlayer(), 1); ScoreExtensions::SetKill(b.net->localPlayer(), 4); });
    ASSERT_TRUE(Until([&] { return ScoreExtensions::GetKill(a.net->FindPlayer(guest)) == 4; }));
    a.In([&] {
        PlayerNode* node = registry->mListPlayer.Find(guest)->get();
        node->respawn = -1;
        registry->CopyPlayerProperties(*node, true);
        EXPECT_EQ(node->respawn, 1);
        EXPECT_EQ(node->killcount, 4);
    });
}

TEST_F(RegistryTest, ListsRankFullRoomAndTeamTests) {
    Device& a = Add("alice");
    Device& b = Add("bob");
    Device& c = Add("carol");
    ASSERT_TRUE(Create(a, "teams", 3));
    ASSERT_TRUE(Join(b, "teams"));
    ASSERT_TRUE(Join(c, "teams"));
    const int ia = a.net->localActor(), ib = b.net->localActor(), ic = c.net->localActor();
    a.In([&] { a.net->SetTeam(2); ScoreExtensions::SetScore(a.net->localPlayer(), 50); });
    b.In([&] { b.net->SetTeam(1); ScoreExtensions::SetScore(b.net->localPlayer(), 50); });
    c.In([&] { c.net->SetTeam(2); ScoreExtensions::SetScore(c.net->localPlayer(), 80); });
    ASSERT_TRUE(Until([&] {
        const eng::NetPlayer* pc = a.net->FindPlayer(ic);
        const eng::NetPlayer* pb = a.net->FindPlayer(ib);
        return pc && pb && pc->team == 2 && pb->team == 1 && ScoreExtensions::GetScore(pc) == 80 &&
               ScoreExtensions::GetScore(pb) == 50;
    }));
    PlayerManager* registry = Registry(a);
    a.In([&] {
        PlayerNode* na = Soldier(*a.world, ia);
        PlayerNode* nb = Soldier(*a.world, ib);
        PlayerNode* nc = Soldier(*a.world, ic);
        EXPECT_TRUE(registry->IsFullRoom());  // no local soldier yet
        EXPECT_EQ(registry->GetPlayerRank(), 1);
        registry->SetUserNode(na, a.net->localPlayer());
        for (PlayerNode* n : {na, nb, nc}) registry->AddPlayer(n->actorNr, n);
        registry->RefreshPlayerList();
        EXPECT_EQ(registry->GetBlueTeamCount(), 2);
        EXPECT_EQ(registry->GetRedTeamCount(), 1);
        EXPECT_EQ(registry->GetBlueTeamNodeByIndex(1), nc);
        EXPECT_EQ(registry->GetRedTeamNodeByIndex(1), nullptr);

        EXPECT_EQ(registry->GetPlayerRank(), 2);  // 50 against 50 and 80
        registry->SetUserNode(nc, a.net->localPlayer());
        EXPECT_EQ(registry->GetPlayerRank(), 1);
        registry->SetUserNode(nb, a.net->localPlayer());
        EXPECT_EQ(registry->GetPlayerRank(), 2);

        // Three soldiers in a room of three: not full.
        EXPECT_FALSE(registry->IsFullRoom());
        PlayerNode* extra = Soldier(*a.world, 99);
        registry->AddPlayer(99, extra);  // one more than the limit
        registry->SetUserNode(nc, a.net->localPlayer());
        EXPECT_FALSE(registry->IsFullRoom());  // carol is not the highest actor
        registry->SetUserNode(extra, a.net->localPlayer());
        EXPECT_TRUE(registry->IsFullRoom());
        registry->RemovePlayer(99);

        EXPECT_TRUE(registry->IsOurTeamComp(ia, ic));
        EXPECT_FALSE(registry->IsOurTeamComp(ia, ib));
        EXPECT_TRUE(registry->IsOurTeamComp(ia, 77));  // a player not in the room
        GameMode::inst().SetGameMode(GameMode::SURVIVAL);
        EXPECT_FALSE(registry->IsOurTeamComp(ia, ic));
        GameMode::inst().SetGameMode(GameMode::TEAMBATTLE);
        EXPECT_TRUE(registry->IsBlueTeam(ic));
        EXPECT_FALSE(registry->IsBlueTeam(ib));
    });

    // During PLAYING with the rank table hidden the lists keep their contents.
    GameState* state = a.In([] { return GameState::find(); });
    state->SetPlayTime(300);
    state->SetGameState(GameState::PLAYING);
    registry->ShowTeams = false;
    c.In([&] { c.net->LeaveRoom(); });
    ASSERT_TRUE(Until([&] { return a.net->FindPlayer(ic) == nullptr; }));
    a.In([&] { registry->RemovePlayer(ic); });
    EXPECT_EQ(registry->GetPlayerCount(), 2);
    EXPECT_EQ(registry->GetBlueTeamCount(), 2);  // frozen
    registry->ShowTeams = true;
    a.In([&] { registry->RefreshPlayerList(); });
    EXPECT_EQ(registry->GetBlueTeamCount(), 1);
}

TEST_F(RegistryTest, ARefreshDropsSoldiersWhosePlayerLeftAndKeepsTheOthers) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "drop"));
    PlayerManager* registry = Registry(a);
    a.In([&] {
        a.net->SetTeam(2);
        const int me = a.net->localActor();
        registry->AddPlayer(5, Soldier(*a.world, 5));  // nobody of actor 5 is in the room
        PlayerNode* own = Soldier(*a.world, me);
        registry->AddPlayer(me, own);
        registry->RefreshPlayerList();
        EXPECT_EQ(registry->GetPlayerCount(), 1);
        EXPECT_EQ(registry->GetBlueTeamCount(), 1);
        EXPECT_EQ(registry->GetBlueTeamNodeByIndex(0), own);
        // Registering the same actor again keeps one entry: the last soldier.
        PlayerNode* again = Soldier(*a.world, me);
        registry->AddPlayer(me, again);
        EXPECT_EQ(registry->GetPlayerCount(), 1);
        EXPECT_EQ(registry->mListPlayer.Find(me)->get(), again);
    });
}

}  // namespace
