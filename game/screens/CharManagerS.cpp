/*
 * Lets the player page through the character models and shows the name, level and equipment of the
 * one on display. UpdateCharacter switches the model and records it in m_idxChar; UpdateCharInfo
 * then reads that index to fill in level and slots, so it has to be called second. OnStart,
 * OnRight and OnLeft all follow this order. The saved PROCESS value, limited by Process, picks the
 * first character and decides where the loadout object appears.
 */
#include "game/screens/CharManagerS.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/Renderer.h"
#include "engine/widgets/Graphic.h"
#include "game/core/Partner.h"
#include "game/core/UserDataS.h"
#include "game/screens/IWeaponManager.h"

#include <algorithm>

std::string CharManagerS::CharName(int index) {
    switch (index) {
        case 1: return "COA5";
        case 2: return "COA7";
        default: return "COA2";
    }
}

void CharManagerS::OnStart() {
    // Comes first because it attaches the weapon manager partner to this object, and
    // UpdateCharacter then asks the scene for one.
    LoadWeaponManager();
    UpdateCharacter(Process());
    UpdateCharInfo();
}

int CharManagerS::Process() const {
    const int process = UserDataS::inst().GetPropertyByIndex(UserDataS::PROCESS);
    // The lower bound of 0 keeps the clamp range valid for an empty list. A saved value of 5
    // becomes 2 with three models and 1 with two; the fixed limit of 2 matches the last index
    // CharName knows.
    const int last = std::max(0, static_cast<int>(m_listChar.size()) - 1);
    return std::clamp(process, 0, std::min(last, 2));
}

void CharManagerS::LoadWeaponManager() {
    if (m_idxChar < 0 || m_idxChar >= static_cast<int>(m_listChar.size())) return;
    AttachPartner<IWeaponManager>(gameObject());
    ScenePartner<IWeaponManager>(world()).SetEquipNode(m_listChar[m_idxChar].get(), 0);
}

void CharManagerS::UpdateCharacter(int index) {
    SetCharVisible(index, true);
    // Set before UpdateName, which takes the lock and loadout state from m_idxChar and not from
    // its argument.
    m_idxChar = index;
    eng::GameObject* model = (index >= 0 && index < static_cast<int>(m_listChar.size())) ? m_listChar[index].get()
                                                                                        : nullptr;
    IWeaponManager& display = ScenePartner<IWeaponManager>(world());
    // An index without a model passes null on. The node is set before UpdateSlot, so the slots
    // refresh for the new character.
    display.SetEquipNode(model, m_idxChar);
    display.UpdateSlot();
    UpdateName(index);
}

void CharManagerS::SetCharVisible(int index, bool bVisible) {
    if (index < 0 || index >= static_cast<int>(m_listChar.size())) return;
    for (int i = 0; i < static_cast<int>(m_listChar.size()); ++i) {
        eng::GameObject* model = m_listChar[i].get();
        if (!model) continue;
        // With bVisible true, just the chosen model is on. With false the result is reversed: the
        // chosen one is off and the others are on.
        const bool on = (i == index) == bVisible;
        for (eng::Renderer* r : model->GetComponentsInChildren<eng::Renderer>(true))
            if (r->gameObject().tag() == "Player") r->SetEnabled(on);
    }
}

void CharManagerS::UpdateName(int index) {
    eng::Text* name = m_NameText.get();
    if (!name) return;
    name->text = CharName(index);
    const bool unlocked = UserDataS::inst().GetCharByIndex(m_idxChar) != nullptr;
    // Loadout shows for an owned character that is also the current one, the lock for one not
    // owned. An owned character that is not current shows neither.
    if (eng::GameObject* go = m_RTLoadout.get()) go->SetActive(unlocked && m_idxChar == Process());
    if (eng::GameObject* go = m_RTLock.get()) go->SetActive(!unlocked);
}

