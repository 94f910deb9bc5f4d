/*
 * Schedules the removal at start and runs a countdown of its own beside it, because the fade needs
 * to know the time left.
 */
#include "game/campaign/DestroyNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

#include <algorithm>

ENG_COMPONENT(DestroyNode) { r.Field("m_fLifeTime", &DestroyNode::m_fLifeTime); }

void DestroyNode::OnStart() {
    m_fRemain = m_fLifeTime;
    world().Destroy(&gameObject(), m_fLifeTime);
}

void DestroyNode::OnUpdate() {
    // Stopping at 0 keeps the alpha from going negative if an update still runs at the end of the
    // life.
    m_fRemain = std::max(0.0f, m_fRemain - eng::Time::deltaTime());
    if (m_fRemain > 1.0f) return;
    for (eng::Renderer* r : gameObject().GetComponentsInChildren<eng::Renderer>(true))
        for (const auto& m : r->materials()) {
            if (!m) continue;
            eng::Color c = m->GetColor("_Color");
            // The seconds left serve directly as the alpha, so 0.4 s gives 0.4; the colour is read
            // first to keep its other channels.
            c.a = m_fRemain;
            m->SetColor("_Color", c);
        }
}
