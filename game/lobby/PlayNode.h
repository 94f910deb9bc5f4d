#pragma once
// The blinking badge of a playable mission mode (and of the reached stage
// on the campaign map): its image fades in over 1 s and out over the next.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Image;
}

class PlayNode : public eng::Component {
public:
    void OnStart() override;
    void OnUpdate() override;

    // Triangle wave of period 2 s: 0 at t = 0, 1 at t = 1.
    static float BlinkAlpha(float t);

    eng::Ref<eng::Image> m_imgStage;
};
