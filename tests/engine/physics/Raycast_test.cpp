/*
 * Checks the Raycast and OverlapSphere queries against scenes whose distances can be worked out by
 * hand, and the layer names and masks that filter them. Two fixtures, a row of walls and a soldier
 * before a wall, give their tests a new world each, and the other tests build their own. Only one
 * test calls Step: queries must pick up moved, resized, disabled or relayered colliders by
 * themselves. The last test takes its expected distances from sampling ContainsPoint along each
 * ray.
 */
#include "engine/core/Log.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace eng;
using physics_test::Box;

namespace {

// Three walls across the +Z axis at 3, 5 and 7 m on different layers.
struct Walls : ::testing::Test {
    // Declared before the walls, since members are initialised in order and the walls are created
    // in it.
    World world;
    // Walls are 0.2 m thick, so a ray from the origin meets each one 0.1 m before its centre: at
    // 2.9, 4.9 and 6.9 m.
    GameObject* near = Box(world, "near", {0, 0, 3}, {4, 4, 0.2f}, Layers::kDefault);
    GameObject* water = Box(world, "water", {0, 0, 5}, {4, 4, 0.2f}, Layers::kWater);
    GameObject* ignored = Box(world, "ignored", {0, 0, 7}, {4, 4, 0.2f}, Layers::kIgnoreRaycast);
};

TEST_F(Walls, NearestHitThroughLayerMasks) {
    struct Case {
        const char* what;
        int mask;
        const char* expected;  // null: no hit
        float distance;
    };
    // A set bit lets a layer be hit. Removing Default and Water from all layers still leaves the
    // third wall at 6.9 m, but removing them from the default mask leaves nothing, because that
    // mask already lacks Ignore Raycast.
    const Case cases[] = {
        {"default layers", LayerMask::kDefaultRaycastLayers, "near", 2.9f},
        {"all but Default", ~LayerMask::GetMask("Default"), "water", 4.9f},
        {"all but Water", ~LayerMask::GetMask("Water"), "near", 2.9f},
        {"all but Default and Water", ~LayerMask::GetMask("Default", "Water"), "ignored", 6.9f},
        {"default without Water and Default", LayerMask::kDefaultRaycastLayers & ~LayerMask::GetMask("Default", "Water"), nullptr, 0},
        {"only Ignore Raycast", LayerMask::GetMask("Ignore Raycast"), "ignored", 6.9f},
        {"nothing", 0, nullptr, 0},
        {"unknown names give no bits", LayerMask::GetMask("NoSuchLayer"), nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool got = Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit, 100.0f, c.mask);
        ASSERT_EQ(got, c.expected != nullptr);
        // After a miss there is no hit to read, so the remaining checks apply to hits only.
        if (!got) continue;
        EXPECT_EQ(hit.gameObject()->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along z, so the point's z equals the distance.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
        EXPECT_EQ(hit.collider, hit.gameObject()->GetComponent<BoxCollider>());
    }
}

TEST_F(Walls, MaxDistanceAndDirectionBound) {
    RaycastHit hit;
    // The nearest face is at 2.9 m: a reach of 2.5 falls short and 3.0 gets there.
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), &hit, 2.5f));
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), &hit, 3.0f));
    // Direction need not be normalised; distance is in metres.
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 10), &hit, 100.0f));
    // If the direction's length of 10 leaked into the result, the distance would come out as 0.29.
    EXPECT_NEAR(hit.distance, 2.9f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, -1), &hit, 100.0f));
}

// A zero direction, a NaN in either vector and a reach of zero or less must all return false,
// although a wall stands in the way of the valid direction.
TEST_F(Walls, DegenerateRaysHitNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0), &hit));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(nan, 0, 1), &hit));
    EXPECT_FALSE(Physics::Raycast(Vec3(nan, 0, 0), Vec3(0, 0, 1), &hit));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), &hit, 0.0f));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), &hit, -5.0f));
    // An infinite reach is a long ray, not an error.
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), &hit, inf));
    EXPECT_EQ(hit.gameObject(), near);
}

