/*
 * Replaces the mesh on its object, once at start, by a grid shaped to the ground below. OnStart
 * makes sure that a filter and a renderer exist, settles the material and then calls BuildMesh,
 * which casts one ray per vertex. The shape is not refreshed later, so ground or a decal that
 * moves afterwards keeps the old fit.
 */
#include "game/campaign/DecalNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

ENG_COMPONENT(DecalNode) {
    r.Field("material", &DecalNode::material);
    r.Field("size", &DecalNode::size);
}

void DecalNode::OnStart() {
    auto* filter = GetComponent<eng::MeshFilter>();
    if (!filter) filter = gameObject().AddComponent<eng::MeshFilter>();
    auto* renderer = GetComponent<eng::MeshRenderer>();
    if (!renderer) renderer = gameObject().AddComponent<eng::MeshRenderer>();
    if (material)
        renderer->SetSharedMaterial(material);
    else if (auto m = renderer->material())
        m->SetColor(eng::Color::White());
    if (!filter->mesh) return;
    // A mesh of its own: rewriting a shared one would reshape every decal
    // (and every primitive) that uses it.
    filter->mesh = BuildMesh();
}

std::shared_ptr<eng::Mesh> DecalNode::BuildMesh() const {
    auto mesh = std::make_shared<eng::Mesh>();
    const eng::Vec3 origin = transform().position();
    eng::PhysicsWorld& physics = world().Service<eng::PhysicsWorld>();
    // Ten vertices per side span nine cells, so dividing by 9 puts the outer ones exactly on the
    // edge: with size.x = 2, column 0 lies at -1 and column 9 at +1.
    const float last = static_cast<float>(kGrid - 1);
    mesh->vertices.reserve(kGrid * kGrid);
    mesh->uv.reserve(kGrid * kGrid);
    for (int row = 0; row < kGrid; ++row)
        for (int column = 0; column < kGrid; ++column) {
            const float x = static_cast<float>(column) * size.x / last - size.x / 2;
            const float z = static_cast<float>(row) * size.z / last - size.z / 2;
            float y = kRayHeight;
            eng::RaycastHit hit;
            // Vertices are relative to the object, so its height is taken off: a hit at 3.0 under
            // an origin at 2.5 gives 3.0 + 0.1 - 2.5 = 0.6. The lift keeps the picture from
            // sinking into the surface.
            if (physics.Raycast(origin + eng::Vec3(x, kRayHeight, z), {0, -1, 0}, &hit))
                y = hit.point.y + kLift - origin.y;  // the hit is a world height
            mesh->vertices.emplace_back(x, y, z);
            mesh->uv.emplace_back(static_cast<float>(column) / last, static_cast<float>(row) / last);
        }
    for (int row = 0; row + 1 < kGrid; ++row)
        for (int column = 0; column + 1 < kGrid; ++column) {
            // Each cell becomes two triangles with the same winding, so their normals agree: cell
            // 0 gives 0, 10, 1 and 10, 11, 1. The last row and column start no cell, as k + kGrid
            // + 1 would leave the grid.
            const auto k = static_cast<std::uint32_t>(row * kGrid + column);
            mesh->indices.insert(mesh->indices.end(), {k, k + kGrid, k + 1, k + kGrid, k + kGrid + 1, k + 1});
        }
    mesh->RecalculateNormals();
    return mesh;
}
