/*
 * Turns the object in place during a drag, using the mouse axis and not the event's data.
 */
#include "game/lobby/LUI_RotateObject.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

ENG_COMPONENT(LUI_RotateObject) { r.Field("rotSpeed", &LUI_RotateObject::rotSpeed); }

void LUI_RotateObject::OnPointerDrag(const eng::PointerEvent&) {
    const float x = world().Service<eng::Input>().GetAxis("Mouse X");
    // The pivot is the object's own position, so it never moves.
    transform().RotateAround(transform().position(), eng::Vec3(0, 1, 0), -(x * rotSpeed));
}
