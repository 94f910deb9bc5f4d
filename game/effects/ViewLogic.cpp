/*
 * Turns drags into orbit speed and vertical drift, which ViewCore damps and applies in the same
 * frame. Phones use touches alone and leave disableOtherClicks untouched.
 */
#include "game/effects/ViewLogic.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Platform.h"

ENG_COMPONENT(ViewLogic) {
    RegisterViewFields(r);
}

void ViewLogic::ProcessingMouse() {
    const float dt = eng::Time::deltaTime();
    const float y = transform().position().y;
    auto& input = world().Service<eng::Input>();
    if (world().Service<eng::Platform>().isPhone()) {
        for (const eng::Touch& touch : input.touches()) {
            if (touch.phase != eng::TouchPhase::Moved) continue;
            const float dx = touch.deltaPosition.x, dy = touch.deltaPosition.y;
            // A negative dy raises the camera and fades near the top; a positive one lowers it and
            // fades near the bottom.
            moveVector.y -= dy * HeightFactor(dy, y) * dt;
            angleSpeed -= Weighted(dx) * dt;
        }
        return;
    }
    if (input.GetMouseButton(0)) {
        disableOtherClicks = true;
        const float my = input.GetAxis("Mouse Y"), mx = input.GetAxis("Mouse X");
        moveVector.y -= my * HeightFactor(my, y) * dt;
        angleSpeed -= 20.0f * Weighted(mx) * dt;
    }
    // Checked outside the branch above, because the button is no longer held when it is released.
    if (input.GetMouseButtonUp(0)) disableOtherClicks = false;
}
