// The weapon shop: prices and the level gate, buying, equipping and the
// upgrade steps, each saved in one transaction; the bonus numbers and the
// display models.
#include "MetaFixture.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "game/core/GameData.h"
#include "game/lobby/MissionManagerS.h"
#include "game/lobby/WeaponSelector.h"

#include <algorithm>

namespace {

// Cumulative experience at the start of a 0-based level (the thresholds are multiples of 50).
int ExpOfLevel(int level) {
    // The thresholds being multiples of 50, the first step that reports the level is its exact
    // threshold. The level has to be one the table reaches, since the loop has no other exit.
    int exp = 0;
    while (GameData::inst().GetLevelByExp(exp) < level) exp += 50;
    return exp;
}

// Sets the level of character 0 through its experience, with the same leading 0, experience and 1
// that Open puts in the profile.
void SetLevel(int level) { UserDataS::inst().AddChar(0, ExpOfLevel(level), 1, 0, 0, 0, 0, 0, 0, 0); }

// Each test calls Open first, because the shop pointer is null until Shop() has run. After that a
// test drives the shop through its public methods and reads the results from the widgets, the
// stored keys and the popup.
class ShopTest : public MetaTest {
protected:
    // The shop with every widget it drives.
    WeaponSelector* Shop() {
        // The widgets are attached straight after the component is created, before Open takes the
        // step that runs the shop's first frame.
        auto* s = world.CreateObject("Shop")->AddComponent<WeaponSelector>();
        s->m_WeaponGauge = Images(5, "Gauge");
        s->m_WeaponNextGauge = Images(4, "Next");
        s->m_WeaponPlusGauge = Images(4, "Plus");
        s->m_WeaponValue = Texts(7, "Value");
        s->m_WeaponValueLevel = Texts(4, "Bonus");
        s->m_WeaponLevel = Texts(4, "Share");
        s->m_RTWeaponLevel = Objects(4, "Upgrades");
        s->m_RTSlotFocus = Objects(2, "SlotFocus");
        s->m_SlotImageList = Images(2, "SlotPicture");
        s->m_SlotText = Texts(2, "SlotName");
        s->m_UpgradeFocus = Images(4, "Focus");
        s->m_RTBuy = Objects(1, "Buy");
        s->m_RTEquip = Objects(2, "Equip");
        s->m_RTInfo = Widget("Info");
        s->m_InfoText = TextWidget("InfoText");
        s->m_RTGoldInfo = Widget("GoldInfo");
        // This box gets a RectTransform because the damage box test reads its left offset.
        s->m_RTWeaponPlus = Widget("PlusBox")->AddComponent<eng::RectTransform>();
        s->m_CostText = Texts(3, "Cost");
        s->m_RTBuyCost = Objects(2, "BuyCost");
        s->m_RTEquipCorner = Widget("Equipped");
        s->m_LevelBar = ImageWidget("LevelBar");
        shop = s;
        return s;
    }
    // Profile, popups, lobby texts and the shop, past the shop's first frame
    // and the profile read that resets it.
    void Open(const std::string& goods, int level, const std::vector<std::pair<std::string, std::string>>& keys = {}) {
        // Saved weapons go into the store before the profile and the shop exist, so the profile
        // read finds them.
        for (const auto& [k, v] : keys) secure().SetString(k, v);
        Profile(goods, "0/" + std::to_string(ExpOfLevel(level)) + "/1");
        AddPopup();
        Shop();
        Step();
        AddLobby();
        Step();
    }
    // Folds visibility and text into one value, so text left over in a hidden panel cannot pass
    // for a message on screen.
    std::string Info() { return shop->m_RTInfo->activeSelf() ? shop->m_InfoText->text : "<hidden>"; }
    std::string Cost(int i) { return shop->m_CostText[static_cast<std::size_t>(i)]->text; }
    // An empty list counts as shown, so this proves something only for lists that Shop() has
    // filled.
    bool Shown(const std::vector<eng::Ref<eng::GameObject>>& list) {
        return std::all_of(list.begin(), list.end(), [](const auto& g) { return g->activeSelf(); });
    }

