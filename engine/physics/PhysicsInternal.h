#pragma once
// Bullet-side bookkeeping shared by the physics sources (never included by users).
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Transform;
class World;

namespace detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// Triangle storage that a Bullet mesh shape points into.
struct TriangleData {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

// One collider inside a body, with the dimensions its shape was built from
// (scale applied), for point-inside tests.
struct Part {
    Collider* collider = nullptr;
    ColliderShape kind = ColliderShape::Box;
    btVector3 halfExtents{0, 0, 0};
    float radius = 0;
    float halfSegment = 0;  // capsule: half the distance between cap centres
    int axis = 1;
    btTransform local = btTransform::getIdentity();  // part pose in the body (compound)
    Vec3 scale{1};  // lossy scale the shape was built with
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<TriangleData> triangles;
};

// A Bullet collision object: a rigid body's compound, or one static or
// trigger collider placed at its own pose.
struct PhysBody {
    PhysicsWorld::Impl* owner = nullptr;
    Rigidbody* rb = nullptr;        // the body these colliders belong to (triggers too)
    bool isRigid = false;           // this is rb's simulated body
    Transform* anchor = nullptr;    // whose pose the object follows
    std::vector<Part> parts;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionObject> object;
    std::uint64_t stamp = 0;        // pose stamp after the last sync or write-back
    bool dirty = true;
    bool inWorld = false;

    btRigidBody* rigid() const { return isRigid ? static_cast<btRigidBody*>(object.get()) : nullptr; }
    int PartIndexOf(int shapeIndex) const { return compound ? (shapeIndex >= 0 && shapeIndex < static_cast<int>(parts.size()) ? shapeIndex : 0) : 0; }
    btTransform PartWorld(int i) const { return compound ? object->getWorldTransform() * parts[i].local : object->getWorldTransform(); }
};

// Builds the Bullet shape of one collider at the given absolute scale.
// dynamic: meshes become convex hulls. Degenerate sizes are clamped and logged.
void BuildPartShape(Part& part, const Collider& c, Vec3 scale, bool dynamic, World& world);
bool PartContains(const Part& part, const btTransform& world, const btVector3& point);
// Ray against a box, sphere or capsule part (dir unit length): the entry
// distance within maxT and the world normal there. Not for mesh parts.
bool RayPart(const Part& part, const btTransform& world, const btVector3& from, const btVector3& dir, float maxT,
             float& t, btVector3& normal);

}  // namespace detail
}  // namespace eng
