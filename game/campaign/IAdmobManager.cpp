/*
 * Finds a world's advert front-end and runs the default one's sequence: create, load, wait, show.
 * The installed pointer and the default object live in two separate world services, and Of prefers
 * the first. One advert is kept across calls until its closing marks it spent. The outcome
 * handlers ask for the director when an event arrives, so an event outside RESULT is dropped.
 */
#include "game/campaign/IAdmobManager.h"

#include "engine/core/World.h"
#include "engine/services/RewardedAdverts.h"
#include "game/campaign/NPCManager.h"
#include "game/core/GameStateS.h"

namespace {
// The pointer is borrowed and Of dereferences it, so whoever installs a front-end must install
// null before that object goes.
struct InstalledAdmob {
    IAdmobManager* impl = nullptr;
};
// The default front-end of a world, made on first use.
struct DefaultAdmob {
    explicit DefaultAdmob(eng::World& world) : admob(world) {}
    IAdmobManager admob;
};

// The advert's outcome reaches the battle director only at a stage result.
NPCManager* ResultDirector() {
    if (GameStateS::inst().GetGameState() != GameStateS::RESULT) return nullptr;
    return NPCManager::inst();
}
}  // namespace

IAdmobManager& IAdmobManager::Of(eng::World& world) {
    if (IAdmobManager* impl = world.Service<InstalledAdmob>().impl) return *impl;
    return world.Service<DefaultAdmob>().admob;
}

void IAdmobManager::Install(eng::World& world, IAdmobManager* impl) { world.Service<InstalledAdmob>().impl = impl; }

eng::Seq IAdmobManager::ShowRewardAd() {
    // A front-end built by the default constructor has no world to take the advert service from,
    // so its sequence ends at once.
    if (!m_world) co_return;
    // An advert that has not been closed yet is taken up again, so a repeated call does not load a
    // second one.
    if (!m_ad || m_bSpent) {
        m_bSpent = false;
        auto& adverts = m_world->Service<eng::RewardedAdverts>();
        m_ad = adverts.Create(adverts.unitId());
        m_ad->OnAdFailedToShow.Add([](const eng::AdError&) {
            if (NPCManager* d = ResultDirector()) d->OnADSWatchFailedACK();
        });
        m_ad->OnAdOpening.Add([] {
            if (NPCManager* d = ResultDirector()) d->OnADSWatchOpeningACK();
        });
        m_ad->OnAdClosed.Add([this] {
            if (NPCManager* d = ResultDirector()) d->OnADSWatchOpeningACK();
            // A shown advert is spent: the next show loads a fresh one.
            m_bSpent = true;
        });
        m_ad->OnUserEarnedReward.Add([](const eng::AdReward&) {
            if (NPCManager* d = ResultDirector()) d->OnADSWatchACK(true);
        });
        // Loading starts only after the handlers are attached, so they cannot miss an event it
        // raises.
        m_ad->LoadAd();
    }
    // The local copy keeps this advert alive while the sequence is suspended, even if m_ad is
    // replaced in the meantime.
    const std::shared_ptr<eng::RewardedAd> ad = m_ad;
    while (!ad->IsLoaded()) co_await eng::NextFrame();
    ad->Show();
}
