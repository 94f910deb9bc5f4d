/*
 * Keeps one rewarded advert ready and passes its events on to whoever asked for it. Start creates,
 * subscribes and requests the advert, ShowRewardAd waits until it is loaded, and closing it puts a
 * newly requested one in its place. Each forwarded event picks its receiver on arrival from the
 * campaign's state, not from the state when the show was requested.
 */
#include "game/lobby/AdmobManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/RewardedAdverts.h"
#include "game/campaign/NPCManager.h"
#include "game/core/GameStateS.h"
#include "game/lobby/StoreManagerS.h"

AdmobManager::AdmobManager(eng::World& world) : m_world(&world) { IAdmobManager::Install(world, this); }

// Withdraws the pointer installed by the constructor, so the world does not keep one to a
// destroyed manager.
AdmobManager::~AdmobManager() { IAdmobManager::Install(*m_world, nullptr); }

bool AdmobManager::InResult() { return GameStateS::inst().GetGameState() == GameStateS::RESULT; }

// The unit id is kept because ReloadAd creates later adverts from it. Handlers are attached before
// the request, so its outcome cannot arrive unheard.
void AdmobManager::Start() {
    videoID = m_world->Service<eng::RewardedAdverts>().unitId();
    videoAd = m_world->Service<eng::RewardedAdverts>().Create(videoID);
    Handle(videoAd);
    Load();
}

// Call it once per advert: a second call would add the handlers again and report each reward
// twice. The handlers capture this manager, so it has to outlive their use.
void AdmobManager::Handle(const std::shared_ptr<eng::RewardedAd>& advert) {
    if (!advert) return;
    advert->OnAdLoaded.Add([this] { HandleOnAdLoaded(); });
    advert->OnAdFailedToLoad.Add([this](const eng::AdError& e) { HandleOnAdFailedToLoad(e); });
    advert->OnAdFailedToShow.Add([this](const eng::AdError& e) { HandleOnAdFailedToShow(e); });
    advert->OnAdOpening.Add([this] { HandleOnAdOpening(); });
    advert->OnAdClosed.Add([this] { HandleOnAdClosed(); });
    advert->OnUserEarnedReward.Add([this](const eng::AdReward& r) { HandleOnUserEarnedReward(r); });
}

void AdmobManager::Load() {
    if (videoAd) videoAd->LoadAd(eng::AdRequest{});
}

// Only creates and requests the advert; it becomes current when the caller stores it in videoAd.
std::shared_ptr<eng::RewardedAd> AdmobManager::ReloadAd() {
    auto advert = m_world->Service<eng::RewardedAdverts>().Create(videoID);
    Handle(advert);
    advert->LoadAd(eng::AdRequest{});
    return advert;
}

eng::Seq AdmobManager::ShowRewardAd() {
    // Presses while an advert is still awaited do not pile up shows.
    if (m_bShowPending) co_return;
    m_bShowPending = true;
    // Cleared however the wait ends, also when its host component goes.
    struct Pending {
        bool& flag;
        ~Pending() { flag = false; }
    } pending{m_bShowPending};
    // A front-end asked before any store opened has no advert yet.
    if (!videoAd) Start();
    // videoAd is read again every frame, so if Start replaces the advert during the wait, the new
    // one is shown.
    while (true) {
        if (videoAd && videoAd->IsLoaded()) {
            videoAd->Show();
            co_return;
        }
        co_await eng::NextFrame();
    }
}

void AdmobManager::HandleOnAdFailedToShow(const eng::AdError& error) {
    eng::Log("HandleOnAdFailedToShow = " + error.message);
    if (!m_bRewardADS) return;
    // In RESULT without a director the event is dropped; it does not fall through to the store.
    if (InResult()) {
        if (NPCManager* director = NPCManager::inst()) director->OnADSWatchFailedACK();
    } else if (StoreManagerS* store = StoreManagerS::inst()) {
        store->OnADSWatchFailedACK();
    }
}

void AdmobManager::HandleOnAdOpening() {
    if (InResult()) {
        if (NPCManager* director = NPCManager::inst()) director->OnADSWatchOpeningACK();
    } else if (StoreManagerS* store = StoreManagerS::inst()) {
        store->OnADSWatchOpeningACK();
    }
}

// Receivers get the same acknowledgement for closing as for opening. The replacement is requested
// at once, so the next show may find it loaded.
void AdmobManager::HandleOnAdClosed() {
    HandleOnAdOpening();
    videoAd = ReloadAd();
}

// The advert's own reward data is ignored; the receiver gets only m_bRewardADS and decides what to
// grant.
void AdmobManager::HandleOnUserEarnedReward(const eng::AdReward&) {
    if (InResult()) {
        if (NPCManager* director = NPCManager::inst()) director->OnADSWatchACK(m_bRewardADS);
    } else if (StoreManagerS* store = StoreManagerS::inst()) {
        store->OnADSWatchACK(m_bRewardADS);
    }
}
