/*
 * Creates the navigation service and resolves the mesh name when the component is created. A mesh
 * that is already set wins over the name, and with neither the source contributes only the
 * colliders that the navigation build finds.
 */
#include "engine/nav/NavMeshSource.h"

#include "engine/core/Mesh.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"

namespace eng {

// The service must exist before the scene-loaded notice that builds the mesh.
void NavMeshSource::OnCreate() {
    world().Service<NavMeshWorld>();
    if (!m_mesh && !m_meshName.empty())
        m_mesh = IsPrimitiveKind(m_meshName) ? PrimitiveMesh(world(), m_meshName) : world().resources().Load<Mesh>(m_meshName);
}

void NavMeshSource::Register(TypeRegistrar<NavMeshSource>& r) {
    r.Field("walkable", &NavMeshSource::m_walkable);
    r.Field("includeChildren", &NavMeshSource::m_includeChildren);
    r.Field("mesh", &NavMeshSource::m_meshName);
}

ENG_COMPONENT(NavMeshSource) { NavMeshSource::Register(r); }

}  // namespace eng
