/*
 * Checks cloud-saved strings: their defaults, merging by the latest write, and the answers to
 * initialise, load and save. Each Cloud is one session with its own world, and sessions given the
 * same directory meet through the cloud.json file there, which is how the tests stand in for a
 * second device or a restart. Requests are answered during a Step, so a test calls, steps, and
 * then compares the logged events. Strings have to be created before a load can fill them.
 */
#include "engine/services/CloudSave.h"
#include "engine/services/ServiceScript.h"
#include "ServicesFixture.h"

#include <iterator>

using namespace eng;

namespace {
// One session that logs its events as text. Key lists get a comma after every key, so B and D
// become "new:B,D,".
struct Cloud {
    explicit Cloud(const std::string& dir) : world(svc_test::MakeWorld(dir)), cloud(world->Service<CloudSave>()) {
        cloud.onLoadComplete.Add([this](bool ok) { events.push_back(ok ? "load:true" : "load:false"); });
        cloud.onSaveComplete.Add([this](bool ok) { events.push_back(ok ? "save:true" : "save:false"); });
        cloud.onNewValues.Add([this](const std::vector<std::string>& keys) {
            std::string s = "new:";
            for (const auto& k : keys) s += k + ",";
            events.push_back(s);
        });
    }
    // Must stay above cloud, which is a reference to a service inside this world and is bound in
    // the constructor's initialiser list.
    std::unique_ptr<World> world;
    CloudSave& cloud;
    std::vector<std::string> events;
    ServiceScript& script() { return world->Service<ServiceScript>(); }
    void Steps(int n = 1) { for (int i = 0; i < n; ++i) world->Step(0.02f); }
    // Initialises without the automatic load and takes the step that delivers the answer, so later
    // events come from the test's own requests.
    void Init() { cloud.Initialize(true, true, false); Steps(); }
};
}  // namespace

TEST(CloudSave, InitialisationCompleteHandlerCanUnregisterItself) {
    svc_test::TempDir dir;
    Cloud c(dir.path());
    int calls = 0;
    int id = 0;
    // The handler reads id by reference. It is assigned when the Add call returns, which is in
    // time because the handler first runs in a later step.
    id = c.cloud.AddInitializeCompleteHandler([&] { ++calls; c.cloud.RemoveInitializeCompleteHandler(id); });
    c.cloud.Initialize(true, true, false);
    EXPECT_EQ(calls, 0);
    c.Steps();
    EXPECT_EQ(calls, 1);
    c.cloud.Initialize(true, true, false);
    c.Steps();
    // Still 1 after a second initialisation, so removing the handler from within its own call took
    // effect.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(c.cloud.initialized());
    EXPECT_TRUE(c.events.empty());  // no automatic load
    const auto init = c.script().Requests("cloud", "initialize");
    EXPECT_EQ(init[0].args, (nlohmann::json{{"autoLoad", false}, {"autoSignIn", true}, {"cloudSaving", true}}));
}

TEST(CloudSave, StringsStartAtTheirDefaultAndCreatingTwiceKeepsTheValue) {
    svc_test::TempDir dir;
    Cloud c(dir.path());
    CloudString& goods = c.cloud.CreateString("USERGOODS", CloudMergeRule::LatestWins, "0/0/0");
    EXPECT_EQ(goods.Get(), "0/0/0");
    goods.Set("100/5/1");
    // The second creation returns the existing string and ignores the new default "x".
    EXPECT_EQ(c.cloud.CreateString("USERGOODS", CloudMergeRule::LatestWins, "x").Get(), "100/5/1");
    EXPECT_EQ(c.cloud.Find("USERGOODS"), &goods);
    EXPECT_EQ(c.cloud.Find("NOPE"), nullptr);
}

