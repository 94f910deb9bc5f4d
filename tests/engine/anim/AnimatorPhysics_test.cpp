/*
 * Checks how an animator's root motion acts on an object that has a rigid body. The animator hands
 * its velocity to the body and the physics step moves the object, so the position lags slightly
 * behind. Whether the vertical part is replaced too depends on the body's gravity setting.
 */
#include "AnimTestUtil.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

using animtest::Parse;
using animtest::StepFor;

TEST(AnimatorPhysics, RootMotionSteersARigidBodyAndKeepsGravity) {
    const char* ctrl = R"({"layers": [{"name": "Base Layer", "states": [
        {"name": "Run", "loop": true, "rootVelocity": [0, 0, 2]}]}]})";
    struct Case { bool gravity; };
    for (const Case c : {Case{false}, Case{true}}) {
        eng::World world;
        eng::GameObject* go = world.CreateObject("Runner");
        go->transform().SetPosition({0, 10, 0});
        go->AddComponent<eng::SphereCollider>()->SetRadius(0.5f);
        auto* body = go->AddComponent<eng::Rigidbody>();
        body->SetUseGravity(c.gravity);
        auto* anim = go->AddComponent<eng::Animator>();
        anim->SetController(Parse(ctrl));
        anim->applyRootMotion = true;
        StepFor(world, 1.0f);
        // The body takes the velocity at the next fixed step: one step behind.
        EXPECT_NEAR(go->transform().position().z, 2.0f, 0.05f) << "gravity " << c.gravity;
        EXPECT_NEAR(body->velocity().z, 2.0f, 1e-4f);
        // With gravity the fall must build up as if there were no animator, to roughly -9.8 after
        // a second; without it the height must not change.
        if (c.gravity)
            EXPECT_LT(body->velocity().y, -9.0f) << "root motion without vertical speed leaves gravity alone";
        else
            EXPECT_NEAR(go->transform().position().y, 10.0f, 1e-4f);
    }
}

TEST(AnimatorPhysics, WithoutGravityAStateWithoutVerticalMotionStopsAFall) {
    const char* ctrl = R"({"layers": [{"name": "Base Layer", "states": [
        {"name": "Swim", "loop": true, "rootVelocity": [0, 0, 1]}]}]})";
    eng::World world;
    eng::GameObject* go = world.CreateObject("Swimmer");
    go->transform().SetPosition({0, 10, 0});
    go->AddComponent<eng::SphereCollider>()->SetRadius(0.5f);
    auto* body = go->AddComponent<eng::Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({0, -4, 0});  // what a drop left it with
    auto* anim = go->AddComponent<eng::Animator>();
    anim->SetController(Parse(ctrl));
    anim->applyRootMotion = true;
    StepFor(world, 1.0f);
    // The state's vertical velocity of 0 overwrites the old -4, since no gravity owns that axis.
    EXPECT_NEAR(body->velocity().y, 0.0f, 1e-4f);
    // At 0.02 s a step, one step of the old fall is 4 * 0.02 = 0.08, so the body would still be at
    // 9.92.
    EXPECT_GT(go->transform().position().y, 9.8f) << "at most one step of the old fall";
}
