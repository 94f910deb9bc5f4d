/*
 * Drives the weapon shop panel: shows one weapon model with its stats, price and upgrades, and
 * handles buying, equipping and upgrading for the character in play. Most actions lead to
 * SelectWeapon, which redraws the panel from the game tables and the user's records. The selected
 * weapon, slot and upgrade, and the price last shown, are shared state: the redraw sets the price,
 * and buying or upgrading then charges exactly that. Clear must run before Reset, because a weapon
 * cannot be selected until its model list exists.
 */
#include "game/lobby/WeaponSelector.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/RectTransform.h"
#include "game/core/LanguageText.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/lobby/LobbyManagerS.h"
#include "game/lobby/MissionManagerS.h"
#include "game/lobby/NumberText.h"
#include "game/screens/CharManagerS.h"
#include "game/screens/FBManager.h"
#include "game/screens/PopupManagerS.h"
#include "game/weapons/GearPolicy.h"
#include "game/weapons/WeaponManager.h"

#include <algorithm>
#include <array>
#include <cmath>

ENG_COMPONENT(WeaponSelector) {
    r.Field("m_WeaponGauge", &WeaponSelector::m_WeaponGauge);
    r.Field("m_WeaponNextGauge", &WeaponSelector::m_WeaponNextGauge);
    r.Field("m_WeaponPlusGauge", &WeaponSelector::m_WeaponPlusGauge);
    r.Field("m_WeaponValue", &WeaponSelector::m_WeaponValue);
    r.Field("m_WeaponValueLevel", &WeaponSelector::m_WeaponValueLevel);
    r.Field("m_WeaponLevel", &WeaponSelector::m_WeaponLevel);
    r.Field("m_RTWeaponLevel", &WeaponSelector::m_RTWeaponLevel);
    r.Field("m_RTSlotFocus", &WeaponSelector::m_RTSlotFocus);
    r.Field("m_SlotImageList", &WeaponSelector::m_SlotImageList);
    r.Field("m_SlotText", &WeaponSelector::m_SlotText);
    r.Field("m_UpgradeFocus", &WeaponSelector::m_UpgradeFocus);
    r.Field("m_RTBuy", &WeaponSelector::m_RTBuy);
    r.Field("m_RTEquip", &WeaponSelector::m_RTEquip);
    r.Field("m_RTInfo", &WeaponSelector::m_RTInfo);
    r.Field("m_RTGoldInfo", &WeaponSelector::m_RTGoldInfo);
    r.Field("m_RTWeaponPlus", &WeaponSelector::m_RTWeaponPlus);
    r.Field("m_InfoText", &WeaponSelector::m_InfoText);
    r.Field("m_CostText", &WeaponSelector::m_CostText);
    r.Field("m_RTBuyCost", &WeaponSelector::m_RTBuyCost);
    r.Field("m_RTEquipCorner", &WeaponSelector::m_RTEquipCorner);
    r.Field("m_LevelBar", &WeaponSelector::m_LevelBar);
    r.Method("SelectWeapon", &WeaponSelector::SelectWeapon);
    r.Method("UpdateSlotByIndex", &WeaponSelector::UpdateSlotByIndex);
    r.Method("SelectUpgrade", &WeaponSelector::SelectUpgrade);
    r.Method("OnBuy", &WeaponSelector::OnBuy);
    r.Method("OnEquip", &WeaponSelector::OnEquip);
    r.Method("OnUpgrade", &WeaponSelector::OnUpgrade);
}

