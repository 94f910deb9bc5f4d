// A headless frame of the test stage: the soldier with its stick and display
// (GUI passes included), the director and 50 live enemies walking the
// navigation mesh and running their state machines, against the same stage
// with none, in one run. Each iteration is one frame (world step at 60 Hz).
#include "bench/Goals.h"
#include "engine/core/Core.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/campaign/NPCManager.h"
#include "game/campaign/NPCNodeS.h"
#include "game/core/GameModeS.h"
#include "game/core/GameStateS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/soldier/PlayerNodeS.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 600;
constexpr double kFrameGoalMs = 1.0;
constexpr float kDt = 1.0f / 60.0f;

using BenchClock = std::chrono::steady_clock;

// Median frame of each enemy count, for the ratio at the end.
std::map<int, double>& Medians() {
    static std::map<int, double> m;
    return m;
}

std::unique_ptr<eng::World> OpenStage(int enemies) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::WorldOptions o;
    o.dataDir = MURK_DATA_DIR;
    auto world = std::make_unique<eng::World>(o);
    world->MakeCurrent();
    eng::UseMemoryPrefs(*world);
    world->Service<eng::Input>();
    eng::GUI::Install(*world);
    UserSaveDataS::inst();
    GameModeS::inst().SetGameMode(GameModeS::STAGE);
    UserManager::inst().SetStage(10);
    world->scenes().LoadScene("BattleTest");
    // Past the stage's own spawns (the last comes 1.5 s in).
    for (int f = 0; f < 150; ++f) world->Step(kDt);
    NPCManager* d = NPCManager::inst();
    // The stage's own waves go; the enemies of the run are spread over the
    // street and the yard, every one chasing the soldier.
    for (auto& [k, rec] : d->mListNPC)
        if (NPCNodeS* n = rec.node.get()) world->DestroyNow(&n->gameObject());
    d->mListNPC.clear();
    for (int i = 0; i < enemies; ++i) {
        NPCManager::AgentNode a;
        a.type = static_cast<NPCManager::NPCTYPE>(i % 5);
        a.state = NPCNodeS::WALK;
        a.idxWalk = i % 3;
        a.vPosition = {-5.5f + static_cast<float>(i % 10) * 1.2f, 0, 14.0f + static_cast<float>(i / 10) * 2.5f};
        a.fAngle = 180;
        d->AddNPC(a);
    }
    for (int f = 0; f < 60; ++f) world->Step(kDt);
    return world;
}

void BM_StageFrame(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    auto world = OpenStage(enemies);
    std::vector<double> frames;
    frames.reserve(kFrames);
    // The soldier stands through the run (the enemies strike it), so that
    // every frame is one of a stage in play.
    PlayerNodeS* soldier = NPCManager::inst() ? NPCManager::inst()->GetUserPlayer() : nullptr;
    for (auto _ : state) {
        if (soldier) soldier->m_fHP = 1e6f;
        const auto t0 = BenchClock::now();
        world->Step(kDt);
        const double ms = std::chrono::duration<double, std::milli>(BenchClock::now() - t0).count();
        state.SetIterationTime(ms / 1000.0);
        frames.push_back(ms);
    }
    const double median = murkbench::Median(frames);
    int alive = 0;
    if (NPCManager* d = NPCManager::inst())
        for (auto& [k, rec] : d->mListNPC) alive += rec.node && !rec.node->IsKO() ? 1 : 0;
    state.counters["live_enemies"] = alive;
    state.counters["in_play"] = GameStateS::inst().GetGameState() == GameStateS::PLAYING ? 1 : 0;
    const std::string name = "StageFrame/" + std::to_string(enemies);
    murkbench::Measure(state, name, "median frame", median, murkbench::Aim::AtMost, kFrameGoalMs, "ms");
    Medians()[enemies] = murkbench::Median(murkbench::GoalFor(name, "median frame").samples);
}
BENCHMARK(BM_StageFrame)->Arg(0)->Iterations(kFrames)->Repetitions(5)->UseManualTime()->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageFrame)->Arg(50)->Iterations(kFrames)->Repetitions(5)->UseManualTime()->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    if (Medians().count(0) && Medians().count(50) && Medians()[0] > 0)
        std::printf("\nStage frame: %.3f ms with 50 enemies, %.3f ms with none, ratio %.2f\n", Medians()[50], Medians()[0],
                    Medians()[50] / Medians()[0]);
    return ::murkbench::ReportGoals();
}
