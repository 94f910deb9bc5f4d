/*
 * Steps dissolveValue towards its end once per update and keeps writing it to the material, even
 * after the run is over. End reverses fadingOut, so another OnStart would begin at the end where
 * this run stopped.
 */
#include "game/lobby/LUI_DissolveEdge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"

ENG_COMPONENT(LUI_DissolveEdge) {
    r.Field("dissolveObject", &LUI_DissolveEdge::dissolveObject);
    r.Field("dissolveMaterial", &LUI_DissolveEdge::dissolveMaterial);
    r.Field("dissolveValue", &LUI_DissolveEdge::dissolveValue);
    r.Field("animationSpeed", &LUI_DissolveEdge::animationSpeed);
    r.Field("disableObjectAfterAnimation", &LUI_DissolveEdge::disableObjectAfterAnimation);
    r.Field("fadingOut", &LUI_DissolveEdge::fadingOut);
}

void LUI_DissolveEdge::OnStart() {
    dissolveValue = fadingOut ? 1.0f : 0.0f;
    playedOnce = false;
}

void LUI_DissolveEdge::OnUpdate() {
    if (!playedOnce) {
        // The share of the whole run covered by this frame: 0.02 s of a 5 s run gives 0.004. A
        // larger animationSpeed is therefore slower, and it must not be zero.
        const float step = eng::Time::deltaTime() / animationSpeed;
        if (fadingOut) {
            dissolveValue -= step;
            if (dissolveValue <= 0) End();
        } else {
            dissolveValue += step;
            if (dissolveValue >= 1) End();
        }
    }
    if (dissolveMaterial) dissolveMaterial->SetFloat(kProgress, dissolveValue);
}

void LUI_DissolveEdge::End() {
    fadingOut = !fadingOut;
    playedOnce = true;
    if (eng::GameObject* go = dissolveObject.get()) go->SetActive(false);
}