namespace {

// The shop names models up to id 17, like the lobby weapon display.
constexpr int kLastNamedModel = 17;
constexpr eng::Vec3 kFlat{270, 0, 270};
// Indexed by weapon id, so its 18 entries must stay in step with kLastNamedModel, the highest
// index PoseOf lets through. Entry 15 alone has no rotation.
constexpr std::array<WeaponSelector::ShopPose, 18> kPoses{{
    {{0.12f, 0, 0.72f}, kFlat},     {{0.2f, 0.03f, 0.72f}, kFlat},  {{0.12f, 0, 0.72f}, kFlat},
    {{0.15f, 0.02f, 0.72f}, kFlat}, {{0.14f, 0.03f, 0.72f}, kFlat}, {{0.05f, 0.02f, 0.72f}, kFlat},
    {{0.19f, 0, 0.77f}, kFlat},     {{0.12f, 0, 0.72f}, kFlat},     {{0.07f, 0.01f, 0.72f}, kFlat},
    {{0, 0.1f, 0.8f}, kFlat},       {{0.22f, 0.02f, 0.8f}, kFlat},  {{0.2f, 0.1f, 0.75f}, kFlat},
    {{0.28f, 0.1f, 0.75f}, kFlat},  {{0.4f, 0.03f, 0.72f}, kFlat},  {{0.45f, 0.02f, 0.75f}, kFlat},
    {{0.17f, 0.04f, 0.78f}, {0, 0, 0}}, {{0.2f, 0.04f, 0.72f}, kFlat}, {{0.2f, 0.04f, 0.72f}, kFlat},
}};

constexpr eng::Color kFocus{1.0f, 0.3f, 0.0f, 1.0f};

constexpr LanguageTexts kBought{"New Weapon is unlocked!", "신규 무기 오픈!", "新規武器オープン!", "新武器开启!",
                                "新武器開啟!", "Neue Waffe freigeschaltet!", "Nuova arma sbloccata!",
                                "¡Un arma nueva está desbloqueada!"};
constexpr LanguageTexts kCantBuy{"Can't buy weapon!", "무기를 구입할 수 없습니다", "武器は購入できません",
                                 "无法购买武器", "無法購買武器", "Waffe kann nicht gekauft werden",
                                 "Acquisto arma non riuscito", "¡No se puede comprar el arma"};
constexpr LanguageTexts kNoGold{"Not enough gold!", "골드가 부족합니다", "ゴールドが足りません", "您的金币不足",
                                "您的金幣不足", "Nicht genügend Gold", "Oro insufficiente", "¡No hay suficiente oro"};
constexpr LanguageTexts kNoGem{"Not enough gem!", "보석이 부족합니다", "ジェムが足りません", "您的宝石不足",
                               "您的寶石不足", "Nicht genügend Edelsteine", "Gemme insufficienti",
                               "¡No hay suficientes gemas"};
constexpr LanguageTexts kMaxLevel{"Upgrade is already at max level", "업그레이드 상태가 최대입니다",
                                  "アップグレードレベルがMAXです!", "已达到最高等级!", "已達到最高等級!",
                                  "Max. Verbesserungsstufe bereits erreicht!", "Potenziamento già al livello max!",
                                  "La mejora ya está al máximo nivel!"};
constexpr LanguageTexts kCantUpgrade{"Can't upgrade weapon!", "무기를 업그레이드 할 수 없습니다",
                                     "Can't upgrade weapon!", "Can't upgrade weapon!", "Can't upgrade weapon!",
                                     "Can't upgrade weapon!", "Can't upgrade weapon!", "Can't upgrade weapon!"};
constexpr LanguageTexts kEquipped{"This weapon is already equipped in the weapon slot", "이 무기는 이미 장착되어 있습니다",
                                  "この武器はすでに装着しています", "您已佩戴此武器", "您已佩戴此武器",
                                  "Diese Waffe wurde bereits ausgerüstet",
                                  "Quest'arma è già equipaggiata in uno slot armi",
                                  "Este arma ya está en los huecos de armas"};
constexpr LanguageTexts kSelectOther{"Select a different weapon", "다른 무기를 선택하세요", "他の武器を選択してください",
                                     "请选择其他武器", "請選擇其他武器", "Wähle eine andere Waffe",
                                     "Seleziona un’arma diversa", "Selecciona un arma diferente"};

std::string Pick(const LanguageTexts& texts) { return std::string(PickLanguage(texts, CurrentLanguage())); }

void Popup(PopupManagerS::POPUPSTATE state, const std::string& text, const std::string& sub) {
    if (PopupManagerS* popup = PopupManagerS::inst()) popup->OnPopup(PopupManagerS::OK, state, text, sub, nullptr, false);
}

void SetActive(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->SetActive(on);
}
void SetAll(const std::vector<eng::Ref<eng::GameObject>>& list, bool on) {
    for (const auto& go : list) SetActive(go, on);
}
template <class T>
T* At(const std::vector<eng::Ref<T>>& list, int i) {
    // Gives null both for an index outside the list and for an empty reference, so callers need
    // one check and short widget lists are harmless.
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)].get() : nullptr;
}
void SetText(const std::vector<eng::Ref<eng::Text>>& list, int i, const std::string& text) {
    if (eng::Text* t = At(list, i)) t->text = text;
}
void SetFill(const std::vector<eng::Ref<eng::Image>>& list, int i, float fill) {
    if (eng::Image* image = At(list, i)) image->SetFillAmount(fill);
}
float FillOf(const std::vector<eng::Ref<eng::Image>>& list, int i) {
    eng::Image* image = At(list, i);
    return image ? image->fillAmount() : 0.0f;
}

