// A campaign soldier placed in a scene and driven by its stick walks by the
// root velocity of its animator controller's walk state.
#include "SoldierFixture.h"

#include "engine/anim/Animator.h"
#include "game/soldier/PlayerAgent.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/soldier/SoldierPlacement.h"

namespace {

// The forward speed of the walk state's straight-ahead child, from the data.
float RunSpeed(eng::World& world) {
    auto c = world.Service<eng::AnimatorControllers>().Load("Soldier");
    const auto& s = c->layers[0].states[c->FindState(0, std::string_view("Rifle_RunFwdLoop"))];
    for (const auto& child : s.blend.children)
        if (child.position == eng::Vec2(0, 1)) return child.rootVelocity.z;
    return 0;
}

TEST_F(SoldierTest, CampaignSoldierWalksForwardByItsWalkStatesRootVelocity) {
    world.CreatePrimitive("Plane", "Ground")->transform().SetLocalScale(eng::Vec3(10, 1, 10));
    eng::GameObject* marker = world.CreateObject("Marker");
    marker->SetTag("Player");
    marker->AddComponent<PlayerAgent>();
    const std::vector<PlayerNodeS*> placed = PlaceCampaignSoldiers(world);
    ASSERT_EQ(placed.size(), 1u);
    PlayerNodeS* soldier = placed.front();
    Step(10);
    const eng::Vec3 start = soldier->GetPosition();
    for (int i = 0; i < 100; ++i) {
        soldier->UpdateStick(eng::Vec2(0, 1), -90, false);
        Step();
    }
    const eng::Vec3 end = soldier->GetPosition();
    const float expected = 2.0f * RunSpeed(world);
    ASSERT_GT(expected, 0);
    EXPECT_NEAR(end.z - start.z, expected, 0.1f * expected);
    EXPECT_NEAR(end.x, start.x, 0.1f);
    EXPECT_NEAR(end.y, start.y, 0.05f);
    EXPECT_EQ(soldier->m_idxMotion, PlayerNodeS::Rifle_RunFwdLoop);
}

}  // namespace
