#pragma once
// Ends an effect object a fixed time after its first frame, so every effect
// template is gone within its stated lifetime whatever its children do.
#include "engine/core/Component.h"

class FXAutoDestroy : public eng::Component {
public:
    float m_fLifeTime = 1.0f;
    void OnStart() override;
};
