// Smooth follow, the shield switch and the level-of-detail switcher.
#include "engine/core/Core.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

namespace {

TEST(SmoothFollow, SettlesBehindTheTargetAtDistanceAndHeight) {
    eng::World w;
    auto* target = w.CreateObject("Soldier");
    target->transform().SetPosition({3, 0, 4});
    target->transform().SetEulerAngles({0, 90, 0});   // facing +X
    auto* cam = w.CreateObject("Cam");
    auto* follow = cam->AddComponent<eng::SmoothFollow>();
    follow->target = &target->transform();
    follow->distance = 6;
    follow->height = 2;
    // 400 steps of 0.02 are 8 seconds, long enough for the smoothing to die down to within the
    // 0.05 tolerance.
    for (int i = 0; i < 400; ++i) w.Step(0.02f);
    const eng::Vec3 p = cam->transform().position();
    // Behind a target that faces +X means a smaller x: 3 - 6 = -3. Height is added to the target's
    // y of 0, and z stays level with it at 4.
    EXPECT_NEAR(p.x, 3 - 6, 0.05);
    EXPECT_NEAR(p.y, 2, 0.05);
    EXPECT_NEAR(p.z, 4, 0.05);
    // A dot product above 0.999 keeps the view within about 2.6 degrees of the direction to the
    // target.
    EXPECT_GT(glm::dot(cam->transform().forward(), eng::Normalized(target->transform().position() - p)), 0.999f);
    follow->target = nullptr;   // no target: stays put
    w.Step(0.02f);
    EXPECT_NEAR(cam->transform().position().x, -3, 0.05);
}

TEST(ShieldEffect, SwitchesWithATransitionAndReportsItsState) {
    eng::World w;
    auto* go = w.CreatePrimitive("Sphere", "Shield_01");
    auto* shield = go->AddComponent<eng::ShieldEffect>();
    shield->transitionTime = 0.5f;
    // Gives FindAll a second shield, one set to start on, so the count does not depend on the
    // state.
    w.CreatePrimitive("Sphere", "Other")->AddComponent<eng::ShieldEffect>()->startOn = true;
    EXPECT_EQ(eng::ShieldEffect::FindAll(w).size(), 2u);
    w.Step(0.02f);
    EXPECT_FALSE(shield->isOn());
    EXPECT_FALSE(go->GetComponent<eng::MeshRenderer>()->enabled()) << "an off shield draws nothing";
    shield->TurnOn();
    // The state flips at once; amount() is what moves gradually over transitionTime.
    EXPECT_TRUE(shield->isOn());
    for (int i = 0; i < 12; ++i) w.Step(0.02f);   // 0.24 s of 0.5
    // A steady change would stand at 0.24 / 0.5 = 0.48 here. The wide bounds leave room for easing
    // and still rule out a jump to either end.
    EXPECT_GT(shield->amount(), 0.3f);
    EXPECT_LT(shield->amount(), 0.7f);
    EXPECT_TRUE(go->GetComponent<eng::MeshRenderer>()->enabled());
    for (int i = 0; i < 20; ++i) w.Step(0.02f);
    // 32 steps make 0.64 s, past the 0.5 s transition, so the amount must stop at 1 and not run
    // on.
    EXPECT_FLOAT_EQ(shield->amount(), 1.0f);
    EXPECT_NEAR(go->transform().localScale().x, 1.0f, 1e-5);
    shield->TurnOff(false);
    EXPECT_FALSE(shield->isOn());
    EXPECT_FLOAT_EQ(shield->amount(), 0.0f) << "without the transition it is off at once";
}

TEST(LodSwitcher, FixedLevelPicksItsMeshAndClamps) {
    eng::World w;
    auto* go = w.CreatePrimitive("Cube", "Tree");
    auto* lod = go->AddComponent<eng::LodSwitcher>();
    // Each level has a mesh object of its own, so comparing pointers tells which level is shown.
    auto a = eng::BuildPrimitiveMesh("Sphere"), b = eng::BuildPrimitiveMesh("Capsule"), c = eng::BuildPrimitiveMesh("Cube");
    lod->meshes = {a, b, c};
    struct Case {
        int fixed;
        std::shared_ptr<eng::Mesh> shown;
    } cases[] = {{0, a}, {1, b}, {2, c}, {7, c}};
    for (const auto& k : cases) {
        lod->SetFixedLevel(k.fixed);
        // Gives the switcher a frame to put the chosen mesh into the MeshFilter.
        w.Step(0.02f);
        EXPECT_EQ(go->GetComponent<eng::MeshFilter>()->mesh, k.shown) << k.fixed;
    }
    // Without a fixed level the distance to the main camera decides.
    auto* cam = w.CreateObject("Cam");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::Camera>();
    // A negative level hands the choice back to the distance.
    lod->SetFixedLevel(-1);
    cam->transform().SetPosition({0, 0, -100});
    w.Step(0.02f);
    // The tree stands at the origin, so the camera is 100 away and gets the last level; at 5 away
    // it gets the first. The levels therefore run from near to far.
    EXPECT_EQ(lod->currentLevel(), 2);
    cam->transform().SetPosition({0, 0, -5});
    w.Step(0.02f);
    EXPECT_EQ(lod->currentLevel(), 0);
}

}  // namespace
