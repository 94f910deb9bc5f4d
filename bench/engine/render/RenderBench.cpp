// Frame time at 1280x720 in a real GL context, set-up excluded: an empty
// frame first, then scenes measured against it in the same run:
//  - sky, ground, a few boxes, additive particles, bloom and broken glass
//    (what the effects demo asks of the rasteriser);
//  - 200 lit primitives, 5 line renderers and bloom;
//  - the same with cubes only (what the draw calls and passes cost).
// Offscreen (EGL) without a display; under Xvfb when DISPLAY is set. Each
// benchmark iteration is one frame (manual time: world step + glFinish).
// cpu_ms is the process's CPU time per frame over all threads (the
// rasteriser's among them): the work a frame asks for, which holds still
// when a busy machine stretches the wall-clock times.
// MURK_BENCH_SHOTS=<folder> writes each scene's last frame there as PNG.
#include "bench/Goals.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderService.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenFilters.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/window/Window.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 300;
constexpr double kFrameGoalMs = 1000.0 / 60.0;
// The empty frame is one clear and the present: a fixed floor far below a
// 60 fps frame, or the scenes' budget goes to overhead.
constexpr double kEmptyGoalMs = 4.0;

struct Scene {
    std::unique_ptr<eng::World> world;
    std::unique_ptr<eng::Window> window;
    eng::GameObject* camera = nullptr;
};

Scene Open() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Scene s;
    eng::WorldOptions o;
    o.width = 1280;
    o.height = 720;
    o.dataDir = MURK_DATA_DIR;
    s.world = std::make_unique<eng::World>(o);
    eng::WindowOptions wo;
    wo.width = 1280;
    wo.height = 720;
    wo.vsync = false;
    s.window = eng::Window::Open(*s.world, wo, nullptr);
    if (!s.window) return s;
    s.camera = s.world->CreateObject("Main Camera");
    s.camera->SetTag("MainCamera");
    s.camera->AddComponent<eng::Camera>()->clearFlags = eng::CameraClear::SolidColor;
    return s;
}

std::shared_ptr<eng::Material> Lit(eng::Color c) {
    auto m = std::make_shared<eng::Material>(eng::Shader::Find("Standard (Specular setup)"), "m");
    m->SetColor(c);
    return m;
}

void Primitives(Scene& s, bool cubesOnly) {
    s.camera->transform().SetPosition({0, 12, -28});
    s.camera->transform().LookAt({0, 0, 0});
    s.world->CreateObject("Sun")->AddComponent<eng::Light>();
    auto* lamp = s.world->CreateObject("Lamp");
    lamp->transform().SetPosition({0, 4, 0});
    auto* l = lamp->AddComponent<eng::Light>();
    l->type = eng::LightType::Point;
    l->range = 20;
    const char* kinds[] = {"Cube", "Sphere", "Capsule", "Cylinder"};
    for (int i = 0; i < 200; ++i) {
        auto* go = s.world->CreatePrimitive(cubesOnly ? "Cube" : kinds[i % 4]);
        go->transform().SetPosition({static_cast<float>(i % 20) * 2.0f - 19.0f, 0.5f, static_cast<float>(i / 20) * 2.0f - 9.0f});
        go->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(Lit(eng::Color(0.2f + 0.004f * i, 0.5f, 0.9f - 0.004f * i, 1)));
    }
    for (int i = 0; i < 5; ++i) {
        auto* line = s.world->CreateObject("Line")->AddComponent<eng::LineRenderer>();
        line->SetPositions({{-20, 1.5f + i, -10}, {0, 2.5f + i, 0}, {20, 1.5f + i, 10}});
        line->SetColors(eng::Color(1, 1, 0.3f, 1), eng::Color(1, 0.3f, 0.1f, 1));
    }
    s.camera->AddComponent<eng::BloomDofEffect>();
}

