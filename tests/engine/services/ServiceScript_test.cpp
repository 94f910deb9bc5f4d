/*
 * Checks how scripted service answers are chosen and how requests are logged, then the JSON file
 * helpers and the choice of user data folder. Next takes queued outcomes first, then the entry's
 * default, then the built-in result passed by the caller. Each Next call can use up an outcome, so
 * the order of calls within a test matters. The file tests write only inside a temporary folder,
 * and the folder test puts the environment back when it ends.
 */
#include "engine/services/ServiceScript.h"
#include "ServicesFixture.h"

#include <fstream>

using eng::ServiceScript;

TEST(ServiceScript, OutcomesAreConsumedInOrderThenTheDefault) {
    eng::World world;
    auto& s = world.Service<ServiceScript>();
    s.Load(nlohmann::json::parse(R"({
        "svc": { "op": { "outcomes": ["a", {"result": "b", "delay": 4, "reason": "why"}], "default": "d", "delay": 2 } }
    })"));
    const auto a = s.Next("svc", "op", "builtin");
    const auto b = s.Next("svc", "op", "builtin");
    const auto d1 = s.Next("svc", "op", "builtin");
    const auto d2 = s.Next("svc", "op", "builtin");
    EXPECT_EQ(a.result, "a");
    EXPECT_EQ(a.delay, 2);  // the entry's delay
    EXPECT_EQ(b.result, "b");
    EXPECT_EQ(b.delay, 4);  // the outcome's own delay
    EXPECT_EQ(b.Text("reason"), "why");
    EXPECT_EQ(d1.result, "d");
    EXPECT_EQ(d2.result, "d");
}

TEST(ServiceScript, MissingEntriesAndBadValuesFallBack) {
    eng::World world;
    auto& s = world.Service<ServiceScript>();
    // The number 42 is not a usable outcome, so the built-in "x" is returned, and the delay of -3
    // is raised to 1.
    s.Load(nlohmann::json::parse(R"({ "svc": { "empty": {}, "bad": { "outcomes": [42], "delay": -3 } } })"));
    EXPECT_EQ(s.Next("other", "op", "x").result, "x");
    EXPECT_EQ(s.Next("svc", "missing", "x").result, "x");
    EXPECT_EQ(s.Next("svc", "empty", "x").result, "x");
    const auto bad = s.Next("svc", "bad", "x");
    EXPECT_EQ(bad.result, "x");
    EXPECT_EQ(bad.delay, 1);  // never inside the call
}

