#pragma once
// Pins its object to a fixed world height each frame, x and z kept (radar
// points follow their soldier far below the map this way).
#include "engine/core/Component.h"

class PositionNode : public eng::Component {
public:
    void OnUpdate() override;

    float m_fHieht = -529.0f;
};
