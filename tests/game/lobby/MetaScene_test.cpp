// The shop, the mission board and the store in the shipped "Lobby" scene:
// every widget they drive is there, and real clicks on their pages buy,
// collect and confirm, with the confirm popup keeping the store's own
// buttons from the pointer.
#include "LobbyFixture.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/widgets/RectTransform.h"
#include "game/core/UserDataS.h"
#include "game/lobby/MissionManagerS.h"
#include "game/lobby/MissionNode.h"
#include "game/lobby/ModeNode.h"
#include "game/lobby/StoreManagerS.h"
#include "game/lobby/WeaponSelector.h"
#include "game/screens/PopupManagerS.h"

#include <string>

namespace {

// A click in the middle of one object's widget (rows share their names).
void ClickObject(LobbyWorld& w, const eng::GameObject& go) {
    const eng::Rect r = eng::ComputeWidgetSpace(go).screenRect();
    auto& input = w.world.Service<eng::Input>();
    input.InjectMouseMove({r.x + r.width / 2, r.y + r.height / 2});
    input.InjectMouseButton(0, true);
    w.Step();
    input.InjectMouseButton(0, false);
    w.Step();
}

template <class T>
bool AllSet(const std::vector<eng::Ref<T>>& list, std::size_t n) {
    if (list.size() != n) return false;
    for (const auto& r : list)
        if (!r) return false;
    return true;
}

TEST(MetaScene, ShopMissionsAndStoreWorkByClicks) {
    LobbyWorld w;
    w.Store("20000/60/0", {"0/6600/1"});  // level 4
    auto& secure = w.world.Service<eng::SecurePrefs>();
    secure.SetString("USERMISSIONDATE", w.world.Service<eng::DateClock>().Format("yyyyMMdd"));
    secure.SetString("USER0MISSIONTOTAL", "0/0/0/2/0/0");
    secure.SetString("USER0SLOT", "1/0");
    ASSERT_TRUE(w.Open());
    w.PressAnyKey();

    // Every field of the three screens is wired.
    auto* shop = WeaponSelector::inst();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(AllSet(shop->m_WeaponGauge, 5) && AllSet(shop->m_WeaponNextGauge, 4) && AllSet(shop->m_WeaponPlusGauge, 4));
    EXPECT_TRUE(AllSet(shop->m_WeaponValue, 7) && AllSet(shop->m_WeaponValueLevel, 4) && AllSet(shop->m_WeaponLevel, 4));
    EXPECT_TRUE(AllSet(shop->m_RTWeaponLevel, 4) && AllSet(shop->m_RTSlotFocus, 2) && AllSet(shop->m_SlotImageList, 2));
    EXPECT_TRUE(AllSet(shop->m_SlotText, 2) && AllSet(shop->m_UpgradeFocus, 4) && AllSet(shop->m_RTBuy, 1));
    EXPECT_TRUE(AllSet(shop->m_RTEquip, 2) && AllSet(shop->m_CostText, 3) && AllSet(shop->m_RTBuyCost, 2));
    EXPECT_TRUE(shop->m_RTInfo && shop->m_RTGoldInfo && shop->m_RTWeaponPlus && shop->m_InfoText && shop->m_RTEquipCorner &&
                shop->m_LevelBar);
    EXPECT_EQ(shop->mListWeapon.size(), 19u);
    auto* board = MissionManagerS::inst();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(AllSet(board->m_transMission, 2) && AllSet(board->m_transMissionLink, 2) &&
                AllSet(board->m_RTModeLock, 3) && AllSet(board->m_ButtonMode, 3) && AllSet(board->m_ModeLevel, 3) &&
                AllSet(board->m_ModeText, 3));
    for (const auto& b : board->m_ButtonMode) EXPECT_NE(b->GetComponent<ModeNode>(), nullptr);
    EXPECT_EQ(board->mListMissionInfo[MissionTypes::TOTAL].mListMission.size(), 30u);
    auto* store = StoreManagerS::inst();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(AllSet(store->m_RTReward, 2) && AllSet(store->m_StoreGoldCost, 8) && AllSet(store->m_StoreGoldPrice, 8) &&
                AllSet(store->m_StoreGemCost, 8) && AllSet(store->m_StoreGemPrice, 8) && store->m_RTBuyCancel &&
                store->m_ResultText);
    auto* popup = PopupManagerS::inst();
    ASSERT_NE(popup, nullptr);
    auto& user = UserDataS::inst();

    // Weapons: the lobby's profile read showed slot 0's weapon; a card shows
    // another, which is bought and equipped.
    w.AtMount("Weapon");
    EXPECT_EQ(shop->m_idxWeapon, 1);
    EXPECT_EQ(eng::WidgetProbe::ReadText(w.world, "Menus/WeaponBoard/Shop/Slot0/Name"), "LA47");
    ASSERT_TRUE(w.Click("Menus/WeaponBoard/Shop/Picker/Weapon02"));
    EXPECT_EQ(shop->m_idxWeapon, 2);
    EXPECT_EQ(eng::WidgetProbe::ReadText(w.world, "Menus/WeaponBoard/Shop/Actions/Buy/Gold/Value"), "12000");
    ASSERT_TRUE(w.Click("Menus/WeaponBoard/Shop/Actions/Buy"));
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), 8000);
    EXPECT_EQ(eng::WidgetProbe::ReadText(w.world, "Menus/TopBar/Bar/Gold"), "8000");
    EXPECT_EQ(eng::WidgetProbe::ReadText(w.world, "PopupCanvas/Popup/Title"), "New Weapon is unlocked!");
    ASSERT_TRUE(w.Click("PopupCanvas/Popup/OK"));
    ASSERT_TRUE(w.Click("Menus/WeaponBoard/Shop/Actions/Equip"));
    EXPECT_EQ(eng::WidgetProbe::ReadText(w.world, "Menus/WeaponBoard/Shop/Slot0/Name"), "GE36");

    // Missions: the daily upgrade row is collected by its button.
    w.AtMount("Mission");
    MissionNode* upgrade = board->mListMissionInfo[MissionTypes::DAY].mListMission.at(3).get();
    ASSERT_TRUE(upgrade->m_RTReceive[0]->activeInHierarchy());
    ClickObject(w, *upgrade->m_RTReceive[0]);
    EXPECT_TRUE(upgrade->m_RTComplete[0]->activeInHierarchy());
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), 10000);
    EXPECT_TRUE(eng::WidgetProbe::IsActive(w.world, "Menus/MissionBoard/Lists/Day/TabMark"));
    ASSERT_TRUE(w.Click("Menus/MissionBoard/Lists/TotalTab"));
    EXPECT_TRUE(eng::WidgetProbe::IsActive(w.world, "Menus/MissionBoard/Lists/Total"));
    EXPECT_FALSE(eng::WidgetProbe::IsActive(w.world, "Menus/MissionBoard/Lists/Day"));
    // The open list's tab is the marked one.
    EXPECT_TRUE(eng::WidgetProbe::IsActive(w.world, "Menus/MissionBoard/Lists/Total/TabMark"));
    EXPECT_FALSE(eng::WidgetProbe::IsActive(w.world, "Menus/MissionBoard/Lists/Day/TabMark"));

    // Store: gold for gems behind the question; the popup keeps the tabs from the pointer.
    w.AtMount("Main");
    ASSERT_TRUE(w.Click("Menus/MainBoard/Menu/Shop"));
    w.Step(20);  // the panel unfolds
    ASSERT_TRUE(w.Click("Overlay/Store/Windows/GoldTab"));
    EXPECT_EQ(store->m_RewardType, StoreManagerS::GOLD);
    EXPECT_TRUE(eng::WidgetProbe::IsActive(w.world, "Overlay/Store/Windows/Gold/TabMark"));
    EXPECT_FALSE(eng::WidgetProbe::IsActive(w.world, "Overlay/Store/Windows/Gem/TabMark"));
    ASSERT_TRUE(w.Click("Overlay/Store/Windows/Gold/Pack2/Buy"));
    EXPECT_EQ(eng::WidgetProbe::ReadText(w.world, "PopupCanvas/Popup/Title"), "Do you want to buy Gold?");
    ASSERT_TRUE(w.Click("Overlay/Store/Windows/GemTab"));
    EXPECT_EQ(store->m_RewardType, StoreManagerS::GOLD);  // under the popup: not pressed
    EXPECT_FALSE(eng::WidgetProbe::Press(w.world, "Overlay/Store/Windows/Gem/Pack3/Buy"));
    ASSERT_TRUE(w.Click("PopupCanvas/Popup/Yes"));
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), 15000);
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GEM), 10);
    EXPECT_EQ(eng::WidgetProbe::ReadText(w.world, "Menus/TopBar/Bar/Gem"), "10");
    EXPECT_FALSE(popup->IsPopupWindow());
}

}  // namespace