int CharInPlay() { return UserManager::inst().GetType(); }
// Points into the user data, so writing through it changes the stored slot; it can be null, and
// callers check.
UserDataS::ItemSlotNode* SlotOf(int slot) { return UserDataS::inst().GetItemSlotByIndex(CharInPlay(), slot); }

}  // namespace

// ---- tables and formats -----------------------------------------------------------

WeaponSelector::ShopPose WeaponSelector::PoseOf(int index) {
    // Ids beyond the table borrow the first weapon's pose instead of reading past the end.
    if (index < 0 || index > kLastNamedModel) return kPoses[0];
    return kPoses[static_cast<std::size_t>(index)];
}

std::string WeaponSelector::GetWeaponName(int index) {
    return std::string(kGearModelFolder) + std::string(GearModelName(index, kLastNamedModel));
}

std::string WeaponSelector::GetN2(float A) {
    // Splits off whole values so that they take the plain format, while 2.5 takes the grouped one.
    if (A == std::trunc(A)) return number_text::Plain(A);
    return number_text::Grouped(A, 1);
}

// Each level adds a tenth of the base price, rounded down before multiplying: gold 1250 at level 3
// costs 1250 + 3 * 125 = 1625, and gold 95 at level 2 costs 95 + 2 * 9 = 113.
int WeaponSelector::UpgradePrice(int gold, int level) { return gold + level * (gold / 10); }

// ---- display models -------------------------------------------------------------------

void WeaponSelector::Clear() {
    LoadWeaponPool();
    // Both slots stay empty until ResetSlot reads the user's records. The models are hidden
    // afterwards, so nothing is on display yet.
    mListSlot.assign(2, kEmptySlot);
    ClearWeapon();
}

void WeaponSelector::LoadWeaponPool() {
    mListWeapon.clear();
    const int count = GameData::inst().GetWeaponPoolCount();
    for (int id = 0; id < count; ++id) {
        eng::GameObject* model = world().Instantiate(GetWeaponName(id), &transform());
        // An entry is added whatever Instantiate returns, which keeps list position equal to
        // weapon id; the other methods index by id and skip empty entries.
        mListWeapon.emplace_back(model);
    }
}

void WeaponSelector::ClearWeapon() {
    for (int i = 0; i < static_cast<int>(mListWeapon.size()); ++i) ShowWeapon(i, false);
}

void WeaponSelector::ShowWeapon(int index, bool bShow) {
    eng::GameObject* model = At(mListWeapon, index);
    if (!model) return;
    // Switches the renderers and leaves the model object's own active state alone.
    for (eng::Renderer* r : model->GetComponentsInChildren<eng::Renderer>(true)) r->SetEnabled(bShow);
}

void WeaponSelector::UpdateWeapon(int slot, int index) {
    // An unknown weapon changes nothing, so m_idxWeapon keeps the previous selection.
    if (index < 0 || index >= static_cast<int>(mListWeapon.size())) return;
    ShowWeapon(index, true);
    UpdateTransform(mListWeapon[static_cast<std::size_t>(index)].get(), slot, index);
    m_idxWeapon = index;
}

void WeaponSelector::UpdateTransform(eng::GameObject* pNode, int, int index) {
    if (!pNode) return;
    const ShopPose pose = PoseOf(index);
    // The parent is set first because the position and angles that follow are relative to it.
    pNode->transform().SetParent(&transform(), false);
    pNode->transform().SetLocalPosition(pose.position);
    pNode->transform().SetLocalEulerAngles(pose.euler);
}

// ---- slots ----------------------------------------------------------------------------

void WeaponSelector::UpdateEquip(int slot, const GameData::WeaponNode* pItem) {
    eng::Image* image = At(m_SlotImageList, slot);
    eng::Text* text = At(m_SlotText, slot);
    // Picture and name change together or not at all, so a slot never shows one weapon's image
    // with another's name.
    if (!image || !text || !pItem) return;
    image->sprite = pItem->image;
    text->text = pItem->name;
}

