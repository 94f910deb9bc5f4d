/*
 * Fills the two display slots from the campaign profile for one character class and shows them on
 * that character's model. OnStart builds the pool before the first ResetSlot. Later, SetEquipNode
 * supplies anchors and class but redraws nothing, so UpdateSlot has to follow for the change to be
 * seen. ResetSlot hands the core a pose function bound to the class, which keeps the choice of
 * table here and the handling of models in the core.
 */
#include "game/weapons/WeaponManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/weapons/EquipNode.h"

namespace {

// Default table; id 15 has its own row on both anchors, ids from 18 their own
// first-anchor position, ids 9 to 14 their own second-anchor position.
WeaponPose DefaultPose(int anchor, int id) {
    if (anchor == EquipNode::PRIMARY) {
        if (id == 15) return {{-0.149f, 0.01f, -0.042f}, {-109.4f, -67.998f, 67.983f}};
        const eng::Vec3 euler{174.659f, -4.854f, -73.045f};
        if (id >= 18) return {{0.005f, -0.001f, -0.001f}, euler};
        return {{-0.113f, -0.017f, 0.028f}, euler};
    }
    // Every anchor other than PRIMARY ends up with these rows.
    if (id == 15) return {{-0.173f, -0.12f, -0.266f}, {-79.613f, -5.08f, 178.345f}};
    const eng::Vec3 euler{172.691f, 173.578f, -88.737f};
    if (id >= 9 && id <= 14) return {{-0.205f, -0.09f, -0.29f}, euler};
    return {{-0.223f, -0.084f, -0.308f}, euler};
}

// The other two builds carry the same models a little further out on the anchors.
WeaponPose OffsetPose(int anchor, int id, eng::Vec3 offset) {
    WeaponPose p = DefaultPose(anchor, id);
    // Only the position shifts. For class 2, id 0 on the first anchor moves from x -0.113, z 0.028
    // to x -0.103, z 0.018.
    p.position += offset;
    return p;
}

}  // namespace

WeaponPose WeaponManager::UpdateTransformPose(int idxClass, int anchor, int id) {
    eng::Log("UpdateTransform = " + std::to_string(idxClass));
    switch (idxClass) {
        case 2:
            eng::Log("UpdateTransformByMedic = ");
            return OffsetPose(anchor, id, {0.01f, 0.0f, -0.01f});
        case 1:
            eng::Log("UpdateTransformBySniper = ");
            return OffsetPose(anchor, id, {0.0f, 0.01f, -0.02f});
        default:
            return DefaultPose(anchor, id);
    }
}

void WeaponManager::OnStart() {
    eng::Log("WeaponManager:Start " + std::to_string(UserManager::inst().GetType()));
    LoadWeaponPool(world(), &transform());
    // Hides the new models and empties both slots before the profile is read.
    Clear(world());
    ResetSlot();
}

void WeaponManager::SetEquipNode(eng::GameObject* pObject, int index) {
    eng::Log(std::string("WeaponManager:SetEquipNode ") + (pObject ? pObject->name() : "null"));
    // A null object keeps the previous node and class, which have to stay a matching pair.
    if (!pObject) return;
    m_EquipNode = pObject->GetComponent<EquipNode>();
    m_idxClass = index;
}

void WeaponManager::UpdateSlot() {
    ClearWeapon();
    // ShowSlotList returns early when the second slot is empty or outside the pool and then leaves
    // an earlier copy in place, so the copy is removed beforehand.
    ClearOldWeapon(world());
    ResetSlot();
}

void WeaponManager::ResetSlot() {
    eng::Log("ResetSlot !! " + std::to_string(UserManager::inst().GetType()) + "/" + std::to_string(m_idxClass));
    auto& user = UserDataS::inst();
    const char* labels[] = {"ResetSlot slot1.index = ", "ResetSlot slot2.index = "};
    for (int slot = 0; slot < 2; ++slot) {
        // Without a profile entry the slot falls back to its own number: weapon 0 in the first
        // slot and weapon 1 in the second.
        int id = slot;
        if (const auto* s = user.GetItemSlotByIndex(m_idxClass, slot)) {
            id = s->index;
            eng::Log(labels[slot] + std::to_string(id));
        }
        // This is the core's two-argument setter, not the redraw without arguments, which itself
        // calls ResetSlot.
        WeaponDisplayCore::UpdateSlot(slot, id);
    }
    const int idxClass = m_idxClass;
    ShowSlotList(world(), [idxClass](int anchor, int id) { return UpdateTransformPose(idxClass, anchor, id); });
}

ENG_COMPONENT(WeaponManager) {
    r.Implements<IWeaponManager>();
    r.Field("m_idxClass", &WeaponManager::m_idxClass);
}
