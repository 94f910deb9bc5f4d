#pragma once
// What the two lobby weapon displays share: one model per weapon row, the two
// slot weapons shown on a character's anchors, a second instance when both
// slots hold the same weapon. Where the slots come from and the placement
// table stay with each component.
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {
class GameObject;
class Transform;
class World;
}
class EquipNode;

struct WeaponPose {
    eng::Vec3 position{0};
    eng::Vec3 euler{0};
};
// Placement by anchor (0 primary, 1 secondary) and weapon id.
using WeaponPoseFn = std::function<WeaponPose(int anchor, int id)>;

class WeaponDisplayCore {
public:
    static constexpr int kEmpty = 100;
    // The carried weapons' model names up to id 17; id 18 and any other: the first model.
    static std::string GetWeaponName(int index);

    // One instance per weapon row; a gap (null) where the template is missing.
    void LoadWeaponPool(eng::World& world, eng::Transform* parent);
    void Clear(eng::World& world);
    void ClearWeapon();
    void ClearOldWeapon(eng::World& world);
    // Enables or disables every renderer of the model; layer >= 0 also moves them there.
    void ShowWeapon(int index, bool bShow);
    void UpdateSlot(int slot, int index);
    void ShowSlotList(eng::World& world, const WeaponPoseFn& pose);

    std::vector<eng::Ref<eng::GameObject>> mListWeapon;
    eng::Ref<EquipNode> m_EquipNode;
    std::vector<int> mListSlot{kEmpty, kEmpty};
    eng::Ref<eng::GameObject> m_pOldWeapon;
    int m_nLayer = -1;  // layer the shown models move to (-1: they keep theirs)

private:
    bool InPool(int index) const;
    void UpdateWeapon(int slot, int index, const WeaponPoseFn& pose);
    void MakeWeapon(eng::World& world, int index);
    void UpdateTransform(eng::GameObject* model, int slot, const WeaponPose& pose);
};
