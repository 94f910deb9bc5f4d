#pragma once
// What physics queries and contact messages report. Pointers in these records
// are valid for the callback or the frame they were produced in.
#include "engine/core/Types.h"

#include <vector>

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;

    GameObject* gameObject() const;   // the collider's own object
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0};      // points from the other collider toward this one
    float separation = 0;
};

// Sent to both sides of a contact; `collider` is always the other side.
struct Collision {
    Collider* collider = nullptr;
    Collider* thisCollider = nullptr;
    Rigidbody* rigidbody = nullptr;     // the other side's body, if any
    Vec3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;

    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace eng
