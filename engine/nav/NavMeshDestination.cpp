/*
 * Passes the target's position to the agent on the same object and remembers the last goal the
 * agent accepted. A refused request leaves that memory unchanged, so the next update asks again.
 */
#include "engine/nav/NavMeshDestination.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Registry.h"

namespace eng {

void NavMeshDestination::OnUpdate() {
    Transform* t = m_target.get();
    auto* agent = GetComponent<NavMeshAgent>();
    if (!t || !agent || !agent->isActiveAndEnabled()) return;
    const Vec3 goal = t->position();
    if (m_sent && glm::length(goal - m_sentTo) < 0.05f) return;
    if (agent->SetDestination(goal)) {
        m_sent = true;
        m_sentTo = goal;
    }
}


void NavMeshDestination::Register(TypeRegistrar<NavMeshDestination>& r) { r.Field("target", &NavMeshDestination::m_target); }

ENG_COMPONENT(NavMeshDestination) { NavMeshDestination::Register(r); }

}  // namespace eng
