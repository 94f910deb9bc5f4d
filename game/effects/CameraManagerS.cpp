#include "game/effects/CameraManagerS.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"

ENG_COMPONENT(CameraManagerS) {}

void CameraManagerS::OnCreate() { world().LastInstance<CameraManagerS>() = this; }

CameraManagerS* CameraManagerS::instance() {
    eng::World* w = eng::World::currentOrNull();
    return w ? w->LastInstance<CameraManagerS>().get() : nullptr;
}
