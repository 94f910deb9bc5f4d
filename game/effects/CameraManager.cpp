/*
 * Records each new manager as the world's latest, which lets instance() find it without a search
 * and return null when no world is current.
 */
#include "game/effects/CameraManager.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"

ENG_COMPONENT(CameraManager) {}

void CameraManager::OnCreate() { world().LastInstance<CameraManager>() = this; }

CameraManager* CameraManager::instance() {
    eng::World* w = eng::World::currentOrNull();
    return w ? w->LastInstance<CameraManager>().get() : nullptr;
}
