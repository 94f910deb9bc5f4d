#pragma once
// A character model placed in a scene, dressed once on its first frame with
// the weapons of the online profile's slots for the character in play.
#include "engine/core/Component.h"
#include "game/weapons/WeaponDisplay.h"

class WeaponNode : public eng::Component, public WeaponDisplayCore {
public:
    void OnStart() override;

    void SetEquipNode(eng::GameObject* pObject);
    void ResetSlot();
    static WeaponPose UpdateTransformPose(int anchor, int id);

    eng::Ref<EquipNode> m_EquipNodeData;  // data field "m_EquipNode"
};
