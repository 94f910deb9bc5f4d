// Cost of the encrypted store against the plain one on the same SQLite file
// (WAL, synchronous=NORMAL), and the one-time key derivation at the limits of
// data/config/prefs.json.
#include "engine/prefs/Prefs.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

namespace {

struct BenchDir {
    BenchDir() {
        std::string p = (std::filesystem::temp_directory_path() / "murk-prefs-bench-XXXXXX").string();
        if (!::mkdtemp(p.data())) std::abort();
        path = p;
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

eng::PrefsSettings ShippedSettings() {
    auto s = eng::PrefsSettings::Load(std::string(MURK_DATA_DIR) + "/config/prefs.json");
    if (!s) std::abort();
    return *s;
}

eng::PrefsSettings FastSettings() {
    auto s = ShippedSettings();
    s.opsLimit = eng::PrefsSettings::MinOpsLimit();
    s.memLimit = eng::PrefsSettings::MinMemLimit();
    return s;
}

constexpr int kKeys = 64;

std::string Key(int i) { return "USER0ITEM" + std::to_string(i); }

// Each set stores a different value (SQLite skips rewriting identical rows,
// which would flatter the plain store).
void Stamp(std::string& value, int i) {
    for (int d = 0; d < 8 && d < static_cast<int>(value.size()); ++d, i /= 10) value[d] = static_cast<char>('0' + i % 10);
}

void BM_PlainSet(benchmark::State& state) {
    BenchDir dir;
    auto store = eng::PrefsStore::OpenFile(dir.path + "/prefs.db");
    eng::PlayerPrefs prefs(*store);
    std::string value(static_cast<std::size_t>(state.range(0)), '7');
    int i = 0;
    for (auto _ : state) {
        Stamp(value, i);
        benchmark::DoNotOptimize(prefs.SetString(Key(i++ % kKeys), value));
    }
}

void BM_SecureSet(benchmark::State& state) {
    BenchDir dir;
    auto store = eng::PrefsStore::OpenFile(dir.path + "/prefs.db");
    eng::SecurePrefs prefs(*store, FastSettings());
    std::string value(static_cast<std::size_t>(state.range(0)), '7');
    int i = 0;
    for (auto _ : state) {
        Stamp(value, i);
        benchmark::DoNotOptimize(prefs.SetString(Key(i++ % kKeys), value));
    }
}

void BM_PlainGet(benchmark::State& state) {
    BenchDir dir;
    auto store = eng::PrefsStore::OpenFile(dir.path + "/prefs.db");
    eng::PlayerPrefs prefs(*store);
    const std::string value(static_cast<std::size_t>(state.range(0)), '7');
    for (int k = 0; k < kKeys; ++k) prefs.SetString(Key(k), value);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetString(Key(i++ % kKeys)));
}

void BM_SecureGet(benchmark::State& state) {
    BenchDir dir;
    auto store = eng::PrefsStore::OpenFile(dir.path + "/prefs.db");
    eng::SecurePrefs prefs(*store, FastSettings());
    const std::string value(static_cast<std::size_t>(state.range(0)), '7');
    for (int k = 0; k < kKeys; ++k) prefs.SetString(Key(k), value);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetString(Key(i++ % kKeys)));
}

void BM_SecureBatchOfThree(benchmark::State& state) {
    BenchDir dir;
    auto store = eng::PrefsStore::OpenFile(dir.path + "/prefs.db");
    eng::SecurePrefs prefs(*store, FastSettings());
    for (auto _ : state) {
        auto b = prefs.Batch();
        b.SetString("USERGOODS", "1000/20/0").SetString("USER0ITEM5", "0/5/1/1/0/0/0").SetString("USER0SLOT", "5/1");
        benchmark::DoNotOptimize(b.Commit());
    }
}

void BM_KeyDerivation(benchmark::State& state) {
    const auto settings = ShippedSettings();
    for (auto _ : state) benchmark::DoNotOptimize(eng::PrefsCipher::Derive(settings));
    state.counters["opsLimit"] = static_cast<double>(settings.opsLimit);
    state.counters["memMiB"] = static_cast<double>(settings.memLimit >> 20);
}

BENCHMARK(BM_PlainSet)->Arg(32)->Arg(512)->MinTime(1.0);
BENCHMARK(BM_SecureSet)->Arg(32)->Arg(512)->MinTime(1.0);
BENCHMARK(BM_PlainGet)->Arg(32)->Arg(512);
BENCHMARK(BM_SecureGet)->Arg(32)->Arg(512);
BENCHMARK(BM_SecureBatchOfThree);
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
