#pragma once
// A glowing, blinking or turning picture: the image widget on the same
// object takes the alpha as its opacity; turning spins the object about z.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Image;
}

class ImageNode : public eng::Component {
public:
    enum STATE : int { NONE = 0, GLOW = 1, BLINK = 2, MAX = 3 };
    static constexpr float kTurnSpeed = 200.0f;  // degrees per second

    void OnCreate() override;
    void OnUpdate() override;

    bool m_bRotation = false;
    STATE m_idxState = NONE;
    eng::Ref<eng::Image> m_GlowImage;
    float m_fAngle = 0;
    float m_fAlpha = 0;
    bool m_bDirection = true;  // rising

private:
    void UpdateAlpha(float dt);
    void UpdateRotation(float dt);
};
