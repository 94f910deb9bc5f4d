/*
 * Links colliders to the physics world: enabling attaches, disabling detaches, and shape edits
 * store a value, then mark the body dirty so it is rebuilt at the next sync. While m_body is null
 * the collider belongs to no body and edits just wait in the fields. The point and box queries
 * answer from the built shape.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

namespace eng {

void Collider::OnCreate() {
    if (!m_startEnabled) SetEnabled(false);
}

void MeshCollider::OnCreate() {
    Collider::OnCreate();
    if (m_mesh || m_meshName.empty()) return;
    m_mesh = IsPrimitiveKind(m_meshName) ? PrimitiveMesh(world(), m_meshName) : world().resources().Load<Mesh>(m_meshName);
}

void Collider::OnEnable() { world().Service<PhysicsWorld>().Attach(*this); }

void Collider::OnDisable() {
    if (auto* p = world().FindService<PhysicsWorld>()) p->Detach(*this);
}

void Collider::ShapeChanged() {
    if (m_body) world().Service<PhysicsWorld>().MarkDirty(*this);
}

void Collider::SetTrigger(bool on) {
    if (m_isTrigger == on) return;
    if (!m_body) { m_isTrigger = on; return; }
    // Triggers never join a body's compound: move between bodies.
    PhysicsWorld& p = world().Service<PhysicsWorld>();
    p.Detach(*this);
    // The flag must change before Attach, which reads it to choose between the rigid compound and
    // a body of the collider's own. Detach also drops the collider's ignored pairs.
    m_isTrigger = on;
    p.Attach(*this);
}

// Negative or NaN input becomes 0.
void Collider::SetFriction(float f) { m_friction = f >= 0 ? f : 0; ShapeChanged(); }
void Collider::SetRestitution(float r) { m_restitution = r < 0 ? 0 : (r > 1 ? 1 : r); ShapeChanged(); }
void Collider::SetCenter(Vec3 c) { m_center = c; ShapeChanged(); }

Rigidbody* Collider::attachedRigidbody() const { return m_body ? m_body->rb : nullptr; }

Bounds3 Collider::bounds() const {
    // Without a built, up-to-date shape the result is a zero-size box at the collider's centre.
    if (!m_body || m_body->dirty || !m_body->object) {
        const Vec3 p = transform().TransformPoint(m_center);
        return {p, p};
    }
    int i = 0;
    for (std::size_t k = 0; k < m_body->parts.size(); ++k)
        if (m_body->parts[k].collider == this) i = static_cast<int>(k);
    btVector3 lo, hi;
    m_body->parts[i].shape->getAabb(m_body->PartWorld(i), lo, hi);
    return {detail::FromBt(lo), detail::FromBt(hi)};
}

bool Collider::ContainsPoint(Vec3 worldPoint) const {
    if (!m_body || m_body->dirty || !m_body->object) return false;
    for (std::size_t k = 0; k < m_body->parts.size(); ++k)
        if (m_body->parts[k].collider == this)
            return detail::PartContains(m_body->parts[k], m_body->PartWorld(static_cast<int>(k)), detail::ToBt(worldPoint));
    return false;
}

}  // namespace eng
