// The remote-call mechanism: a receiver finds soldiers by view id, ignores
// negative ids, and accepts a call only when the view it names as the acting
// soldier is the view it arrived through.
#include "SoldierFixture.h"

#include "engine/net/NetView.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/SoldierCalls.h"

namespace {

class SoldierCallsTest : public SoldierTest {
protected:
    // A soldier with a scene view of a fixed id (no network needed).
    PlayerNode* Soldier(int viewId) {
        eng::GameObject* go = world.CreateObject("soldier_1");
        auto* view = go->AddComponent<eng::NetView>();
        view->SetSceneViewId(viewId);
        auto* node = go->AddComponent<PlayerNode>();
        return node;
    }
    bool Dispatch(PlayerNode* through, const char* name, std::vector<eng::NetValue> args, int sender = 2) {
        return through->view()->Dispatch(name, args, sender);
    }
};

TEST_F(SoldierCallsTest, FindsSoldiersByViewAndIgnoresNegativeOrUnknownIds) {
    PlayerNode* a = Soldier(5);
    PlayerNode* b = Soldier(6);
    world.CreateObject("prop")->AddComponent<eng::NetView>()->SetSceneViewId(7);
    EXPECT_EQ(SoldierCalls::FindSoldier(world, 5), a);
    EXPECT_EQ(SoldierCalls::FindSoldier(world, 6), b);
    EXPECT_EQ(SoldierCalls::FindSoldier(world, 7), nullptr);   // a view without a soldier
    EXPECT_EQ(SoldierCalls::FindSoldier(world, 8), nullptr);
    EXPECT_EQ(SoldierCalls::FindSoldier(world, -1), nullptr);
}

TEST_F(SoldierCallsTest, EveryCallHasAHandlerOnTheSoldiersViewButTheUnsentShotgunCall) {
    PlayerNode* a = Soldier(5);
    Soldier(6);
    for (std::string_view name : SoldierCalls::kNames) EXPECT_TRUE(a->view()->HasCall(name)) << name;
    // No device sends it; received, it finds no handler and deals nothing.
    EXPECT_FALSE(a->view()->HasCall("OnShotgunRPC"));
    EXPECT_FALSE(Dispatch(a, "OnShotgunRPC", {5, 6, 90.0f}));
    EXPECT_FALSE(Logged("OnShotgunRPC = "));
}

TEST_F(SoldierCallsTest, ACallNamingAnotherSoldiersViewIsRefused) {
    PlayerNode* a = Soldier(5);
    PlayerNode* b = Soldier(6);
    struct Case { const char* what; PlayerNode* through; int named; bool accepted; };
    const Case cases[] = {
        {"own view", a, 5, true},
        {"forged: names the other soldier", a, 6, false},
        {"negative id", a, -1, false},
        {"other soldier's own view", b, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.log().ClearCaptured();
        ASSERT_TRUE(Dispatch(c.through, "OnRespwanRPC", {c.named}));
        EXPECT_EQ(Logged("OnRespwanRPC = " + std::to_string(c.named)), c.accepted);
    }
    // Through the acceptance check directly, with the view the call arrived through.
    eng::NetCallInfo info{2, a->view()};
    EXPECT_EQ(SoldierCalls::Accept(*a, 5, info), a);
    EXPECT_EQ(SoldierCalls::Accept(*a, 6, info), nullptr);
    EXPECT_EQ(SoldierCalls::Accept(*b, 5, info), nullptr);   // arrived through another object's view
    EXPECT_EQ(SoldierCalls::Accept(*a, 5, eng::NetCallInfo{2, nullptr}), nullptr);
}

TEST_F(SoldierCallsTest, AForgedDeathNamingAnotherViewDoesNotReachTheVictim) {
    PlayerNode* a = Soldier(5);
    Soldier(6);
    // A device controlling view 5 claims soldier 6 died, killed by 5.
    ASSERT_TRUE(Dispatch(a, "OnDeathRPC", {6, 5, 1, 0}));
    EXPECT_FALSE(Logged("OnDeathRPC = "));
    ASSERT_TRUE(Dispatch(a, "OnDeathRPC", {5, 6, 1, 0}));
    EXPECT_TRUE(Logged("OnDeathRPC = 5"));
}

}  // namespace
