/*
 * Glides towards its mount and widens the view while it travels. Each update moves first, then
 * adds the distance just covered to the field of view, so a camera at rest shows 60 plus zoom.
 */
#include "game/lobby/LUI_MenuCamControl_JS.h"

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <glm/geometric.hpp>

ENG_COMPONENT(LUI_MenuCamControl_JS) {
    r.Field("currentMount", &LUI_MenuCamControl_JS::currentMount);
    r.Field("speed", &LUI_MenuCamControl_JS::speed);
    r.Field("zoom", &LUI_MenuCamControl_JS::zoom);
    r.Field("cameraComponent", &LUI_MenuCamControl_JS::cameraComponent);
    r.Method("setMount", &LUI_MenuCamControl_JS::setMount);
    r.Method("Main", &LUI_MenuCamControl_JS::Main);
}

void LUI_MenuCamControl_JS::OnUpdate() {
    eng::Transform& t = transform();
    if (eng::Transform* mount = currentMount.get()) {
        // The position uses the fixed kGlide, so speed affects only the turning.
        t.SetPosition(eng::Lerp(t.position(), mount->position(), kGlide));
        t.SetRotation(eng::Slerp(t.rotation(), mount->rotation(), speed));
    }
    // Moving 2 units in one update with a zoom of 1 gives 60 + 1 + 2 = 63 degrees. lastPosition
    // must be refreshed only afterwards, or the distance would be 0.
    const float moved = glm::length(t.position() - lastPosition);
    if (eng::Camera* cam = cameraComponent.get()) cam->fieldOfView = 60.0f + zoom + moved;
    lastPosition = t.position();
}