void WeaponSelector::UpdateSlot(int slot, int index) {
    if (slot >= 0 && slot < static_cast<int>(mListSlot.size())) mListSlot[static_cast<std::size_t>(slot)] = index;
}

void WeaponSelector::ShowSlotList() {
    ClearWeapon();
    if (mListSlot.empty()) return;
    const int first = mListSlot[0];
    // Just slot 0 gets a model on display; slot 1 is tracked in mListSlot but not drawn here.
    if (first != kEmptySlot && first >= 0 && first < static_cast<int>(mListWeapon.size())) UpdateWeapon(0, first);
}

void WeaponSelector::Reset() {
    // Has to come first: it selects the weapon whose price SelectUpgrade then works out.
    ResetSlot();
    SelectUpgrade(0);
}

void WeaponSelector::ResetSlot() {
    auto& data = GameData::inst();
    const UserDataS::ItemSlotNode* primary = SlotOf(UserDataS::PRIMARY);
    const UserDataS::ItemSlotNode* secondary = SlotOf(UserDataS::SECONDARY);
    // Without a primary record the display falls back to weapon 0.
    const int first = primary ? primary->index : 0;
    if (primary) UpdateEquip(0, data.GetItemByIndex(primary->index));
    if (secondary) UpdateEquip(1, data.GetItemByIndex(secondary->index));
    if (mListSlot.size() < 2) mListSlot.assign(2, kEmptySlot);
    UpdateSlot(0, first);
    UpdateSlot(1, secondary ? secondary->index : kEmptySlot);
    UpdateSlotByIndex(0);
    ShowSlotList();
    // UpdateSlotByIndex selects nothing when there are no focus objects or no primary record, so
    // the selection is made here in any case.
    SelectWeapon(first);
}

void WeaponSelector::UpdateSlotByIndex(int slot) {
    if (slot < 0 || slot >= static_cast<int>(m_RTSlotFocus.size())) return;
    const bool second = slot == 1;
    SetActive(m_RTSlotFocus[0], !second);
    if (m_RTSlotFocus.size() > 1) SetActive(m_RTSlotFocus[1], second);
    // Set before SelectWeapon, which reads it to decide whether the weapon shown is the one
    // equipped in this slot.
    m_idxSlot = slot;
    if (slot == 0 || slot == 1)
        if (const UserDataS::ItemSlotNode* record = SlotOf(slot)) SelectWeapon(record->index);
}

// ---- one weapon on display ----------------------------------------------------------------

void WeaponSelector::SelectWeapon(int index) {
    eng::Log("SelectWeapon = " + std::to_string(index));
    // The order of these calls matters. UpdateWeapon stores m_idxWeapon, which the upgrade price
    // inside UpdateWeaponState is based on. UpdateWeaponState fills the base gauges, which
    // UpdateWeaponLevelInfo reads back to place the upgrade gauges on top of them.
    ClearWeapon();
    UpdateWeapon(0, index);
    UpdateWeaponState(index);
    UpdateWeaponLevelInfo(index);
    UpdateEqupState(index);
}

void WeaponSelector::UpdateWeaponState(int index) {
    auto& data = GameData::inst();
    if (index < 0 || index >= data.GetWeaponPoolCount()) return;
    const GameData::WeaponNode* row = data.GetItemByIndex(index);
    if (!row) return;
    // The gauge uses the table's own damage out of 100, while the number beside it comes from
    // GetItemDamageByIndex, so the two need not agree.
    SetFill(m_WeaponGauge, 0, static_cast<float>(row->damage) / 100.0f);
    SetText(m_WeaponValue, 0, std::to_string(static_cast<int>(data.GetItemDamageByIndex(index))));
    // Stat k goes to widget k + 1, after damage at 0. UpdateWeaponLevelInfo adds upgrade k to
    // gauge k, so reordering this list would pair upgrades with the wrong stats.
    const int stats[] = {row->accuracy, row->fireratio, row->critical, row->recoil};
    for (int k = 0; k < 4; ++k) {
        SetFill(m_WeaponGauge, k + 1, static_cast<float>(stats[k]) / 100.0f);
        SetText(m_WeaponValue, k + 1, std::to_string(stats[k]));
    }
    SetText(m_WeaponValue, 5, std::to_string(row->ammo) + "/" + std::to_string(row->maxammo));
    SetText(m_WeaponValue, 6, "LEVEL " + std::to_string(row->level));
    // The bar is full at level 30; level 15 fills half of it.
    if (eng::Image* bar = m_LevelBar.get()) bar->SetFillAmount(static_cast<float>(row->level) / 30.0f);
    UpdateWeaponInfo(*row, index);
}

