/*
 * Drives rigid bodies through the public component calls and checks the motion, contacts and
 * messages that come out. Each test builds its own World, adds objects with Box, Ball or
 * CreateObject, sets forces, flags or colliders, and where motion matters advances time with Step.
 * Results are read back from the Rigidbody, the Transform, a Recorder sitting on the object, or a
 * query through the static Physics calls. Expected numbers come from closed formulas or from an
 * integration repeated by hand, so the number of steps before each check is part of the
 * expectation.
 */
#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace eng;
using physics_test::Ball;
using physics_test::Box;
using physics_test::Recorder;

namespace {

// Step length in seconds, used both for stepping and in the expected values. At 0.02 a loop of 50
// steps is one second of simulated time.
constexpr float kDt = 0.02f;

// The modes differ in whether mass and step length scale the input. Force gives 10 * 0.02 / 4 =
// 0.05 m/s, Impulse 10 / 4 = 2.5, VelocityChange 10 and Acceleration 10 * 0.02 = 0.2. The four
// results are all different, so a mode handled like another one fails.
TEST(Dynamics, ForceModesChangeVelocityOnceByTheirFormula) {
    struct Case {
        ForceMode mode;
        float expectedVx;  // F = 10 along x, m = 4, dt = 0.02
    };
    const Case cases[] = {
        {ForceMode::Force, 10 * kDt / 4},
        {ForceMode::Impulse, 10.0f / 4},
        {ForceMode::VelocityChange, 10.0f},
        {ForceMode::Acceleration, 10 * kDt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        World world;
        GameObject* go = Ball(world, "ball", {0, 0, 0}, 0.5f, 4.0f);
        auto* rb = go->GetComponent<Rigidbody>();
        // Without gravity the added force is the one cause of motion, and the ball stays on the x
        // axis.
        rb->SetUseGravity(false);
        rb->AddForce({10, 0, 0}, c.mode);
        world.Step(kDt);
        EXPECT_FLOAT_EQ(rb->velocity().x, c.expectedVx);
        world.Step(kDt);  // applied once only
        EXPECT_FLOAT_EQ(rb->velocity().x, c.expectedVx);
        // The step updates velocity before position, so the first step already moves the ball by a
        // full v * dt. Two steps with Impulse give 2 * 0.02 * 2.5 = 0.1 m.
        EXPECT_NEAR(go->transform().position().x, 2 * kDt * c.expectedVx, 1e-5f);
    }
}

TEST(Dynamics, LaunchedSphereGainsFdtOverMAndLandsWhereTheFormulaSays) {
    World world;
    // The top face lies at y = 0 and the box reaches 100 m along x, well past the landing point at
    // roughly 52 m.
    GameObject* ground = Box(world, "ground", {0, -0.5f, 0}, {200, 1, 20});
    (void)ground;
    const float mass = 0.5f, radius = 0.1f;
    GameObject* ball = Ball(world, "grenade", {0, 1, 0}, radius, mass);
    auto* rec = ball->AddComponent<Recorder>();
    auto* rb = ball->GetComponent<Rigidbody>();
    world.Step(kDt);  // start the recorder; the ball falls one step
    // Prediction starts from the measured state after the first step, so v and p already contain
    // one step of falling.
    Vec3 v = rb->velocity();
    Vec3 p = ball->transform().position();
    EXPECT_FLOAT_EQ(v.y, -9.81f * kDt);

    const Vec3 force(400, 400, 0);  // once, in force mode
    rb->AddForce(force);
    world.Step(kDt);
    // The force and gravity act in the same step. 400 * 0.02 / 0.5 adds 16 m/s on x and y, while y
    // also loses another 9.81 * 0.02 = 0.1962 m/s.
    v += force * kDt / mass + Vec3(0, -9.81f * kDt, 0);
    EXPECT_FLOAT_EQ(rb->velocity().x, 16.0f);
    EXPECT_NEAR(rb->velocity().y, v.y, 1e-5f);
    // Position moves with the velocity just updated, in the same order as the loop below.
    p += v * kDt;

    // Semi-implicit Euler, the rule of the fixed step, until the ball reaches the ground.
    float predictedX = p.x;
    int steps = 0;
    // The ball touches when its centre is one radius above y = 0. The limit of 1000 steps ends the
    // loop even if p.y never comes down.
    while (p.y > radius && steps < 1000) {
        v.y -= 9.81f * kDt;
        p += v * kDt;
        predictedX = p.x;
        ++steps;
    }
    // Stepping stops at the first contact. The 50 spare steps leave room for a contact reported
    // later than predicted, yet keep the loop finite if none comes.
    for (int i = 0; i < steps + 50 && rec->Count("enter:ground") == 0; ++i) world.Step(kDt);
    // This has to be an ASSERT, because the next line reads the first recorded collision.
    ASSERT_EQ(rec->Count("enter:ground"), 1);
    const float landedX = rec->collisions[0].contacts.at(0).point.x;
    // One step of travel is 16 * 0.02 = 0.32 m, so the tolerance is 0.33 m.
    EXPECT_NEAR(landedX, predictedX, 16.0f * kDt + 0.01f);  // within one step of travel
    EXPECT_GT(landedX, 10.0f);
}

TEST(Dynamics, GravityAndDragFollowTheFixedRules) {
    World world;
    // A start at 100 m in an otherwise empty world leaves the ball free of contacts through both
    // phases.
    GameObject* go = Ball(world, "ball", {0, 100, 0}, 0.5f, 1.0f);
    auto* rb = go->GetComponent<Rigidbody>();
    for (int i = 0; i < 10; ++i) world.Step(kDt);
    // Ten steps of 0.1962 m/s add up to 1.962 m/s downwards.
    EXPECT_NEAR(rb->velocity().y, -9.81f * kDt * 10, 1e-4f);
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));

