// Frame time of a lit scene at 1280x720 in a real GL context: 200 lit
// primitives, 5 line renderers and the bloom filter, against an empty frame
// in the same run. Offscreen (EGL) without a display; under Xvfb when
// DISPLAY is set. Reports the median and the worst of 300 frames.
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderService.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenFilters.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/window/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 300;

struct Scene {
    std::unique_ptr<eng::World> world;
    std::unique_ptr<eng::Window> window;
};

Scene Make(bool full, bool cubesOnly) {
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
    auto* camGo = s.world->CreateObject("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition({0, 12, -28});
    camGo->transform().LookAt({0, 0, 0});
    camGo->AddComponent<eng::Camera>()->clearFlags = eng::CameraClear::SolidColor;
    if (!full) return s;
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
        auto m = std::make_shared<eng::Material>(eng::Shader::Find("Standard (Specular setup)"), "m");
        m->SetColor(eng::Color(0.2f + 0.004f * i, 0.5f, 0.9f - 0.004f * i, 1));
        go->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(m);
    }
    for (int i = 0; i < 5; ++i) {
        auto* line = s.world->CreateObject("Line")->AddComponent<eng::LineRenderer>();
        line->SetPositions({{-20, 1.5f + i, -10}, {0, 2.5f + i, 0}, {20, 1.5f + i, 10}});
        line->SetColors(eng::Color(1, 1, 0.3f, 1), eng::Color(1, 0.3f, 0.1f, 1));
    }
    camGo->AddComponent<eng::BloomDofEffect>();
    return s;
}

void RunFrames(benchmark::State& state, bool full, bool cubesOnly = false) {
    Scene s = Make(full, cubesOnly);
    if (!s.window) {
        state.SkipWithError("no GL context");
        return;
    }
    auto& gl = s.window->backend();
    for (int i = 0; i < 5; ++i) s.world->Step(1.0f / 60.0f);   // uploads, program builds
    gl.Finish();
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (int f = 0; f < kFrames; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            s.world->Step(1.0f / 60.0f);
            gl.Finish();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    state.counters["median_fps"] = 1000.0 / ms[ms.size() / 2];
    state.counters["frames"] = static_cast<double>(ms.size());
}

void BM_EmptyFrame(benchmark::State& state) { RunFrames(state, false); }
// A mix of cubes, spheres, capsules and cylinders: about 80k triangles.
void BM_LitPrimitivesLinesBloom(benchmark::State& state) { RunFrames(state, true); }
// The same with cubes only (2.4k triangles): what the draw calls and passes cost.
void BM_LitCubesLinesBloom(benchmark::State& state) { RunFrames(state, true, true); }

BENCHMARK(BM_EmptyFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LitPrimitivesLinesBloom)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LitCubesLinesBloom)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
