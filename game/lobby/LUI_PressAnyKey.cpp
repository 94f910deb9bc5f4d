/*
 * Waits for a frame with a key down, then starts the exit animation and asks the world to destroy
 * the target object. Either reference may be unset; the other step still runs.
 */
#include "game/lobby/LUI_PressAnyKey.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

ENG_COMPONENT(LUI_PressAnyKey) {
    r.Field("scriptObject", &LUI_PressAnyKey::scriptObject);
    r.Field("animatorComponent", &LUI_PressAnyKey::animatorComponent);
    r.Field("outAnim", &LUI_PressAnyKey::outAnim);
}

void LUI_PressAnyKey::OnUpdate() {
    if (!world().Service<eng::Input>().anyKeyDown()) return;
    if (eng::Animator* a = animatorComponent.get()) a->Play(outAnim);
    if (eng::GameObject* go = scriptObject.get()) world().Destroy(go);
}
