#pragma once
// A turret: eases the yaw of m_Trans towards m_fTurretAngle, the shorter way.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Transform;
}

class RotationNode : public eng::Component {
public:
    void OnUpdate() override;
    void SetAngle(float fAngle) { m_fTurretAngle = fAngle; }

    eng::Ref<eng::Transform> m_Trans;
    float m_fTurretAngle = 45.0f;
};
