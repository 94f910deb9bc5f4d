// Core dispatch, instantiation and scene-load costs.
#include "bench/Goals.h"
#include "engine/core/Core.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

// A stage holds a few thousand components: their updates must stay a small
// share of a 60 fps frame, and a spawn or a scene change must not stall one.
constexpr double kUpdateGoalNs = 20;
constexpr double kEmptyStepGoalUs = 2;
constexpr double kInstantiate100GoalUs = 250;
constexpr double kLoad1000GoalMs = 20;

using BenchClock = std::chrono::steady_clock;

double MeanSince(const benchmark::State& state, BenchClock::time_point t0, double unitsPerSecond) {
    const double s = std::chrono::duration<double>(BenchClock::now() - t0).count();
    return state.iterations() ? s * unitsPerSecond / static_cast<double>(state.iterations()) : 0;
}

// A folder of its own under the temp directory, removed afterwards: runs
// side by side never share or delete each other's files.
struct TempDir {
    TempDir() {
        std::string p = (std::filesystem::temp_directory_path() / "murk-core-bench-XXXXXX").string();
        if (!::mkdtemp(p.data())) std::abort();
        path = p;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

struct Spin : eng::Component {
    float acc = 0;
    void OnUpdate() override { acc += 1.0f; }
};
struct Spin2 : Spin {};
struct Spin3 : Spin {};
ENG_COMPONENT(Spin) { r.Field("acc", &Spin::acc); }

// One frame of 1,000 objects with 3 updating components each; the counter
// reports the cost per component update.
void BM_Frame1000x3(benchmark::State& state) {
    eng::World w;
    for (int i = 0; i < 1000; ++i) {
        auto* go = w.CreateObject("o" + std::to_string(i));
        go->AddComponent<Spin>();
        go->AddComponent<Spin2>();
        go->AddComponent<Spin3>();
    }
    w.Step(0.016f);
    const auto t0 = BenchClock::now();
    for (auto _ : state) w.Step(0.016f);
    murkbench::Measure(state, "Frame1000x3", "mean per component update", MeanSince(state, t0, 1e9) / 3000.0, murkbench::Aim::AtMost,
                       kUpdateGoalNs, "ns");
    state.counters["ns_per_update"] = benchmark::Counter(3000.0,
                                                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame1000x3)->Unit(benchmark::kMicrosecond);

// The same frame with no components: the fixed cost of a step.
void BM_EmptyFrame(benchmark::State& state) {
    eng::World w;
    const auto t0 = BenchClock::now();
    for (auto _ : state) w.Step(0.016f);
    murkbench::Measure(state, "EmptyFrame", "mean step", MeanSince(state, t0, 1e6), murkbench::Aim::AtMost, kEmptyStepGoalUs, "us");
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

nlohmann::json Node(const std::string& name) {
    return {{"name", name}, {"components", nlohmann::json::array({{{"type", "Spin"}, {"acc", 1.0}}})}};
}

void BM_InstantiateDestroy100(benchmark::State& state) {
    eng::World w;
    auto tmpl = std::make_shared<eng::JsonAsset>();
    auto root = Node("root");
    root["children"] = nlohmann::json::array();
    for (int i = 0; i < 99; ++i) root["children"].push_back(Node("c" + std::to_string(i)));
    tmpl->json() = root;
    w.resources().Add("Bench/Hundred", tmpl);
    const auto t0 = BenchClock::now();
    for (auto _ : state) {
        auto* go = w.Instantiate("Bench/Hundred", eng::Vec3(0), eng::Quat(1, 0, 0, 0));
        w.Destroy(go);
        w.Step(0.016f);
    }
    murkbench::Measure(state, "InstantiateDestroy100", "mean instantiate + destroy + step", MeanSince(state, t0, 1e6),
                       murkbench::Aim::AtMost, kInstantiate100GoalUs, "us");
}
BENCHMARK(BM_InstantiateDestroy100)->Unit(benchmark::kMicrosecond);

void BM_LoadScene1000(benchmark::State& state) {
    namespace fs = std::filesystem;
    const TempDir temp;
    const fs::path& dir = temp.path;
    fs::create_directories(dir / "scenes");
    nlohmann::json scene{{"objects", nlohmann::json::array()}};
    for (int i = 0; i < 1000; ++i) {
        auto n = Node("o" + std::to_string(i));
        n["transform"] = {{"position", {i * 0.1, 0, 0}}};
        scene["objects"].push_back(n);
    }
    std::ofstream(dir / "scenes" / "Big.json") << scene.dump();
    eng::WorldOptions o;
    o.dataDir = dir.string();
    eng::World w(o);
    const auto t0 = BenchClock::now();
    for (auto _ : state) w.scenes().LoadScene("Big");
    murkbench::Measure(state, "LoadScene1000", "mean load", MeanSince(state, t0, 1e3), murkbench::Aim::AtMost, kLoad1000GoalMs, "ms");
}
BENCHMARK(BM_LoadScene1000)->Unit(benchmark::kMillisecond);

}  // namespace

MURK_BENCH_MAIN();
