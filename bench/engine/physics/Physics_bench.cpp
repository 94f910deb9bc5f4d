// Ray casts against a field of static colliders, and one crowd update of
// 50 agents; nine repetitions each, goals on their median.
#include "bench/Goals.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

using namespace eng;

namespace {

// A frame of a busy stage casts about a hundred rays (aim, cover, sight
// lines) and updates every agent: together well under a tenth of a 60 fps frame.
constexpr double kCastGoalUs = 5;
constexpr double kCrowdGoalUs = 1000;

using BenchClock = std::chrono::steady_clock;

struct Ray3 {
    Vec3 origin, dir;
};

// 500 boxes of 0.5..3 m scattered over 100 x 100 m, and 10,000 rays across the field.
void BM_Raycast500Static(benchmark::State& state) {
    World world;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-50, 50), size(0.5f, 3), height(0, 4), unit(-1, 1);
    const int colliders = static_cast<int>(state.range(0));
    for (int i = 0; i < colliders; ++i) {
        GameObject* go = world.CreateObject("box");
        go->transform().SetPosition({pos(rng), height(rng), pos(rng)});
        go->transform().SetRotation(glm::angleAxis(unit(rng) * 3.14159f, Vec3(0, 1, 0)));
        go->AddComponent<BoxCollider>()->SetSize({size(rng), size(rng), size(rng)});
    }
    std::vector<Ray3> rays(10000);
    for (Ray3& r : rays) {
        r.origin = {pos(rng), height(rng) + 0.5f, pos(rng)};
        r.dir = glm::normalize(Vec3(unit(rng), unit(rng) * 0.2f, unit(rng)) + Vec3(1e-3f));
    }
    PhysicsWorld& physics = world.Service<PhysicsWorld>();
    physics.SyncTransforms();
    std::size_t i = 0;
    int hits = 0;
    RaycastHit hit;
    const auto t0 = BenchClock::now();
    for (auto _ : state) {
        const Ray3& r = rays[i++ % rays.size()];
        hits += physics.Raycast(r.origin, r.dir, &hit, 100.0f) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    const double us = std::chrono::duration<double, std::micro>(BenchClock::now() - t0).count();
    murkbench::Measure(state, "Raycast500Static/" + std::to_string(colliders), "mean cast", us / static_cast<double>(state.iterations()),
                       murkbench::Aim::AtMost, kCastGoalUs, "us");
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast500Static)->Arg(500)->Iterations(10000)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
// The same casts with a single collider: the cost of the field over the bare query.
BENCHMARK(BM_Raycast500Static)->Arg(1)->Iterations(10000)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// 50 agents criss-crossing a 40 x 40 m floor with a few pillars.
void BM_CrowdUpdate50(benchmark::State& state) {
    World world;
    auto block = [&](Vec3 c, Vec3 s, bool walkable) {
        GameObject* go = world.CreateObject("block");
        go->transform().SetPosition(c);
        go->AddComponent<BoxCollider>()->SetSize(s);
        go->AddComponent<NavMeshSource>()->SetWalkable(walkable);
    };
    block({0, -0.5f, 0}, {40, 1, 40}, true);
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z) block({x * 10.0f, 1, z * 10.0f}, {2, 2, 2}, false);
    NavMeshWorld& nav = world.Service<NavMeshWorld>();
    if (!nav.Build()) {
        state.SkipWithError("no navigation mesh");
        return;
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-18, 18);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 50; ++i) {
        GameObject* go = world.CreateObject("agent");
        go->transform().SetPosition({pos(rng), 0, pos(rng)});
        auto* a = go->AddComponent<NavMeshAgent>();
        a->SetRadius(0.35f);
        a->SetDestination({pos(rng), 0, pos(rng)});
        agents.push_back(a);
    }
    for (int i = 0; i < 30; ++i) nav.Update(1.0f / 30);  // paths found, crowd moving
    long frame = 0;
    double us = 0;
    for (auto _ : state) {
        const auto t0 = BenchClock::now();
        nav.Update(1.0f / 30);
        us += std::chrono::duration<double, std::micro>(BenchClock::now() - t0).count();
        if (++frame % 60 == 0) {
            state.PauseTiming();
            for (NavMeshAgent* a : agents)
                if (!a->hasPath()) a->SetDestination({pos(rng), 0, pos(rng)});
            state.ResumeTiming();
        }
    }
    murkbench::Measure(state, "CrowdUpdate50", "mean update", us / static_cast<double>(state.iterations()), murkbench::Aim::AtMost,
                       kCrowdGoalUs, "us");
}
BENCHMARK(BM_CrowdUpdate50)->Iterations(600)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

MURK_BENCH_MAIN();