    WeaponSelector* shop = nullptr;
};

// The gate compares the weapon's row level with the player level plus one, as player levels count
// from 0. Below the gate the weapon costs gems, otherwise gold.
TEST_F(ShopTest, PriceAndLevelGateOfAWeaponNotOwned) {
    struct Case {
        int weapon;  // row level in brackets
        int level;   // 0-based player level
        const char* info;
        WeaponSelector::BUYTYPE type;
        int price;
    };
    // For KA5C, player level 10 counts as 11, short of 12, so it costs 720 gems. Player level 11
    // counts as 12 and passes, so the price is 720 x 50 = 36000 gold.
    const Case cases[] = {
        {4, 10, "Required: Level 12", WeaponSelector::GEM, 720},  // KA5C [12] above level + 1: its cash in gems
        {4, 11, "<hidden>", WeaponSelector::GOLD, 36000},         // at level + 1: fifty times in gold
        {2, 11, "<hidden>", WeaponSelector::GOLD, 12000},         // GE36 [4] well within reach
        {18, 0, "Required: Level 40", WeaponSelector::GEM, 3000}, // the minigun row
    };
    // The player owns no money here: the prices and the currency shown do not depend on what can
    // be afforded.
    Open("0/0/0", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        // The level has to change before the selection, after which the price and the gate are
        // read.
        SetLevel(c.level);
        shop->SelectWeapon(c.weapon);
        EXPECT_EQ(Info(), c.info);
        EXPECT_EQ(shop->m_BuyType, c.type);
        EXPECT_EQ(shop->m_nBuyCost, c.price);
        // Cost texts and cost boxes share one order, gold at 0 and gems at 1. Cost text 2 belongs
        // to the upgrade price.
        const int shownPrice = c.type == WeaponSelector::GEM ? 1 : 0;
        EXPECT_EQ(Cost(shownPrice), std::to_string(c.price));
        EXPECT_TRUE(shop->m_RTBuyCost[shownPrice]->activeSelf());
        EXPECT_FALSE(shop->m_RTBuyCost[1 - shownPrice]->activeSelf());
        EXPECT_TRUE(Shown(shop->m_RTBuy));
        EXPECT_FALSE(shop->m_RTEquip[0]->activeSelf());
        EXPECT_FALSE(shop->m_RTWeaponLevel[0]->activeSelf());
    }
}

TEST_F(ShopTest, BuyingWithExactlyThePriceStoresGoodsAndWeaponInOneTransaction) {
    // Goods read gold, then gems. At player level 10 KA5C is still gated and costs 720 gems, so
    // the balance matches the price exactly and the purchase must leave 0.
    Open("0/720/0", 10);
    shop->SelectWeapon(4);
    // Taken after the selection, so the writes compared below are those of the purchase alone.
    const std::size_t mark = mem->writes().size();
    shop->OnBuy();
    EXPECT_EQ(Gems(), 0);
    EXPECT_EQ(GemText(), "0");
    ASSERT_NE(UserDataS::inst().GetWeaponByIndex(0, 4), nullptr);
    bool one = false;
    auto keys = WritesSince(mark, &one);
    // Sorted because the order of the keys inside the transaction does not matter, only which keys
    // it holds.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"USER0ITEM4", "USERGOODS"}));
    EXPECT_TRUE(one);
    // The second field is the weapon. The upgrade levels start at the fourth field, damage before
    // accuracy, and are zero for a new weapon.
    EXPECT_EQ(Stored("USER0ITEM4"), "0/4/1/0/0/0/0");
    EXPECT_EQ(Stored("USERGOODS"), "0/0/0");
    EXPECT_EQ(Title(), "New Weapon is unlocked!");
    EXPECT_EQ(Sub(), "KA5C");
    // Shown as owned now: equip and upgrade widgets, the upgrade price.
    EXPECT_TRUE(Shown(shop->m_RTEquip));
    EXPECT_FALSE(shop->m_RTBuy[0]->activeSelf());
    // With the upgrade levels at 0 nothing is added per level, so this is the weapon's plain gold
    // value.
    EXPECT_EQ(Cost(2), "4800");
}

TEST_F(ShopTest, ShortOfMoneyTheShopRefusesAndTakesNothing) {
    struct Case {
        int gold, gems;
        int weapon;
        const char* sub;
    };
    // Player level 11 opens weapon 4 for gold while weapon 18 stays gated at 40 and costs gems, so
    // one level covers both refusals.
    Open("0/0/0", 11);
    // Each balance is one short of its price, 36000 gold and 3000 gems.
    for (const Case c : {Case{35999, 0, 4, "Not enough gold!"}, Case{0, 2999, 18, "Not enough gem!"}}) {
        SCOPED_TRACE(c.sub);
        UserDataS::inst().SetPropertyByIndex(UserDataS::GOLD, c.gold);
        UserDataS::inst().SetPropertyByIndex(UserDataS::GEM, c.gems);
        shop->SelectWeapon(c.weapon);
        // Marked after the balances are set, so that only a write made by the refused purchase
        // could fail the check.
        const std::size_t mark = mem->writes().size();
        shop->OnBuy();
        EXPECT_EQ(Title(), "Can't buy weapon!");
        EXPECT_EQ(Sub(), c.sub);
        EXPECT_TRUE(WritesSince(mark).empty());
        EXPECT_EQ(UserDataS::inst().GetWeaponByIndex(0, c.weapon), nullptr);
        EXPECT_EQ(Gold(), c.gold);
        EXPECT_EQ(Gems(), c.gems);
        popup->OnOK();
    }
}

TEST_F(ShopTest, UpgradeStepsPricesAndTheTop) {
    // B4A1 (gold value 400) owned with damage at level 3 and accuracy at 9.
    Open("100000/0/0", 0, {{"USER0ITEM0", "0/0/1/3/9/0/0"}});
    shop->SelectWeapon(0);
    shop->SelectUpgrade(0);
    EXPECT_EQ(Cost(2), "520");  // 400 + 3 x 40
    EXPECT_TRUE(shop->m_RTGoldInfo->activeSelf());
    // Ten steps make the full bar, so level 3 reads 30%.
    EXPECT_EQ(shop->m_WeaponLevel[0]->text, "30%");

    // An upgrade: price, level, the upgrade mission counter, all in one transaction.
    const std::size_t mark = mem->writes().size();
    // The price charged is that of the level before the step, 520. The next one is then 400 + 4 x
    // 40 = 560.
    shop->OnUpgrade();
    EXPECT_EQ(Gold(), 100000 - 520);
    bool one = false;
    auto keys = WritesSince(mark, &one);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"USER0ITEM0", "USER0MISSIONTOTAL", "USERGOODS"}));
    EXPECT_TRUE(one);
    EXPECT_EQ(Stored("USER0ITEM0"), "0/0/1/4/9/0/0");
    EXPECT_EQ(UserDataS::inst().GetCharMissionValueByType(MissionTypes::TOTAL, MissionTypes::UPGRADE), 1);
    EXPECT_EQ(Cost(2), "560");
    EXPECT_TRUE(world.log().Contains("Could not locate a MissionManagerS object"));  // the board's refresh

    // Accuracy from 9 to 10: the top.
    shop->SelectUpgrade(1);
    // 400 + 9 x 40, the last step that can be bought.
    EXPECT_EQ(Cost(2), "760");
    shop->OnUpgrade();
    EXPECT_EQ(shop->m_WeaponLevel[1]->text, "100%");
    EXPECT_EQ(Info(), "Max Upgrade");
    EXPECT_FALSE(shop->m_RTGoldInfo->activeSelf());
    // Balance and write mark are taken after the last paid step, so the press at the top must
    // leave both as they are.
    const int gold = Gold();
    const std::size_t top = mem->writes().size();
    shop->OnUpgrade();
    EXPECT_EQ(Title(), "Upgrade is already at max level");
    EXPECT_EQ(Gold(), gold);
    EXPECT_TRUE(WritesSince(top).empty());
    popup->OnOK();

    // Not enough gold for the next damage step.
    UserDataS::inst().SetPropertyByIndex(UserDataS::GOLD, 559);
    // Damage has to be selected again: accuracy is at the top and would answer with the max level
    // notice instead of the gold one.
    shop->SelectUpgrade(0);
    shop->OnUpgrade();
    EXPECT_EQ(Title(), "Can't upgrade weapon!");
    EXPECT_EQ(Sub(), "Not enough gold!");
    EXPECT_EQ(Gold(), 559);
}