TEST(CloudSave, SavedValuesComeBackInAnotherSession) {
    // The first session ends with this block, so the values below can only come from the stored
    // copy.
    svc_test::TempDir dir;
    {
        Cloud c(dir.path());
        c.Init();
        c.cloud.CreateString("USERGOODS", CloudMergeRule::LatestWins, "0/0/0").Set("100/5/1");
        c.cloud.CreateString("USER0SLOT", CloudMergeRule::LatestWins, "0/1");  // default only: not uploaded
        c.cloud.Save();
        c.Steps();
        EXPECT_EQ(c.events, std::vector<std::string>{"save:true"});
    }
    Cloud next(dir.path());
    next.Init();
    CloudString& goods = next.cloud.CreateString("USERGOODS", CloudMergeRule::LatestWins, "0/0/0");
    CloudString& slot = next.cloud.CreateString("USER0SLOT", CloudMergeRule::LatestWins, "0/1");
    next.cloud.Load();
    // Load has been requested but not answered, so the default still shows.
    EXPECT_EQ(goods.Get(), "0/0/0");
    next.Steps();
    // The new values are announced before the load is reported complete. USER0SLOT is not listed
    // because it was never uploaded.
    EXPECT_EQ(next.events, (std::vector<std::string>{"new:USERGOODS,", "load:true"}));
    EXPECT_EQ(goods.Get(), "100/5/1");
    EXPECT_EQ(slot.Get(), "0/1");
}

// Covers both directions: a newer cloud value replaces the local one, and a newer local value
// survives a load.
TEST(CloudSave, LatestValueWinsBothWays) {
    svc_test::TempDir dir;
    Cloud older(dir.path());
    Cloud newer(dir.path());
    older.Init();
    newer.Init();
    CloudString& a = older.cloud.CreateString("K", CloudMergeRule::LatestWins, "");
    CloudString& b = newer.cloud.CreateString("K", CloudMergeRule::LatestWins, "");
    // The order of these two writes decides the outcome: "old" gets the earlier stamp although it
    // is saved second.
    a.Set("old");
    b.Set("new");
    newer.cloud.Save();
    newer.Steps();
    older.cloud.Save();  // its value is older than the cloud's: the cloud keeps "new"
    older.Steps();
    older.cloud.Load();
    older.Steps();
    EXPECT_EQ(a.Get(), "new");
    b.Set("newest");
    newer.cloud.Load();  // the local value is newer than the cloud's
    newer.Steps();
    EXPECT_EQ(b.Get(), "newest");
}

// Covers a scripted failure, no answer at all, and a request made before initialisation. In the
// last case the scripted "success" must not help: the request still reports false.
TEST(CloudSave, ScriptedFailuresNoAnswerAndUninitialisedRequests) {
    struct Case { const char* op; nlohmann::json outcomes; bool initialise; std::vector<std::string> events; };
    const Case cases[] = {
        {"save", "failure", true, {"save:false"}},
        {"load", "failure", true, {"load:false"}},
        {"save", "none", true, {}},
        {"load", "none", true, {}},
        {"save", "success", false, {"save:false"}},
        {"load", "success", false, {"load:false"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.outcomes.dump());
        svc_test::TempDir dir;
        Cloud cl(dir.path());
        if (c.initialise) cl.Init();
        cl.cloud.CreateString("K", CloudMergeRule::LatestWins, "d").Set("v");
        // Set after Init, and only for the one operation under test.
        cl.script().Set("cloud", c.op, c.outcomes);
        if (std::string(c.op) == "save") cl.cloud.Save(); else cl.cloud.Load();
        cl.Steps(3);
        EXPECT_EQ(cl.events, c.events);
        // No case may create the cloud file, neither the loads nor the saves that failed or went
        // unanswered.
        EXPECT_EQ(std::filesystem::exists(cl.cloud.filePath()), false);
    }
}

TEST(CloudSave, InitialisationFailureAndAutomaticLoad) {
    svc_test::TempDir dir;
    Cloud failing(dir.path());
    failing.script().Set("cloud", "initialize", "failure");
    int completes = 0;
    failing.cloud.AddInitializeCompleteHandler([&] { ++completes; });
    // Asks for an automatic load, which must not start when the initialisation fails: no load
    // event appears.
    failing.cloud.Initialize(true, true, true);
    failing.Steps(3);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(failing.cloud.initialized());
    EXPECT_TRUE(failing.events.empty());

    Cloud autoLoad(dir.path());
    autoLoad.cloud.Initialize(true, true, true);
    autoLoad.Steps(3);
    // There is no cloud file yet, and that counts as a successful load with no new values, so no
    // "new:" event comes first.
    EXPECT_EQ(autoLoad.events, std::vector<std::string>{"load:true"});
}

TEST(CloudSave, CloudFileWithWrongTypesIsReadSafely) {
    svc_test::TempDir dir;
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the session reads it.
        std::ofstream(dir.path() + "/cloud.json")
            << R"({"A": {"value": 3, "stamp": 1}, "B": {"value": "b", "stamp": "late"}, "C": [1], "D": {"value": "d", "stamp": 1e300}})";
    }
    Cloud c(dir.path());
    c.Init();
    for (const char* k : {"A", "B", "C", "D"}) c.cloud.CreateString(k, CloudMergeRule::LatestWins, "def");
    c.cloud.Load();
    c.Steps();
    // A has a number as its value and C is not an object, so both are passed over. B and D have
    // text values and are taken, although one stamp is a word and the other, 1e300, is too large
    // for a 64-bit integer.
    EXPECT_EQ(c.events, (std::vector<std::string>{"new:B,D,", "load:true"}));
    EXPECT_EQ(c.cloud.Find("A")->Get(), "def");
    EXPECT_EQ(c.cloud.Find("D")->Get(), "d");
    // An entry that was malformed in the file must not block a later save of the same key.
    c.cloud.Find("C")->Set("c");
    c.cloud.Save();
    c.Steps();
    EXPECT_EQ(c.events.back(), "save:true");
}

