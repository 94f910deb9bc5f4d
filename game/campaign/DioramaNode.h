#pragma once
// The lobby diorama: slides sideways on its local x axis as the orbit view
// is dragged, from -3.2 at angle 0 to +3.2 at angle 360, centred at 180.
#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "game/effects/IDioramaNode.h"

class DioramaNode : public eng::Component, public IDioramaNode {
public:
    static constexpr float kAnglePerDrag = 0.006f;
    static constexpr float kSpan = 6.4f;

    void OnStart() override;
    void OnUpdate() override;
    void SetAngle(float fAngle) override;

    eng::Vec3 m_vPosition{0};
    float m_fAngle = 180;
};
