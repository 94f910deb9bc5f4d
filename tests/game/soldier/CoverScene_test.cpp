// The cover test scene played headless: the campaign soldier walks to the
// low barrier, takes cover, aims over it, fires at an enemy beyond it and
// leaves the cover again.
#include "SoldierFixture.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/soldier/CoverNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/soldier/SoldierPlacement.h"

namespace {

constexpr float kDt = 1.0f / 50;

template <class F>
bool StepUntil(eng::World& world, F done, int max) {
    for (int i = 0; i < max && !done(); ++i) world.Step(kDt);
    return done();
}

TEST_F(SoldierTest, CampaignSoldierTakesLowCoverAimsOverItHitsAnEnemyAndLeaves) {
    ASSERT_TRUE(world.scenes().LoadScene("CoverTest"));
    EXPECT_TRUE(Problems().empty()) << Problems().front();
    // An enemy beyond the barrier, where the test scene's target stands.
    eng::GameObject* zombie = world.CreatePrimitive("Cube", "Zombie");
    zombie->transform().SetPosition(eng::Vec3(0, 1, 8.5f));
    zombie->transform().SetLocalScale(eng::Vec3(2.4f, 2, 0.4f));  // in the over-the-shoulder view
    auto* enemy = zombie->AddComponent<FakeNPC>();
    const std::vector<PlayerNodeS*> placed = PlaceCampaignSoldiers(world);
    ASSERT_EQ(placed.size(), 1u);
    PlayerNodeS* s = placed.front();
    for (int i = 0; i < 20; ++i) world.Step(kDt);

    // Walk ahead until the probe finds the barrier within reach.
    CoverNode* barrier = nullptr;
    ASSERT_TRUE(StepUntil(world, [&] {
        s->UpdateStick(eng::Vec2(0, 1), -90, false);
        barrier = s->m_ColObject ? s->m_ColObject->GetComponent<CoverNode>() : nullptr;
        return barrier && s->m_fColDistance <= 2.5f;
    }, 200)) << "walked " << s->GetPosition().z;
    EXPECT_EQ(barrier->GetCoverType(), CoverNode::COVERTYPE::LOW);
    s->UpdateStick(eng::Vec2(0), 0, false);

    s->OnCover(true, false);
    ASSERT_TRUE(s->m_bCover);
    ASSERT_TRUE(StepUntil(world, [&] { return !s->m_bCovering; }, 60));
    EXPECT_NEAR(s->GetPosition().z, 2.6f - 0.35f - 0.3f, 0.05f) << "on the anchor 0.3 m before the barrier";

    // Up over the barrier, the view straight ahead.
    s->SetFacingAngle(0, false);
    s->OnAim(true, false);
    ASSERT_EQ(s->m_AimType, SoldierCore::AIMTYPE::TOP);
    ASSERT_TRUE(StepUntil(world, [&] { return !s->m_bAimMove; }, 60));
    ASSERT_TRUE(StepUntil(world, [&] { return s->IsCrossHair(); }, 30)) << "the enemy under the aim";
    EXPECT_EQ(s->GetCrossName(), "zombie");
    EXPECT_TRUE(enemy->healthBar);

    // Fire: each shot deals twice the weapon's power at the point hit.
    const float power = s->GetGearNode()->fPower;
    const int magazine = s->GetGearNode()->nCount;
    int shots = 0;
    for (int frame = 0; frame < 50; ++frame) {
        if (s->IsGearEnable()) {
            s->OnShoot(true, false);
            ++shots;
        }
        world.Step(kDt);
    }
    ASSERT_GT(shots, 1);
    EXPECT_EQ(s->GetGearNode()->nCount, magazine - shots);
    ASSERT_EQ(enemy->hits.size(), static_cast<std::size_t>(shots));
    for (const FakeNPC::Hit& h : enemy->hits) {
        EXPECT_FLOAT_EQ(h.damage, 2 * power);
        EXPECT_GT(h.hitY, 1.0f) << "above the barrier";
        EXPECT_EQ(h.nMaxRand, 5);
    }

    // Down again and out of cover with the stick pulled back.
    s->OnAim(false, false);
    ASSERT_TRUE(StepUntil(world, [&] { return !s->m_bAimMove; }, 60));
    // The stick is held still while the soldier ducks back behind the barrier.
    ASSERT_TRUE(StepUntil(world, [&] { return s->m_idxMotion == PlayerNodeS::CoverLo_CoverR; }, 100));
    s->UpdateStick(eng::Vec2(0, -1), 90, false);
    EXPECT_FALSE(s->m_bCover);
    s->UpdateStick(eng::Vec2(0), 0, false);
    ASSERT_TRUE(StepUntil(world, [&] { return s->m_AniState == SoldierCore::ANISTATE::NONE; }, 100));
    EXPECT_FLOAT_EQ(s->animator()->GetLayerWeight(SoldierCore::kMoveLayer), 1);
    EXPECT_TRUE(Problems().empty()) << Problems().front();
}

}  // namespace