TEST(ServiceScript, SetAcceptsEveryEntryShape) {
    eng::World world;
    auto& s = world.Service<ServiceScript>();
    struct Case { nlohmann::json entry; std::vector<std::string> expected; };
    // A bare array holds outcomes only, so the third call falls to the built-in result. A bare
    // string or a single result object acts as a default and repeats without end.
    const Case cases[] = {
        {nlohmann::json::array({"one", "two"}), {"one", "two", "built"}},
        {"only", {"only", "only", "only"}},
        {nlohmann::json{{"result", "obj"}}, {"obj", "obj", "obj"}},
        {nlohmann::json{{"outcomes", {"first"}}, {"default", "rest"}}, {"first", "rest", "rest"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.dump());
        // The cases share one service and operation, so Set has to replace what the case before
        // left behind.
        s.Set("svc", "op", c.entry);
        for (const auto& want : c.expected) EXPECT_EQ(s.Next("svc", "op", "built").result, want);
    }
    // The last case has used up its outcomes and would now answer "rest"; a pushed outcome comes
    // ahead of that default.
    s.Push("svc", "op", "pushed");
    EXPECT_EQ(s.Next("svc", "op", "built").result, "pushed");
}

TEST(ServiceScript, RecordsRequestsWithTheirFrame) {
    eng::World world;
    auto& s = world.Service<ServiceScript>();
    // Recorded before the first Step, so it carries frame 0, while the two requests after the Step
    // carry frame 1.
    s.Record("a", "x", {{"k", 1}});
    world.Step(0.02f);
    s.Record("a", "y");
    s.Record("b", "x");
    EXPECT_EQ(s.Requests().size(), 3u);
    ASSERT_EQ(s.Requests("a").size(), 2u);
    EXPECT_EQ(s.Requests("a", "x")[0].args["k"], 1);
    EXPECT_EQ(s.Requests("a", "x")[0].frame, 0);
    EXPECT_EQ(s.Requests("a", "y")[0].frame, 1);
    EXPECT_EQ(s.Count("b", "x"), 1u);
}

TEST(ServiceScript, ShippedSettingsHoldTheDefaults) {
    eng::World world;
    auto& s = world.Service<ServiceScript>();
    ASSERT_TRUE(s.LoadFile(std::string(MURK_DATA_DIR) + "/config/services.json"));
    const auto& products = s.Settings("purchases")["products"];
    ASSERT_EQ(products.size(), 7u);
    bool nonAscii = false;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(products[i]["id"], "com.halbrestin.murkvale.cash0" + std::to_string(i + 1));
        // The bytes are read as unsigned because a signed char would make UTF-8 bytes from 0x80 up
        // negative, and the comparison would never hold.
        for (unsigned char c : products[i]["price"].get<std::string>()) nonAscii = nonAscii || c >= 0x80;
    }
    EXPECT_TRUE(nonAscii);
    EXPECT_EQ(s.Settings("permissions")["granted"][0], "android.permission.READ_EXTERNAL_STORAGE");
    EXPECT_EQ(s.Settings("device")["openUrlWithDesktop"], false);
    EXPECT_FALSE(s.Settings("adverts")["unitId"].get<std::string>().empty());
}

TEST(JsonFile, AtomicWriteReplacesWholeFilesAndLeavesNoTemporary) {
    svc_test::TempDir dir;
    // The folder "sub" does not exist yet, so the first write also has to create it.
    const std::string path = dir.path() + "/sub/f.json";
    ASSERT_TRUE(eng::WriteJsonFileAtomic(path, {{"a", 1}}));
    ASSERT_TRUE(eng::WriteJsonFileAtomic(path, {{"b", 2}}));
    nlohmann::json j;
    ASSERT_TRUE(eng::ReadJsonFile(path, j));
    // The key "a" is gone: the second write replaces the content and does not merge into it.
    EXPECT_EQ(j, (nlohmann::json{{"b", 2}}));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    { std::ofstream(dir.path() + "/torn.json") << "{\"a\": [1, 2"; }
    EXPECT_FALSE(eng::ReadJsonFile(dir.path() + "/torn.json", j));
    EXPECT_FALSE(eng::ReadJsonFile(dir.path() + "/absent.json", j));
}

TEST(UserDataFolder, FollowsTheEnvironmentOrder) {
    const char* keep[] = {"MURKVALE_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved;
    // The values are copied into strings because setenv may invalidate the pointers from getenv.
    // An empty optional marks a variable that was not set, which differs from one set to an empty
    // text.
    for (const char* k : keep) saved.push_back(std::getenv(k) ? std::optional<std::string>(std::getenv(k)) : std::nullopt);
    ::setenv("HOME", "/h", 1);
    ::setenv("XDG_DATA_HOME", "/x", 1);
    ::setenv("MURKVALE_DATA_DIR", "/m", 1);
    // All three variables are set here, and each unsetenv below uncovers the next choice. This
    // first one is used as it stands, while the other two get a subfolder appended.
    EXPECT_EQ(eng::UserDataFolder(), "/m");
    ::unsetenv("MURKVALE_DATA_DIR");
    EXPECT_EQ(eng::UserDataFolder(), "/x/murkvale");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(eng::UserDataFolder(), "/h/.local/share/murkvale");
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) ::setenv(keep[i], saved[i]->c_str(), 1);
        else ::unsetenv(keep[i]);
    }
}
