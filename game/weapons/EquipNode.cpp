/*
 * Looks up anchors by slot index; a valid index still gives null when its reference is empty.
 */
#include "game/weapons/EquipNode.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

eng::Transform* EquipNode::GetEquipTransform(int index) const {
    if (index < 0 || index >= static_cast<int>(m_transBone.size())) return nullptr;
    return m_transBone[index].get();
}

ENG_COMPONENT(EquipNode) { r.Field("m_transBone", &EquipNode::m_transBone); }