void CharManagerS::UpdateCharInfo() {
    eng::Log("UpdateCharInfo! = " + std::to_string(m_idxChar));
    UpdateUserLevel();
    auto& user = UserDataS::inst();
    auto& data = GameData::inst();
    const char* labels[] = {"UpdateCharInfo slot1.index = ", "UpdateCharInfo slot2.index = "};
    for (int slot = 0; slot < 2; ++slot) {
        if (const auto* s = user.GetItemSlotByIndex(m_idxChar, slot)) {
            eng::Log(labels[slot] + std::to_string(s->index));
            UpdateEquip(slot, data.GetItemByIndex(s->index));
        } else {
            // With no saved slot, the slot number doubles as the item index: slot 0 shows item 0
            // and slot 1 shows item 1.
            UpdateEquip(slot, data.GetItemByIndex(slot));
        }
    }
}

void CharManagerS::UpdateUserLevel() {
    eng::Text* text = m_LevelText.get();
    if (!text) return;
    auto& user = UserDataS::inst();
    auto& data = GameData::inst();
    // The stored level counts from 0, the displayed one from 1.
    const int level = user.GetUserLevelByIndex(m_idxChar) + 1;
    const int exp = user.GetCharExpByIndex(m_idxChar);
    text->text = std::to_string(exp) + " / " + std::to_string(static_cast<int>(data.GetMaxExpByExp(exp)));
    if (eng::Text* icon = m_LevelIconText.get()) {
        icon->text = std::to_string(level);
        // The gauge is updated only when the level icon text is present as well.
        if (eng::Image* gauge = m_LevelGauge.get()) gauge->SetFillAmount(data.GetRatioByExp(exp));
    }
}

void CharManagerS::UpdateEquip(int slot, const GameData::WeaponNode* pItem) {
    eng::Log("UpdateEquip = " + std::to_string(slot));
    // Both lists must cover the slot. A missing item leaves the previous picture and name in
    // place.
    if (slot < 0 || slot >= static_cast<int>(m_SlotImageList.size()) || slot >= static_cast<int>(m_SlotText.size()) ||
        !pItem)
        return;
    if (eng::Image* img = m_SlotImageList[slot].get()) img->sprite = pItem->sprite.texture;
    if (eng::Text* t = m_SlotText[slot].get()) t->text = pItem->name;
}

// Resets the experience text alone; the level number and gauge keep their values.
void CharManagerS::ResetUserLevel() {
    if (eng::Text* text = m_LevelText.get()) text->text = "0 / 1200";
}

void CharManagerS::OnRight() {
    const int n = static_cast<int>(m_listChar.size());
    if (n == 0) return;
    // Wraps at the end: with three models, 2 is followed by 0.
    UpdateCharacter(m_idxChar + 1 >= n ? 0 : m_idxChar + 1);
    UpdateCharInfo();
}

void CharManagerS::OnLeft() {
    const int n = static_cast<int>(m_listChar.size());
    if (n == 0) return;
    // Wraps at the start: with three models, 0 is followed by 2.
    UpdateCharacter(m_idxChar - 1 < 0 ? n - 1 : m_idxChar - 1);
    UpdateCharInfo();
}

ENG_COMPONENT(CharManagerS) {
    r.Field("m_SlotImageList", &CharManagerS::m_SlotImageList);
    r.Field("m_SlotText", &CharManagerS::m_SlotText);
    r.Field("m_NameText", &CharManagerS::m_NameText);
    r.Field("m_LevelText", &CharManagerS::m_LevelText);
    r.Field("m_LevelIconText", &CharManagerS::m_LevelIconText);
    r.Field("m_RTLoadout", &CharManagerS::m_RTLoadout);
    r.Field("m_RTLock", &CharManagerS::m_RTLock);
    r.Field("m_LevelGauge", &CharManagerS::m_LevelGauge);
    // The position in this list is the character index used for the name, the user data and the
    // model alike, so reordering it changes which data a model shows.
    r.Field("m_listChar", &CharManagerS::m_listChar);
    r.Field("m_idxChar", &CharManagerS::m_idxChar);
    r.Method("OnRight", &CharManagerS::OnRight);
    r.Method("OnLeft", &CharManagerS::OnLeft);
    r.Method("OnLoadout", &CharManagerS::OnLoadout);
}