TEST_F(Walls, MovedAndDisabledCollidersAreSeenByTheNextQuery) {
    RaycastHit hit;
    near->transform().SetPosition({10, 0, 3});  // out of the ray's way, no step in between
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), &hit, 100.0f));
    EXPECT_EQ(hit.gameObject(), water);
    water->GetComponent<BoxCollider>()->SetEnabled(false);
    // The near wall is out of the way, the water wall is disabled and the third is outside the
    // default mask, so nothing is left to hit.
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), &hit, 100.0f));
    water->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), &hit, 100.0f));
    // Deactivating the whole object hides its collider just as disabling the component did.
    water->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), &hit, 100.0f));
}

// A soldier-sized capsule (1.7 m tall, radius 0.25, centred at 0.85) in front of a wall.
struct Soldier : ::testing::Test {
    World world;
    GameObject* soldier = world.CreateObject("soldier_1");
    // The wall covers y from -1 to 3, so rays at both foot and chest height meet it.
    GameObject* wall = Box(world, "wall", {0, 1, 3}, {4, 4, 0.2f});
    CapsuleCollider* capsule = nullptr;
    void SetUp() override {
        capsule = soldier->AddComponent<CapsuleCollider>();
        capsule->SetHeight(1.7f);
        capsule->SetRadius(0.25f);
        // Half the height of 1.7 puts the feet at y = 0 and the top at 1.7.
        capsule->SetCenter({0, 0.85f, 0});
        // The body has gravity but the tests of this fixture never step, so the soldier stays
        // where he is.
        soldier->AddComponent<Rigidbody>()->SetConstraints(kFreezeRotation);
    }
};

// A ray that starts inside a collider does not hit it, so a soldier can cast from his own chest or
// feet. The last two cases start outside and must hit the same capsule.
TEST_F(Soldier, RayFromInsideOwnCapsuleSkipsIt) {
    struct Case {
        const char* what;
        Vec3 origin, dir;
        const char* expected;
    };
    // The origins at 0.1 and 1.6 lie in the round caps, whose centres are at 0.25 and 1.45, so the
    // inside test has to cover the caps as well as the straight middle.
    const Case cases[] = {
        {"chest, forward", {0, 1.2f, 0}, {0, 0, 1}, "wall"},
        {"feet, forward", {0, 0.1f, 0}, {0, 0, 1}, "wall"},
        {"inside the top cap, up into nothing", {0, 1.6f, 0}, {0, 1, 0}, nullptr},
        {"chest, backward into nothing", {0, 1.2f, 0}, {0, 0, -1}, nullptr},
        {"behind the soldier, forward", {0, 1.2f, -2}, {0, 0, 1}, "soldier_1"},
        {"above the head, down", {0, 3, 0}, {0, -1, 0}, "soldier_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool got = Physics::Raycast(c.origin, c.dir, &hit, 100.0f);
        ASSERT_EQ(got, c.expected != nullptr);
        if (got) {
            EXPECT_EQ(hit.gameObject()->name(), c.expected);
        }
    }
    RaycastHit top;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 3, 0), Vec3(0, -1, 0), &top, 100.0f));
    EXPECT_NEAR(top.point.y, 1.7f, 1e-3f);
    EXPECT_NEAR(top.normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(top.rigidbody(), soldier->GetComponent<Rigidbody>());
}

TEST_F(Soldier, CapsuleShapeChangesApplyToTheNextQuery) {
    // Returns the height at which a ray from above meets the capsule. It uses EXPECT because a
    // gtest ASSERT returns without a value and does not compile in a function that returns one.
    auto topAt = [&]() {
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast(Vec3(0, 3, 0), Vec3(0, -1, 0), &hit, 100.0f));
        return hit.point.y;
    };
    EXPECT_NEAR(topAt(), 1.7f, 1e-3f);
    capsule->SetHeight(1.0f);  // crouch: height 1.0, centre 0.5
    capsule->SetCenter({0, 0.5f, 0});
    EXPECT_NEAR(topAt(), 1.0f, 1e-3f);
    capsule->SetDirection(2);  // lying along Z: the top is the radius above the centre
    // The centre at 0.5 plus the radius of 0.25 gives 0.75.
    EXPECT_NEAR(topAt(), 0.75f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0.5f, -3), Vec3(0, 0, 1), &hit, 100.0f));
    // Along z the height of 1.0 reaches 0.5 m to each side of the centre, so the near end is at
    // -0.5.
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-3f);
}

