/*
 * Builds the Bullet shape of a collider and answers point and ray queries on the result.
 * BuildPartShape stores the kind and the scaled dimensions in the Part beside the Bullet shape.
 * PartContains and RayPart work from those stored values rather than from Bullet, so they need a
 * part that has been built. Both move the query into the part's local frame, where each shape is
 * centred on the origin. Parts of kind Mesh report no hit in either.
 */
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
    // NaN compares false here and so falls through to the minimum along with sizes that are too
    // small.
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
    // A mirrored (negative) scale must not yield negative dimensions. The mesh case uses the
    // signed scale instead, so that its vertices really are mirrored.
    const Vec3 s = glm::abs(scale);
    switch (c.shape()) {
    case ColliderShape::Box: {
        const Vec3 size = static_cast<const BoxCollider&>(c).size() * s;
        // The full size is clamped after scaling and then halved, so the thinnest box has half
        // extents of kMinExtent / 2.
        part.halfExtents = btVector3(Clamped(std::fabs(size.x), "size.x", c, world), Clamped(std::fabs(size.y), "size.y", c, world),
                                     Clamped(std::fabs(size.z), "size.z", c, world)) * 0.5f;
        part.shape = std::make_unique<btBoxShape>(part.halfExtents);
        break;
    }
    case ColliderShape::Sphere: {
        const float r = static_cast<const SphereCollider&>(c).radius();
        // A sphere cannot be stretched, so the largest axis scale counts: radius 0.5 at scale (1,
        // 3, 2) becomes 1.5.
        part.radius = Clamped(r, "radius", c, world) * std::max({s.x, s.y, s.z});
        part.shape = std::make_unique<btSphereShape>(part.radius);
        break;
    }
    case ColliderShape::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        int axis = cap.direction();
        // An unknown direction falls back to Y, which also keeps the indexing of s in range.
        if (axis < 0 || axis > 2) axis = 1;
        part.axis = axis;
        const float along = s[axis];
        // The two axes other than the capsule's own; for axis 1 these are 2 and 0.
        const float across = AbsMax(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        part.radius = Clamped(cap.radius(), "radius", c, world) * across;
        const float height = Clamped(cap.height(), "height", c, world) * along;
        // The collider's height includes the round ends, while Bullet wants the distance between
        // the end centres. Height 2 with radius 0.5 gives a half segment of 0.5 and a segment of
        // 1. If the height is no more than twice the radius the segment is 0 and the capsule is a
        // sphere.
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
            // The kind changes along with the shape, so the queries below treat this part as the
            // tiny sphere it now is.
            part.kind = ColliderShape::Sphere;
            part.radius = Collider::kMinExtent;
            part.shape = std::make_unique<btSphereShape>(part.radius);
            break;
        }
        // Bullet's BVH triangle mesh is meant for bodies that do not move, so a dynamic part gets
        // the convex hull of its vertices even when the collider is not marked convex.
        if (dynamic || mc.convex()) {
            auto hull = std::make_unique<btConvexHullShape>();
            // Passing false puts off the bounds update for each point; the single recalculation
            // after the loop is then required, or the bounds would not cover the points.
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
        // Rounds down to whole triangles: 8 indices use 6.
        const std::size_t n = mesh->indices.size() / 3 * 3;
        for (std::size_t i = 0; i < n; ++i) {
            const auto idx = mesh->indices[i];
            // An index past the end becomes vertex 0, so Bullet never reads outside the vertex
            // array.
            tri->indices.push_back(idx < mesh->vertices.size() ? static_cast<int>(idx) : 0);
        }
        // Bullet keeps these pointers and does not copy the data, so neither vector may grow or be
        // freed while the shape is in use.
        tri->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(tri->indices.size() / 3), tri->indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(mesh->vertices.size()), tri->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        auto shape = std::make_unique<btBvhTriangleMeshShape>(tri->array.get(), true);
        shape->setMargin(0.01f);
        part.shape = std::move(shape);
        // The part owns the arrays next to the shape that reads them. Moving the pointer leaves
        // the data at the same address.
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
        // With half segment 0.5, a point at 2 along the axis is measured from 0.5, and one at 0.2
        // from 0.2.
        q[part.axis] = std::clamp<btScalar>(p[part.axis], -part.halfSegment, part.halfSegment);
        return (p - q).length2() <= part.radius * part.radius;
    }
    case ColliderShape::Mesh:
        return false;  // no inside; rays skip back faces instead
    }
    return false;
}