void WeaponSelector::UpdateWeaponInfo(const GameData::WeaponNode& row, int index) {
    auto& user = UserDataS::inst();
    // Having a record counts as owning the weapon; the record's state value is not looked at.
    const bool owned = user.GetWeaponByIndex(CharInPlay(), index) != nullptr;
    const int level = user.GetUserLevel();
    if (owned) {
        SetAll(m_RTEquip, true);
        SetAll(m_RTBuy, false);
        // Set before UpgradeCostInfo, which returns at once while this is false. That call then
        // makes the upgrade price the one to be charged.
        m_bNextGauge = true;
        UpdateInfo(false, "");
        UpgradeCostInfo();
    } else {
        SetAll(m_RTEquip, false);
        SetAll(m_RTBuy, true);
        m_bNextGauge = false;
        // Out of reach by level it sells for gems; within reach for fifty times as much gold.
        if (level + 1 < row.level) {
            // With a required level of 10, a user level of 8 gives 9 < 10 and comes here; a level
            // of 9 gives 10 < 10 and goes to the gold branch.
            UpdateInfo(true, "Required: Level " + std::to_string(row.level));
            UpdateCost(1, row.cash);
        } else {
            // A cash value of 20 costs 20 gems in the branch above and 1000 gold here.
            UpdateCost(0, row.cash * 50);
            UpdateInfo(false, "");
        }
        ResetItemLevelGauge();
    }
    ShowWeaponLevel(m_bNextGauge);
}

void WeaponSelector::UpdateCost(int index, int value) {
    eng::Log("UpdateCost = " + std::to_string(index) + "/" + std::to_string(value));
    // The index picks the cost text: 0 for buying with gold, 1 for buying with gems, 2 for
    // upgrading. If that text is missing from the list, the method returns and the currency and
    // price to be charged stay as they were.
    if (index < 0 || index >= static_cast<int>(m_CostText.size())) return;
    SetText(m_CostText, index, std::to_string(value));
    // Index 2 falls under gold too, so upgrades are always paid in gold.
    m_BuyType = index == 1 ? GEM : GOLD;
    if (!m_bNextGauge) {
        if (!m_RTBuyCost.empty()) SetActive(m_RTBuyCost[0], index == 0);
        if (m_RTBuyCost.size() > 1) SetActive(m_RTBuyCost[1], index == 1);
    }
    // This is the amount IsBuyEnable compares and OnBuyCost takes, so the last UpdateCost call
    // decides what the next purchase or upgrade costs.
    m_nBuyCost = value;
}

void WeaponSelector::UpgradeCostInfo() {
    // For a weapon not owned, stopping here keeps the purchase price from being replaced by an
    // upgrade price.
    if (!m_bNextGauge) return;
    const GameData::WeaponNode* row = GameData::inst().GetItemByIndex(m_idxWeapon);
    const UserDataS::ItemNode* record = UserDataS::inst().GetWeaponByIndex(CharInPlay(), m_idxWeapon);
    if (!row || !record || m_idxUpgrade < 0 || m_idxUpgrade >= static_cast<int>(record->itemlevel.size())) return;
    const int level = record->itemlevel[static_cast<std::size_t>(m_idxUpgrade)];
    UpdateCost(2, UpgradePrice(row->gold, level));
    // True once the level has reached kUpgradeSteps, the same test OnUpgrade uses to refuse.
    if (level > kUpgradeSteps - 1) {
        UpdateInfo(true, "Max Upgrade");
        UpdateGoldInfo(false);
    } else {
        UpdateInfo(false, "");
        UpdateGoldInfo(true);
    }
}

