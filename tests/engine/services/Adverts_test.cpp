/*
 * Drives rewarded adverts through scripted outcomes and checks which events reach the game and in
 * what order. A test sets an outcome on the service script, calls LoadAd or Show, and then steps
 * the world, because answers arrive during a Step and not inside the call. The fixture ties a
 * world, one advert and an event log together, and the log turns each callback into a short string
 * so that whole sequences can be compared.
 */
#include "engine/services/RewardedAdverts.h"
#include "engine/services/ServiceScript.h"
#include "ServicesFixture.h"

using namespace eng;

namespace {
struct AdLog {
    std::vector<std::string> events;
    // The handlers capture this, so the log must stay at its address for as long as the advert can
    // raise events.
    void Watch(RewardedAd& ad) {
        ad.OnAdLoaded.Add([this] { events.push_back("loaded"); });
        ad.OnAdFailedToLoad.Add([this](const AdError&) { events.push_back("failedToLoad"); });
        ad.OnAdFailedToShow.Add([this](const AdError&) { events.push_back("failedToShow"); });
        ad.OnAdOpening.Add([this] { events.push_back("opening"); });
        ad.OnAdClosed.Add([this] { events.push_back("closed"); });
        ad.OnUserEarnedReward.Add([this](const AdReward& r) {
            events.push_back("earned:" + r.type + ":" + std::to_string(static_cast<int>(r.amount)));
        });
    }
};

struct Fixture {
    // Declared first because script is initialised from it, and members are initialised in
    // declaration order.
    World world;
    ServiceScript& script = world.Service<ServiceScript>();
    std::shared_ptr<RewardedAd> ad;
    AdLog log;
    Fixture() {
        auto& ads = world.Service<RewardedAdverts>();
        ad = ads.Create(ads.unitId());
        log.Watch(*ad);
    }
    void Steps(int n) { for (int i = 0; i < n; ++i) world.Step(0.02f); }
};
}  // namespace

TEST(RewardedAdverts, CreatedWithTheUnitIdSetting) {
    Fixture f;
    EXPECT_EQ(f.ad->unitId(), "murkvale-rewarded-unit");
    f.script.SetSetting("adverts", "unitId", "other-unit");
    EXPECT_EQ(f.world.Service<RewardedAdverts>().unitId(), "other-unit");
    // The request was recorded when the fixture created the advert, so it keeps the old id. A
    // changed setting matters only to later reads.
    EXPECT_EQ(f.script.Requests("adverts", "create")[0].args["unitId"], "murkvale-rewarded-unit");
}

TEST(RewardedAdverts, LoadOutcomes) {
    struct Case { const char* outcome; std::vector<std::string> events; bool loaded; };
    const Case cases[] = {
        {"loaded", {"loaded"}, true},
        {"failed", {"failedToLoad"}, false},
        {"none", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        Fixture f;
        f.script.Set("adverts", "load", c.outcome);
        f.ad->LoadAd();
        // LoadAd only files the request; neither the state nor the log may change before a step.
        EXPECT_FALSE(f.ad->IsLoaded());
        EXPECT_TRUE(f.log.events.empty());
        // Three steps leave room for a late answer, which matters for "none", where silence is the
        // expected result.
        f.Steps(3);
        EXPECT_EQ(f.log.events, c.events);
        EXPECT_EQ(f.ad->IsLoaded(), c.loaded);
    }
}

TEST(RewardedAdverts, ShowOutcomes) {
    struct Case { nlohmann::json outcome; std::vector<std::string> events; };
    const Case cases[] = {
        {{{"result", "watched"}, {"rewardType", "Gem"}, {"amount", 10}}, {"opening", "earned:Gem:10", "closed"}},
        {{{"result", "watched"}, {"rewardType", "Gem"}, {"amount", 10}, {"order", "closedFirst"}},
         {"opening", "closed", "earned:Gem:10"}},
        {"closedEarly", {"opening", "closed"}},
        {"failed", {"failedToShow"}},
        {"none", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome.dump());
        Fixture f;
        f.ad->LoadAd();
        f.Steps(1);
        // Removes "loaded", so the log holds the show's events alone.
        f.log.events.clear();
        f.script.Set("adverts", "show", c.outcome);
        EXPECT_TRUE(f.ad->Show());
        EXPECT_FALSE(f.ad->IsLoaded());  // an advert is shown once
        EXPECT_TRUE(f.log.events.empty());
        f.Steps(3);
        EXPECT_EQ(f.log.events, c.events);
    }
}

TEST(RewardedAdverts, ShowWithoutALoadedAdvertIsRefused) {
    // The first refusal comes before the load and the second after the show, so both ends of the
    // list below are "failedToShow".
    Fixture f;
    EXPECT_FALSE(f.ad->Show());  // never loaded
    f.ad->LoadAd();
    f.Steps(1);
    EXPECT_TRUE(f.ad->Show());
    EXPECT_FALSE(f.ad->Show());  // the second show
    f.Steps(2);
    // Answers arrive in request order: the show's events, then the refusal.
    EXPECT_EQ(f.log.events, (std::vector<std::string>{"failedToShow", "loaded", "opening", "earned:Reward:1",
                                                      "closed", "failedToShow"}));
}

TEST(RewardedAdverts, ADroppedAdvertGetsNoEvents) {
    Fixture f;
    f.ad->LoadAd();
    // Gives up the fixture's reference while the load is still waiting for its answer.
    f.ad.reset();
    f.Steps(2);
    EXPECT_TRUE(f.log.events.empty());
}

TEST(RewardedAdverts, ReloadFromTheClosedHandlerServesASecondShow) {
    Fixture f;
    auto& ads = f.world.Service<RewardedAdverts>();
    int rewards = 0;
    // Calls itself through the closed handler, so each replacement advert gets its own reward and
    // closed handlers.
    std::function<void()> subscribe = [&] {
        f.ad->OnUserEarnedReward.Add([&](const AdReward&) { ++rewards; });
        // Replaces f.ad while the old advert is still reporting that it closed. Handlers go on
        // before LoadAd, so the new advert is fully wired when it loads.
        f.ad->OnAdClosed.Add([&] { f.ad = ads.Create(ads.unitId()); subscribe(); f.ad->LoadAd(); });
    };
    subscribe();
    f.ad->LoadAd();
    f.Steps(1);
    f.ad->Show();
    f.Steps(2);  // closed, then the new one loads
    ASSERT_TRUE(f.ad->IsLoaded());
    f.ad->Show();
    f.Steps(2);
    // One reward for each of the two adverts shows that the handlers of the first did not fire
    // again for the second.
    EXPECT_EQ(rewards, 2);
}
