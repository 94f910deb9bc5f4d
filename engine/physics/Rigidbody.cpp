/*
 * Keeps a body's settings and velocities and passes them to the Bullet body while one exists.
 * Enabling attaches the component to PhysicsWorld and disabling detaches it. Getters prefer the
 * live body and otherwise fall back to the stored velocity or the transform, while velocity
 * setters write both. Forces and torques do not touch the body at once but add up in m_pendingDv
 * and m_pendingDw as velocity changes.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void Rigidbody::OnCreate() {
    if (!m_startEnabled) SetEnabled(false);
}
void Rigidbody::OnEnable() { world().Service<PhysicsWorld>().Attach(*this); }
void Rigidbody::OnDisable() {
    // The service may be absent, and then there is nothing to detach from; looking it up this way
    // copes with null.
    if (auto* p = world().FindService<PhysicsWorld>()) p->Detach(*this);
}

void Rigidbody::Changed() {
    if (m_body) world().Service<PhysicsWorld>().MarkDirty(*this);
}

void Rigidbody::SetMass(float m) {
    // NaN fails the comparison too, so zero, negative and NaN masses all become 1e-6 and the
    // divisions by mass below stay defined.
    m_mass = (m > 1e-6f) ? m : 1e-6f;
    Changed();
}
void Rigidbody::SetKinematic(bool on) {
    if (m_isKinematic == on) return;
    m_isKinematic = on;
    Changed();
}
void Rigidbody::SetConstraints(int flags) {
    // Bits outside the known flags are dropped.
    m_constraints = flags & kFreezeAll;
    if (btRigidBody* r = m_body ? m_body->rigid() : nullptr) {
        // A factor of 0 freezes an axis and 1 leaves it free. Flags 66 (2 + 64) give linear (0, 1,
        // 1) and angular (1, 1, 0).
        auto keep = [&](int bit) { return (m_constraints & bit) ? 0.0f : 1.0f; };
        r->setLinearFactor(btVector3(keep(kFreezePositionX), keep(kFreezePositionY), keep(kFreezePositionZ)));
        r->setAngularFactor(btVector3(keep(kFreezeRotationX), keep(kFreezeRotationY), keep(kFreezeRotationZ)));
    }
}

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* r = m_body ? m_body->rigid() : nullptr) return detail::FromBt(r->getLinearVelocity());
    return m_velocity;
}
void Rigidbody::SetVelocity(Vec3 v) {
    if (!Finite(v)) return;
    // Stored even when a body exists, so the value is there to read without one.
    m_velocity = v;
    if (btRigidBody* r = m_body ? m_body->rigid() : nullptr) r->setLinearVelocity(detail::ToBt(v));
}
Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* r = m_body ? m_body->rigid() : nullptr) return detail::FromBt(r->getAngularVelocity());
    return m_angularVelocity;
}
void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!Finite(w)) return;
    m_angularVelocity = w;
    if (btRigidBody* r = m_body ? m_body->rigid() : nullptr) r->setAngularVelocity(detail::ToBt(w));
}
Vec3 Rigidbody::position() const {
    if (btRigidBody* r = m_body ? m_body->rigid() : nullptr) return detail::FromBt(r->getWorldTransform().getOrigin());
    return transform().position();
}
Quat Rigidbody::rotation() const {
    if (btRigidBody* r = m_body ? m_body->rigid() : nullptr) return detail::FromBt(r->getWorldTransform().getRotation());
    return transform().rotation();
}
Vec3 Rigidbody::worldCenterOfMass() const { return position(); }

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!Finite(force)) {
        world().log().Write(LogLevel::Warning, "Rigidbody.AddForce on '" + gameObject().path() + "': non-finite force ignored");
        return;
    }
    if (m_isKinematic) return;
    const float dt = world().time().fixedDeltaTime;
    switch (mode) {
    // With force 10, mass 2 and dt 0.02 this adds 0.1, where Impulse adds 5. Mass and dt count as
    // they are at the call, so a later SetMass does not alter what is queued.
    case ForceMode::Force: m_pendingDv += force * dt / m_mass; break;
    case ForceMode::Acceleration: m_pendingDv += force * dt; break;
    case ForceMode::Impulse: m_pendingDv += force / m_mass; break;
    case ForceMode::VelocityChange: m_pendingDv += force; break;
    }
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!Finite(torque) || m_isKinematic) return;
    const float dt = world().time().fixedDeltaTime;
    // The four modes are split into two questions: Force uses both mass and time, Impulse only
    // mass, Acceleration only time, VelocityChange neither.
    const bool perMass = mode == ForceMode::Force || mode == ForceMode::Impulse;
    const bool timed = mode == ForceMode::Force || mode == ForceMode::Acceleration;
    Vec3 w = timed ? torque * dt : torque;
    if (perMass) {
        // A live body turns torque into spin through its world inverse inertia; without one there
        // is no tensor, so the mass divides instead.
        if (btRigidBody* r = m_body ? m_body->rigid() : nullptr) w = detail::FromBt(r->getInvInertiaTensorWorld() * detail::ToBt(w));
        else w /= m_mass;
    }
    m_pendingDw += w;
}

void Rigidbody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(force) || !Finite(position) || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) return;
    const Vec3 center = worldCenterOfMass();
    const float dist = glm::length(center - position);
    if (radius > 0 && dist > radius) return;
    // At distance 4 with radius 10 the scale is 0.6. The distance runs from the real explosion
    // point; upwardsModifier shifts only the direction.
    const float scale = radius > 0 ? 1.0f - dist / radius : 1.0f;
    Vec3 dir = center - (position - Vec3(0, upwardsModifier, 0));
    const float len = glm::length(dir);
    // A body centred on the lowered point has no direction of its own and is pushed straight up,
    // which also avoids dividing by zero.
    dir = len > 1e-6f ? dir / len : Vec3(0, 1, 0);
    AddForce(dir * (force * scale), mode);
}

}  // namespace eng
