/*
 * Builds simple box and ball objects and records the physics messages an object receives. Box adds
 * no Rigidbody, so it serves as fixed ground, wall or zone, while Ball adds one and falls unless
 * the test prevents it. Both return the object, which stays part of the world passed in.
 */
#pragma once
// Small scene builders shared by the physics tests.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <string>
#include <vector>

namespace physics_test {

inline eng::GameObject* Box(eng::World& w, const std::string& name, eng::Vec3 pos, eng::Vec3 size, int layer = 0) {
    eng::GameObject* go = w.CreateObject(name);
    go->SetLayer(layer);
    go->transform().SetPosition(pos);
    go->AddComponent<eng::BoxCollider>()->SetSize(size);
    return go;
}

inline eng::GameObject* Ball(eng::World& w, const std::string& name, eng::Vec3 pos, float radius, float mass) {
    eng::GameObject* go = w.CreateObject(name);
    go->transform().SetPosition(pos);
    go->AddComponent<eng::SphereCollider>()->SetRadius(radius);
    go->AddComponent<eng::Rigidbody>()->SetMass(mass);
    return go;
}

// Records physics messages as "<kind>:<other object>".
struct Recorder : eng::Component {
    std::vector<std::string> events;
    // Holds enter contacts only, so its indexes do not line up with events, which also holds exits
    // and triggers.
    std::vector<eng::Collision> collisions;
    void OnCollisionEnter(const eng::Collision& c) override {
        events.push_back("enter:" + c.gameObject()->name());
        collisions.push_back(c);
    }
    void OnCollisionExit(const eng::Collision& c) override { events.push_back("exit:" + c.gameObject()->name()); }
    void OnTriggerEnter(eng::Collider& c) override { events.push_back("trigger-enter:" + c.gameObject().name()); }
    void OnTriggerExit(eng::Collider& c) override { events.push_back("trigger-exit:" + c.gameObject().name()); }
    int Count(const std::string& e) const {
        int n = 0;
        // Whole strings are compared, so "enter:ground" does not count "trigger-enter:ground".
        for (auto& x : events) n += x == e;
        return n;
    }
};

}  // namespace physics_test
