/*
 * Exercises the loading of preference settings (password, salt, opsLimit and memLimit) from a JSON
 * file, with MURKVALE_PREFS_* environment variables taking precedence over it. Load returns an
 * optional that is empty when the values cannot be used, and the reason goes to the log of the
 * World alive at that moment. So the tests create a World before they call Load, and those that
 * read the log turn capture on first.
 */
#include "PrefsTestUtil.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsSettings.h"

#include <gtest/gtest.h>

namespace {

using prefs_test::EnvGuard;
using prefs_test::TempDir;

// Without this, values set in the shell that runs the tests would override the file under test,
// since the environment wins.
void ClearEnv(EnvGuard& env) {
    for (const char* n : {"MURKVALE_PREFS_PASSWORD", "MURKVALE_PREFS_SALT", "MURKVALE_PREFS_OPSLIMIT",
                          "MURKVALE_PREFS_MEMLIMIT"})
        env.Set(n, nullptr);
}

TEST(PrefsSettings, TheShippedFileIsUsable) {
    EnvGuard env;
    ClearEnv(env);
    eng::World world;
    auto s = eng::PrefsSettings::Load(std::string(MURK_DATA_DIR) + "/config/prefs.json");
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->Problem(), "");
    EXPECT_GE(s->opsLimit, 2u);
    // The shipped file is held to more than the bare minimum: 64u << 20 is 67108864, while the
    // tests below load 8192 successfully.
    EXPECT_GE(s->memLimit, 64u << 20);
}

TEST(PrefsSettings, EnvironmentOverridesTheFile) {
    EnvGuard env;
    ClearEnv(env);
    eng::World world;
    TempDir dir;
    const std::string file = dir.file("prefs.json");
    std::ofstream(file) << R"({"password":"aaaaaaaaaa","salt":"bbbbbbbbbb0000","opsLimit":3,"memLimit":16384})";
    auto fromFile = eng::PrefsSettings::Load(file);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->password, "aaaaaaaaaa");
    EXPECT_EQ(fromFile->salt, "bbbbbbbbbb0000");
    EXPECT_EQ(fromFile->opsLimit, 3u);
    EXPECT_EQ(fromFile->memLimit, 16384u);

    // All four replacements differ from the file's values (opsLimit 3 becomes 1, memLimit 16384
    // becomes 8192), so an override that was missed shows up as the old value.
    env.Set("MURKVALE_PREFS_PASSWORD", "cccccccccc").Set("MURKVALE_PREFS_SALT", "dddddddddd9999");
    env.Set("MURKVALE_PREFS_OPSLIMIT", "1").Set("MURKVALE_PREFS_MEMLIMIT", "8192");
    auto over = eng::PrefsSettings::Load(file);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->password, "cccccccccc");
    EXPECT_EQ(over->salt, "dddddddddd9999");
    EXPECT_EQ(over->opsLimit, 1u);
    EXPECT_EQ(over->memLimit, 8192u);

    // The environment alone is enough when there is no file.
    EXPECT_TRUE(eng::PrefsSettings::Load(dir.file("absent.json")));
}

TEST(PrefsSettings, UnusableValuesAreRejectedWithoutEchoingThem) {
    // A row spoils one value and keeps the other three acceptable, so a rejection can be put down
    // to that value. The accepted form is ten lower-case letters for the password, and ten such
    // letters followed by four digits for the salt.
    struct Case {
        const char* password;
        const char* salt;
        const char* ops;
        const char* mem;
    } cases[] = {
        {"abcdefghi", "abcdefghij1234", "1", "8192"},     // password too short
        {"abcdefghijk", "abcdefghij1234", "1", "8192"},   // too long
        {"abcdEfghij", "abcdefghij1234", "1", "8192"},    // upper case
        {"abcdefghi1", "abcdefghij1234", "1", "8192"},    // digit
        {"abcdefghij", "abcdefghij123", "1", "8192"},     // salt short
        {"abcdefghij", "abcdefghi12345", "1", "8192"},    // five digits
        {"abcdefghij", "1234abcdefghij", "1", "8192"},    // digits first
        {"abcdefghij", "abcdefghij12a4", "1", "8192"},    // letter among digits
        {"abcdefghij", "abcdefghij1234", "0", "8192"},    // ops below minimum
        {"abcdefghij", "abcdefghij1234", "1", "1024"},    // memory below minimum
        {"abcdefghij", "abcdefghij1234", "two", "8192"},  // not a number
        {"abcdefghij", "abcdefghij1234", "1", "-8192"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.password) + " " + c.salt + " " + c.ops + " " + c.mem);
        EnvGuard env;
        env.Set("MURKVALE_PREFS_PASSWORD", c.password).Set("MURKVALE_PREFS_SALT", c.salt);
        env.Set("MURKVALE_PREFS_OPSLIMIT", c.ops).Set("MURKVALE_PREFS_MEMLIMIT", c.mem);
        eng::World world;
        world.log().SetCapture(true);
        // The file does not exist, so the row's variables are the sole source of settings.
        EXPECT_FALSE(eng::PrefsSettings::Load(dir.file("absent.json")));
        // An empty log would let the loop below pass without checking a single line.
        ASSERT_FALSE(world.log().Captured().empty());
        for (const auto& line : world.log().Captured()) {
            EXPECT_EQ(line.message.find(c.password), std::string::npos) << line.message;
            EXPECT_EQ(line.message.find(c.salt), std::string::npos) << line.message;
        }
    }
}

TEST(PrefsSettings, AFileThatIsNotJsonIsReported) {
    EnvGuard env;
    ClearEnv(env);
    eng::World world;
    world.log().SetCapture(true);
    TempDir dir;
    // The key has no quotes and the brace is never closed, so parsing itself fails, before any
    // value could be judged.
    std::ofstream(dir.file("prefs.json")) << "{ password: oops";
    EXPECT_FALSE(eng::PrefsSettings::Load(dir.file("prefs.json")));
    EXPECT_TRUE(world.log().Contains("not a JSON object"));
}

}  // namespace