TEST(CloudSave, AnUnreadableCopyFailsLoadAndSaveAndIsNeverWrittenOver) {
    svc_test::TempDir dir;
    // Cut off in the middle of a key, so it does not parse as JSON.
    const std::string damaged = R"({"USERGOODS": {"value": "900/40/2", "sta)";
    { std::ofstream(dir.path() + "/cloud.json") << damaged; }
    Cloud c(dir.path());
    c.world->log().SetCapture(true);
    c.Init();
    c.cloud.CreateString("USERGOODS", CloudMergeRule::LatestWins, "0/0/0").Set("1/0/0");
    c.cloud.Load();
    c.Steps();
    c.cloud.Save();
    c.Steps();
    // Save fails as well, although there is a local value to store, because writing it would
    // destroy a copy that might still be recovered.
    EXPECT_EQ(c.events, (std::vector<std::string>{"load:false", "save:false"}));
    EXPECT_TRUE(c.world->log().Contains("cloud.json cannot be read"));
    // Read in binary so that the comparison is byte for byte.
    std::ifstream in(dir.path() + "/cloud.json", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

TEST(CloudSave, StampsAtTheEndOfTheirRangeNeitherOverflowNorLockOutLaterWrites) {
    // The stamp is the largest signed 64-bit value, so adding one to it would overflow.
    svc_test::TempDir dir;
    { std::ofstream(dir.path() + "/cloud.json") << R"({"A": {"value": "a", "stamp": 9223372036854775807}})"; }
    {
        Cloud c(dir.path());
        c.Init();
        CloudString& a = c.cloud.CreateString("A", CloudMergeRule::LatestWins, "def");
        c.cloud.Load();
        c.Steps();
        EXPECT_EQ(a.Get(), "a");
        a.Set("b");  // later than anything the copy said
        c.cloud.Save();
        c.Steps();
        EXPECT_EQ(c.events.back(), "save:true");
    }
    Cloud again(dir.path());
    again.Init();
    CloudString& a = again.cloud.CreateString("A", CloudMergeRule::LatestWins, "def");
    again.cloud.Load();
    again.Steps();
    // A fresh session sees "b", so the save replaced the entry despite its stamp at the limit.
    // Reading it back within the first session would only have shown the local value.
    EXPECT_EQ(a.Get(), "b");
}
