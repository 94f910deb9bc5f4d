/*
 * Rewrites the world position on every update, so a height set elsewhere lasts only until then.
 */
#include "game/campaign/PositionNode.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

ENG_COMPONENT(PositionNode) { r.Field("m_fHieht", &PositionNode::m_fHieht); }

void PositionNode::OnUpdate() {
    eng::Vec3 p = transform().position();
    p.y = m_fHieht;
    transform().SetPosition(p);
}
