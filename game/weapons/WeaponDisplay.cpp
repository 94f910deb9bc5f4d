/*
 * Keeps a pool of weapon models and shows up to two of them on a character's anchors. The pool is
 * loaded first, then slot ids are stored, and ShowSlotList hides the pool and places what the
 * slots name. One model cannot hang on two anchors, so equal slots need a copy, held in
 * m_pOldWeapon apart from the pool. Without an equip node ShowSlotList leaves every pool model
 * hidden.
 */
#include "game/weapons/WeaponDisplay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "game/core/GameData.h"
#include "game/weapons/EquipNode.h"
#include "game/weapons/GearPolicy.h"

namespace {
constexpr int kLastNamedLobbyModel = 17;
}

std::string WeaponDisplayCore::GetWeaponName(int index) {
    return std::string(GearModelName(index, kLastNamedLobbyModel));
}

bool WeaponDisplayCore::InPool(int index) const {
    return index >= 0 && index < static_cast<int>(mListWeapon.size());
}

void WeaponDisplayCore::LoadWeaponPool(eng::World& world, eng::Transform* parent) {
    mListWeapon.clear();
    const int count = GameData::inst().GetWeaponPoolCount();
    // An entry is added even when no model comes back, so the position in the list stays equal to
    // the weapon id that all lookups use as index.
    for (int id = 0; id < count; ++id)
        mListWeapon.emplace_back(world.Instantiate("Models/Gear/" + GetWeaponName(id), parent));
}

void WeaponDisplayCore::Clear(eng::World& world) {
    mListSlot = {kEmpty, kEmpty};
    ClearWeapon();
    ClearOldWeapon(world);
}

void WeaponDisplayCore::ClearWeapon() {
    for (int i = 0; i < static_cast<int>(mListWeapon.size()); ++i) ShowWeapon(i, false);
}

void WeaponDisplayCore::ClearOldWeapon(eng::World& world) {
    if (eng::GameObject* old = m_pOldWeapon.get()) {
        eng::Log(old->name());
        world.Destroy(old);
    }
    m_pOldWeapon = nullptr;
}

void WeaponDisplayCore::ShowWeapon(int index, bool bShow) {
    if (!InPool(index)) return;
    eng::GameObject* model = mListWeapon[index].get();
    if (!model) return;
    for (eng::Renderer* r : model->GetComponentsInChildren<eng::Renderer>(true)) {
        r->SetEnabled(bShow);
        // The layer is set on each renderer's own object, and on hiding as well as on showing.
        if (m_nLayer >= 0) r->gameObject().SetLayer(m_nLayer);
    }
}

void WeaponDisplayCore::UpdateSlot(int slot, int index) {
    if (slot >= 0 && slot < static_cast<int>(mListSlot.size())) mListSlot[slot] = index;
}

void WeaponDisplayCore::ShowSlotList(eng::World& world, const WeaponPoseFn& pose) {
    ClearWeapon();
    const int first = mListSlot[0], second = mListSlot[1];
    // kEmpty is tested apart from the range, because 100 would be a valid index in a pool of more
    // than 100 rows.
    if (first != kEmpty && InPool(first)) UpdateWeapon(0, first, pose);
    if (second == kEmpty || !InPool(second)) return;
    // Slots {3, 3} put pool model 3 on anchor 0 and a copy of it on anchor 1. Slots {3, 7} destroy
    // any earlier copy and put pool model 7 on anchor 1.
    if (second == first) {
        MakeWeapon(world, second);
        if (eng::GameObject* dup = m_pOldWeapon.get()) UpdateTransform(dup, 1, pose(1, second));
    } else {
        ClearOldWeapon(world);
        UpdateWeapon(1, second, pose);
    }
}

void WeaponDisplayCore::UpdateWeapon(int slot, int index, const WeaponPoseFn& pose) {
    // Tested before anything is enabled, so a weapon does not become visible without a character
    // to carry it.
    if (!m_EquipNode || !InPool(index) || !mListWeapon[index]) return;
    ShowWeapon(index, true);
    UpdateTransform(mListWeapon[index].get(), slot, pose(slot, index));
}

// The duplicate is a copy of the pool's model, which slot 0 has just shown.
void WeaponDisplayCore::MakeWeapon(eng::World& world, int index) {
    // Removing the old copy before the checks keeps at most one alive. It also leaves m_pOldWeapon
    // null when no new copy can be made, which the caller tests for.
    ClearOldWeapon(world);
    const eng::GameObject* model = InPool(index) ? mListWeapon[index].get() : nullptr;
    if (!m_EquipNode || !model) return;
    eng::GameObject* dup = world.Instantiate(*model);
    m_pOldWeapon = dup;
    eng::Log("MakeWeapon = " + dup->name());
    for (eng::Renderer* r : dup->GetComponentsInChildren<eng::Renderer>(true)) {
        // ShowWeapon reaches models by pool index only, so the copy needs its renderers enabled
        // and its layer set here.
        r->SetEnabled(true);
        if (m_nLayer >= 0) r->gameObject().SetLayer(m_nLayer);
    }
}

void WeaponDisplayCore::UpdateTransform(eng::GameObject* model, int slot, const WeaponPose& pose) {
    EquipNode* equip = m_EquipNode.get();
    eng::Transform* anchor = equip ? equip->GetEquipTransform(slot) : nullptr;
    if (!anchor) return;  // the model stays where it is
    // The parent comes first, since position and angles are relative to the anchor.
    model->transform().SetParent(anchor, false);
    model->transform().SetLocalPosition(pose.position);
    model->transform().SetLocalEulerAngles(pose.euler);
}
