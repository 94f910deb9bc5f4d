/*
 * Sets an image's alpha from the shared game clock, so all badges blink in step.
 */
#include "game/lobby/PlayNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/widgets/Graphic.h"

ENG_COMPONENT(PlayNode) { r.Field("m_imgStage", &PlayNode::m_imgStage); }

// Falls again after the peak: t = 1.25 gives 0.75.
float PlayNode::BlinkAlpha(float t) { return eng::PingPong(t, 1.0f); }

void PlayNode::OnStart() {
    // An image already assigned takes precedence.
    if (!m_imgStage) m_imgStage = GetComponent<eng::Image>();
}

void PlayNode::OnUpdate() {
    if (eng::Image* image = m_imgStage.get()) image->SetAlpha(BlinkAlpha(eng::Time::time()));
}
