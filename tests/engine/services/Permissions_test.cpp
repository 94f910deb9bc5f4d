/*
 * Covers three small services that need no device: permissions, reachability and analytics.
 * Permission answers come from ServiceScript and arrive through callbacks on a later frame, so
 * each request is followed by at least one step. Reachability takes its start value from a setting
 * and can be switched at run time. Analytics hands events to whoever is observing at that moment.
 */
#include "engine/services/Analytics.h"
#include "engine/services/Permissions.h"
#include "engine/services/Reachability.h"
#include "engine/services/ServiceScript.h"
#include "ServicesFixture.h"

using namespace eng;

namespace {
// Granted by the default settings, unlike the camera permission. Tests pick one or the other to
// start from a granted or a refused state.
const std::string kStorage = "android.permission.READ_EXTERNAL_STORAGE";
const std::string kCamera = "android.permission.CAMERA";
}

TEST(Permissions, GrantedSetComesFromTheSettings) {
    World world;
    EXPECT_TRUE(world.Service<Permissions>().HasUserAuthorizedPermission(kStorage));
    EXPECT_FALSE(world.Service<Permissions>().HasUserAuthorizedPermission(kCamera));

    World other;
    // An empty list replaces the default, so nothing is granted. It is set before the service is
    // first fetched.
    other.Service<ServiceScript>().SetSetting("permissions", "granted", nlohmann::json::array());
    EXPECT_FALSE(other.Service<Permissions>().HasUserAuthorizedPermission(kStorage));
}

TEST(Permissions, RequestOutcomes) {
    // The outcome "none" stands for a request that gets no answer: neither callback runs and the
    // permission stays refused.
    struct Case { const char* outcome; std::string expected; bool grantedAfter; };
    const Case cases[] = {
        {"granted", "granted:" + kCamera, true},
        {"denied", "denied:" + kCamera, false},
        {"none", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        World world;
        world.Service<ServiceScript>().Set("permissions", "request", c.outcome);
        auto& perms = world.Service<Permissions>();
        std::string got;
        // The first callback is for a grant, the second for a denial. Both write to got by
        // reference, so it has to live until the steps below are done.
        perms.RequestUserPermission(kCamera, {[&](const std::string& p) { got = "granted:" + p; },
                                              [&](const std::string& p) { got = "denied:" + p; }});
        // No callback may run inside the request itself.
        EXPECT_TRUE(got.empty());
        for (int i = 0; i < 3; ++i) world.Step(0.02f);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(perms.HasUserAuthorizedPermission(kCamera), c.grantedAfter);
    }
}

TEST(Permissions, RepeatedDenialsThenAGrant) {
    World world;
    // Two scripted denials for three requests: the third finds the list used up and gets the
    // default answer, a grant.
    world.Service<ServiceScript>().Set("permissions", "request", nlohmann::json::array({"denied", "denied"}));
    auto& perms = world.Service<Permissions>();
    // The storage permission is granted by default, and a granted one would be answered without
    // touching the script.
    perms.Revoke(kStorage);
    std::vector<std::string> got;
    for (int i = 0; i < 3; ++i) {
        perms.RequestUserPermission(kStorage, {[&](const std::string&) { got.push_back("granted"); },
                                               [&](const std::string&) { got.push_back("denied"); }});
        world.Step(0.02f);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"denied", "denied", "granted"}));
    EXPECT_EQ(world.Service<ServiceScript>().Count("permissions", "request"), 3u);
}

TEST(Permissions, AlreadyGrantedAnswersGrantedWithoutUsingTheScript) {
    World world;
    world.Service<ServiceScript>().Set("permissions", "request", nlohmann::json::array({"denied"}));
    std::string got;
    world.Service<Permissions>().RequestUserPermission(kStorage, {[&](const std::string&) { got = "granted"; },
                                                                  [&](const std::string&) { got = "denied"; }});
    world.Step(0.02f);
    EXPECT_EQ(got, "granted");
    // The scripted denial can still be taken, so the request above did not use it up.
    EXPECT_EQ(world.Service<ServiceScript>().Next("permissions", "request", "x").result, "denied");
}

TEST(Reachability, OnlineByDefaultAndSwitchable) {
    World world;
    auto& r = world.Service<Reachability>();
    EXPECT_EQ(r.internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    r.SetReachable(false);
    EXPECT_EQ(r.internetReachability(), NetworkReachability::NotReachable);
    // The toggle turns the value set just before around, from unreachable to reachable.
    r.ToggleReachable();
    EXPECT_TRUE(r.reachable());

    World offline;
    offline.Service<ServiceScript>().SetSetting("reachability", "online", false);
    EXPECT_FALSE(offline.Service<Reachability>().reachable());
}

TEST(Analytics, AcceptsEveryCallAndObserversSeeThem) {
    World world;
    auto& a = world.Service<Analytics>();
    // With no observer the event is accepted and dropped; it is missing from the list below, so it
    // is not replayed later.
    a.LogEvent("ignored before anyone watches");
    std::vector<std::string> seen;
    a.observers.Add([&](const AnalyticsEvent& e) { seen.push_back(e.name + ":" + e.params.dump()); });
    a.LogEvent("BUY_WEAPON", {{"index", 3}, {"enable", true}});
    a.LogEvent("start");
    // JSON objects are dumped with sorted keys, so "enable" comes before "index" although it was
    // passed second. An event without parameters has an empty object, not null.
    EXPECT_EQ(seen, (std::vector<std::string>{R"(BUY_WEAPON:{"enable":true,"index":3})", "start:{}"}));
}
