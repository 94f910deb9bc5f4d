#pragma once
// Turns its object about the world's up axis while the pointer drags it.
#include "engine/core/Component.h"

class LUI_RotateObject : public eng::Component {
public:
    void OnPointerDrag(const eng::PointerEvent& e) override;

    float rotSpeed = 2.0f;
};
