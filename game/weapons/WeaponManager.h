#pragma once
// The lobby weapon display: dresses the character panel's model with the
// weapons of the campaign profile's two slots for the character shown.
#include "engine/core/Component.h"
#include "engine/core/Singleton.h"
#include "game/screens/IWeaponManager.h"
#include "game/weapons/WeaponDisplay.h"

class WeaponManager : public eng::Component,
                      public eng::SceneSingleton<WeaponManager>,
                      public IWeaponManager,
                      public WeaponDisplayCore {
public:
    void OnStart() override;

    void SetEquipNode(eng::GameObject* pObject, int index) override;
    void UpdateSlot() override;
    void ResetSlot();
    using WeaponDisplayCore::UpdateSlot;

    // Placement by anchor and weapon id for the character class: 1 and 2 have
    // their own tables, every other value the default one.
    static WeaponPose UpdateTransformPose(int idxClass, int anchor, int id);

    int m_idxClass = 0;
};
