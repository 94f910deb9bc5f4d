#pragma once
// Anchor points on a character model where the lobby displays hang the
// weapons of the two equipment slots.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace eng {
class Transform;
}

class EquipNode : public eng::Component {
public:
    enum EQUIPTYPE { PRIMARY = 0, SECONDARY = 1, MAX = 2 };

    // The anchor, or null for an index outside the array.
    eng::Transform* GetEquipTransform(int index) const;

    std::vector<eng::Ref<eng::Transform>> m_transBone;
};