TEST_F(ShopTest, EquippingSwapsWithTheOtherSlotAndRefusesTheSameSlot) {
    Open("0/0/0", 0, {{"USER0ITEM7", "0/7/1/0/0/0/0"}});
    // Slots start as weapons 0 and 1; slot 0 focused with weapon 0 shown and marked.
    EXPECT_EQ(shop->m_idxWeapon, 0);
    EXPECT_TRUE(shop->m_RTEquipCorner->activeSelf());
    EXPECT_EQ(shop->m_SlotText[0]->text, "B4A1");

    // Slot 0 has the focus and already holds weapon 0, so this press is refused.
    shop->OnEquip();
    EXPECT_EQ(Title(), "This weapon is already equipped in the weapon slot");
    EXPECT_EQ(Sub(), "Select a different weapon");
    popup->OnOK();

    shop->SelectWeapon(1);
    EXPECT_FALSE(shop->m_RTEquipCorner->activeSelf());
    shop->OnEquip();  // the other slot's weapon: the slots swap
    // Slot 0 comes first in the stored pair, which goes from 0/1 to 1/0.
    EXPECT_EQ(Stored("USER0SLOT"), "1/0");
    EXPECT_EQ(shop->m_SlotText[0]->text, "LA47");
    EXPECT_EQ(shop->m_SlotText[1]->text, "B4A1");
    EXPECT_TRUE(shop->m_RTEquipCorner->activeSelf());

    shop->UpdateSlotByIndex(1);  // shows slot 1's weapon
    EXPECT_EQ(shop->m_idxWeapon, 0);
    EXPECT_TRUE(shop->m_RTSlotFocus[1]->activeSelf());
    EXPECT_FALSE(shop->m_RTSlotFocus[0]->activeSelf());
    // Weapon 7 is in neither slot, so it replaces weapon 0 in the focused slot 1, and slot 0 keeps
    // weapon 1.
    shop->SelectWeapon(7);
    shop->OnEquip();
    EXPECT_EQ(Stored("USER0SLOT"), "1/7");
    EXPECT_EQ(shop->m_SlotText[1]->text, "AP5");
}