void WeaponSelector::UpdateWeaponLevelInfo(int index) {
    auto& data = GameData::inst();
    const UserDataS::ItemNode* record = UserDataS::inst().GetWeaponByIndex(CharInPlay(), index);
    if (!record) {
        // Without a record the texts are reset, since they would otherwise keep the previously
        // shown weapon's upgrades.
        for (int k = 0; k < static_cast<int>(m_WeaponLevel.size()); ++k) SetText(m_WeaponLevel, k, "0%");
        for (int k = 0; k < static_cast<int>(m_WeaponValueLevel.size()); ++k) UpdateValueLevel(k, "", false);
        return;
    }
    const GameData::WeaponNode* row = data.GetItemByIndex(index);
    const float damage = data.GetItemDamageByIndex(index);
    for (int k = 0; k < static_cast<int>(record->itemlevel.size()); ++k) {
        const int L = record->itemlevel[static_cast<std::size_t>(k)];
        // One step counts as ten percent, so level 3 reads "30%".
        SetText(m_WeaponLevel, k, std::to_string(L * 10) + "%");
        // The bonus is steps times the weapon's ratio, and for damage also times the weapon's
        // level. With 3 steps, a ratio of 0.5 and weapon level 4, damage gains 6 and another stat
        // gains 1.5.
        float a = static_cast<float>(L) * UserDataS::GetItemPlusRatio(index);
        if (k == 0) a *= static_cast<float>(row ? row->level : 1);
        UpdateValueLevel(k, L >= 1 ? "(+" + GetN2(a) + ")" : "", k == 0 && damage > 100.0f);
        if (!At(m_WeaponPlusGauge, k)) continue;
        // Damage grows its gauge in proportion: a fill of 0.4 with damage 40 and a bonus of 10
        // becomes 0.4 * 1.25 = 0.5. The other stats add hundredths: 0.6 with a bonus of 5 becomes
        // 0.65. Zero damage skips the division and keeps the base fill.
        const float fill = k == 0 ? (damage > 0 ? FillOf(m_WeaponGauge, 0) * (1.0f + a / damage) : FillOf(m_WeaponGauge, 0))
                                  : FillOf(m_WeaponGauge, k) + a / 100.0f;
        SetFill(m_WeaponPlusGauge, k, fill);
    }
}

void WeaponSelector::UpdateValueLevel(int index, const std::string& text, bool bTextMove) {
    SetText(m_WeaponValueLevel, index, text);
    if (index != 0) return;
    // The damage bonus box has its left offset moved from -110 to -102 when damage is above 100;
    // exactly 100 keeps -110. The vertical offset is passed back unchanged.
    if (eng::RectTransform* box = m_RTWeaponPlus.get()) box->SetOffsetMin({bTextMove ? -102.0f : -110.0f, box->offsetMin().y});
}

void WeaponSelector::UpdateInfo(bool enable, const std::string& strText) {
    eng::GameObject* box = m_RTInfo.get();
    eng::Text* line = m_InfoText.get();
    // Needs both the box and its text; with either missing, neither is touched.
    if (!box || !line) return;
    box->SetActive(enable);
    line->text = strText;
}

void WeaponSelector::UpdateGoldInfo(bool enable) { SetActive(m_RTGoldInfo, enable); }

void WeaponSelector::ShowWeaponLevel(bool enable) { SetAll(m_RTWeaponLevel, enable); }

void WeaponSelector::ResetItemLevelGauge() {
    for (const auto& ref : m_WeaponNextGauge)
        if (eng::Image* g = ref.get()) {
            // UpdateItemLevelGauge stops running for a weapon that is not owned, so without this
            // reset its gauge would stay frozen at the last animated fill and color.
            g->SetColor(eng::Color::White());
            g->SetFillAmount(0);
        }
    for (const auto& ref : m_WeaponPlusGauge)
        if (eng::Image* g = ref.get()) g->SetFillAmount(0);
}

void WeaponSelector::SelectUpgrade(int index) {
    // The index must fit both lists, so a refused selection leaves the highlight and m_idxUpgrade
    // as they were.
    if (index < 0 || index >= static_cast<int>(m_UpgradeFocus.size()) ||
        index >= static_cast<int>(m_WeaponNextGauge.size()))
        return;
    for (int i = 0; i < static_cast<int>(m_UpgradeFocus.size()); ++i)
        if (eng::Image* focus = At(m_UpgradeFocus, i)) focus->SetColor(i == index ? kFocus : eng::Color::White());
    for (int i = 0; i < static_cast<int>(m_WeaponNextGauge.size()); ++i)
        if (eng::Image* gauge = At(m_WeaponNextGauge, i))
            gauge->SetColor({kFocus.r, kFocus.g, kFocus.b, i == index ? 1.0f : 0.0f});
    // Stored before UpgradeCostInfo, which prices the upgrade this index names.
    m_idxUpgrade = index;
    UpgradeCostInfo();
}

