/*
 * Holds one agent's settings and goal flags and forwards movement requests to the navigation
 * world, whose Impl owns the Detour crowd. Enabling adds the agent there and disabling removes it.
 * Calls that need the crowd check m_nav, and often m_index, first, so without a crowd slot they
 * fail or return a neutral value.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/nav/NavInternal.h"

#include <cmath>
#include <limits>

namespace eng {

namespace {
// NaN, infinities and negatives all become 0, so SetSpeed(-2) stores 0.
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }
}  // namespace

void NavMeshAgent::OnCreate() {
    if (!m_startEnabled) SetEnabled(false);
}
void NavMeshAgent::OnEnable() { world().Service<NavMeshWorld>().Add(*this); }
void NavMeshAgent::OnDisable() {
    if (m_nav) m_nav->Remove(*this);
}

// Only raises a flag; the crowd's copy of the parameters is not touched here.
void NavMeshAgent::ParamsChanged() { m_paramsDirty = true; }
void NavMeshAgent::SetSpeed(float v) { m_speed = NonNegative(v); ParamsChanged(); }
void NavMeshAgent::SetAcceleration(float v) { m_acceleration = NonNegative(v); ParamsChanged(); }
void NavMeshAgent::SetAngularSpeed(float v) { m_angularSpeed = NonNegative(v); }
void NavMeshAgent::SetStoppingDistance(float v) { m_stoppingDistance = NonNegative(v); }
void NavMeshAgent::SetRadius(float v) { m_radius = NonNegative(v); ParamsChanged(); }
void NavMeshAgent::SetHeight(float v) { m_height = NonNegative(v); ParamsChanged(); }

bool NavMeshAgent::SetDestination(Vec3 target) {
    if (!m_nav || m_index < 0) return false;
    return m_nav->m->RequestTarget(*this, target);
}

// A stopped agent has no pending path, since SetStopped withdraws its target from the crowd.
bool NavMeshAgent::pathPending() const {
    const dtCrowdAgent* ag = m_nav ? m_nav->m->AgentOf(*this) : nullptr;
    if (!ag || !m_hasDestination || m_arrived || m_stopped) return false;
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* ag = m_nav ? m_nav->m->AgentOf(*this) : nullptr;
    return ag && m_hasDestination && !m_arrived && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

float NavMeshAgent::remainingDistance() const {
    // Outside a navigation world a set goal is infinitely far away, and no goal is at distance 0.
    if (!m_nav) return m_hasDestination ? std::numeric_limits<float>::infinity() : 0.0f;
    return m_nav->m->Remaining(*this);
}

// Stopping clears the crowd's target but keeps m_destination, so resuming can request the same
// goal again. An unchanged value returns early, which keeps repeated SetStopped(false) calls from
// restarting the path search.
void NavMeshAgent::SetStopped(bool stopped) {
    if (m_stopped == stopped) return;
    m_stopped = stopped;
    if (!m_nav || m_index < 0) return;
    if (stopped) m_nav->m->crowd->resetMoveTarget(m_index);
    else if (m_hasDestination && !m_arrived) m_nav->m->RequestTarget(*this, m_destination);
}

// Leaves m_stopped as it is: a stopped agent stays stopped.
void NavMeshAgent::ResetPath() {
    m_hasDestination = false;
    m_arrived = false;
    if (m_nav && m_index >= 0) m_nav->m->crowd->resetMoveTarget(m_index);
}

// The goal flag is lowered before placing, and Warp raises it again only on failure. In that case
// the agent is placed back at its transform's position and the result is false.
bool NavMeshAgent::Warp(Vec3 position) {
    if (!m_nav || !m_nav->hasNavMesh()) return false;
    const bool hadGoal = m_hasDestination;
    m_hasDestination = false;
    m_nav->m->Unplace(*this);
    if (!m_nav->m->Place(*this, position)) {
        m_hasDestination = hadGoal;
        m_nav->m->Place(*this, transform().position());
        return false;
    }
    return true;
}

Vec3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = m_nav ? m_nav->m->AgentOf(*this) : nullptr;
    return ag ? Vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : Vec3(0);
}

// dvel is what the crowd wants before obstacle avoidance adjusts it, while vel is the actual
// velocity, so the two can differ near other agents.
Vec3 NavMeshAgent::desiredVelocity() const {
    const dtCrowdAgent* ag = m_nav ? m_nav->m->AgentOf(*this) : nullptr;
    return ag ? Vec3(ag->dvel[0], ag->dvel[1], ag->dvel[2]) : Vec3(0);
}

void NavMeshAgent::Register(TypeRegistrar<NavMeshAgent>& r) {
    r.Field("speed", &NavMeshAgent::m_speed);
    r.Field("acceleration", &NavMeshAgent::m_acceleration);
    r.Field("angularSpeed", &NavMeshAgent::m_angularSpeed);
    r.Field("stoppingDistance", &NavMeshAgent::m_stoppingDistance);
    r.Field("radius", &NavMeshAgent::m_radius);
    r.Field("height", &NavMeshAgent::m_height);
    // "enabled" sets the starting state that OnCreate reads, not the component's live state.
    r.Field("enabled", &NavMeshAgent::m_startEnabled);
}

ENG_COMPONENT(NavMeshAgent) { NavMeshAgent::Register(r); }

}  // namespace eng
