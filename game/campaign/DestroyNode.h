#pragma once
// Removes its object after a life time, fading every renderer out over the
// last second.
#include "engine/core/Component.h"

class DestroyNode : public eng::Component {
public:
    void OnStart() override;
    void OnUpdate() override;
    float RemainingLife() const { return m_fRemain; }

    float m_fLifeTime = 3.0f;

private:
    float m_fRemain = 0;
};
