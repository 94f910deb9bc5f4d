#pragma once
// Mesh data shared by the renderer and physics: primitives are built here.
#include "engine/core/Resources.h"
#include "engine/core/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;
class World;

struct Bounds3 {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

class Mesh;

// A coarser stand-in for a mesh, drawn while the mesh's bounding sphere
// covers at most `maxScreenRadius` pixels of radius on screen.
struct MeshLod {
    std::shared_ptr<Mesh> mesh;
    float maxScreenRadius = 0;
};

// Winding: a triangle (a, b, c) is front-facing when it runs clockwise seen
// from outside (left-handed convention); its outward normal is
// normalize(glm::cross(b - a, c - a)). Every primitive follows this rule and
// RecalculateNormals relies on it.
class Mesh : public Resource {
public:
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<Color> colors;          // optional, one per vertex
    std::vector<std::uint32_t> indices; // triangles
    std::uint64_t version = 1;          // bump after edits so the renderer re-uploads
    std::shared_ptr<void> gpu;          // owned by the render backend
    std::vector<MeshLod> lods;          // coarsest last; the renderer's choice, physics uses this mesh

    Bounds3 bounds() const;
    // bounds() as of the current version, worked out again after a bump
    // (per-frame users: culling).
    const Bounds3& CachedBounds() const;
    // This mesh or the coarsest of its stand-ins allowed at that on-screen radius.
    const Mesh& ForScreenRadius(float pixels) const;
    void RecalculateNormals();
    void Clear();

private:
    mutable Bounds3 m_bounds;
    mutable std::uint64_t m_boundsVersion = 0;
};

// Primitive kinds by name: "Cube" (1 m box), "Sphere" (radius 0.5), "Capsule"
// (height 2, radius 0.5, along Y), "Cylinder" (height 2, radius 0.5), "Plane"
// (10 x 10 in XZ, facing up), "Quad" (1 x 1 in XY, facing -Z).
// Null for an unknown kind. Meshes are shared per world through Resources
// under the path "Primitives/<Kind>".
std::shared_ptr<Mesh> BuildPrimitiveMesh(std::string_view kind);
bool IsPrimitiveKind(std::string_view kind);
// The world's shared mesh of a primitive kind ("Primitives/<Kind>" in its
// Resources, built on first use); null for an unknown kind.
std::shared_ptr<Mesh> PrimitiveMesh(World& world, std::string_view kind);

// Modules add what a primitive object carries (renderer, collider) through
// decorators registered at static-init time; CreatePrimitive calls them in order.
using PrimitiveDecorator = std::function<void(GameObject&, std::string_view kind)>;
void RegisterPrimitiveDecorator(int order, PrimitiveDecorator fn);
void DecoratePrimitive(GameObject& go, std::string_view kind);

}  // namespace eng
