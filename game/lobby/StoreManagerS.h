#pragma once
// The lobby store: gold packages bought with gems after a yes/no question,
// gem packages bought through the in-app purchase front-end, and a free gem
// package earned by watching a rewarded advert. Its buttons are lobby
// widgets; the purchase and advert front-ends call back with their results.
// Every change of gold or gems is shown in the lobby's goods texts and saved
// at once. Popups go through the popup service.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"
#include "game/screens/IStoreManagerS.h"

#include <string>
#include <vector>

namespace eng {
class GameObject;
class Text;
}  // namespace eng
class PopupManagerS;

class StoreManagerS : public eng::Component, public eng::SceneSingleton<StoreManagerS>, public IStoreManagerS {
public:
    enum REWARDTYPE : int { GOLD = 0, GEM = 1, MAX = 2 };
    // The advert spinner gives up after this long.
    static constexpr float kRewardADSTimeout = 6.0f;

    void OnStart() override;
    void OnUpdate() override { UpdateADS(); }

    // Bound to lobby widgets.
    void UpdateStore(int index);
    void OnBuyGold(int index);
    void OnBuyGem(int index);
    void OnWatchADS();

    // Called by the popup service, the language panel and the front-ends.
    void OnConfirm() override;
    void UpdateBuyCancelPanel() override;
    void UpdatePriceByIndex(int index, const std::string& strPrice);
    void OnIAPSuccessACK(int index);
    void OnIAPFailedACK();
    void OnADSWatchACK(bool bReward);
    void OnADSWatchFailedACK();
    void OnADSWatchOpeningACK();

    bool IsNetwork() const;
    void SetNetwork(bool bNetwork);
    void OnRewardADS(bool enable);
    void OnLog(const std::string& text);
    void OnBuyCancelInfo() {}
    void EnableCost(bool) {}

    void LoadStore();
    void EnableWindow(int index);
    void UpdatePriceInfo(bool online);
    void UpdateADS();

    std::vector<eng::Ref<eng::GameObject>> m_RTReward;
    eng::Ref<eng::GameObject> m_RTBuyCancel;
    std::vector<eng::Ref<eng::Text>> m_StoreGoldCost;
    std::vector<eng::Ref<eng::Text>> m_StoreGoldPrice;
    std::vector<eng::Ref<eng::Text>> m_StoreGemCost;
    std::vector<eng::Ref<eng::Text>> m_StoreGemPrice;
    eng::Ref<eng::Text> m_ResultText;
    REWARDTYPE m_RewardType = GOLD;
    int m_idxReward = 0;
    bool m_bNetwork = true;
    bool m_bRewardADS = true;
    float m_fRewardADSTime = 0;

    // The package the open question is about: its list (MAX: none) and
    // m_idxReward. The yes takes that package whatever tab is open by then,
    // and only once.
    REWARDTYPE m_PendingReward = MAX;
    // The gem packages' price texts: the table's until the purchase service
    // reports its own (package k at k).
    std::vector<std::string> m_strGemPrice;

private:
    void ShowLoading(bool enable);
    void AddGoods(int gold, int gems);
};
