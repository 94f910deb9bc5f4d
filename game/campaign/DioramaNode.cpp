/*
 * Turns a stored angle into the local x position in each update, with y and z held at their start
 * values.
 */
#include "game/campaign/DioramaNode.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

#include <algorithm>

ENG_COMPONENT(DioramaNode) {
    r.Field("m_fAngle", &DioramaNode::m_fAngle);
    r.Method("SetAngle", &DioramaNode::SetAngle);
}

void DioramaNode::OnStart() { m_vPosition = transform().localPosition(); }

// Adds to the angle instead of replacing it: a drag of 500 turns it by 3 degrees. The clamp stops
// at both ends with no wrap-around.
void DioramaNode::SetAngle(float fAngle) { m_fAngle = std::clamp(m_fAngle + kAnglePerDrag * fAngle, 0.0f, 360.0f); }

void DioramaNode::OnUpdate() {
    transform().SetLocalPosition({(m_fAngle - 180.0f) / 360.0f * kSpan, m_vPosition.y, m_vPosition.z});
}
