#pragma once
// Rewarded adverts: a stand-in for the advert service, driven by the outcome
// script. An advert is created for a unit id, loaded, then shown once; its
// events arrive on a later frame through the handler lists.
#include "engine/services/Event.h"

#include <memory>
#include <string>
#include <string_view>

namespace eng {

class World;
class ServiceScript;
class ServiceQueue;

struct AdReward {
    std::string type;
    double amount = 0;
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdRequest {};  // default settings; nothing to set yet

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    RewardedAd(World& world, std::string unitId);

    const std::string& unitId() const { return m_unitId; }
    void LoadAd(const AdRequest& request = {});
    bool IsLoaded() const { return m_loaded; }
    // Shows a loaded advert; refused (false, and a failed-to-show event) when
    // it is not loaded, which includes every second show.
    bool Show();

    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
    Event<const AdError&> OnAdFailedToShow;
    Event<> OnAdOpening;
    Event<> OnAdClosed;
    Event<const AdReward&> OnUserEarnedReward;

private:
    ServiceScript& m_script;
    ServiceQueue& m_queue;
    std::string m_unitId;
    bool m_loaded = false;
    bool m_loading = false;
};

class RewardedAdverts {
public:
    explicit RewardedAdverts(World& world);

    // The advert unit id of the settings ("adverts" / "unitId").
    std::string unitId() const;
    std::shared_ptr<RewardedAd> Create(std::string_view unitId);

private:
    World& m_world;
};

}  // namespace eng
