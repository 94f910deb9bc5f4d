/*
 * Shared helpers for animator tests: they parse a controller from JSON text, advance a world by a
 * duration and build a small animated object.
 */
#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace animtest {

// Without a warnings list any warning fails the running test; with one, the caller has to check
// what was collected.
inline std::shared_ptr<eng::AnimatorController> Parse(const std::string& text, std::vector<std::string>* warnings = nullptr) {
    return eng::AnimatorController::FromJson(nlohmann::json::parse(text), "test", [&](const std::string& m) {
        if (warnings) warnings->push_back(m);
        else ADD_FAILURE() << "unexpected warning: " << m;
    });
}

inline void StepFor(eng::World& world, float seconds, float dt = 0.02f) {
    // Adding 0.5 rounds to the nearest step count, so a quotient just under 50 still gives 50
    // steps.
    const int n = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < n; ++i) world.Step(dt);
}

// An object with an animator and a child "Body" for tracks.
struct Rig {
    eng::GameObject* go = nullptr;
    eng::GameObject* body = nullptr;
    eng::Animator* anim = nullptr;
    Rig(eng::World& world, std::shared_ptr<eng::AnimatorController> c) {
        go = world.CreateObject("Hero");
        body = world.CreateObject("Body", &go->transform());
        // This height shows through where a blend child has no track for Body: half of 3 and half
        // of this 1 give 2.
        body->transform().SetLocalPosition({0, 1, 0});
        anim = go->AddComponent<eng::Animator>();
        anim->SetController(std::move(c));
    }
    int current(int layer = 0) const { return anim->GetCurrentAnimatorStateInfo(layer).fullPathHash; }
};

}  // namespace animtest