void WeaponSelector::UpdateItemLevelGauge() {
    if (!m_bNextGauge) return;
    eng::Image* next = At(m_WeaponNextGauge, m_idxUpgrade);
    if (!next) return;
    const float from = FillOf(m_WeaponGauge, m_idxUpgrade);
    // The phase runs from 0 to 1 in about 0.83 seconds (1 / 1.2) and then starts over, giving a
    // repeating preview of the next upgrade.
    m_fNextGaugeTime += eng::Time::deltaTime() * 1.2f;
    if (m_fNextGaugeTime >= 1.0f) m_fNextGaugeTime = 0;
    // Sweeps from the base fill to 0.3 above it, capped at full. From 0.5 at phase 0.5 it shows
    // 0.65; from 0.9 the cap makes the end 1.0, so it shows 0.95.
    next->SetFillAmount(eng::Lerp(from, std::min(from + 0.3f, 1.0f), m_fNextGaugeTime));
    // Alpha falls from 1.5 to 0.5 over one sweep, reaching 1 at the halfway point.
    next->SetColor({kFocus.r, kFocus.g, kFocus.b, 1.5f - m_fNextGaugeTime});
}

void WeaponSelector::UpdateEqupState(int index) {
    // Any slot other than 0 counts as the second one, as in OnEquip. Without a record the corner
    // mark keeps its last state.
    const UserDataS::ItemSlotNode* slot = SlotOf(m_idxSlot == 0 ? 0 : 1);
    if (slot) SetActive(m_RTEquipCorner, index == slot->index);
}

// ---- buying, equipping, upgrading -------------------------------------------------------------

bool WeaponSelector::IsBuyEnable() const {
    const auto& user = UserDataS::inst();
    switch (m_BuyType) {
        case GOLD: return user.GetPropertyByIndex(UserDataS::GOLD) >= m_nBuyCost;
        case GEM: return user.GetPropertyByIndex(UserDataS::GEM) >= m_nBuyCost;
        // A type that is neither gold nor gems counts as affordable, and OnBuyCost in turn charges
        // nothing for it.
        default: return true;
    }
}

void WeaponSelector::OnBuyCost() {
    if (m_BuyType != GOLD && m_BuyType != GEM) return;
    const UserDataS::USERPROPERTY type = m_BuyType == GOLD ? UserDataS::GOLD : UserDataS::GEM;
    auto& user = UserDataS::inst();
    // Callers check IsBuyEnable first, so the floor at zero is just a backstop against a negative
    // balance.
    const int value = std::max(user.GetPropertyByIndex(type) - m_nBuyCost, 0);
    user.SetPropertyByIndex(type, value);
    if (LobbyManagerS* lobby = LobbyManagerS::inst()) lobby->SetPropertyByIndex(type, value);
    // Both callers run this inside SaveGrouped, so the balance is stored along with what was
    // bought.
    UserSaveDataS::inst().SaveUserGoods();
}

void WeaponSelector::OnBuy() {
    eng::Log("OnBuy = " + std::to_string(m_idxWeapon) + "/" + std::to_string(m_nBuyCost));
    if (!IsBuyEnable()) {
        Popup(PopupManagerS::POPUPSTATE_MAX, Pick(kCantBuy), Pick(m_BuyType == GEM ? kNoGem : kNoGold));
        return;
    }
    auto& save = UserSaveDataS::inst();
    // The price and the weapon are stored together or not at all.
    const bool saved = save.SaveGrouped([&] {
        // Must come before SelectWeapon below: once the record exists, the redraw treats the
        // weapon as owned and overwrites m_nBuyCost with the upgrade price.
        OnBuyCost();
        auto& user = UserDataS::inst();
        // A record that already exists is kept with its upgrades and just has its state set; a new
        // one starts at zero and is the case that logs the purchase event.
        if (UserDataS::ItemNode* record = user.GetWeaponByIndex(CharInPlay(), m_idxWeapon)) {
            record->state = 1;
        } else {
            user.AddCharWeapon(CharInPlay(), m_idxWeapon, 1, {0, 0, 0, 0}, 0, 0);
            FBManager::inst().OnEventLog(FBManager::BUY_WEAPON, m_idxWeapon, true);
        }
        // Redraws the panel with the weapon now owned, which swaps the buy buttons for the equip
        // ones.
        SelectWeapon(m_idxWeapon);
        save.SaveUserWeaponByIndex(m_idxWeapon);
    });
    if (!saved) eng::LogError("WeaponSelector: the purchase was not saved");
    if (const GameData::WeaponNode* row = GameData::inst().GetItemByIndex(m_idxWeapon))
        Popup(PopupManagerS::BUYWEAPON, Pick(kBought), row->name);
}

