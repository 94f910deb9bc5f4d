#pragma once
// The lobby's weapon shop: shows the weapons of the game tables one at a
// time on the shop's stand, buys them, puts them into the two equipment
// slots of the character in play and raises four of their statistics in ten
// steps. Each change is saved at once; the keys of one purchase or upgrade
// go into one transaction.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"
#include "engine/core/Types.h"
#include "game/core/GameData.h"
#include "game/core/IWeaponSelector.h"

#include <string>
#include <vector>

namespace eng {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace eng

class WeaponSelector : public eng::Component, public eng::SceneSingleton<WeaponSelector>, public IWeaponSelector {
public:
    enum BUYTYPE : int { GOLD = 0, GEM = 1, MAX = 2 };
    static constexpr int kEmptySlot = 100;
    static constexpr int kUpgradeSteps = 10;

    struct ShopPose {
        eng::Vec3 position{0};
        eng::Vec3 euler{0};
    };
    // A weapon id's pose under the shop; ids past the table take the first row's.
    static ShopPose PoseOf(int index);
    // "Models/Gear/" and the model of a weapon id ("prefAR4" for 18 and any other id).
    static std::string GetWeaponName(int index);
    // One decimal with group separators when not whole, else the plain number.
    static std::string GetN2(float A);
    // G + L x (G / 10), the division truncating.
    static int UpgradePrice(int gold, int level);

    void OnStart() override { Clear(); }
    void OnUpdate() override { UpdateItemLevelGauge(); }

    // Bound to lobby widgets.
    void SelectWeapon(int index);
    void UpdateSlotByIndex(int slot);
    void SelectUpgrade(int index);
    void OnBuy();
    void OnEquip();
    void OnUpgrade();

    // The save store calls it when the lobby reads the profile.
    void Reset() override;

    void Clear();
    void LoadWeaponPool();
    void ClearWeapon();
    void ShowWeapon(int index, bool bShow);
    void UpdateWeapon(int slot, int index);
    void UpdateTransform(eng::GameObject* pNode, int slot, int index);
    void UpdateEquip(int slot, const GameData::WeaponNode* pItem);
    void UpdateSlot(int slot, int index);
    void ShowSlotList();
    void ResetSlot();
    void UpdateInfo(bool enable, const std::string& strText);
    void UpdateGoldInfo(bool enable);
    void ShowWeaponLevel(bool enable);
    void ResetItemLevelGauge();
    void UpdateValueLevel(int index, const std::string& text, bool bTextMove);
    void UpdateWeaponState(int index);
    void UpdateWeaponInfo(const GameData::WeaponNode& row, int index);
    void UpdateCost(int index, int value);
    void UpgradeCostInfo();
    void UpdateWeaponLevelInfo(int index);
    void UpdateItemLevelGauge();
    void UpdateEqupState(int index);
    bool IsBuyEnable() const;
    void OnBuyCost();

    std::vector<eng::Ref<eng::GameObject>> mListWeapon;
    std::vector<eng::Ref<eng::Image>> m_WeaponGauge;
    std::vector<eng::Ref<eng::Image>> m_WeaponNextGauge;
    std::vector<eng::Ref<eng::Image>> m_WeaponPlusGauge;
    std::vector<eng::Ref<eng::Text>> m_WeaponValue;
    std::vector<eng::Ref<eng::Text>> m_WeaponValueLevel;
    std::vector<eng::Ref<eng::Text>> m_WeaponLevel;
    std::vector<eng::Ref<eng::GameObject>> m_RTWeaponLevel;
    std::vector<eng::Ref<eng::GameObject>> m_RTSlotFocus;
    std::vector<eng::Ref<eng::Image>> m_SlotImageList;
    std::vector<eng::Ref<eng::Text>> m_SlotText;
    std::vector<eng::Ref<eng::Image>> m_UpgradeFocus;
    std::vector<eng::Ref<eng::GameObject>> m_RTBuy;
    std::vector<eng::Ref<eng::GameObject>> m_RTEquip;
    eng::Ref<eng::GameObject> m_RTInfo;
    eng::Ref<eng::GameObject> m_RTGoldInfo;
    eng::Ref<eng::RectTransform> m_RTWeaponPlus;
    eng::Ref<eng::Text> m_InfoText;
    std::vector<eng::Ref<eng::Text>> m_CostText;
    std::vector<eng::Ref<eng::GameObject>> m_RTBuyCost;
    eng::Ref<eng::GameObject> m_RTEquipCorner;
    eng::Ref<eng::Image> m_LevelBar;
    int m_idxSlot = 0;
    int m_idxWeapon = 0;
    int m_idxUpgrade = 0;
    bool m_bNextGauge = false;
    float m_fNextGaugeTime = 0;
    BUYTYPE m_BuyType = GOLD;
    int m_nBuyCost = 0;

private:
    std::vector<int> mListSlot;
};
