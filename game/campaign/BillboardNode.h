#pragma once
// Keeps its object turned to the main camera.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Transform;
}

class BillboardNode : public eng::Component {
public:
    void OnStart() override;
    void OnUpdate() override;

    eng::Ref<eng::Transform> m_transCamera;
};
