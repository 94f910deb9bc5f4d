#pragma once
// The rewarded-advert front-end: holds one advert, loads it when the store
// opens, shows it when asked and loads a fresh one after each showing. Its
// events go to the battle director while the campaign is in RESULT (a stage
// result's bonus) and to the store otherwise (the free gem package). It
// installs itself as its world's advert front-end for the battle director.
#include "engine/core/Seq.h"
#include "engine/core/Singleton.h"
#include "game/campaign/IAdmobManager.h"

#include <memory>
#include <string>

namespace eng {
class RewardedAd;
struct AdError;
struct AdReward;
class World;
}  // namespace eng

class AdmobManager : public eng::LazySingleton<AdmobManager>, public IAdmobManager {
public:
    explicit AdmobManager(eng::World& world);
    ~AdmobManager() override;

    // The store calls it each time it opens: a new advert, subscribed and requested.
    void Start();
    // Shows the advert once it is loaded. One show waits at a time: a call
    // while another is still waiting ends at once.
    eng::Seq ShowRewardAd() override;
    bool IsShowPending() const { return m_bShowPending; }

    void Handle(const std::shared_ptr<eng::RewardedAd>& advert);
    void Load();
    std::shared_ptr<eng::RewardedAd> ReloadAd();
    void Show() {}

    void HandleOnAdLoaded() {}
    void HandleOnAdFailedToLoad(const eng::AdError&) {}
    void HandleOnAdFailedToShow(const eng::AdError& error);
    void HandleOnAdOpening();
    void HandleOnAdClosed();
    void HandleOnUserEarnedReward(const eng::AdReward& reward);

    bool isAdVideoLoaded = false;
    std::shared_ptr<eng::RewardedAd> videoAd;
    bool ShowAd = false;
    std::string videoID;
    bool m_bRewardADS = true;

private:
    // The campaign's result state routes the events to the battle director.
    static bool InResult();

    eng::World* m_world;
    bool m_bShowPending = false;
};
