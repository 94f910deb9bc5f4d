#pragma once
// Shows the entry of m_listLOD that the online graphics quality picks and
// hides the others; a quality outside the list changes nothing.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace eng {
class GameObject;
}

class LODNode : public eng::Component {
public:
    void OnStart() override;
    void UpdateLOD(int index);
    static void ShowLOD(eng::GameObject* pObject, bool enable);

    std::vector<eng::Ref<eng::GameObject>> m_listLOD;
};
