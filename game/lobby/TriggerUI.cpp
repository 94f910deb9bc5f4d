/*
 * Both trigger callbacks go through one filter that may activate the target object.
 */
#include "game/lobby/TriggerUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"

ENG_COMPONENT(TriggerUI) {
    r.Field("onTriggerExit", &TriggerUI::onTriggerExit);
    r.Field("onlyShowWithTag", &TriggerUI::onlyShowWithTag);
    r.Field("objectTag", &TriggerUI::objectTag);
    r.Field("setActiveObj", &TriggerUI::setActiveObj);
}

void TriggerUI::OnTriggerEnter(eng::Collider& other) { Act(other, false); }
void TriggerUI::OnTriggerExit(eng::Collider& other) { Act(other, true); }

void TriggerUI::Act(eng::Collider& other, bool leaving) {
    // With onTriggerExit set, entering stops here and leaving passes; otherwise the reverse. An
    // empty target reference is ignored.
    if (leaving != onTriggerExit) return;
    if (onlyShowWithTag && !other.gameObject().CompareTag(objectTag)) return;
    if (eng::GameObject* go = setActiveObj.get()) go->SetActive(true);
}