void WeaponSelector::OnEquip() {
    if (m_idxSlot < 0 || m_idxSlot >= static_cast<int>(m_SlotImageList.size()) ||
        m_idxSlot >= static_cast<int>(m_SlotText.size()))
        return;
    auto& data = GameData::inst();
    const GameData::WeaponNode* row = data.GetItemByIndex(m_idxWeapon);
    // A weapon without a table row cannot be equipped; the corner mark is refreshed and the slots
    // stay unchanged.
    if (!row) {
        UpdateEqupState(m_idxWeapon);
        return;
    }
    const int focused = m_idxSlot == 0 ? 0 : 1, other = 1 - focused;
    UserDataS::ItemSlotNode* a = SlotOf(focused);
    UserDataS::ItemSlotNode* b = SlotOf(other);
    // Both records are required up front, because equipping the other slot's weapon writes to
    // both.
    if (!a || !b) return;
    if (m_idxWeapon == a->index) {
        Popup(PopupManagerS::POPUPSTATE_MAX, Pick(kEquipped), Pick(kSelectOther));
        return;
    }
    // The other slot's weapon: the two slots swap.
    if (m_idxWeapon == b->index) {
        // Copies the focused slot's weapon before it is overwritten below. With slots 3 and 7,
        // focusing the first and equipping 7 puts 3 in the second slot and then 7 in the first.
        b->index = a->index;
        UpdateEquip(other, data.GetItemByIndex(b->index));
    }
    a->index = m_idxWeapon;
    UpdateEquip(focused, row);
    // Saved once, after both slots have their final values; the lobby display and character info
    // are refreshed afterwards from the changed records.
    UserSaveDataS::inst().SaveUserSlot();
    if (WeaponManager* display = WeaponManager::inst()) display->ResetSlot();
    if (CharManagerS* chars = CharManagerS::inst()) chars->UpdateCharInfo();
    UpdateEqupState(m_idxWeapon);
}

void WeaponSelector::OnUpgrade() {
    UserDataS::ItemNode* record = UserDataS::inst().GetWeaponByIndex(CharInPlay(), m_idxWeapon);
    // The upgrade needs both a level in the record and a text to show it; a weapon not owned has
    // no record and stops here.
    if (!record || m_idxUpgrade < 0 || m_idxUpgrade >= static_cast<int>(record->itemlevel.size()) ||
        m_idxUpgrade >= static_cast<int>(m_WeaponLevel.size()))
        return;
    // A reference into the user's record, so the increment below changes the stored level
    // directly.
    int& level = record->itemlevel[static_cast<std::size_t>(m_idxUpgrade)];
    if (level > kUpgradeSteps - 1) {
        Popup(PopupManagerS::POPUPSTATE_MAX, Pick(kMaxLevel), "");
        return;
    }
    // The price tested here was set by UpgradeCostInfo for the selected upgrade at its present
    // level.
    if (!IsBuyEnable()) {
        Popup(PopupManagerS::POPUPSTATE_MAX, Pick(kCantUpgrade), Pick(m_BuyType == GEM ? kNoGem : kNoGold));
        return;
    }
    auto& save = UserSaveDataS::inst();
    // The price, the level and the upgrade mission counter go into one transaction.
    const bool saved = save.SaveGrouped([&] {
        // The charge comes before UpgradeCostInfo, which moves m_nBuyCost on to the next level's
        // price. With base gold 1000 at level 2, this takes 1200 and the price then becomes 1300.
        OnBuyCost();
        level = std::min(level + 1, kUpgradeSteps);
        UpdateWeaponLevelInfo(m_idxWeapon);
        UpgradeCostInfo();
        save.SaveUserWeaponByIndex(m_idxWeapon);
        UserDataS::inst().AddCharMissionValueByType(MissionTypes::UPGRADE, 1);
        save.SaveUserMissionValue();
    });
    if (!saved) eng::LogError("WeaponSelector: the upgrade was not saved");
    // Refreshes the mission panel after the group has ended, when the upgrade counter has already
    // been raised.
    if (MissionManagerS* missions = MissionManagerS::inst()) missions->RefreshMission();
}
