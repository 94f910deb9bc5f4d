// Core dispatch, instantiation and scene-load costs.
#include "engine/core/Core.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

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
    for (auto _ : state) w.Step(0.016f);
    state.counters["ns_per_update"] = benchmark::Counter(3000.0,
                                                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame1000x3)->Unit(benchmark::kMicrosecond);

// The same frame with no components: the fixed cost of a step.
void BM_EmptyFrame(benchmark::State& state) {
    eng::World w;
    for (auto _ : state) w.Step(0.016f);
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
    for (auto _ : state) {
        auto* go = w.Instantiate("Bench/Hundred", eng::Vec3(0), eng::Quat(1, 0, 0, 0));
        w.Destroy(go);
        w.Step(0.016f);
    }
}
BENCHMARK(BM_InstantiateDestroy100)->Unit(benchmark::kMicrosecond);

void BM_LoadScene1000(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "murk-bench-data";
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
    for (auto _ : state) w.scenes().LoadScene("Big");
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadScene1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