TEST(Physics, DegenerateShapesAreClampedAndLogged) {
    World world;
    world.log().SetCapture(true);
    GameObject* go = world.CreateObject("flat");
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->SetRadius(0.0f);
    RaycastHit hit;
    // The sphere with radius 0 is kept at some tiny size instead of being dropped, so a ray
    // through its centre still hits at nearly 5 m.
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), &hit, 10.0f));
    EXPECT_NEAR(hit.distance, 5.0f, 0.01f);
    EXPECT_TRUE(world.log().Contains("radius"));
    auto* cap = world.CreateObject("thin")->AddComponent<CapsuleCollider>();
    cap->SetHeight(0.0f);
    cap->SetRadius(-1.0f);
    world.Step(0.02f);
    EXPECT_TRUE(world.log().Contains("height"));
}

// A trigger counts as a hit by default and hides the wall behind it. With the setting off, the
// same ray passes through the zone and reaches the wall.
TEST(Physics, TriggersAreReportedUnlessQueriesSkipThem) {
    World world;
    GameObject* zone = Box(world, "zone", {0, 0, 2}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    Box(world, "wall", {0, 0, 6}, {2, 2, 0.2f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), &hit, 100.0f));
    EXPECT_EQ(hit.gameObject()->name(), "zone");
    Physics::world().SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), &hit, 100.0f));
    EXPECT_EQ(hit.gameObject()->name(), "wall");
}

TEST(Physics, OverlapSphereFindsTouchingCollidersOnMaskLayers) {
    World world;
    Box(world, "inside", {0, 0, 0}, {1, 1, 1});
    Box(world, "edge", {2.4f, 0, 0}, {1, 1, 1});            // face at 1.9
    Box(world, "far", {5, 0, 0}, {1, 1, 1});
    // Its near face is at z = 1, inside the 2 m sphere, so only the mask can leave it out.
    Box(world, "water", {0, 0, 1.5f}, {1, 1, 1}, Layers::kWater);
    GameObject* body = world.CreateObject("body");            // a compound of two parts
    body->transform().SetPosition({0, 0, -3});
    body->AddComponent<Rigidbody>()->SetUseGravity(false);
    GameObject* part = world.CreateObject("part", &body->transform());
    // The local offset puts the part at z = -1.5 in the world. The body itself has no collider, so
    // the part's name is the one reported.
    part->transform().SetLocalPosition({0, 0, 1.5f});
    part->AddComponent<SphereCollider>()->SetRadius(0.3f);   // reaches z = -1.2
    auto names = [&](int mask) {
        std::vector<std::string> out;
        for (Collider* c : Physics::OverlapSphere(Vec3(0), 2.0f, mask)) out.push_back(c->gameObject().name());
        // Sorting makes the comparison independent of the order in which the query returns its
        // results.
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(LayerMask::kAllLayers), (std::vector<std::string>{"edge", "inside", "part", "water"}));
    EXPECT_EQ(names(~LayerMask::GetMask("Water")), (std::vector<std::string>{"edge", "inside", "part"}));
    // A sphere far from every object gives an empty list.
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0, 50, 0), 1.0f).empty());
}

TEST(Layers, NamesAndDefaults) {
    World world;
    Layers& layers = world.Service<Layers>();
    EXPECT_EQ(layers.NameToLayer("Default"), 0);
    EXPECT_EQ(layers.NameToLayer("TransparentFX"), 1);
    EXPECT_EQ(layers.NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(layers.NameToLayer("Water"), 4);
    EXPECT_EQ(layers.NameToLayer("UI"), 5);
    EXPECT_EQ(layers.NameToLayer(""), -1);
    EXPECT_EQ(layers.NameToLayer("Nope"), -1);
    // Bits 5 and 2 together give 32 + 4 = 36.
    EXPECT_EQ(LayerMask::GetMask("UI", "Ignore Raycast"), (1 << 5) | (1 << 2));
    EXPECT_EQ(LayerMask::kDefaultRaycastLayers & (1 << 2), 0);
    // The name of a built-in layer cannot be replaced, while the unused layer 9 accepts one.
    EXPECT_FALSE(layers.SetLayerName(4, "Lava"));
    EXPECT_TRUE(layers.SetLayerName(9, "Enemy"));
    // The static lookup must see the name set through the service.
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 9);
}

}  // namespace

