// From process start to the first interactive frame of the lobby: each
// iteration starts this program again as a child that boots the game headless
// from build index 0 (the storage-permission stand-in grants at once), goes
// through the title into the lobby and presses a key in the first frame the
// lobby's press-any-key front takes one; the child is interactive at the end
// of the frame its menus show, and says so on its output. The parent times
// from the start of the child to that line.
//
// The child steps fixed 1/60 s frames without pacing, as --frames runs do, so
// the title's half second of game time costs its frames' work, not half a
// second of waiting. It reports where its own time went: start-up (world and
// services), the key derivation of the encrypted store (Argon2id at the
// shipped limits, done up front here instead of at the lobby's profile read),
// the frames that load a scene, and the other frames; what the parent sees
// beyond their sum is the process start itself (loading, static set-up).
// The profile lives in a file store in a temporary folder, as a player's would.
#include "bench/Goals.h"
#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/prefs/SecurePrefs.h"
#include "engine/widgets/WidgetProbe.h"
#include "game/lobby/LUI_PAK.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 500;
constexpr int kFrameLimit = 600;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

std::string g_self;

// ---- the child: one boot ------------------------------------------------------------

int BootChild() {
    const auto t0 = Clock::now();
    eng::WorldOptions options;
    options.dataDir = MURK_DATA_DIR;
    eng::World world(options);
    world.Service<eng::Input>();
    eng::GUI::Install(world);
    const auto t1 = Clock::now();
    world.Service<eng::SecurePrefs>();
    const auto t2 = Clock::now();

    double loads = 0, frames = 0;
    int frameCount = 0, loadFrames = 0;
    auto timed = [&](auto&& work) {
        const auto a = Clock::now();
        const eng::Scene* before = world.scenes().activeScene();
        const std::string name = before ? before->name() : "";
        work();
        const eng::Scene* after = world.scenes().activeScene();
        const double ms = Ms(a, Clock::now());
        if (!after || after->name() != name) {
            loads += ms;
            ++loadFrames;
        } else {
            frames += ms;
        }
    };
    timed([&] { world.scenes().LoadScene(0); });
    auto& input = world.Service<eng::Input>();
    bool pressed = false;
    for (; frameCount < kFrameLimit; ++frameCount) {
        const eng::Scene* s = world.scenes().activeScene();
        const bool inLobby = s && s->name() == "Lobby";
        if (inLobby && !pressed) {
            const auto* front = world.FindObjectOfType<LUI_PAK>();
            if (front && front->started()) {
                input.InjectKey("return", true);
                pressed = true;
            }
        }
        timed([&] { world.Step(1.0f / 60); });
        if (inLobby && eng::WidgetProbe::IsActive(world, "Menus")) {
            ++frameCount;
            std::printf("interactive startup=%.3f derive=%.3f loads=%.3f frames=%.3f child=%.3f count=%d loadframes=%d\n",
                        Ms(t0, t1), Ms(t1, t2), loads, frames, Ms(t0, Clock::now()), frameCount, loadFrames);
            std::fflush(stdout);
            return 0;
        }
    }
    std::printf("stuck after %d frames\n", frameCount);
    return 1;
}

// ---- the parent: timing the children --------------------------------------------------

struct Split {
    double total = 0, startup = 0, derive = 0, loads = 0, frames = 0, child = 0;
    int count = 0, loadFrames = 0;
    bool ok = false;
};

Split RunChild(const std::string& dataDir) {
    Split s;
    int out[2];
    if (pipe(out) != 0) return s;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    setenv("MURKVALE_DATA_DIR", dataDir.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char* argv[] = {g_self.data(), const_cast<char*>("--boot-child"), nullptr};
    pid_t pid = 0;
    const auto start = Clock::now();
    const int rc = posix_spawn(&pid, g_self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return s;
    }
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    s.total = Ms(start, Clock::now());
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    s.ok = std::sscanf(line.c_str(), "interactive startup=%lf derive=%lf loads=%lf frames=%lf child=%lf count=%d loadframes=%d",
                       &s.startup, &s.derive, &s.loads, &s.frames, &s.child, &s.count, &s.loadFrames) == 7;
    return s;
}

void BM_BootToLobby(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("murk-boot-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // A first boot writes the profile; the measured ones start over it, as a returning player's do.
    if (!RunChild(dir.string()).ok) {
        state.SkipWithError("the child did not reach the lobby");
        murkbench::Unmeasured("BM_BootToLobby", "process start to interactive lobby", "the child did not reach the lobby");
        return;
    }
    Split sum;
    int runs = 0;
    for (auto _ : state) {
        const Split s = RunChild(dir.string());
        if (!s.ok) {
            state.SkipWithError("the child did not reach the lobby");
            break;
        }
        state.SetIterationTime(s.total / 1000.0);
        sum.total += s.total;
        sum.startup += s.startup;
        sum.derive += s.derive;
        sum.loads += s.loads;
        sum.frames += s.frames;
        sum.child += s.child;
        sum.count = s.count;
        sum.loadFrames = s.loadFrames;
        ++runs;
        murkbench::Measure(state, "BM_BootToLobby", "process start to interactive lobby", s.total, murkbench::Aim::AtMost, kGoalMs,
                           "ms");
    }
    std::filesystem::remove_all(dir);
    if (runs == 0) return;
    state.counters["total_ms"] = sum.total / runs;
    state.counters["process_ms"] = (sum.total - sum.child) / runs;
    state.counters["startup_ms"] = sum.startup / runs;
    state.counters["derive_ms"] = sum.derive / runs;
    state.counters["sceneloads_ms"] = sum.loads / runs;
    state.counters["frames_ms"] = sum.frames / runs;
    state.counters["frames"] = sum.count;
    state.counters["loadframes"] = sum.loadFrames;
}
BENCHMARK(BM_BootToLobby)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--boot-child") == 0) return BootChild();
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return ::murkbench::ReportGoals();
}
