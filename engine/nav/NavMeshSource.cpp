#include "engine/nav/NavMeshSource.h"

#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"

namespace eng {

// The service must exist before the scene-loaded notice that builds the mesh.
void NavMeshSource::OnCreate() { world().Service<NavMeshWorld>(); }

}  // namespace eng
