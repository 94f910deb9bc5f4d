#pragma once
// Collision shapes on objects. A collider joins the first enabled Rigidbody
// on its object or an ancestor; without one it is static (moved only by
// transform writes, which teleport it). Shape edits apply before the next
// query or fixed step.
#include "engine/core/Component.h"
#include "engine/core/Mesh.h"
#include "engine/core/Types.h"

#include <memory>
#include <string>

namespace eng {

class Rigidbody;
template <class T> class TypeRegistrar;

namespace detail {
struct PhysBody;
}

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
public:
    static constexpr float kDefaultFriction = 0.6f;
    static constexpr float kDefaultRestitution = 0.0f;
    // Degenerate sizes are raised to this (and logged).
    static constexpr float kMinExtent = 0.001f;

    virtual ColliderShape shape() const = 0;

    bool isTrigger() const { return m_isTrigger; }
    void SetTrigger(bool on);
    float friction() const { return m_friction; }
    void SetFriction(float f);
    float restitution() const { return m_restitution; }
    void SetRestitution(float r);
    Vec3 center() const { return m_center; }
    void SetCenter(Vec3 c);

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape as the physics world last placed it.
    Bounds3 bounds() const;
    // True when the world point lies inside the shape (solid shapes only).
    bool ContainsPoint(Vec3 worldPoint) const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class T> static void RegisterCommon(TypeRegistrar<T>& r);

protected:
    void ShapeChanged();

    Vec3 m_center{0};
    bool m_isTrigger = false;
    float m_friction = kDefaultFriction;
    float m_restitution = kDefaultRestitution;
    bool m_startEnabled = true;  // the data field "enabled"

private:
    friend class PhysicsWorld;
    friend struct detail::PhysBody;
    detail::PhysBody* m_body = nullptr;
    int m_part = -1;
};

class BoxCollider final : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Box; }
    Vec3 size() const { return m_size; }
    void SetSize(Vec3 s) { m_size = s; ShapeChanged(); }
    static void Register(TypeRegistrar<BoxCollider>& r);
private:
    Vec3 m_size{1};
};

class SphereCollider final : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    float radius() const { return m_radius; }
    void SetRadius(float r) { m_radius = r; ShapeChanged(); }
    static void Register(TypeRegistrar<SphereCollider>& r);
private:
    float m_radius = 0.5f;
};

// Height is the whole length including both caps; direction 0 = X, 1 = Y, 2 = Z.
class CapsuleCollider final : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    float radius() const { return m_radius; }
    void SetRadius(float r) { m_radius = r; ShapeChanged(); }
    float height() const { return m_height; }
    void SetHeight(float h) { m_height = h; ShapeChanged(); }
    int direction() const { return m_direction; }
    void SetDirection(int axis) { m_direction = axis; ShapeChanged(); }
    static void Register(TypeRegistrar<CapsuleCollider>& r);
private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

// Triangles of a mesh. On a rigid body it acts as the mesh's convex hull.
class MeshCollider final : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Mesh; }
    const std::shared_ptr<Mesh>& mesh() const { return m_mesh; }
    void SetMesh(std::shared_ptr<Mesh> m) { m_mesh = std::move(m); ShapeChanged(); }
    bool convex() const { return m_convex; }
    void SetConvex(bool c) { m_convex = c; ShapeChanged(); }
    void OnCreate() override;
    static void Register(TypeRegistrar<MeshCollider>& r);
private:
    std::shared_ptr<Mesh> m_mesh;
    std::string m_meshName;  // data: a primitive kind ("Plane") or a mesh resource path
    bool m_convex = false;
};

}  // namespace eng
