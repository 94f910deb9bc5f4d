#pragma once
// A simulated body made of the colliders on its object and children.
// Velocity rules per fixed step dt (so tuned figures hold):
//   v += queued velocity changes (AddForce), v += gravity * dt when useGravity,
//   v *= 1 / (1 + drag * dt), frozen axes zeroed; then contacts are solved.
#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng {

template <class T> class TypeRegistrar;
namespace detail {
struct PhysBody;
}

enum class ForceMode {
    Force = 0,           // F * dt / m
    Acceleration = 5,    // F * dt
    Impulse = 1,         // F / m
    VelocityChange = 2,  // F
};

// Bit flags; the numbering is the common one of scene data.
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

class Rigidbody final : public Component {
public:
    float mass() const { return m_mass; }
    void SetMass(float m);
    float drag() const { return m_drag; }
    void SetDrag(float d) { m_drag = d < 0 ? 0 : d; }
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float d) { m_angularDrag = d < 0 ? 0 : d; }
    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool on) { m_useGravity = on; }
    bool isKinematic() const { return m_isKinematic; }
    void SetKinematic(bool on);
    int constraints() const { return m_constraints; }
    void SetConstraints(int flags);

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;   // radians per second
    void SetAngularVelocity(Vec3 w);
    Vec3 position() const;          // the body's pose as last simulated
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;

    // Applied at the next fixed step; dt is the fixed step.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // Falls off linearly to 0 at radius (radius 0: no fall-off). The upwards
    // modifier lowers the explosion point by that much for the direction.
    void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Register(TypeRegistrar<Rigidbody>& r);

private:
    friend class PhysicsWorld;
    friend struct detail::PhysBody;
    void Changed();

    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    int m_constraints = kFreezeNone;
    bool m_startEnabled = true;

    Vec3 m_pendingDv{0};
    Vec3 m_pendingDw{0};
    Vec3 m_velocity{0};         // mirror while not simulated
    Vec3 m_angularVelocity{0};
    detail::PhysBody* m_body = nullptr;
};

}  // namespace eng
