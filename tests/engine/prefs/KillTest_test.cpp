// Kills a child that keeps writing counters at random moments and checks the
// file afterwards: it opens cleanly, every key holds the old or the new
// count, batches never split, and every write the child saw return is there.
#include "PrefsTestUtil.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <random>
#include <thread>

extern char** environ;

namespace {

using prefs_test::TempDir;

struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child Spawn(const std::string& db, const std::string& settings) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::string exe = PREFS_KILLCHILD;
    char* argv[] = {exe.data(), const_cast<char*>(db.c_str()), const_cast<char*>(settings.c_str()), nullptr};
    Child c;
    if (posix_spawn(&c.pid, exe.c_str(), &fa, nullptr, argv, environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    c.out = fds[0];
    return c;
}

// The last complete number the child printed (0 if none).
long LastAcknowledged(int fd) {
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) all.append(buf, n);
    ::close(fd);
    const auto end = all.rfind('\n');
    if (end == std::string::npos) return 0;
    const auto start = all.rfind('\n', end - 1);
    return std::stol(all.substr(start == std::string::npos ? 0 : start + 1, end));
}

TEST(PrefsKillTest, EveryKeyHoldsTheOldOrTheNewValueAfterSigkill) {
    TempDir dir;
    prefs_test::EnvGuard env;
    prefs_test::FastKdfEnv(env);
    const std::string db = dir.file("prefs.db");
    const std::string settings = std::string(MURK_DATA_DIR) + "/config/prefs.json";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 120000);

    eng::World world;
    world.log().SetCapture(true);
    // Per key the value it held before the round: C, S, P, D, Q, R.
    std::array<long, 6> before{};
    int roundsWithProgress = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Child child = Spawn(db, settings);
        ASSERT_GT(child.pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        const long acked = LastAcknowledged(child.out);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited early with " << WEXITSTATUS(status);

        auto store = eng::PrefsStore::OpenFile(db);
        ASSERT_EQ(store->path(), db);
        eng::SecurePrefs secure(*store, eng::PrefsSettings::Load(settings));
        eng::PlayerPrefs plain(*store);
        const std::array<long, 6> now = {secure.GetInt("C", 0), std::stol(secure.GetString("S", "0")),
                                         plain.GetInt("P", 0), std::stol(secure.GetString("D", "0")),
                                         plain.GetInt("Q", 0), std::stol(plain.GetString("R", "0"))};
        // The child counted on from C; what it printed had fully returned.
        const long start = before[0];
        const long fresh = std::max(start, acked) + 1;
        for (std::size_t k = 0; k < now.size(); ++k) {
            const long old = acked > start ? acked : before[k];
            EXPECT_TRUE(now[k] == old || now[k] == fresh)
                << "key " << k << " holds " << now[k] << ", old " << old << ", new " << fresh;
        }
        EXPECT_EQ(now[1], now[0]) << "encrypted batch split";
        EXPECT_EQ(now[5], now[4]) << "plain batch split";
        if (now[0] > start) ++roundsWithProgress;
        before = now;
    }
    RecordProperty("roundsWithProgress", roundsWithProgress);
    EXPECT_FALSE(world.log().Contains("damaged"));
    EXPECT_GT(roundsWithProgress, 0);
}

}  // namespace
