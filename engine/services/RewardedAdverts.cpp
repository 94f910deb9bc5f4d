/*
 * Simulates rewarded adverts: Create makes a shared advert, LoadAd queues a loaded or failed
 * event, and Show uses up the loaded state and queues the events of one viewing. The script picks
 * each outcome, and the events fire from the service queue rather than inside the call.
 */
#include "engine/services/RewardedAdverts.h"

#include "engine/core/World.h"
#include "engine/services/ServiceQueue.h"
#include "engine/services/ServiceScript.h"

namespace eng {

namespace {
constexpr std::string_view kService = "adverts";
}

RewardedAdverts::RewardedAdverts(World& world) : m_world(world) {}

std::string RewardedAdverts::unitId() const {
    return JsonText(m_world.Service<ServiceScript>().Settings(kService), "unitId", "murkvale-rewarded-unit");
}

std::shared_ptr<RewardedAd> RewardedAdverts::Create(std::string_view unitId) {
    m_world.Service<ServiceScript>().Record(kService, "create", {{"unitId", unitId}});
    // The advert has to be owned by a shared_ptr, or weak_from_this gives an empty pointer and no
    // event arrives.
    return std::make_shared<RewardedAd>(m_world, std::string(unitId));
}

RewardedAd::RewardedAd(World& world, std::string unitId)
    : m_script(world.Service<ServiceScript>()), m_queue(world.Service<ServiceQueue>()), m_unitId(std::move(unitId)) {}

// Queued events hold the advert weakly: an advert the game dropped gets no events.
void RewardedAd::LoadAd(const AdRequest&) {
    m_script.Record(kService, "load", {{"unitId", m_unitId}});
    const Outcome o = m_script.Next(kService, "load", "loaded");
    // With no outcome, neither flag changes and no event follows.
    if (o.none()) return;
    m_loading = true;
    std::weak_ptr<RewardedAd> weak = weak_from_this();
    if (o.is("loaded")) {
        m_queue.Post([weak] {
            if (auto ad = weak.lock()) { ad->m_loading = false; ad->m_loaded = true; ad->OnAdLoaded(); }
        }, o.delay);
    } else {
        AdError err{o.Int("code", 3), o.Text("message", "No fill")};
        m_queue.Post([weak, err] {
            if (auto ad = weak.lock()) { ad->m_loading = false; ad->m_loaded = false; ad->OnAdFailedToLoad(err); }
        }, o.delay);
    }
}

// True means that a loaded advert was used up, not that it was seen: a "failed" outcome also
// returns true and reports its error later. Showing again needs another LoadAd.
bool RewardedAd::Show() {
    m_script.Record(kService, "show", {{"unitId", m_unitId}, {"loaded", m_loaded}});
    std::weak_ptr<RewardedAd> weak = weak_from_this();
    if (!m_loaded) {
        m_queue.Post([weak] {
            if (auto ad = weak.lock()) ad->OnAdFailedToShow(AdError{1, "The advert is not ready to be shown"});
        }, 1);
        return false;
    }
    // An advert is shown once.
    m_loaded = false;
    const Outcome o = m_script.Next(kService, "show", "watched");
    if (o.none()) return true;
    if (o.is("failed")) {
        AdError err{o.Int("code", 0), o.Text("message", "Failed to show the advert")};
        m_queue.Post([weak, err] { if (auto ad = weak.lock()) ad->OnAdFailedToShow(err); }, o.delay);
        return true;
    }
    const bool watched = o.is("watched");
    // Any text other than "closedFirst" puts the reward before the close event.
    const bool earnedFirst = o.Text("order", "earnedFirst") != "closedFirst";
    AdReward reward{o.Text("rewardType", "Reward"), JsonNumber(o.params, "amount", 1.0)};
    m_queue.Post([weak, watched, earnedFirst, reward] {
        // The locked pointer keeps the advert alive until the last handler returns, even if one of
        // them drops the game's own reference.
        auto ad = weak.lock();
        if (!ad) return;
        ad->OnAdOpening();
        if (watched && earnedFirst) ad->OnUserEarnedReward(reward);
        ad->OnAdClosed();
        if (watched && !earnedFirst) ad->OnUserEarnedReward(reward);
    }, o.delay);
    return true;
}

}  // namespace eng
