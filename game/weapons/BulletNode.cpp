/*
 * Each frame adds deltaTime times m_fSpeed to m_fAlpha, so m_fSpeed counts path fractions per
 * second, not metres. OnUpdate blends between the two end points until the fraction reaches 1,
 * then Arrive ends the flight. OnStart takes the start point from the transform again, replacing
 * one given earlier.
 */
#include "game/weapons/BulletNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/effects/FXManager.h"

#include <cmath>

ENG_COMPONENT(BulletNode) { r.Field("m_fSpeed", &BulletNode::m_fSpeed); }

namespace {
constexpr float kMinPath = 1e-4f;     // shorter paths count as arrived
}  // namespace

void BulletNode::SetTargetPosition(float sx, float sy, float sz, float ex, float ey, float ez) {
    m_vStartPosition = {sx, sy, sz};
    m_vTargetPosition = {ex, ey, ez};
    const float length = glm::length(m_vTargetPosition - m_vStartPosition);
    // A zero-length path keeps its speed: it arrives on its first frame anyway.
    if (length <= 30.0f && length > kMinPath) m_fSpeed = 70.0f / length;
}

void BulletNode::OnStart() { m_vStartPosition = transform().position(); }

void BulletNode::OnUpdate() {
    if (m_bArrived) return;
    const float dt = eng::Time::deltaTime();
    const bool noPath = glm::length(m_vTargetPosition - m_vStartPosition) <= kMinPath;
    const float step = dt * m_fSpeed;
    if (std::isfinite(step)) m_fAlpha += step;
    if (noPath || !std::isfinite(m_fAlpha) || m_fAlpha >= 1.0f) {
        Arrive();
        return;
    }
    transform().SetPosition(eng::Lerp(m_vStartPosition, m_vTargetPosition, m_fAlpha));
}

void BulletNode::Arrive() {
    // Set first, so a further OnUpdate cannot play the impact twice.
    m_bArrived = true;
    if (FXManager* fx = FXManager::inst()) fx->EmmitFX(FXManager::FX_BIMPACT_01, m_vTargetPosition);
    world().Destroy(&gameObject());
}
