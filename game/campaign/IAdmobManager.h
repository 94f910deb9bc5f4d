#pragma once
// The rewarded-advert front-end as the battle director calls it at a stage
// result. The lobby's AdmobManager installs itself for its world; until then
// the default shows an advert straight from the rewarded-advert service and
// hands its outcome to the battle director while the campaign is in RESULT.
#include "engine/core/Seq.h"

#include <memory>
#include <string_view>

namespace eng {
class RewardedAd;
class World;
}  // namespace eng

class IAdmobManager {
public:
    static constexpr std::string_view kPartner = "AdmobManager";
    IAdmobManager() = default;
    explicit IAdmobManager(eng::World& world) : m_world(&world) {}
    virtual ~IAdmobManager() = default;
    IAdmobManager(const IAdmobManager&) = delete;
    IAdmobManager& operator=(const IAdmobManager&) = delete;

    // The show sequence; its caller runs it on one of its own components.
    virtual eng::Seq ShowRewardAd();

    // The world's front-end: the installed one, else the default.
    static IAdmobManager& Of(eng::World& world);
    static void Install(eng::World& world, IAdmobManager* impl);

private:
    eng::World* m_world = nullptr;
    std::shared_ptr<eng::RewardedAd> m_ad;
    bool m_bSpent = false;
};