// The effects demo's load without its game components: the camera and
// ground as placed there, the procedural sky, a looping additive emitter,
// bloom and one strong broken-glass impact over a third of the screen.
void SkyGroundFilters(Scene& s) {
    s.camera->transform().SetPosition({0, 3.2f, -9});
    s.camera->transform().SetEulerAngles({12, 0, 0});
    auto* cam = s.camera->GetComponent<eng::Camera>();
    cam->clearFlags = eng::CameraClear::Skybox;
    cam->fieldOfView = 55;
    eng::RenderSettings::Of(*s.world).skybox = std::make_shared<eng::Material>(eng::Shader::Find("Skybox/Procedural"), "Sky");
    auto* sun = s.world->CreateObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<eng::Light>()->intensity = 1.1f;
    auto* ground = s.world->CreatePrimitive("Plane");
    ground->transform().SetLocalScale({3, 1, 3});
    ground->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(Lit(eng::Color(0.35f, 0.38f, 0.3f, 1)));
    for (float x : {-3.0f, 3.2f}) {
        auto* box = s.world->CreatePrimitive("Cube");
        box->transform().SetPosition({x, 0.6f, 1.5f});
        box->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(Lit(eng::Color(0.5f, 0.4f, 0.3f, 1)));
    }
    auto* fire = s.world->CreateObject("Fire");
    fire->transform().SetPosition({0, 0.3f, 3});
    fire->transform().SetEulerAngles({-90, 0, 0});
    auto* ps = fire->AddComponent<eng::ParticleSystem>();
    ps->rate = 30;
    ps->startLifetime = 1.5f;
    ps->startSize = 0.8f;
    ps->startColor = eng::Color(1, 0.5f, 0.15f, 0.35f);
    ps->SetSharedMaterial(std::make_shared<eng::Material>(eng::Shader::Find("Particles/Additive"), "Fire"));
    s.camera->AddComponent<eng::BloomDofEffect>();
    s.camera->AddComponent<eng::BrokenGlassFilterA>()->high = 110;
}

double g_emptyMedianMs = 0;

double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

void RunFrames(benchmark::State& state, const std::string& name, const std::function<void(Scene&)>& build) {
    Scene s = Open();
    if (!s.window) {
        state.SkipWithError("no GL context");
        murkbench::Unmeasured(name, "median frame", "no GL context");
        return;
    }
    if (build) build(s);
    auto& gl = s.window->backend();
    for (int i = 0; i < 10; ++i) s.world->Step(1.0f / 60.0f);   // uploads, program builds, emitters filled
    gl.Finish();
    std::vector<double> ms, cpu;
    ms.reserve(kFrames);
    cpu.reserve(kFrames);
    for (auto _ : state) {
        const double c0 = ProcessCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        s.world->Step(1.0f / 60.0f);
        gl.Finish();
        const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
        state.SetIterationTime(dt.count());
        ms.push_back(dt.count() * 1000.0);
        cpu.push_back(ProcessCpuMs() - c0);
    }
    if (const char* dir = std::getenv("MURK_BENCH_SHOTS")) s.window->Screenshot(std::string(dir) + "/" + name + ".png");
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["max_ms"] = ms.back();
    state.counters["median_fps"] = 1000.0 / median;
    state.counters["cpu_ms"] = murkbench::Median(cpu);
    if (!build) {
        g_emptyMedianMs = median;
        murkbench::Measure(state, name, "median frame", median, murkbench::Aim::AtMost, kEmptyGoalMs, "ms");
        return;
    }
    if (g_emptyMedianMs > 0) state.counters["x_empty"] = median / g_emptyMedianMs;
    murkbench::Measure(state, name, "median frame", median, murkbench::Aim::AtMost, kFrameGoalMs, "ms");
}

void BM_EmptyFrame(benchmark::State& state) { RunFrames(state, "EmptyFrame", nullptr); }
void BM_SkyGroundFilters(benchmark::State& state) { RunFrames(state, "SkyGroundFilters", SkyGroundFilters); }
// A mix of cubes, spheres, capsules and cylinders.
void BM_LitPrimitivesLinesBloom(benchmark::State& state) {
    RunFrames(state, "LitPrimitivesLinesBloom", [](Scene& s) { Primitives(s, false); });
}
void BM_LitCubesLinesBloom(benchmark::State& state) {
    RunFrames(state, "LitCubesLinesBloom", [](Scene& s) { Primitives(s, true); });
}

// The empty frame runs first: the others report their ratio to it.
BENCHMARK(BM_EmptyFrame)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkyGroundFilters)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LitPrimitivesLinesBloom)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LitCubesLinesBloom)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

MURK_BENCH_MAIN();
