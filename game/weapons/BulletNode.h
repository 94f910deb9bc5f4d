#pragma once
// The tracer: flies a bullet streak from where it was spawned to the hit point
// and leaves an impact effect there.
#include "engine/core/Component.h"
#include "engine/core/Types.h"

class BulletNode : public eng::Component {
public:
    void OnStart() override;
    void OnUpdate() override;

    void SetSpeed(float fSpeed) { m_fSpeed = fSpeed; }
    // Short paths (30 m or less) fly at 70 m/s.
    void SetTargetPosition(float sx, float sy, float sz, float ex, float ey, float ez);

    eng::Vec3 m_vStartPosition{0};
    eng::Vec3 m_vTargetPosition{0};
    float m_fAlpha = 0;
    float m_fSpeed = 3;

private:
    void Arrive();
    bool m_bArrived = false;
};
