// Cost of the encrypted store against the plain one on the same SQLite file
// (WAL, synchronous=NORMAL), and the one-time key derivation at the limits of
// data/config/prefs.json. The write ratio is measured in one benchmark, the
// two kinds of write taking turns, so machine load falls on both alike.
#include "bench/Goals.h"
#include "engine/prefs/Prefs.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <vector>

namespace {

// Gives each benchmark its own temporary folder for the database. Declare it before the store:
// locals are destroyed in reverse order, so the store and the prefs objects on it are gone before
// the folder is removed.
struct BenchDir {
    BenchDir() {
        // mkdtemp overwrites the trailing XXXXXX in place, so it needs a writable string, and path
        // is copied only once the final name is known.
        std::string p = (std::filesystem::temp_directory_path() / "murk-prefs-bench-XXXXXX").string();
        if (!::mkdtemp(p.data())) std::abort();
        path = p;
    }
    ~BenchDir() {
        // The error_code overload reports failure without throwing a filesystem error; an
        // exception leaving a destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// Aborts when the file cannot be loaded, so no figure is ever reported for limits other than the
// configured ones.
eng::PrefsSettings ShippedSettings() {
    auto s = eng::PrefsSettings::Load(std::string(MURK_DATA_DIR) + "/config/prefs.json");
    if (!s) std::abort();
    return *s;
}

// Changes only the two key derivation limits, keeping set-up short for the benchmarks that measure
// reads and writes. BM_KeyDerivation takes ShippedSettings instead, since there the limits are
// what is being measured.
eng::PrefsSettings FastSettings() {
    auto s = ShippedSettings();
    s.opsLimit = eng::PrefsSettings::MinOpsLimit();
    s.memLimit = eng::PrefsSettings::MinMemLimit();
    return s;
}

// The loops index keys with i % kKeys, so from the 65th write on each set replaces a key written
// earlier in the same run.
constexpr int kKeys = 64;
// A save writes a handful of keys in a frame: each write well inside 1 % of a
// 60 fps frame, reads ten times cheaper, sealing at most doubling a write.
constexpr double kWriteGoalUs = 100;
constexpr double kReadGoalUs = 10;
constexpr double kSealedWriteRatioGoal = 2.0;
// Derived once at start-up, before the first screen.
constexpr double kDerivationGoalMs = 250;

// Builds names such as "PlainSet/32" from the first Arg, so it suits only benchmarks registered
// with one; BM_SecureBatchOfThree passes a bare name.
std::string Label(const char* name, const benchmark::State& state) { return std::string(name) + "/" + std::to_string(state.range(0)); }

// Mean time per iteration of the loop just run, in microseconds.
void MeasurePerOp(const benchmark::State& state, const std::string& name, double seconds, double goalUs) {
    // Guards the division below. As an example, 0.05 s over 1000 iterations gives 50 us per call.
    if (state.iterations() == 0) return;
    murkbench::Measure(state, name, "mean per call", seconds * 1e6 / static_cast<double>(state.iterations()), murkbench::Aim::AtMost, goalUs, "us");
}

using BenchClock = std::chrono::steady_clock;

std::string Key(int i) { return "USER0ITEM" + std::to_string(i); }

// Each set stores a different value (SQLite skips rewriting identical rows,
// which would flatter the plain store).
void Stamp(std::string& value, int i) {
    // Writes the decimal digits of i lowest first and leaves the length unchanged: 123 turns the
    // first eight characters into "32100000". Values repeat only after 100,000,000 steps, and a
    // shorter string keeps just the low digits.
    for (int d = 0; d < 8 && d < static_cast<int>(value.size()); ++d, i /= 10) value[d] = static_cast<char>('0' + i % 10);
}

void BM_PlainSet(benchmark::State& state) {
    BenchDir dir;
    auto store = eng::PrefsStore::OpenFile(dir.path + "/prefs.db");
    eng::PlayerPrefs prefs(*store);
    std::string value(static_cast<std::size_t>(state.range(0)), '7');
    int i = 0;
    const auto t0 = BenchClock::now();
    for (auto _ : state) {
        // Stamping and building the key fall inside the timed span here and in BM_SecureSet alike,
        // so both means carry the same small extra.
        Stamp(value, i);
        benchmark::DoNotOptimize(prefs.SetString(Key(i++ % kKeys), value));
    }
    MeasurePerOp(state, Label("PlainSet", state), std::chrono::duration<double>(BenchClock::now() - t0).count(), kWriteGoalUs);
}

void BM_SecureSet(benchmark::State& state) {
    BenchDir dir;
    auto store = eng::PrefsStore::OpenFile(dir.path + "/prefs.db");
    eng::SecurePrefs prefs(*store, FastSettings());
    std::string value(static_cast<std::size_t>(state.range(0)), '7');
    int i = 0;
    const auto t0 = BenchClock::now();
    for (auto _ : state) {
        Stamp(value, i);
        benchmark::DoNotOptimize(prefs.SetString(Key(i++ % kKeys), value));
    }
    MeasurePerOp(state, Label("SecureSet", state), std::chrono::duration<double>(BenchClock::now() - t0).count(), kWriteGoalUs);
}

void BM_PlainGet(benchmark::State& state) {
    BenchDir dir;
    auto store = eng::PrefsStore::OpenFile(dir.path + "/prefs.db");
    eng::PlayerPrefs prefs(*store);
    const std::string value(static_cast<std::size_t>(state.range(0)), '7');
    // Fills every key before the clock starts, so the timed loop reads only keys that were already
    // set.
    for (int k = 0; k < kKeys; ++k) prefs.SetString(Key(k), value);
    int i = 0;
    const auto t0 = BenchClock::now();
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetString(Key(i++ % kKeys)));
    MeasurePerOp(state, Label("PlainGet", state), std::chrono::duration<double>(BenchClock::now() - t0).count(), kReadGoalUs);
}

void BM_SecureGet(benchmark::State& state) {
    BenchDir dir;
    auto store = eng::PrefsStore::OpenFile(dir.path + "/prefs.db");
    eng::SecurePrefs prefs(*store, FastSettings());
    const std::string value(static_cast<std::size_t>(state.range(0)), '7');
    for (int k = 0; k < kKeys; ++k) prefs.SetString(Key(k), value);
    int i = 0;
    const auto t0 = BenchClock::now();
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetString(Key(i++ % kKeys)));
    MeasurePerOp(state, Label("SecureGet", state), std::chrono::duration<double>(BenchClock::now() - t0).count(), kReadGoalUs);
}

void BM_SecureBatchOfThree(benchmark::State& state) {
    BenchDir dir;
    auto store = eng::PrefsStore::OpenFile(dir.path + "/prefs.db");
    eng::SecurePrefs prefs(*store, FastSettings());
    const auto t0 = BenchClock::now();
    for (auto _ : state) {
        // One iteration is a whole batch: three strings gathered, then one Commit. The mean is
        // therefore per batch, yet it is held to the goal for a single write.
        auto b = prefs.Batch();
        b.SetString("USERGOODS", "1000/20/0").SetString("USER0ITEM5", "0/5/1/1/0/0/0").SetString("USER0SLOT", "5/1");
        benchmark::DoNotOptimize(b.Commit());
    }
    MeasurePerOp(state, "SecureBatchOfThree", std::chrono::duration<double>(BenchClock::now() - t0).count(), kWriteGoalUs);
}

void BM_KeyDerivation(benchmark::State& state) {
    const auto settings = ShippedSettings();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = BenchClock::now();
        benchmark::DoNotOptimize(eng::PrefsCipher::Derive(settings));
        // Each derivation is timed on its own so that the median can be taken, which one slow run
        // hardly moves.
        ms.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - t0).count());
    }
    murkbench::Measure(state, "KeyDerivation", "median derivation", murkbench::Median(ms), murkbench::Aim::AtMost, kDerivationGoalMs, "ms");
    state.counters["opsLimit"] = static_cast<double>(settings.opsLimit);
    // Shifting right by 20 divides by 1,048,576, turning bytes into MiB.
    state.counters["memMiB"] = static_cast<double>(settings.memLimit >> 20);
}

