/*
 * Loads whole scenes from data files into a World and checks what physics and navigation make of
 * them. The first test steps one scene for about twenty simulated seconds and compares where
 * things end up. The second loads three scenes in a row in one world and asks the navigation
 * service what is left after each load. Both find objects by name, so the names and numbers
 * expected here have to agree with the scene data.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshDestination.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <string>

using namespace eng;

namespace {

// The headless demo: its box falls and rests on the floor, its agent walks
// round the wall to the goal. Fields come from the scene data.
TEST(DemoScene, BoxFallsAndAgentWalksToTheGoal) {
    WorldOptions o;
    o.dataDir = MURK_DATA_DIR;
    World world(o);
    ASSERT_TRUE(world.scenes().LoadScene("PhysicsDemo"));
    world.Step(0.02f);
    GameObject* box = world.Find("FallingBox");
    GameObject* walker = world.Find("Walker");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(walker, nullptr);
    auto* rb = box->GetComponent<Rigidbody>();
    auto* agent = walker->GetComponent<NavMeshAgent>();
    ASSERT_NE(rb, nullptr);
    ASSERT_NE(agent, nullptr);
    EXPECT_FLOAT_EQ(rb->mass(), 2.0f);
    EXPECT_FLOAT_EQ(agent->speed(), 2.5f);
    ASSERT_NE(walker->GetComponent<NavMeshDestination>(), nullptr);
    // Compared by address: the destination has to refer to the live Goal transform, not to a copy
    // of its position.
    EXPECT_EQ(walker->GetComponent<NavMeshDestination>()->target(), &world.Find("Goal")->transform());
    EXPECT_TRUE(world.Service<NavMeshWorld>().hasNavMesh());
    EXPECT_NEAR(world.Service<NavMeshWorld>().settings().agentRadius, 0.3f, 1e-6f);
    // 600 steps of 1/30 s make 20 s, enough for the box to settle and the agent to finish its
    // detour.
    for (int i = 0; i < 600; ++i) world.Step(1.0f / 30);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    const Vec3 goal = world.Find("Goal")->transform().position();
    EXPECT_LT(glm::length(walker->transform().position() - goal), 0.15f);
}

}  // namespace

namespace {

// Each scene load rebuilds the mesh from what is loaded; a scene without
// navigation leaves none behind.
TEST(SceneNavigation, MeshFollowsTheLoadedScenes) {
    WorldOptions o;
    o.dataDir = std::string(MURK_NAV_TEST_DATA);
    World world(o);
    ASSERT_TRUE(world.scenes().LoadScene("NavFloor"));
    // This reference is kept across the later loads, so the service has to outlive the scenes it
    // serves.
    NavMeshWorld& nav = world.Service<NavMeshWorld>();
    ASSERT_TRUE(nav.hasNavMesh());
    EXPECT_NEAR(nav.settings().agentRadius, 0.25f, 1e-6f);
    EXPECT_TRUE(nav.SamplePosition({22, 0.2f, 3}, 0.5f, nullptr));  // the mesh-only source
    auto* runner = world.Find("Runner")->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(runner->isOnNavMesh());
    ASSERT_TRUE(runner->SetDestination({3, 0, 0}));
    for (int i = 0; i < 60; ++i) world.Step(0.05f);
    EXPECT_NEAR(world.Find("Runner")->transform().position().x, 3.0f, 0.1f);
    // The runner pointer belongs to the scene being replaced and is not used after this load.
    ASSERT_TRUE(world.scenes().LoadScene("Plain"));
    EXPECT_FALSE(nav.hasNavMesh());
    EXPECT_EQ(nav.agentCount(), 0);
    ASSERT_TRUE(world.scenes().LoadScene("NavFloor"));
    EXPECT_TRUE(nav.hasNavMesh());
    // One agent, not two: the runner of the first load must not linger in the count.
    EXPECT_EQ(nav.agentCount(), 1);
}

}  // namespace
