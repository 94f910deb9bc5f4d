#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace eng::detail {
namespace {

// Raises a degenerate (zero, negative or NaN) size to the minimum and says so.
float Clamped(float v, const char* what, const Collider& c, World& world) {
    if (v >= Collider::kMinExtent) return v;
    world.log().Write(LogLevel::Warning, c.type().name + " on '" + c.gameObject().path() + "': " + what + " " +
                                             std::to_string(v) + " raised to " + std::to_string(Collider::kMinExtent));
    return Collider::kMinExtent;
}

float AbsMax(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

void BuildPartShape(Part& part, const Collider& c, Vec3 scale, bool dynamic, World& world) {
    part.collider = const_cast<Collider*>(&c);
    part.kind = c.shape();
    part.triangles.reset();
    const Vec3 s = glm::abs(scale);
    switch (c.shape()) {
    case ColliderShape::Box: {
        const Vec3 size = static_cast<const BoxCollider&>(c).size() * s;
        part.halfExtents = btVector3(Clamped(std::fabs(size.x), "size.x", c, world), Clamped(std::fabs(size.y), "size.y", c, world),
                                     Clamped(std::fabs(size.z), "size.z", c, world)) * 0.5f;
        part.shape = std::make_unique<btBoxShape>(part.halfExtents);
        break;
    }
    case ColliderShape::Sphere: {
        const float r = static_cast<const SphereCollider&>(c).radius();
        part.radius = Clamped(r, "radius", c, world) * std::max({s.x, s.y, s.z});
        part.shape = std::make_unique<btSphereShape>(part.radius);
        break;
    }
    case ColliderShape::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        int axis = cap.direction();
        if (axis < 0 || axis > 2) axis = 1;
        part.axis = axis;
        const float along = s[axis];
        const float across = AbsMax(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        part.radius = Clamped(cap.radius(), "radius", c, world) * across;
        const float height = Clamped(cap.height(), "height", c, world) * along;
        part.halfSegment = std::max(0.0f, height * 0.5f - part.radius);
        const float segment = part.halfSegment * 2.0f;
        if (axis == 0) part.shape = std::make_unique<btCapsuleShapeX>(part.radius, segment);
        else if (axis == 2) part.shape = std::make_unique<btCapsuleShapeZ>(part.radius, segment);
        else part.shape = std::make_unique<btCapsuleShape>(part.radius, segment);
        break;
    }
    case ColliderShape::Mesh: {
        const auto& mc = static_cast<const MeshCollider&>(c);
        const Mesh* mesh = mc.mesh().get();
        const bool usable = mesh && !mesh->vertices.empty() && mesh->indices.size() >= 3;
        if (!usable) {
            world.log().Write(LogLevel::Warning, "MeshCollider on '" + c.gameObject().path() + "': no triangles, using a point");
            part.kind = ColliderShape::Sphere;
            part.radius = Collider::kMinExtent;
            part.shape = std::make_unique<btSphereShape>(part.radius);
            break;
        }
        if (dynamic || mc.convex()) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vec3& v : mesh->vertices) hull->addPoint(ToBt(v * scale), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);
            part.shape = std::move(hull);
            break;
        }
        auto tri = std::make_unique<TriangleData>();
        tri->vertices.reserve(mesh->vertices.size() * 3);
        for (const Vec3& v : mesh->vertices) {
            const Vec3 p = v * scale;
            tri->vertices.insert(tri->vertices.end(), {p.x, p.y, p.z});
        }
        const std::size_t n = mesh->indices.size() / 3 * 3;
        for (std::size_t i = 0; i < n; ++i) {
            const auto idx = mesh->indices[i];
            tri->indices.push_back(idx < mesh->vertices.size() ? static_cast<int>(idx) : 0);
        }
        tri->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(tri->indices.size() / 3), tri->indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(mesh->vertices.size()), tri->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        auto shape = std::make_unique<btBvhTriangleMeshShape>(tri->array.get(), true);
        shape->setMargin(0.01f);
        part.shape = std::move(shape);
        part.triangles = std::move(tri);
        break;
    }
    }
}

bool PartContains(const Part& part, const btTransform& world, const btVector3& point) {
    const btVector3 p = world.invXform(point);
    switch (part.kind) {
    case ColliderShape::Box:
        return std::fabs(p.x()) <= part.halfExtents.x() && std::fabs(p.y()) <= part.halfExtents.y() &&
               std::fabs(p.z()) <= part.halfExtents.z();
    case ColliderShape::Sphere:
        return p.length2() <= part.radius * part.radius;
    case ColliderShape::Capsule: {
        btVector3 q(0, 0, 0);  // nearest point of the core segment
        q[part.axis] = std::clamp<btScalar>(p[part.axis], -part.halfSegment, part.halfSegment);
        return (p - q).length2() <= part.radius * part.radius;
    }
    case ColliderShape::Mesh:
        return false;  // no inside; rays skip back faces instead
    }
    return false;
}

}  // namespace eng::detail
