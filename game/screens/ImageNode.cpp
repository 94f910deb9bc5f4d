/*
 * Each frame moves the alpha through a small state machine, hands it to the image, then advances
 * the angle if turning is on. Both run on frame time, so their speed does not depend on the frame
 * rate. The state and the rotation flag are independent: a picture can blink and turn at once.
 */
#include "game/screens/ImageNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/widgets/Graphic.h"

ENG_COMPONENT(ImageNode) {
    r.Field("m_bRotation", &ImageNode::m_bRotation);
    r.Field("m_idxState", &ImageNode::m_idxState);
    r.Field("m_GlowImage", &ImageNode::m_GlowImage);
    r.Field("m_fAngle", &ImageNode::m_fAngle);
    r.Field("m_fAlpha", &ImageNode::m_fAlpha);
    r.Field("m_bDirection", &ImageNode::m_bDirection);
}

// A picture that is already set is kept; the object's own image is only the fallback.
void ImageNode::OnCreate() {
    if (!m_GlowImage) m_GlowImage = GetComponent<eng::Image>();
}

void ImageNode::OnUpdate() {
    const float dt = eng::Time::deltaTime();
    UpdateAlpha(dt);
    if (eng::Image* img = m_GlowImage.get()) img->SetAlpha(m_fAlpha);
    if (m_bRotation) UpdateRotation(dt);
}

void ImageNode::UpdateAlpha(float dt) {
    switch (m_idxState) {
        case GLOW:
            m_fAlpha += dt;
            if (m_fAlpha >= 1.0f) {
                m_fAlpha = 1.0f;
                // MAX matches no case of the switch, so the alpha rests at 1 while OnUpdate goes
                // on writing it.
                m_idxState = MAX;  // the glow stays
            }
            break;
        case BLINK:
            if (m_bDirection) {
                m_fAlpha += dt;
                if (m_fAlpha >= 1.0f) {
                    m_fAlpha = 1.0f;
                    m_bDirection = false;
                }
            } else {
                // Clamping before the turn keeps the alpha within 0 to 1: from 0.01, a step of
                // 0.02 gives -0.01, which becomes 0, and the next frame rises.
                m_fAlpha -= dt;
                if (m_fAlpha <= 0.0f) {
                    m_fAlpha = 0.0f;
                    m_bDirection = true;
                }
            }
            break;
        default:
            break;
    }
}

void ImageNode::UpdateRotation(float dt) {
    // A full turn starts again at 0; what passed 360 is dropped.
    m_fAngle = (m_fAngle + kTurnSpeed * dt >= 360.0f) ? 0.0f : m_fAngle + kTurnSpeed * dt;
    // Only z is replaced; the x and y angles are read back and kept.
    eng::Vec3 euler = transform().localEulerAngles();
    euler.z = m_fAngle;
    transform().SetLocalEulerAngles(euler);
}