    rb->SetUseGravity(false);
    // Overwriting the whole velocity also clears the falling speed of the first phase, which the y
    // check at the end depends on.
    rb->SetVelocity({10, 0, 0});
    rb->SetDrag(0.5f);
    for (int i = 0; i < 10; ++i) world.Step(kDt);
    // Drag divides the velocity by 1 + drag * dt in each step: 10 / 1.01^10 is about 9.053 m/s.
    // Multiplying by 1 - drag * dt instead would give about 9.044 and fall outside the tolerance.
    EXPECT_NEAR(rb->velocity().x, 10.0f / std::pow(1.0f + 0.5f * kDt, 10.0f), 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);  // no gravity: nothing pulls it down
}

// Applies the same push and spin under different freeze flags. Every case gets a new World, so no
// motion carries over from the case before.
TEST(Dynamics, ConstraintsFreezeAxes) {
    struct Case {
        const char* what;
        int flags;
        Vec3 expectMoved;  // 1 where the position should change
        bool rotates;
    };
    const Case cases[] = {
        {"free", kFreezeNone, {1, 1, 1}, true},
        {"x frozen", kFreezePositionX, {0, 1, 1}, true},
        {"position frozen", kFreezePosition, {0, 0, 0}, true},
        {"rotation frozen", kFreezeRotation, {1, 1, 1}, false},
        {"all frozen", kFreezeAll, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        GameObject* go = world.CreateObject("crate");
        go->AddComponent<BoxCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetConstraints(c.flags);
        // Gravity stays on, so the free axes differ: x and z cover 5 * 0.02 = 0.1 m, while y
        // covers only about 0.041 m because the fall eats into its upward push. Both are above the
        // 0.01 m limit used below.
        rb->AddForce({1, 1, 1}, ForceMode::VelocityChange);
        // 5 rad/s over 0.1 s turns the crate by about 0.5 rad before any damping, ten times the
        // limit checked for a free rotation.
        rb->AddTorque({0, 0, 5}, ForceMode::VelocityChange);
        for (int i = 0; i < 5; ++i) world.Step(kDt);
        const Vec3 p = go->transform().position();
        for (int a = 0; a < 3; ++a) {
            // A free axis may move either way, hence the absolute value. A frozen axis must stay
            // at exactly 0, so even a tiny drift fails.
            if (c.expectMoved[a] > 0) EXPECT_GT(std::fabs(p[a]), 0.01f) << "axis " << a;
            else EXPECT_EQ(p[a], 0.0f) << "axis " << a;
        }
        // The angle of the quaternion covers a turn about any axis in one number.
        const float angle = glm::angle(go->transform().rotation());
        if (c.rotates) EXPECT_GT(angle, 0.05f);
        else EXPECT_NEAR(angle, 0.0f, 1e-5f);
    }
}

TEST(Dynamics, PositionWritesTeleportAndKeepVelocity) {
    World world;
    GameObject* go = Ball(world, "ball", {0, 0, 0}, 0.5f, 1.0f);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    world.Step(kDt);
    // Writing the transform between steps moves the body there. The jump must not be turned into
    // velocity, which would show up as a huge speed in the check below.
    go->transform().SetPosition({50, 5, 0});
    world.Step(kDt);
    // The step starts from the written position and then adds 1 m/s * 0.02 s = 0.02 m.
    EXPECT_NEAR(go->transform().position().x, 50 + kDt, 1e-4f);
    EXPECT_NEAR(go->transform().position().y, 5, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
    RaycastHit hit;  // the query sees the body at its new place
    // No step follows this write, so the raycast itself has to pick up the new position.
    go->transform().SetPosition({-20, 0, 0});
    ASSERT_TRUE(Physics::Raycast(Vec3(-20, 5, 0), Vec3(0, -1, 0), &hit, 10.0f));
    EXPECT_EQ(hit.gameObject(), go);
}

TEST(Dynamics, KinematicBodiesFollowTheirTransform) {
    World world;
    GameObject* go = Ball(world, "lift", {0, 0, 0}, 0.5f, 1.0f);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetKinematic(true);
    // A kinematic body takes no velocity from forces, so this push must leave no trace.
    rb->AddForce({100, 0, 0}, ForceMode::VelocityChange);
    for (int i = 0; i < 5; ++i) world.Step(kDt);
    EXPECT_EQ(go->transform().position(), Vec3(0));
    go->transform().SetPosition({0, 3, 0});
    world.Step(kDt);
    // Exact equality holds because the body takes the written position as it is, with no gravity
    // or integration on top.
    EXPECT_EQ(go->transform().position(), Vec3(0, 3, 0));
    rb->SetKinematic(false);
    world.Step(kDt);
    // A single step of gravity lowers the ball by only 9.81 * 0.02 * 0.02, about 0.004 m, so the
    // check asks for any drop at all.
    EXPECT_LT(go->transform().position().y, 3.0f);
}

TEST(Dynamics, BoxFallsAndRestsOnTheGroundWithOneEnter) {
    World world;
    Box(world, "ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* crate = world.CreateObject("crate");
    crate->transform().SetPosition({0, 3, 0});
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    auto* rec = crate->AddComponent<Recorder>();
    // The 2.5 m drop takes about 0.7 s of these 4 s, which leaves over 3 s for the crate to
    // settle.
    for (int i = 0; i < 200; ++i) world.Step(kDt);
    // The ground's top is at 0, so the centre rests at half the height of the crate's collider,
    // whose size is left at its default.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(rec->Count("enter:ground"), 1);
    // A crate that jittered off the ground and back would add an exit and a second enter, so the
    // two counts also check that the rest is steady.
    EXPECT_EQ(rec->Count("exit:ground"), 0);
    ASSERT_FALSE(rec->collisions.empty());
    EXPECT_GT(rec->collisions[0].contacts.at(0).normal.y, 0.9f);  // from the ground toward the crate
    // The relative velocity is negative on y for the object that falls, as seen by its own
    // Recorder.
    EXPECT_LT(rec->collisions[0].relativeVelocity.y, 0.0f);
}

// Variant 0 ignores the pair of colliders and variant 1 the pair of layers, both before the first
// step. Variant 2 lets the ball come to rest first and then ignores the pair while it is touching.
TEST(Dynamics, IgnoredPairsAndLayersPassThrough) {
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        World world;
        GameObject* ground = Box(world, "ground", {0, -0.5f, 0}, {20, 1, 20});
        GameObject* crate = Ball(world, "crate", {0, 2, 0}, 0.5f, 1.0f);
        auto* rec = crate->AddComponent<Recorder>();
        auto* groundRec = ground->AddComponent<Recorder>();
        if (variant == 0) Physics::IgnoreCollision(*crate->GetComponent<Collider>(), *ground->GetComponent<Collider>());
        if (variant == 1) {
            ground->SetLayer(Layers::kWater);
            Physics::IgnoreLayerCollision(Layers::kDefault, Layers::kWater);
        }
        // Two seconds of free fall cover about 19.6 m, so a ball that passes through ends far
        // below the -2 m limit, while one that is held has time to settle.
        for (int i = 0; i < 100; ++i) world.Step(kDt);
        if (variant < 2) {
            EXPECT_LT(crate->transform().position().y, -2.0f);
            // An ignored pair must send no message to either side, so both recorders are checked.
            EXPECT_TRUE(rec->events.empty());
            EXPECT_TRUE(groundRec->events.empty());
        } else {
            EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
            EXPECT_EQ(groundRec->Count("enter:crate"), 1);
            // Ignoring a touching pair ends it quietly; the ball then drops through.
            Physics::IgnoreCollision(*crate->GetComponent<Collider>(), *ground->GetComponent<Collider>());
            // The colliders are given in the opposite order from the call above, since ignoring
            // applies to the pair whichever comes first.
            EXPECT_TRUE(Physics::world().GetIgnoreCollision(*ground->GetComponent<Collider>(), *crate->GetComponent<Collider>()));
            for (int i = 0; i < 50; ++i) world.Step(kDt);
            EXPECT_LT(crate->transform().position().y, -0.5f);
            // The missing exit is deliberate behaviour: code that counts enters against exits gets
            // no exit for a pair ignored while touching.
            EXPECT_EQ(rec->Count("exit:ground"), 0);
        }
    }
}

TEST(Dynamics, TriggerEnterAndExitOnceEach) {
    World world;
    // The zone spans z from 4 to 6 and y from -1 to 1.
    GameObject* zone = Box(world, "zone", {0, 0, 5}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    // A kinematic walker moved by transform writes, as game code moves a soldier.
    GameObject* walker = Ball(world, "walker", {0, 0, 0}, 0.3f, 1.0f);
    walker->GetComponent<Rigidbody>()->SetKinematic(true);
    auto* walkerRec = walker->AddComponent<Recorder>();
    // A dynamic ball falling through the zone.
    GameObject* ball = Ball(world, "ball", {0, 4, 5}, 0.2f, 1.0f);
    auto* ballRec = ball->AddComponent<Recorder>();
    // The walker advances 0.1 m per step, and with its radius of 0.3 it overlaps the zone from
    // about z = 3.7 to 6.3, so it both enters and leaves. The ball crosses at the same time: near
    // step 46 the two centres are about 0.56 m apart, against radii that sum to 0.5. Changing the
    // drop height or the pace can make them collide.
    for (int i = 0; i < 100; ++i) {
        walker->transform().SetPosition({0, 0, 0.1f * static_cast<float>(i)});
        world.Step(kDt);
    }
    EXPECT_EQ(zoneRec->Count("trigger-enter:walker"), 1);
    EXPECT_EQ(zoneRec->Count("trigger-exit:walker"), 1);
    EXPECT_EQ(walkerRec->Count("trigger-enter:zone"), 1);
    EXPECT_EQ(walkerRec->Count("trigger-exit:zone"), 1);
    EXPECT_EQ(ballRec->Count("trigger-enter:zone"), 1);
    EXPECT_EQ(ballRec->Count("trigger-exit:zone"), 1);
    // rfind with position 0 tests for a prefix. "trigger-enter:" does not begin with "enter:", so
    // only solid contacts would be caught here.
    EXPECT_TRUE(std::none_of(zoneRec->events.begin(), zoneRec->events.end(),
                             [](const std::string& e) { return e.rfind("enter:", 0) == 0; }));
    EXPECT_LT(ball->transform().position().y, -1.0f);  // a trigger does not hold anything up
}

TEST(Dynamics, ExplosionForceFallsOffWithDistance) {
    World world;
    // One ball lies inside the blast radius of 5 m and the other, at 8 m, outside it.
    GameObject* nearBall = Ball(world, "near", {2, 0, 0}, 0.2f, 1.0f);
    GameObject* farBall = Ball(world, "far", {0, 0, 8}, 0.2f, 1.0f);
    for (GameObject* g : {nearBall, farBall}) g->GetComponent<Rigidbody>()->SetUseGravity(false);
    for (GameObject* g : {nearBall, farBall})
        g->GetComponent<Rigidbody>()->AddExplosionForce(10.0f, Vec3(0), 5.0f, 0.0f, ForceMode::VelocityChange);
    world.Step(kDt);
    const Vec3 v = nearBall->GetComponent<Rigidbody>()->velocity();
    // The falloff is linear and uses the 2 m to the ball's centre, not the 1.8 m to its surface:
    // 10 * (1 - 2 / 5) = 6 m/s.
    EXPECT_NEAR(v.x, 10.0f * (1 - 2.0f / 5.0f), 1e-4f);
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
    EXPECT_EQ(farBall->GetComponent<Rigidbody>()->velocity(), Vec3(0));
    // The upward modifier lowers the blast point: the push gains an upward part.
    nearBall->GetComponent<Rigidbody>()->AddExplosionForce(10.0f, Vec3(0), 50.0f, 2.0f, ForceMode::VelocityChange);
    world.Step(kDt);
    // The push now comes from 2 m below the origin while the ball is at about x = 2.12, so roughly
    // two thirds of it points up, around 6.5 m/s.
    EXPECT_GT(nearBall->GetComponent<Rigidbody>()->velocity().y, 1.0f);
}

TEST(Dynamics, NonFiniteInputNeverReachesTheTransform) {
    World world;
    // Capture has to be on before the bad calls, or their messages would not be there to search at
    // the end.
    world.log().SetCapture(true);
    GameObject* go = Ball(world, "ball", {1, 2, 3}, 0.5f, 1.0f);
    auto* rb = go->GetComponent<Rigidbody>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    rb->AddForce({nan, 0, 0});
    rb->AddForce({std::numeric_limits<float>::infinity(), 0, 0}, ForceMode::Impulse);
    rb->SetVelocity({nan, 1, 1});
    rb->AddExplosionForce(nan, Vec3(0), 5);
    // Several steps give a bad value that was stored anywhere in the body time to spread into the
    // position.
    for (int i = 0; i < 5; ++i) world.Step(kDt);
    const Vec3 p = go->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // x must still be the starting value, so the bad inputs are dropped rather than replaced by
    // some finite push. The value of y is not compared, because gravity is still acting.
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_TRUE(world.log().Contains("non-finite"));
}

// Follows the link between colliders and a Rigidbody as parts are added, disabled and destroyed.
// bodyCount shows how the colliders are grouped: those under one Rigidbody share a body, and those
// without one count separately.
TEST(Dynamics, CollidersJoinAndLeaveBodies) {
    World world;
    GameObject* go = world.CreateObject("soldier");
    auto* cap = go->AddComponent<CapsuleCollider>();
    EXPECT_EQ(cap->attachedRigidbody(), nullptr);
    auto* rb = go->AddComponent<Rigidbody>();
    EXPECT_EQ(cap->attachedRigidbody(), rb);
    // The hand has no Rigidbody of its own, so its collider joins the one on its parent.
    GameObject* hand = world.CreateObject("hand", &go->transform());
    auto* handCol = hand->AddComponent<SphereCollider>();
    EXPECT_EQ(handCol->attachedRigidbody(), rb);
    EXPECT_EQ(Physics::world().bodyCount(), 1);
    rb->SetEnabled(false);
    EXPECT_EQ(cap->attachedRigidbody(), nullptr);
    // With the Rigidbody disabled, the capsule and the hand's sphere each stand on their own,
    // which makes two bodies.
    EXPECT_EQ(Physics::world().bodyCount(), 2);
    rb->SetEnabled(true);
    EXPECT_EQ(handCol->attachedRigidbody(), rb);
    world.DestroyNow(rb);
    EXPECT_EQ(cap->attachedRigidbody(), nullptr);
    world.DestroyNow(go);
    // Destroying the soldier takes its child along, so the hand's collider has to be gone too.
    EXPECT_EQ(Physics::world().colliderCount(), 0);
    EXPECT_EQ(Physics::world().bodyCount(), 0);
}

TEST(Dynamics, PrimitivesCarryMatchingColliders) {
    World world;
    struct Case {
        const char* kind;
        ColliderShape shape;
    };
    // There is no cylinder shape here: a Cylinder gets a capsule. Plane and Quad get mesh
    // colliders.
    const Case cases[] = {{"Cube", ColliderShape::Box},         {"Sphere", ColliderShape::Sphere},
                          {"Capsule", ColliderShape::Capsule},  {"Cylinder", ColliderShape::Capsule},
                          {"Plane", ColliderShape::Mesh},       {"Quad", ColliderShape::Mesh}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        GameObject* go = world.CreatePrimitive(c.kind);
        ASSERT_NE(go, nullptr);
        auto* col = go->GetComponent<Collider>();
        ASSERT_NE(col, nullptr);
        EXPECT_EQ(col->shape(), c.shape);
        // Each primitive is removed again, so the ray tests below meet only the plane.
        world.DestroyNow(go);
    }
    GameObject* plane = world.CreatePrimitive("Plane");
    RaycastHit hit;
    // The ray comes down at x = 3, z = 3, away from the centre, so the plane must reach at least
    // that far.
    ASSERT_TRUE(Physics::Raycast(Vec3(3, 5, 3), Vec3(0, -1, 0), &hit, 10.0f));
    EXPECT_EQ(hit.gameObject(), plane);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    // A mesh has no inside: from below, the back face does not stop the ray.
    EXPECT_FALSE(Physics::Raycast(Vec3(3, -5, 3), Vec3(0, 1, 0), &hit, 10.0f));
}

TEST(Dynamics, FrictionAndRestitutionPerCollider) {
    struct Case {
        const char* what;
        float friction, restitution;
        bool slides;    // still moving after 1 s of sliding
        bool bounces;   // rises again after touching down
    };
    const Case cases[] = {
        {"defaults", Collider::kDefaultFriction, Collider::kDefaultRestitution, false, false},
        {"ice", 0.0f, 0.0f, true, false},
        {"rubber", 0.6f, 1.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        GameObject* ground = Box(world, "ground", {0, -0.5f, 0}, {100, 1, 100});
        auto* gc = ground->GetComponent<BoxCollider>();
        // Ground and slider get the same friction, so taking the average, minimum or maximum of
        // the two gives the same result.
        gc->SetFriction(c.friction);
        gc->SetRestitution(c.restitution);
        // A box sliding along the ground.
        GameObject* slider = world.CreateObject("slider");
        slider->transform().SetPosition({0, 0.5f, 0});
        auto* sc = slider->AddComponent<BoxCollider>();
        sc->SetFriction(c.friction);
        auto* srb = slider->AddComponent<Rigidbody>();
        // Rotation is frozen so that friction at the bottom face slows the box instead of tipping
        // it.
        srb->SetConstraints(kFreezeRotation);
        srb->SetVelocity({5, 0, 0});
        // A ball dropped from 2 m.
        GameObject* ball = Ball(world, "ball", {10, 2, 10}, 0.25f, 1.0f);
        ball->GetComponent<Collider>()->SetRestitution(c.restitution);
        // The start value lies above the drop height of 2 m, so the first step always sets a new
        // low.
        float lowest = 10, riseAfterLow = 0;
        // One second is enough for both outcomes. Friction of 0.6 stops 5 m/s in about 0.85 s, and
        // the ball falls 1.75 m in about 0.6 s, which leaves 0.4 s to rise again.
        for (int i = 0; i < 50; ++i) {
            world.Step(kDt);
            const float y = ball->transform().position().y;
            // A new low clears the rise, so only height regained after the lowest point counts as
            // a bounce.
            if (y < lowest) { lowest = y; riseAfterLow = 0; }
            riseAfterLow = std::max(riseAfterLow, y - lowest);
        }
        EXPECT_EQ(srb->velocity().x > 1.0f, c.slides);
        EXPECT_EQ(riseAfterLow > 0.3f, c.bounces) << riseAfterLow;
    }
}

TEST(Dynamics, TriggerCarriedByABodyFollowsIt) {
    World world;
    // The zone spans y from -3.5 to -2.5, in the path of the falling body.
    GameObject* zone = Box(world, "zone", {0, -3, 0}, {4, 1, 4});
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    GameObject* body = Ball(world, "body", {0, 2, 0}, 0.2f, 1.0f);
    GameObject* sensor = world.CreateObject("sensor", &body->transform());
    auto* sc = sensor->AddComponent<SphereCollider>();
    sc->SetRadius(0.5f);
    sc->SetTrigger(true);
    EXPECT_EQ(sc->attachedRigidbody(), body->GetComponent<Rigidbody>());
    // The Recorder sits on the body and not on the sensor, so it also hears what happens to the
    // child's collider.
    auto* rec = body->AddComponent<Recorder>();
    // In 1.2 s the body falls about 7.2 m, to y = -5.2, and passes right through the zone.
    for (int i = 0; i < 60; ++i) world.Step(kDt);
    EXPECT_LT(body->transform().position().y, -4.0f);
    // At least one is asked for, not exactly one, since the ball's own collider and the sensor
    // both pass through the zone.
    EXPECT_GE(rec->Count("trigger-enter:zone"), 1);
    // Sensor and body do not trigger each other.
    EXPECT_EQ(rec->Count("trigger-enter:sensor"), 0);
    EXPECT_EQ(rec->Count("trigger-enter:body"), 0);
    // The bounds of the child's collider must have moved with the body: the sensor's top ends near
    // -4.7.
    EXPECT_LT(sc->bounds().max.y, -3.0f);
}

TEST(Dynamics, ABodyWithoutCollidersStillFalls) {
    World world;
    GameObject* go = world.CreateObject("lonely");
    auto* rb = go->AddComponent<Rigidbody>();
    for (int i = 0; i < 10; ++i) world.Step(kDt);
    EXPECT_NEAR(rb->velocity().y, -9.81f * kDt * 10, 1e-4f);
    // The ten steps add up to 9.81 * 0.02 * 0.02 * 55, about 0.22 m.
    EXPECT_LT(go->transform().position().y, -0.1f);
    RaycastHit hit;
    // The ray runs straight through the body's position, but without a collider there is nothing
    // to hit.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), &hit, 20.0f));
}

TEST(Dynamics, LayerChangesApplyToTheNextQuery) {
    World world;
    // The wall starts on a layer that the default raycast mask leaves out.
    GameObject* wall = Box(world, "wall", {0, 0, 3}, {2, 2, 0.2f}, Layers::kIgnoreRaycast);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), &hit, 10.0f));
    // The sphere's centre lies inside the wall, so the mask alone decides whether it is found.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 3), 0.5f, LayerMask::GetMask("Water")).size(), 0u);
    // No step follows the change, so both queries must see the new layer at once.
    wall->SetLayer(Layers::kWater);
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), &hit, 10.0f));
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 3), 0.5f, LayerMask::GetMask("Water")).size(), 1u);
}

}  // namespace
