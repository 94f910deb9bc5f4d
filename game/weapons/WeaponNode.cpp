/*
 * Dresses a scene character with the weapons of the online profile. OnStart sets the equip node
 * and layer before it loads the pool, because the core reads both while showing models. ResetSlot
 * then converts the stored slot values to weapon ids and lets the core place them with this
 * class's own pose table.
 */
#include "game/weapons/WeaponNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/physics/Layers.h"
#include "game/core/UserData.h"
#include "game/core/UserManager.h"
#include "game/weapons/EquipNode.h"

WeaponPose WeaponNode::UpdateTransformPose(int anchor, int id) {
    // The scene models hold the weapons a little lower than the lobby's.
    if (anchor == EquipNode::PRIMARY) {
        // Only id 15 has its own row on either anchor; the further id ranges of the lobby table
        // use the common row here.
        if (id == 15) return {{-0.145f, 0.0f, -0.04f}, {-109.4f, -67.998f, 67.983f}};
        return {{-0.11f, -0.02f, 0.03f}, {174.659f, -4.854f, -73.045f}};
    }
    if (id == 15) return {{-0.17f, -0.125f, -0.26f}, {-79.613f, -5.08f, 178.345f}};
    return {{-0.22f, -0.09f, -0.3f}, {172.691f, 173.578f, -88.737f}};
}

void WeaponNode::OnStart() {
    // Scene data fills m_EquipNodeData, but the core looks at its own m_EquipNode.
    m_EquipNode = m_EquipNodeData;
    m_nLayer = eng::LayerMask::NameToLayer("UI");
    LoadWeaponPool(world(), &transform());
    Clear(world());
    ResetSlot();
}

void WeaponNode::SetEquipNode(eng::GameObject* pObject) {
    // A null object keeps the current node. Nothing is redrawn until ResetSlot runs.
    if (pObject) m_EquipNode = pObject->GetComponent<EquipNode>();
}

// Online slot values are weapon id + 1; 0 or less is empty.
void WeaponNode::ResetSlot() {
    const int type = UserManager::inst().GetType();
    eng::Log("ResetSlot !! " + std::to_string(type));
    auto& online = UserData::inst();
    bool any = false;
    // A stored 16 shows weapon 15. A stored 0 leaves the slot as it was, which is kEmpty after
    // Clear.
    if (const auto* s = online.GetItemSlotByIndex(type, 0); s && s->index > 0) {
        UpdateSlot(0, s->index - 1);
        eng::Log("slot1.index = " + std::to_string(s->index - 1));
        any = true;
    }
    if (const auto* s = online.GetItemSlotByIndex(type, 1); s && s->index > 0) {
        UpdateSlot(1, s->index - 1);
        eng::Log("slot2.index = " + std::to_string(s->index - 1));
        any = true;
    }
    // With both slots empty the character still holds weapon 0 in the first one.
    if (!any) UpdateSlot(0, 0);
    ShowSlotList(world(), [](int anchor, int id) { return UpdateTransformPose(anchor, id); });
}

ENG_COMPONENT(WeaponNode) { r.Field("m_EquipNode", &WeaponNode::m_EquipNodeData); }
