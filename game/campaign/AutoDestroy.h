#pragma once
// Removes its object once it has lived m_LiveTime seconds of scaled time.
#include "engine/core/Component.h"

class AutoDestroy : public eng::Component {
public:
    void OnStart() override;
    void OnUpdate() override;

    float m_LiveTime = 0;  // template value
    float m_CurrentTime = 0;
};
