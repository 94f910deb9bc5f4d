#pragma once
// The effect spawner as the shot scripts see it. Header only, so scripts in
// other modules can spawn effects without linking the spawner's module.
#include "engine/core/Log.h"
#include "engine/core/Types.h"
#include "engine/core/World.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

class IFXSpawner {
public:
    virtual ~IFXSpawner() = default;
    // Spawns effect `type` (an FXManager::FXTYPE value); null when the type
    // has no template.
    virtual eng::GameObject* EmmitFX(int type, eng::Vec3 position, eng::Transform* trans, float fRotationY,
                                     float fRotationX, float fRotationZ) = 0;

    // The scene's spawner; logs like the spawner's accessor when there is none.
    static IFXSpawner* Find() {
        eng::World* w = eng::World::currentOrNull();
        if (!w) return nullptr;
        if (auto* s = w->FindObjectOfType<IFXSpawner>()) return s;
        eng::Log("Could not locate a FXManager object. You have to have exactly one FXManager in the scene.");
        return nullptr;
    }
};
