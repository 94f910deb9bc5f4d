/*
 * Covers the preference services as a World hands them out: SecurePrefs and PlayerPrefs on top of
 * one shared PrefsStore. The store's file lives in a folder derived from the environment, so the
 * variables are set before a World is created or the folder is asked for. UseMemoryPrefs swaps the
 * file for a recorder that lists the writes of both services in order.
 */
#include "PrefsTestUtil.h"

#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

namespace {

using prefs_test::EnvGuard;
using prefs_test::TempDir;
namespace fs = std::filesystem;

TEST(WorldPrefs, ServicesShareOneFileInTheDataFolder) {
    TempDir dir;
    EnvGuard env;
    prefs_test::FastKdfEnv(env);
    // The user folder does not exist yet; asking for the services has to create it along with
    // prefs.db.
    env.Set("MURKVALE_DATA_DIR", (dir.path() + "/user").c_str());
    {
        // The inner scope is the first run. Its World is destroyed at the closing brace, so the
        // values read further down can come from the file alone.
        eng::World world;
        auto& secure = eng::World::current().Service<eng::SecurePrefs>();
        auto& plain = eng::World::current().Service<eng::PlayerPrefs>();
        EXPECT_TRUE(secure.ready());
        EXPECT_EQ(world.Service<eng::PrefsStore>().path(), dir.path() + "/user/prefs.db");
        EXPECT_TRUE(secure.SetString("USERGOODS", "7/8/0"));
        EXPECT_TRUE(plain.SetInt("SETTYPE0", 2));
        EXPECT_TRUE(fs::exists(dir.path() + "/user/prefs.db"));
    }
    // A later run, touching the plain side first: the encrypted side is set
    // up the same way whoever asks first.
    eng::World world;
    EXPECT_EQ(world.Service<eng::PlayerPrefs>().GetInt("SETTYPE0"), 2);
    EXPECT_EQ(world.Service<eng::SecurePrefs>().GetString("USERGOODS"), "7/8/0");
}

TEST(WorldPrefs, UserDataFolderFollowsTheEnvironment) {
    TempDir dir;
    // MURKVALE_DATA_DIR is taken as it stands, while the two fallbacks get a murkvale folder
    // appended. An empty variable counts as unset, so the search goes on to the next one.
    struct Case {
        const char* data;
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/d", "/x", "/h", dir.path() + "/d"},
        {nullptr, "/x", "/h", dir.path() + "/x/murkvale"},
        {"", "/x", "/h", dir.path() + "/x/murkvale"},
        {nullptr, nullptr, "/h", dir.path() + "/h/.local/share/murkvale"},
        {nullptr, "", "/h", dir.path() + "/h/.local/share/murkvale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EnvGuard env;
        // Puts a path below the temporary folder, so /x becomes <temp>/x; null and empty both come
        // out as an empty string.
        auto under = [&](const char* p) { return p && *p ? dir.path() + p : std::string(p ? p : ""); };
        const std::string d = under(c.data), x = under(c.xdg), h = under(c.home);
        // The null test looks at the case and not at d, because d is empty for null and for ""
        // alike, and the two must reach the environment as different things.
        env.Set("MURKVALE_DATA_DIR", c.data ? d.c_str() : nullptr);
        env.Set("XDG_DATA_HOME", c.xdg ? x.c_str() : nullptr);
        env.Set("HOME", h.c_str());
        EXPECT_EQ(eng::PrefsStore::UserDataDir(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST(WorldPrefs, MemoryPrefsRecordEveryWriteAndTouchNoFile) {
    TempDir dir;
    EnvGuard env;
    // Points the data folder at an empty directory, so a file created by mistake would turn up in
    // the last check.
    env.Set("MURKVALE_DATA_DIR", dir.path().c_str());
    eng::World world;
    // Switched over before either service is first requested, so both are built on the recorder.
    auto& mem = eng::UseMemoryPrefs(world);
    auto& secure = world.Service<eng::SecurePrefs>();
    auto& plain = world.Service<eng::PlayerPrefs>();
    EXPECT_TRUE(secure.ready());
    secure.SetString("USERMISSIONDATE", "20261226");
    plain.SetInt("VQR_FIRST_OPEN", 1);
    auto b = secure.Batch();
    b.SetString("USERGOODS", "0/5/0").SetInt("USER0SLOT", 3);
    b.Commit();
    secure.DeleteKey("USERGOODS");
    plain.DeleteAll();

    using K = eng::PrefsOp::Kind;
    struct Want {
        K kind;
        bool secure;
        const char* key;
        eng::PrefValue value;
    } want[] = {
        {K::Set, true, "USERMISSIONDATE", std::string("20261226")},
        {K::Set, false, "VQR_FIRST_OPEN", std::int64_t{1}},
        {K::Set, true, "USERGOODS", std::string("0/5/0")},
        {K::Set, true, "USER0SLOT", std::int64_t{3}},
        {K::Delete, true, "USERGOODS", {}},
        {K::DeleteAll, false, "", {}},
    };
    // Must stop the test on a mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(mem.writes().size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        const auto& w = mem.writes()[i];
        EXPECT_EQ(w.kind, want[i].kind);
        EXPECT_EQ(w.secure, want[i].secure);
        EXPECT_EQ(w.key, want[i].key);
        // Deletions have no value to compare, so their rows leave it empty.
        if (w.kind == K::Set) {
            EXPECT_EQ(w.value, want[i].value);
        }
    }
    // Entries 2 and 3 come from one batch and share a commit number; entry 1 was a write of its
    // own and has another.
    EXPECT_EQ(mem.writes()[2].commit, mem.writes()[3].commit);
    EXPECT_NE(mem.writes()[1].commit, mem.writes()[2].commit);
    // DeleteAll on the plain side leaves the encrypted keys alone.
    EXPECT_EQ(secure.GetInt("USER0SLOT"), 3);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
