/*
 * Checks how GameConfig::Load combines a JSON file with environment variables, and that a value of
 * the wrong shape becomes an empty string or zero. The table-driven tests write their JSON through
 * ConfigFile, set or clear variables through EnvVar, load, and compare the result. Both helpers
 * clean up in their destructors, so one case leaves neither a file nor a variable for the next.
 */
#include "game/core/GameConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

struct ConfigFile {
    explicit ConfigFile(const std::string& text) {
        // The test name keeps files of different tests apart. Two ConfigFile objects alive in one
        // test would share a path, so the play time test creates its file inside the loop.
        path = std::filesystem::temp_directory_path() /
               ("murk_game_config_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load opens the file.
        std::ofstream(path) << text;
    }
    ~ConfigFile() { std::filesystem::remove(path); }
    std::filesystem::path path;
};

struct EnvVar {
    EnvVar(const char* name, const char* value) : name(name) {
        // Null removes the variable, so a value inherited from the shell cannot replace the one in
        // the file.
        if (value) setenv(name, value, 1); else unsetenv(name);
    }
    ~EnvVar() { unsetenv(name); }
    // Only the pointer is kept, and the destructor uses it again, so the string must outlive this
    // object. Literals do.
    const char* name;
};

TEST(GameConfig, TheShippedFileHasItsSettingsInShape) {
    EnvVar a("MURKVALE_GAME_SERVER_IP", nullptr), b("MURKVALE_GAME_USER_PASSWORD", nullptr),
        g("MURKVALE_GAME_ID", nullptr);
    const auto c = GameConfig::Load(std::string(MURK_DATA_DIR) + "/config/game.json");
    EXPECT_TRUE(GameConfig::IsDottedIPv4(c.serverIP));
    EXPECT_TRUE(GameConfig::IsFourDigits(c.userPassword));
    EXPECT_TRUE(GameConfig::IsDecimal(c.gameId));
}

TEST(GameConfig, TheGameIdIsDecimalDigits) {
    ConfigFile f(R"({"gameId": "20418"})");
    struct Case {
        const char* env;
        const char* want;
    };
    // A rejected variable does not fall back to the file: "12a" gives an empty id, not 20418. The
    // last case is all digits and is refused at 13 of them.
    for (const Case c : {Case{nullptr, "20418"}, Case{"77", "77"}, Case{"12a", ""}, Case{"-5", ""},
                         Case{"1234567890123", ""}}) {
        SCOPED_TRACE(c.env ? c.env : "(file)");
        EnvVar g("MURKVALE_GAME_ID", c.env);
        EXPECT_EQ(GameConfig::Load(f.path.string()).gameId, c.want);
    }
}

TEST(GameConfig, EnvironmentOverridesAndBadShapesAreDropped) {
    ConfigFile f(R"({"serverIP": "10.0.0.1", "userPassword": "1234"})");
    struct Case {
        const char* ip;
        const char* pwd;
        const char* wantIp;
        const char* wantPwd;
    };
    // Address and password are checked separately. 300 exceeds an octet, "1.2.3" has three parts,
    // and "1.2.3.4." has a trailing dot. In the last row the password variable is set but empty,
    // which still overrides 1234.
    const Case cases[] = {
        {nullptr, nullptr, "10.0.0.1", "1234"},
        {"192.168.1.20", "9876", "192.168.1.20", "9876"},
        {"300.1.1.1", "12345", "", ""},
        {"1.2.3", "12a4", "", ""},
        {"1.2.3.4.", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ip ? c.ip : "(file)");
        EnvVar a("MURKVALE_GAME_SERVER_IP", c.ip), b("MURKVALE_GAME_USER_PASSWORD", c.pwd);
        const auto got = GameConfig::Load(f.path.string());
        EXPECT_EQ(got.serverIP, c.wantIp);
        EXPECT_EQ(got.userPassword, c.wantPwd);
    }
}

TEST(GameConfig, ThePlayTimeIsWholeSecondsUpToAnHour) {
    struct Case {
        const char* file;
        const char* env;
        int want;
    };
    // The limit is 3600, so 3601 is the first value refused. 1e12 and 99999999999 do not fit a
    // 32-bit int and must give 0, not a wrapped number.
    const Case cases[] = {
        {R"({})", nullptr, 0},
        {R"({"playTime": 40})", nullptr, 40},
        {R"({"playTime": 40})", "25", 25},
        {R"({"playTime": 3601})", nullptr, 0},
        {R"({"playTime": -3})", nullptr, 0},
        {R"({"playTime": 1e12})", nullptr, 0},
        {R"({"playTime": 99999999999})", nullptr, 0},
        {R"({})", "12s", 0},
        {R"({})", "99999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + (c.env ? c.env : "-"));
        ConfigFile f(c.file);
        EnvVar t("MURKVALE_PLAY_TIME", c.env);
        EXPECT_EQ(GameConfig::Load(f.path.string()).playTime, c.want);
    }
}

TEST(GameConfig, AMissingOrBrokenFileGivesEmptySettings) {
    ConfigFile broken("{ not json");
    for (const std::string& path : {broken.path.string(), std::string("/nonexistent/game.json")}) {
        const auto got = GameConfig::Load(path);
        EXPECT_EQ(got.serverIP, "");
        EXPECT_EQ(got.userPassword, "");
    }
}

}  // namespace