namespace {

// Entry of p + t d into the sphere of radius r at c (origin outside).
bool RaySphere(const btVector3& p, const btVector3& d, const btVector3& c, float r, float& t) {
    // Solves the quadratic for the nearer root; d must have length 1, since its squared length is
    // left out. From 5 before the centre with radius 1: b = -5, cc = 24, disc = 1, so t = 4.
    const btVector3 m = p - c;
    const float b = m.dot(d);
    const float cc = m.length2() - r * r;
    // Starting outside and heading away can never hit.
    if (cc > 0 && b > 0) return false;
    const float disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    if (t < 0) t = 0;
    return true;
}

}  // namespace

// On true, t is the distance along dir and normal is in world space. On false neither is
// meaningful, since t may already have been written. dir must have length 1.
bool RayPart(const Part& part, const btTransform& world, const btVector3& from, const btVector3& dir, float maxT,
             float& t, btVector3& normal) {
    const btMatrix3x3& basis = world.getBasis();
    const btVector3 p = world.invXform(from);
    // For a pure rotation the transpose is the inverse. A direction is only turned, not moved, and
    // keeps its length, so t means the same in both frames.
    const btVector3 d = basis.transpose() * dir;
    btVector3 n(0, 0, 0);
    switch (part.kind) {
    case ColliderShape::Box: {
        // Intersects the ray's range with the slab between each pair of faces. tmin is the latest
        // entry and tmax the earliest exit; once they cross, the ray misses. From x = -5 along +x
        // with half extent 1 the range is 4 to 6, and the normal is -x.
        float tmin = 0, tmax = maxT;
        int axis = -1;
        float sign = 0;
        for (int i = 0; i < 3; ++i) {
            const float h = part.halfExtents[i];
            // A ray parallel to these faces never crosses them, so it misses unless it starts
            // between them.
            if (std::fabs(d[i]) < 1e-12f) {
                if (p[i] < -h || p[i] > h) return false;
                continue;
            }
            const float inv = 1.0f / d[i];
            float t1 = (-h - p[i]) * inv, t2 = (h - p[i]) * inv;
            float s = -1;
            if (t1 > t2) { std::swap(t1, t2); s = 1; }
            if (t1 > tmin) { tmin = t1; axis = i; sign = s; }
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return false;
        }
        if (axis < 0) return false;  // origin inside
        t = tmin;
        n[axis] = sign;
        break;
    }
    case ColliderShape::Sphere:
        if (!RaySphere(p, d, btVector3(0, 0, 0), part.radius, t) || t > maxT) return false;
        n = (p + d * t).normalized();
        break;
    case ColliderShape::Capsule: {
        const int a = part.axis;
        const float r = part.radius, h = part.halfSegment;
        bool found = false;
        // Starting at maxT means that only hits within range can be taken, each no farther than
        // the last.
        float best = maxT;
        // The side: the ray against the infinite cylinder, kept where it lies within the segment.
        btVector3 pr = p, dr = d;
        // Without the axis component the cylinder becomes a circle in a plane.
        pr[a] = 0;
        dr[a] = 0;
        const float A = dr.length2();
        // A ray along the axis can meet only the round ends.
        if (A > 1e-12f) {
            const float B = pr.dot(dr), C = pr.length2() - r * r;
            const float disc = B * B - A * C;
            if (disc >= 0) {
                // dr is usually shorter than 1, so unlike in RaySphere the division by A is
                // needed.
                const float tc = (-B - std::sqrt(disc)) / A;
                const float along = p[a] + d[a] * tc;
                if (tc >= 0 && tc <= best && along >= -h && along <= h) {
                    best = tc;
                    found = true;
                    n = pr + dr * tc;
                    n.normalize();
                }
            }
        }
        // Both end spheres are tried, and the nearest hit wins over the side as well.
        for (float end : {-h, h}) {
            btVector3 c(0, 0, 0);
            c[a] = end;
            float ts;
            if (RaySphere(p, d, c, r, ts) && ts <= best) {
                best = ts;
                found = true;
                n = (p + d * ts - c).normalized();
            }
        }
        if (!found) return false;
        t = best;
        break;
    }
    case ColliderShape::Mesh:
        return false;
    }
    if (t > maxT) return false;
    normal = basis * n;
    return true;
}

}  // namespace eng::detail
