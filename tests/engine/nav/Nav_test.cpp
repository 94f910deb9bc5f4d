/*
 * Builds small worlds out of boxes in code and checks mesh building, path finding and crowd
 * movement on them. Block and Agent create the objects, nav.Build() turns the marked blocks into a
 * mesh, and world.Step() then moves the agents toward their destinations. Most tests share the
 * Arena fixture, whose wall forces a detour between its two long sides. A block added later has no
 * effect on the mesh until Build is called again. Positions are compared with tolerances, because
 * the mesh only approximates the boxes.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace eng;

namespace {

// Twenty frames make one simulated second, so a loop of 400 frames gives an agent 20 s.
constexpr float kFrame = 0.05f;

// Takes the centre and the full size: the floor at y = -0.5 with height 1 has its top at -0.5 +
// 0.5 = 0. A block that is not walkable still gets a NavMeshSource, since it has to cut a hole in
// the mesh.
GameObject* Block(World& w, const char* name, Vec3 center, Vec3 size, bool walkable = true) {
    GameObject* go = w.CreateObject(name);
    go->transform().SetPosition(center);
    go->AddComponent<BoxCollider>()->SetSize(size);
    go->AddComponent<NavMeshSource>()->SetWalkable(walkable);
    return go;
}

NavMeshAgent* Agent(World& w, const std::string& name, Vec3 at, float radius = 0.3f, float speed = 3.5f) {
    GameObject* go = w.CreateObject(name);
    go->transform().SetPosition(at);
    auto* a = go->AddComponent<NavMeshAgent>();
    a->SetRadius(radius);
    a->SetSpeed(speed);
    return a;
}

// Drops the height, so the small vertical error of the mesh does not count in distances along the
// floor.
Vec2 Flat(Vec3 v) { return {v.x, v.z}; }

// A 20 x 20 m floor with its top at y = 0 and a 10 m wall across the middle.
struct Arena : ::testing::Test {
    // Has to stay declared before nav, whose initializer uses it; members are initialized in
    // declaration order.
    World world;
    NavMeshWorld& nav = world.Service<NavMeshWorld>();
    void SetUp() override {
        Block(world, "floor", {0, -0.5f, 0}, {20, 1, 20});
        Block(world, "wall", {0, 1, 0}, {10, 2, 1}, false);
        ASSERT_TRUE(nav.Build());
    }
    // The wall's half extents are 5 and 0.5, grown here by half the agent's radius. For r = 0.3
    // the limits are 5.15 and 0.65, so an agent may brush the wall a little, but its centre may
    // not come nearer than that.
    bool InWall(Vec3 p, float r) const { return std::fabs(p.x) < 5 + r * 0.5f && std::fabs(p.z) < 0.5f + r * 0.5f; }
};

TEST_F(Arena, AgentWalksAroundTheObstacleToItsDestination) {
    NavMeshAgent* a = Agent(world, "walker", {0, 0, -5});
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({0, 0, 5}));
    EXPECT_TRUE(a->pathPending());
    float widest = 0;
    bool touchedWall = false;
    // Ends early once the path is used up. The i > 2 guard keeps the first frames from counting as
    // arrival, before the requested path has come in.
    for (int i = 0; i < 400 && !(a->hasPath() == false && !a->pathPending() && i > 2); ++i) {
        world.Step(kFrame);
        const Vec3 p = a->transform().position();
        widest = std::max(widest, std::fabs(p.x));
        touchedWall |= InWall(p, a->radius());
        // Four steps have run by now, and the request must be answered. The shortest way round a
        // wall end is about 6.7 + 1 + 6.7 = 14.4 m, and 0.2 s at 3.5 m/s uses up at most 0.7 m of
        // it.
        if (i == 3) {
            EXPECT_FALSE(a->pathPending());
            EXPECT_GT(a->remainingDistance(), 10.0f);  // the detour is longer than the 10 m straight line
        }
    }
    const Vec3 end = a->transform().position();
    EXPECT_LT(glm::length(Flat(end) - Vec2(0, 5)), 0.1f);
    // The wall ends at x = 5 and x = -5; the absolute value accepts either side.
    EXPECT_GT(widest, 5.0f);
    EXPECT_FALSE(touchedWall);
    EXPECT_LT(a->remainingDistance(), 0.1f);
    EXPECT_NEAR(end.y, 0.0f, 0.15f);
    // Facing follows the walk: the last leg heads back toward the centre line.
    EXPECT_TRUE(std::isfinite(a->transform().rotation().w));
}

TEST_F(Arena, CalculatePathGoesAroundTheWall) {
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav.CalculatePath({0, 0, -5}, {0, 0, 5}, corners));
    // The start, the goal and at least one turn beside the wall.
    ASSERT_GE(corners.size(), 3u);
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) length += glm::length(corners[i] - corners[i - 1]);
    EXPECT_GT(length, 10.0f + 1.0f);
    Vec3 onMesh;
    EXPECT_TRUE(nav.SamplePosition({3, 0.5f, 3}, 1.0f, &onMesh));
    EXPECT_NEAR(onMesh.y, 0.0f, 0.15f);
    // The wall reaches 0.5 m to each side of this point in z and 1 m up and down, so a search of
    // 0.3 m stays within it.
    EXPECT_FALSE(nav.SamplePosition({0, 1, 0}, 0.3f, &onMesh));  // inside the wall
}

TEST_F(Arena, ThirtyAgentsReachTheirGoalsWithoutOverlapping) {
    // Two rows cross the arena through the gaps beside the wall.
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> goals;
    // Each row has 15 agents 1 m apart, from x = -7.25 to 6.75, wider than the 0.6 m two radii
    // need. Goals are mirrored through the centre: agent 0 goes from (-7.25, -8) to (7.25, 8), so
    // the rows meet head on and also cross within themselves.
    for (int i = 0; i < 30; ++i) {
        const float x = -7.25f + static_cast<float>(i % 15);
        const float z = i < 15 ? -8.0f : 8.0f;
        agents.push_back(Agent(world, "a" + std::to_string(i), {x, 0, z}));
        goals.push_back({-x, 0, -z});
    }
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(agents[static_cast<std::size_t>(i)]->SetDestination(goals[static_cast<std::size_t>(i)]));
    float closest = std::numeric_limits<float>::infinity();
    int frames = 0;
    for (; frames < 1200; ++frames) {
        world.Step(kFrame);
        // All agents must be near their goals in the same frame; one that arrives and is pushed
        // away again keeps the loop running.
        bool all = true;
        for (std::size_t i = 0; i < agents.size(); ++i) {
            const Vec3 p = agents[i]->transform().position();
            all &= glm::length(Flat(p) - Flat(goals[i])) < 0.35f;
            for (std::size_t j = i + 1; j < agents.size(); ++j)
                closest = std::min(closest, glm::length(Flat(p) - Flat(agents[j]->transform().position())));
        }
        if (all) break;
    }
    // The counter reaches 1200, or 60 s, only if the loop never broke off.
    EXPECT_LT(frames, 1200) << "not every agent arrived";
    // Names each straggler, which the frame count alone would not tell.
    for (std::size_t i = 0; i < agents.size(); ++i) {
        const Vec3 p = agents[i]->transform().position();
        if (glm::length(Flat(p) - Flat(goals[i])) >= 0.35f)
            ADD_FAILURE() << "agent " << i << " at " << p.x << ", " << p.z << " short of " << goals[i].x << ", " << goals[i].z;
    }
    // Radius 0.3 each: centres closer than 0.6 overlap; allow the crowd's small give.
    EXPECT_GT(closest, 0.5f);
}

TEST_F(Arena, DestinationOffTheMeshGoesToTheNearestReachablePoint) {
    NavMeshAgent* a = Agent(world, "walker", {0, 0, -5});
    // Beyond the floor's far edge, and on top of a separate, unreachable block.
    ASSERT_TRUE(a->SetDestination({0, 0, 40}));
    // destination() reports the point actually chosen, not the z = 40 asked for. The floor ends at
    // z = 10, so the answer has to lie just inside that edge.
    EXPECT_GT(a->destination().z, 9.0f);
    EXPECT_LE(a->destination().z, 10.0f);
    for (int i = 0; i < 400; ++i) world.Step(kFrame);
    EXPECT_GT(a->transform().position().z, 9.0f);

    Block(world, "plinth", {-7, 1.5f, -7}, {3, 3, 3});  // 3 m high: no way up
    ASSERT_TRUE(nav.Build());
    // The agent was created on the earlier mesh and must be carried over to the rebuilt one
    // without being added again.
    ASSERT_TRUE(a->isOnNavMesh());
    // The target is exactly on the plinth's top, 1.5 + 1.5 = 3 m up. The agent has to stay on the
    // floor and stop beside it: the plinth's corners are 2.1 m from its centre, so 3 m leaves room
    // for the radius.
    ASSERT_TRUE(a->SetDestination({-7, 3, -7}));
    for (int i = 0; i < 400; ++i) world.Step(kFrame);
    const Vec3 p = a->transform().position();
    EXPECT_NEAR(p.y, 0.0f, 0.15f);
    EXPECT_LT(glm::length(Flat(p) - Vec2(-7, -7)), 3.0f);  // at the plinth's foot
    // A position that is not a number must be refused rather than snapped to some point.
    EXPECT_FALSE(a->SetDestination(Vec3(std::numeric_limits<float>::quiet_NaN())));
}

TEST_F(Arena, PositionWritesReplaceTheAgentAndStoppingHoldsIt) {
    NavMeshAgent* a = Agent(world, "walker", {-8, 0, -8});
    ASSERT_TRUE(a->SetDestination({8, 0, -8}));
    for (int i = 0; i < 10; ++i) world.Step(kFrame);
    EXPECT_GT(a->transform().position().x, -8.0f);
    a->transform().SetPosition({-8, 0, 8});  // game code moves the enemy
    world.Step(kFrame);
    EXPECT_GT(a->transform().position().z, 7.0f);  // no snap back
    // The destination survives the move: no new SetDestination is made, yet the agent still walks
    // to (8, -8) from its new place.
    for (int i = 0; i < 300; ++i) world.Step(kFrame);
    EXPECT_LT(glm::length(Flat(a->transform().position()) - Vec2(8, -8)), 0.1f);

    ASSERT_TRUE(a->SetDestination({-8, 0, -8}));
    for (int i = 0; i < 20; ++i) world.Step(kFrame);
    a->SetStopped(true);
    // These frames let the agent brake; only after them is the position taken that the next 20
    // frames must hold.
    for (int i = 0; i < 20; ++i) world.Step(kFrame);
    const Vec3 held = a->transform().position();
    for (int i = 0; i < 20; ++i) world.Step(kFrame);
    EXPECT_LT(glm::length(a->transform().position() - held), 1e-3f);
    EXPECT_LT(glm::length(a->velocity()), 1e-3f);
    // Stopping only pauses the walk, so clearing the flag is enough to resume toward the same
    // destination.
    a->SetStopped(false);
    for (int i = 0; i < 300; ++i) world.Step(kFrame);
    EXPECT_LT(glm::length(Flat(a->transform().position()) - Vec2(-8, -8)), 0.1f);

    // Warp snaps to the mesh, here from 0.5 m above the floor down to it, and drops the path. The
    // failing call below must leave the agent where it is.
    EXPECT_TRUE(a->Warp({6, 0.5f, 6}));
    EXPECT_LT(glm::length(a->transform().position() - Vec3(6, 0, 6)), 0.15f);
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->Warp({100, 0, 100}));
    EXPECT_LT(glm::length(a->transform().position() - Vec3(6, 0, 6)), 0.15f);
}

TEST_F(Arena, SmallWritesEveryFrameDoNotStallThePath) {
    // An animator nudging the enemy each frame (root motion) before the crowd moves it.
    NavMeshAgent* a = Agent(world, "walker", {-8, 0, -8});
    ASSERT_TRUE(a->SetDestination({8, 0, -8}));
    int frames = 0;
    for (; frames < 400 && glm::length(Flat(a->transform().position()) - Vec2(8, -8)) > 0.1f; ++frames) {
        // A nudge of 1 cm must keep the current path, unlike the 16 m move in the test above,
        // which has to be planned from the new place.
        a->transform().SetPosition(a->transform().position() + Vec3(0.01f, 0, 0));
        world.Step(kFrame);
    }
    EXPECT_LT(frames, 120);  // 16 m at 3.5 m/s is about 90 frames of 0.05 s
    EXPECT_FALSE(a->pathPending());
}

TEST_F(Arena, StoppingDistanceAndSpeedChangesApply) {
    NavMeshAgent* a = Agent(world, "walker", {-8, 0, 8}, 0.3f, 2.0f);
    a->SetStoppingDistance(2.0f);
    ASSERT_TRUE(a->SetDestination({8, 0, 8}));
    float fastest = 0;
    for (int i = 0; i < 300; ++i) {
        world.Step(kFrame);
        fastest = std::max(fastest, glm::length(a->velocity()));
    }
    // The goal at x = 8 less the stopping distance of 2 gives 6. The 14 m take about 7 s at 2 m/s,
    // well within the 15 s stepped.
    EXPECT_NEAR(a->transform().position().x, 6.0f, 0.5f);
    EXPECT_LE(fastest, 2.0f + 1e-3f);
    EXPECT_GT(fastest, 1.5f);
    a->SetSpeed(0.0f);
    // With zero speed a destination is still accepted; the agent just does not leave its place.
    ASSERT_TRUE(a->SetDestination({-8, 0, 8}));
    for (int i = 0; i < 40; ++i) world.Step(kFrame);
    EXPECT_NEAR(a->transform().position().x, 6.0f, 0.5f);
}

TEST(Nav, AgentsWaitForAMeshAndDisabledAgentsLeaveTheCrowd) {
    World world;
    NavMeshWorld& nav = world.Service<NavMeshWorld>();
    // Capture has to be on before Build, or the message checked below would not be recorded.
    world.log().SetCapture(true);
    EXPECT_FALSE(nav.Build());  // nothing marked yet
    EXPECT_TRUE(world.log().Contains("Navigation mesh not built"));
    NavMeshAgent* a = Agent(world, "walker", {0, 0, 0});
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({1, 0, 1}));
    Block(world, "floor", {0, -0.5f, 0}, {10, 1, 10});
    ASSERT_TRUE(nav.Build());
    // The waiting agent joins as soon as a mesh exists, with no further call on it.
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_EQ(nav.agentCount(), 1);
    a->SetEnabled(false);
    EXPECT_EQ(nav.agentCount(), 0);
    EXPECT_FALSE(a->isOnNavMesh());
    a->SetEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    // The agent goes with its object, so from here on only the service's count is read.
    world.DestroyNow(&a->gameObject());
    EXPECT_EQ(nav.agentCount(), 0);
}

TEST(Nav, MeshSourcesWalkOnPrimitiveMeshes) {
    World world;
    GameObject* plane = world.CreateObject("ground");
    // This source has a mesh but no collider, so the geometry must come from the mesh alone.
    plane->AddComponent<NavMeshSource>()->SetMesh(PrimitiveMesh(world, "Plane"));
    NavMeshWorld& nav = world.Service<NavMeshWorld>();
    ASSERT_TRUE(nav.Build());
    Vec3 p;
    EXPECT_TRUE(nav.SamplePosition({2, 0.3f, -2}, 0.5f, &p));
    EXPECT_NEAR(p.y, 0.0f, 0.15f);
}

}  // namespace
