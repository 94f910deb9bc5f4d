/*
 * Loads the Fields scene from the physics test data and compares what the collider and rigidbody
 * getters return with the expected values, then casts rays at the result. Log capture starts
 * before the load, so a field that was refused by name or by type shows up as a captured message
 * and not just as a wrong value further down.
 */
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Layers.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

#include <gtest/gtest.h>

#include <string>

using namespace eng;

namespace {

// Every field scene data may set lands where the components read it.
TEST(SceneData, ColliderAndBodyFieldsLoad) {
    WorldOptions o;
    o.dataDir = std::string(MURK_PHYSICS_TEST_DATA);
    World world(o);
    world.log().SetCapture(true);
    ASSERT_TRUE(world.scenes().LoadScene("Fields"));
    EXPECT_FALSE(world.log().Contains("unknown field"));
    EXPECT_FALSE(world.log().Contains("wrong type"));

    auto* box = world.Find("Crate")->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->center(), Vec3(0, 0.5f, 0));
    EXPECT_EQ(box->size(), Vec3(2, 1, 3));
    EXPECT_FLOAT_EQ(box->friction(), 0.2f);
    EXPECT_FLOAT_EQ(box->restitution(), 0.5f);
    auto* rb = world.Find("Crate")->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass(), 3);
    EXPECT_FLOAT_EQ(rb->drag(), 0.1f);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 0.2f);
    EXPECT_FALSE(rb->useGravity());
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(rb->constraints(), kFreezeRotation);
    // The collider has to be linked to the body on the same object, not merely loaded beside it.
    EXPECT_EQ(box->attachedRigidbody(), rb);

    auto* zone = world.Find("Zone")->GetComponent<SphereCollider>();
    EXPECT_FLOAT_EQ(zone->radius(), 2);
    EXPECT_TRUE(zone->isTrigger());
    auto* cap = world.Find("Soldier")->GetComponent<CapsuleCollider>();
    EXPECT_FLOAT_EQ(cap->radius(), 0.25f);
    EXPECT_FLOAT_EQ(cap->height(), 1.7f);
    EXPECT_EQ(cap->direction(), 2);
    auto* mesh = world.Find("Ground")->GetComponent<MeshCollider>();
    ASSERT_NE(mesh->mesh(), nullptr);
    EXPECT_TRUE(mesh->convex());
    GameObject* off = world.Find("Off");
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(off->GetComponent<Rigidbody>()->enabled());

    // The crate sits on the Water layer: a default ray sees it, one without Water does not.
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), &hit, 20.0f));
    EXPECT_EQ(hit.gameObject()->name(), "Crate");
    // With center y 0.5 and height 1 the box top lies 1 above the crate's origin, so a hit at y 3
    // fits an unscaled, unrotated crate at y 2.
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
    // Inverting the mask clears the Water bit and keeps the other layers, so the ray must pass the
    // crate and still hit something. The ASSERT guards the read of hit that follows.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), &hit, 20.0f, ~LayerMask::GetMask("Water")));
    EXPECT_NE(hit.gameObject()->name(), "Crate");
}

}  // namespace
