#pragma once
// The lobby weapon display as the character panel uses it: the panel attaches
// it to its own object, then finds it as a scene singleton. Absent, the
// character holds no weapons.
#include <string_view>

namespace eng {
class GameObject;
}

class IWeaponManager {
public:
    static constexpr std::string_view kPartner = "WeaponManager";
    virtual ~IWeaponManager() = default;

    // Dresses that character model (its anchors) for the character index.
    virtual void SetEquipNode(eng::GameObject* pObject, int index) {}
    // Shows the weapons of the character's two slots.
    virtual void UpdateSlot() {}
};