// Plain and sealed writes of the same values to one file, taking turns (the
// first of each pair alternates); the ratio is of the two medians.
void BM_SealedVsPlainSet(benchmark::State& state) {
    BenchDir dir;
    auto store = eng::PrefsStore::OpenFile(dir.path + "/prefs.db");
    eng::PlayerPrefs plain(*store);
    eng::SecurePrefs secure(*store, FastSettings());
    std::string value(static_cast<std::size_t>(state.range(0)), '7');
    std::vector<double> plainUs, secureUs;
    int i = 0;
    // Generic because the two prefs classes are different types. Only SetString is timed; the key
    // and the stamped value are prepared outside, and value is captured by reference, so both
    // stores write the same text.
    auto timedSet = [&](auto& prefs, std::vector<double>& out, const std::string& key) {
        const auto t0 = BenchClock::now();
        benchmark::DoNotOptimize(prefs.SetString(key, value));
        out.push_back(std::chrono::duration<double, std::micro>(BenchClock::now() - t0).count());
    };
    for (auto _ : state) {
        Stamp(value, i);
        const std::string key = Key(i % kKeys);
        // Even steps write sealed first, odd steps plain first, so neither side always gains from
        // running second. As kKeys is even, a given key always sees the same order.
        if (i % 2) {
            timedSet(plain, plainUs, key);
            timedSet(secure, secureUs, key);
        } else {
            timedSet(secure, secureUs, key);
            timedSet(plain, plainUs, key);
        }
        ++i;
    }
    const double p = murkbench::Median(plainUs), e = murkbench::Median(secureUs);
    state.counters["plain_us"] = p;
    state.counters["sealed_us"] = e;
    // A plain median of zero would make the division meaningless, so the counter shows 0 and no
    // goal is measured. With 40 us plain and 60 us sealed the ratio is 1.5, inside the goal of 2.
    state.counters["ratio"] = p > 0 ? e / p : 0;
    if (p > 0) murkbench::Measure(state, Label("SealedVsPlainSet", state), "sealed/plain median write", e / p, murkbench::Aim::AtMost, kSealedWriteRatioGoal, "x");
}

// Arg is the value length in characters, read back through state.range(0).
BENCHMARK(BM_SealedVsPlainSet)->Arg(32)->Arg(512)->MinTime(2.0);
BENCHMARK(BM_PlainSet)->Arg(32)->Arg(512)->MinTime(1.0);
BENCHMARK(BM_SecureSet)->Arg(32)->Arg(512)->MinTime(1.0);
BENCHMARK(BM_PlainGet)->Arg(32)->Arg(512);
BENCHMARK(BM_SecureGet)->Arg(32)->Arg(512);
BENCHMARK(BM_SecureBatchOfThree);
// The iteration count is fixed, so the median always rests on ten derivations. Unit affects only
// the library's own time columns; the goal uses the milliseconds collected in the loop.
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

MURK_BENCH_MAIN();
