/*
 * Moves the local yaw by a deltaTime share of the remaining gap, so the turn slows near the
 * target: at 0.02 s, a gap of 90 degrees shrinks by 1.8.
 */
#include "game/campaign/RotationNode.h"

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

ENG_COMPONENT(RotationNode) {
    r.Field("m_Trans", &RotationNode::m_Trans);
    r.Field("m_fTurretAngle", &RotationNode::m_fTurretAngle);
}

void RotationNode::OnUpdate() {
    eng::Transform* t = m_Trans.get();
    if (!t) return;
    eng::Vec3 e = t->localEulerAngles();
    e.y = eng::LerpAngle(e.y, m_fTurretAngle, eng::Time::deltaTime());
    t->SetLocalEulerAngles(e);
}
