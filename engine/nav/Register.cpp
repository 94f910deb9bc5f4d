// Component registrations: the field names scene data uses.
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/core/Registry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshDestination.h"
#include "engine/nav/NavMeshSource.h"

namespace eng {

void NavMeshSource::Register(TypeRegistrar<NavMeshSource>& r) {
    r.Field("walkable", &NavMeshSource::m_walkable);
    r.Field("includeChildren", &NavMeshSource::m_includeChildren);
    r.Field("mesh", &NavMeshSource::m_mesh);
}

// Binds scene data straight to the members, without range checks at this point. ParamsOf clamps
// radius, height, speed and acceleration on the way into the crowd, so a speed of -1 in the data
// becomes 0 there.
void NavMeshAgent::Register(TypeRegistrar<NavMeshAgent>& r) {
    r.Field("speed", &NavMeshAgent::m_speed);
    r.Field("acceleration", &NavMeshAgent::m_acceleration);
    r.Field("angularSpeed", &NavMeshAgent::m_angularSpeed);
    r.Field("stoppingDistance", &NavMeshAgent::m_stoppingDistance);
    r.Field("radius", &NavMeshAgent::m_radius);
    r.Field("height", &NavMeshAgent::m_height);
    // The data sets a separate start value, not the component's live enabled state.
    r.Field("enabled", &NavMeshAgent::m_startEnabled);
}

// The target is a reference to another object's Transform; while it is null, OnUpdate does
// nothing.
void NavMeshDestination::Register(TypeRegistrar<NavMeshDestination>& r) { r.Field("target", &NavMeshDestination::m_target); }

ENG_COMPONENT(NavMeshSource) { NavMeshSource::Register(r); }
ENG_COMPONENT(NavMeshAgent) { NavMeshAgent::Register(r); }
ENG_COMPONENT(NavMeshDestination) { NavMeshDestination::Register(r); }

}  // namespace eng
