/*
 * Turns horizontal input into orbit speed and passes that speed on to the diorama. Input arrives
 * in physics steps, while ViewCore applies it in the frame update.
 */
#include "game/effects/ViewManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Platform.h"
#include "game/effects/IDioramaNode.h"

ENG_COMPONENT(ViewManager) {
    RegisterViewFields(r);
    r.Field("m_DioramaNode", &ViewManager::m_DioramaNode);
}

void ViewManager::ProcessingMouse() {
    // The fixed step, because OnFixedStep calls this.
    const float dt = eng::Time::fixedDeltaTime();
    auto& input = world().Service<eng::Input>();
    if (world().Service<eng::Platform>().isDesktop()) {
        if (input.GetMouseButton(0)) {
            disableOtherClicks = true;
            angleSpeed -= 2000.0f * Weighted(input.GetAxis("Mouse X")) * dt;
        }
        if (input.GetMouseButtonUp(0)) disableOtherClicks = false;
        return;
    }
    for (const eng::Touch& touch : input.touches())
        if (touch.phase == eng::TouchPhase::Moved) angleSpeed -= 20.0f * Weighted(touch.deltaPosition.x) * dt;
    // Read on non-desktop platforms only, in addition to touches.
    angleSpeed -= 1500.0f * Weighted(input.GetAxis("Horizontal2")) * dt;
}

void ViewManager::AfterTurn() {
    // Receives the speed after this frame's damping; an empty reference or an object without the
    // component is skipped.
    if (eng::GameObject* go = m_DioramaNode.get())
        if (auto* diorama = go->GetComponent<IDioramaNode>()) diorama->SetAngle(angleSpeed);
}