namespace {

// Ray distances agree with marching along the ray and asking the shape
// whether the point is inside, for turned and scaled shapes of each kind.
TEST(Physics, RayDistancesMatchAMarchedReference) {
    World world;
    GameObject* go = world.CreateObject("shape");
    go->transform().SetPosition({0.3f, -0.2f, 0.1f});
    // GLM takes w first. The four numbers have a squared length of 1.0025, so they are normalised
    // to make a proper rotation.
    go->transform().SetRotation(glm::normalize(Quat(0.9f, 0.2f, -0.3f, 0.25f)));
    // The scale differs on each axis, which together with the rotation tests the change between
    // world and shape space.
    go->transform().SetLocalScale({1.2f, 0.8f, 1.5f});
    std::vector<Collider*> shapes;
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({1.5f, 1, 2});
    box->SetCenter({0.2f, 0, 0});
    shapes.push_back(box);
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->SetRadius(0.7f);
    shapes.push_back(sphere);
    // One capsule for each direction, so the uneven scale acts on its length and radius in
    // different ways.
    for (int axis = 0; axis < 3; ++axis) {
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.4f);
        cap->SetHeight(2.2f);
        cap->SetDirection(axis);
        shapes.push_back(cap);
    }
    std::uint32_t seed = 12345;
    auto rnd = [&] {
        // A linear congruential generator whose unsigned arithmetic wraps at 2^32. The fixed seed
        // gives the same sequence of numbers on every run.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly. Divided by 2^24 they lie in 0 to just under 1,
        // then in -1 to just under 1: a value of 2^23 gives 0.5 and then 0.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    };
    for (Collider* only : shapes) {
        SCOPED_TRACE(only->type().name);
        // All shapes sit on one object and overlap, so only the one under test stays enabled and
        // can be hit.
        for (Collider* c : shapes) c->SetEnabled(c == only);
        Physics::world().SyncTransforms();  // shapes are built before the inside tests read them
        int hits = 0;
        for (int k = 0; k < 60; ++k) {
            const Vec3 origin(rnd() * 4, rnd() * 4, rnd() * 4);
            // Targets lie close to the object's centre, so many rays hit, while the outer ones can
            // miss and test the other outcome.
            const Vec3 target(rnd() * 0.8f, rnd() * 0.8f, rnd() * 0.8f);
            const Vec3 dir = glm::normalize(target - origin);
            // A ray from inside a shape does not hit it, while the march would report 0, so such
            // origins are skipped.
            if (only->ContainsPoint(origin)) continue;
            // Stays at -1 when no sample is inside, which stands for an expected miss.
            float marched = -1;
            // Samples every millimetre as far as the ray's reach of 10 m. The first sample inside
            // lies up to 0.001 behind the true surface, which the tolerance of 0.002 below allows
            // for.
            for (float t = 0; t < 10; t += 0.001f)
                if (only->ContainsPoint(origin + dir * t)) { marched = t; break; }
            RaycastHit hit;
            const bool got = Physics::Raycast(origin, dir, &hit, 10.0f);
            ASSERT_EQ(got, marched >= 0) << "ray " << k;
            if (!got) continue;
            ++hits;
            EXPECT_NEAR(hit.distance, marched, 0.002f) << "ray " << k;
            // The normal points back against the ray at the surface.
            EXPECT_LT(glm::dot(hit.normal, dir), 0.0f) << "ray " << k;
            // The normal must have unit length even though the object is scaled unevenly.
            EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
        }
        // More than 20 of the 60 rays must hit, so the test cannot pass by skipping or missing
        // nearly everything.
        EXPECT_GT(hits, 20);
    }
}

}  // namespace
