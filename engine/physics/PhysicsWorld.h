#pragma once
// The per-world physics service over Bullet. It steps at the FixedStep hook
// (after every OnFixedStep) and then sends collision and trigger messages.
// Queries see transforms as they are: game code that moved objects since the
// last step is synced before the query runs.
#include "engine/core/Math.h"
#include "engine/core/Types.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"

#include <memory>
#include <vector>

namespace eng {

class World;
class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    static constexpr float kDefaultMaxDistance = 10000.0f;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const { return m_gravity; }
    void SetGravity(Vec3 g) { m_gravity = g; }
    // Whether ray and overlap queries report trigger colliders (default true).
    bool queriesHitTriggers() const { return m_queriesHitTriggers; }
    void SetQueriesHitTriggers(bool on) { m_queriesHitTriggers = on; }

    // Nearest hit along the ray within maxDistance on the mask's layers. A
    // collider that contains the origin is not reported; a zero direction hits nothing.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit = nullptr, float maxDistance = kDefaultMaxDistance,
                 int layerMask = LayerMask::kDefaultRaycastLayers);
    bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kDefaultMaxDistance,
                 int layerMask = LayerMask::kDefaultRaycastLayers) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
    }
    // Every collider whose shape touches the sphere, in no particular order.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask = LayerMask::kAllLayers);

    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    void IgnoreLayerCollision(int a, int b, bool ignore = true);

    // One simulation step of dt (the hook calls it with the fixed step).
    void Simulate(float dt);
    // Pushes transform writes and shape edits into the simulation now.
    void SyncTransforms();

    int colliderCount() const;
    int bodyCount() const;

    // ---- used by the components ----
    void Attach(Collider& c);
    void Detach(Collider& c);
    void Attach(Rigidbody& rb);
    void Detach(Rigidbody& rb);
    void MarkDirty(Collider& c);
    void MarkDirty(Rigidbody& rb);

    struct Impl;

private:
    World& m_world;
    Vec3 m_gravity{0, -9.81f, 0};
    bool m_queriesHitTriggers = true;
    std::unique_ptr<Impl> m;
};

// Static helpers on the current world's physics.
namespace Physics {
inline constexpr int kDefaultRaycastLayers = LayerMask::kDefaultRaycastLayers;
inline constexpr int kAllLayers = LayerMask::kAllLayers;
PhysicsWorld& world();
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit = nullptr, float maxDistance = PhysicsWorld::kDefaultMaxDistance,
             int layerMask = kDefaultRaycastLayers);
bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = PhysicsWorld::kDefaultMaxDistance,
             int layerMask = kDefaultRaycastLayers);
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask = kAllLayers);
void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
void IgnoreLayerCollision(int a, int b, bool ignore = true);
Vec3 gravity();
void SetGravity(Vec3 g);
}  // namespace Physics

}  // namespace eng
