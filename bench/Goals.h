#pragma once
// What each benchmark aims at, checked at the end of the run: every measured
// goal prints one line (target, median of its samples, met or missed) and a
// missed or unmeasured goal makes the run exit with status 1. Repetitions of
// one benchmark add samples to the same goal; the verdict uses their median.
// Only runs of the largest iteration count count: the shorter runs the
// library makes while it sizes a benchmark are not measurements.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace murkbench {

enum class Aim { AtMost, AtLeast };

struct Goal {
    std::string name;      // the benchmark (or comparison) it belongs to
    std::string what;      // what is measured, e.g. "median frame"
    std::string unit;
    Aim aim = Aim::AtMost;
    double target = 0;
    std::vector<double> samples;
    benchmark::IterationCount iterations = 0;   // of the runs the samples come from
    std::string unmeasured;                     // why no sample could be taken
};

inline std::vector<Goal>& Goals() {
    static std::vector<Goal> goals;
    return goals;
}

inline Goal& GoalFor(const std::string& name, const std::string& what) {
    for (Goal& g : Goals())
        if (g.name == name && g.what == what) return g;
    Goals().push_back({name, what, "", Aim::AtMost, 0, {}, 0, ""});
    return Goals().back();
}

// One sample of a goal, from the run `state` just finished: `value` in `unit`
// must be at most / at least `target`.
inline void Measure(const benchmark::State& state, const std::string& name, const std::string& what, double value, Aim aim,
                    double target, const std::string& unit) {
    Goal& g = GoalFor(name, what);
    if (state.iterations() < g.iterations) return;
    if (state.iterations() > g.iterations) g.samples.clear();
    g.iterations = state.iterations();
    g.aim = aim;
    g.target = target;
    g.unit = unit;
    g.samples.push_back(value);
}

// The goal could not be measured (no GL context, a lost connection, ...): the run fails.
inline void Unmeasured(const std::string& name, const std::string& what, const std::string& why) {
    GoalFor(name, what).unmeasured = why;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Prints every goal; 0 when all were measured and met.
inline int ReportGoals() {
    int missed = 0;
    if (!Goals().empty()) std::printf("\nGoals\n");
    for (const Goal& g : Goals()) {
        if (g.samples.empty()) {
            std::printf("  %-40s %s: not measured (%s) -> MISSED\n", g.name.c_str(), g.what.c_str(),
                        g.unmeasured.empty() ? "no sample" : g.unmeasured.c_str());
            ++missed;
            continue;
        }
        const double m = Median(g.samples);
        const bool met = g.aim == Aim::AtMost ? m <= g.target : m >= g.target;
        missed += met ? 0 : 1;
        std::printf("  %-40s %s %s %.4g %s; measured %.4g %s (median of %zu) -> %s\n", g.name.c_str(), g.what.c_str(),
                    g.aim == Aim::AtMost ? "<=" : ">=", g.target, g.unit.c_str(), m, g.unit.c_str(), g.samples.size(),
                    met ? "met" : "MISSED");
    }
    std::fflush(stdout);
    return missed ? 1 : 0;
}

}  // namespace murkbench

// main() of a benchmark program that checks its goals.
#define MURK_BENCH_MAIN()                                                      \
    int main(int argc, char** argv) {                                          \
        ::benchmark::Initialize(&argc, argv);                                  \
        if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;   \
        ::benchmark::RunSpecifiedBenchmarks();                                 \
        ::benchmark::Shutdown();                                               \
        return ::murkbench::ReportGoals();                                     \
    }
