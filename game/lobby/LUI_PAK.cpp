/*
 * Polls the input each frame and reacts to a key press with up to three steps; an unset reference
 * skips only its own step. Nothing records the press, so a later key repeats them while this
 * component lives.
 */
#include "game/lobby/LUI_PAK.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

ENG_COMPONENT(LUI_PAK) {
    r.Field("mainCanvas", &LUI_PAK::mainCanvas);
    r.Field("scriptObject", &LUI_PAK::scriptObject);
    r.Field("animatorComponent", &LUI_PAK::animatorComponent);
    r.Field("animName", &LUI_PAK::animName);
}

void LUI_PAK::OnUpdate() {
    if (!world().Service<eng::Input>().anyKeyDown()) return;
    if (eng::Animator* a = animatorComponent.get()) a->Play(animName);
    if (eng::GameObject* canvas = mainCanvas.get()) canvas->SetActive(true);
    if (eng::GameObject* go = scriptObject.get()) world().Destroy(go);
}