TEST_F(ShopTest, BonusNumbersAndTheDamageBox) {
    struct Case {
        float value;
        const char* text;
    };
    // Whole numbers lose their decimals, and thousands are grouped with a comma.
    for (const Case c : {Case{18, "18"}, Case{0.5f, "0.5"}, Case{2, "2"}, Case{1234.5f, "1,234.5"}, Case{4.5f, "4.5"}})
        EXPECT_EQ(WeaponSelector::GetN2(c.value), c.text) << c.value;

    // GE3 (row level 18) at damage level 2: 2 x 0.5 x 18 = 18, a whole number;
    // B4A1 (row level 1) at damage level 1: 0.5. The damage box moves for a
    // displayed damage above 100 (GE3: 20 + 17 x 10 = 190).
    Open("0/0/0", 0, {{"USER0ITEM6", "0/6/1/2/1/0/0"}, {"USER0ITEM0", "0/0/1/1/0/0/0"}});
    shop->SelectWeapon(6);
    EXPECT_EQ(shop->m_WeaponValue[0]->text, "190");
    EXPECT_EQ(shop->m_WeaponValueLevel[0]->text, "(+18)");
    // Accuracy at level 1 gives 0.5 although the row level is 18: unlike damage, this bonus is not
    // multiplied by the row level.
    EXPECT_EQ(shop->m_WeaponValueLevel[1]->text, "(+0.5)");
    // An upgrade at level 0 leaves its bonus text empty rather than showing a zero.
    EXPECT_EQ(shop->m_WeaponValueLevel[2]->text, "");
    EXPECT_FLOAT_EQ(shop->m_RTWeaponPlus->offsetMin().x, -102);
    // The bonus lengthens the bar by its share of the base damage, 18 / 190, which gives about
    // 0.219.
    EXPECT_FLOAT_EQ(shop->m_WeaponPlusGauge[0]->fillAmount(), 0.2f * (1 + 18.0f / 190));
    // The accuracy bonus of 0.5 counts as percent, hence 0.005 on top of 0.73.
    EXPECT_FLOAT_EQ(shop->m_WeaponPlusGauge[1]->fillAmount(), 0.73f + 0.005f);
    shop->SelectWeapon(0);
    EXPECT_EQ(shop->m_WeaponValueLevel[0]->text, "(+0.5)");
    // B4A1 displays a damage of 20, not above 100, so the box sits at its other offset.
    EXPECT_FLOAT_EQ(shop->m_RTWeaponPlus->offsetMin().x, -110);
    EXPECT_EQ(shop->m_WeaponValue[5]->text, "20/100");
    EXPECT_EQ(shop->m_WeaponValue[6]->text, "LEVEL 1");
}

TEST_F(ShopTest, ModelsAreMadeOnceAndTheMinigunShowsTheFirstModelInItsPose) {
    Open("0/0/0", 0);
    // One model for each weapon, at the weapon's own index, present before the test selects
    // anything.
    ASSERT_EQ(shop->mListWeapon.size(), 19u);
    EXPECT_EQ(WeaponSelector::GetWeaponName(18), "Models/Gear/prefAR4");
    EXPECT_EQ(WeaponSelector::GetWeaponName(17), "Models/Gear/prefS96");
    eng::GameObject* minigun = shop->mListWeapon[18].get();
    ASSERT_NE(minigun, nullptr);
    EXPECT_EQ(minigun->name(), "prefAR4");
    shop->SelectWeapon(18);
    const auto pose = WeaponSelector::PoseOf(18);
    // The minigun borrows the position of weapon 0 along with its model, and the object itself
    // must be placed there.
    EXPECT_EQ(pose.position, WeaponSelector::PoseOf(0).position);
    EXPECT_EQ(minigun->transform().localPosition(), pose.position);
    // Only the weapon on display draws.
    for (int i = 0; i < 19; ++i)
        for (auto* r : shop->mListWeapon[static_cast<std::size_t>(i)]->GetComponentsInChildren<eng::Renderer>(true))
            EXPECT_EQ(r->enabled(), i == 18) << i;
    // Counted while the minigun is on display, to compare with the count after another weapon is
    // selected.
    const std::size_t objects = world.FindObjectsOfType<eng::Renderer>().size();
    shop->SelectWeapon(3);
    EXPECT_EQ(world.FindObjectsOfType<eng::Renderer>().size(), objects);  // selecting loads nothing
}

}  // namespace
