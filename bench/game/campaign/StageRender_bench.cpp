// The heaviest stage drawn at 1280x720 in a real GL context: stage 80 (the
// most enemies of any group) in "KX_05_G" with the campaign soldier, its
// display, the first wave coming on, bloom and colour grading on the game
// camera. The soldier is kept on its feet (its life refilled before each
// frame) so that every frame is one of the fight. Offscreen (EGL) without a
// display; under Xvfb when DISPLAY is set. Each iteration is one frame (world
// step + glFinish, manual time). Reports the median and worst frame, the
// process's CPU time per frame over all threads (the rasteriser's among them)
// and its peak resident memory.
// MURK_BENCH_SHOTS=<folder> writes the last frame there as PNG.
#include "bench/Goals.h"
#include "engine/core/Core.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenFilters.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/window/Window.h"
#include "game/campaign/NPCManager.h"
#include "game/campaign/NPCNodeS.h"
#include "game/core/GameModeS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/soldier/PlayerNodeS.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStage = 80;
constexpr int kFrames = 300;
constexpr double kFrameGoalMs = 1000.0 / 60.0;
constexpr double kMemoryGoalMb = 200.0;
constexpr float kDt = 1.0f / 60.0f;

double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// VmHWM of /proc/self/status, in MB.
double PeakResidentMb() {
    std::ifstream f("/proc/self/status");
    std::string key;
    while (f >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            f >> kb;
            return kb / 1024.0;
        }
        f.ignore(1 << 12, '\n');
    }
    return 0;
}

void BM_HeaviestStage(benchmark::State& state) {
    const std::string name = "Stage80Frame";
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::WorldOptions o;
    o.width = 1280;
    o.height = 720;
    o.dataDir = MURK_DATA_DIR;
    eng::World world(o);
    world.MakeCurrent();
    eng::UseMemoryPrefs(world);
    eng::WindowOptions wo;
    wo.width = 1280;
    wo.height = 720;
    wo.vsync = false;
    auto window = eng::Window::Open(world, wo, nullptr);
    if (!window) {
        state.SkipWithError("no GL context");
        murkbench::Unmeasured(name, "median frame", "no GL context");
        murkbench::Unmeasured(name, "peak resident memory", "no GL context");
        return;
    }
    world.Service<eng::Input>();
    eng::GUI::Install(world);
    UserSaveDataS::inst();
    GameModeS::inst().SetGameMode(GameModeS::STAGE);
    UserManager::inst().SetStage(kStage);
    if (!world.scenes().LoadScene("KX_05_G")) {
        state.SkipWithError("KX_05_G did not load");
        return;
    }
    world.Step(kDt);
    if (eng::GameObject* cam = world.Find("GameCamera")) {
        if (auto* bloom = cam->GetComponent<eng::BloomDofEffect>()) bloom->SetEnabled(true);
        if (auto* grading = cam->GetComponent<eng::ColorGrading>()) grading->SetEnabled(true);
    }
    PlayerNodeS* soldier = world.FindObjectOfType<PlayerNodeS>();
    auto keepUp = [&] {
        if (soldier) soldier->m_fHP = 100;
    };
    // The intro runs and the first wave spawns and comes on.
    for (int f = 0; f < 240; ++f) {
        keepUp();
        world.Step(kDt);
    }
    auto& gl = window->backend();
    gl.Finish();

    std::vector<double> ms, cpu;
    ms.reserve(kFrames);
    cpu.reserve(kFrames);
    for (auto _ : state) {
        keepUp();
        const double c0 = ProcessCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        world.Step(kDt);
        gl.Finish();
        const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
        state.SetIterationTime(dt.count());
        ms.push_back(dt.count() * 1000.0);
        cpu.push_back(ProcessCpuMs() - c0);
    }
    if (const char* dir = std::getenv("MURK_BENCH_SHOTS")) window->Screenshot(std::string(dir) + "/" + name + ".png");
    int alive = 0;
    if (NPCManager* d = NPCManager::inst())
        for (auto& [k, rec] : d->mListNPC) alive += rec.node && !rec.node->IsKO() ? 1 : 0;
    int renderers = 0;
    for (eng::Renderer* r : world.FindObjectsOfType<eng::Renderer>()) renderers += r->enabled() && r->gameObject().activeInHierarchy();
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double peak = PeakResidentMb();
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["max_ms"] = ms.back();
    state.counters["median_fps"] = 1000.0 / median;
    state.counters["cpu_ms"] = murkbench::Median(cpu);
    state.counters["peak_rss_mb"] = peak;
    state.counters["live_enemies"] = alive;
    state.counters["renderers"] = renderers;
    murkbench::Measure(state, name, "median frame", median, murkbench::Aim::AtMost, kFrameGoalMs, "ms");
    murkbench::Measure(state, name, "peak resident memory", peak, murkbench::Aim::AtMost, kMemoryGoalMb, "MB");
}
BENCHMARK(BM_HeaviestStage)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

MURK_BENCH_MAIN();
