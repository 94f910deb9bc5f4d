/*
 * Hooks one button at start and, on each click, shows the new panel and starts one animator state
 * on each side. The panel, the button and both animators are optional. Without a button no
 * listener is added, and TaskOnClick runs only if called directly.
 */
#include "game/lobby/LUI_UIAnimManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/widgets/Controls.h"

ENG_COMPONENT(LUI_UIAnimManager) {
    r.Field("oldAnimator", &LUI_UIAnimManager::oldAnimator);
    r.Field("newAnimator", &LUI_UIAnimManager::newAnimator);
    r.Field("animButton", &LUI_UIAnimManager::animButton);
    r.Field("newPanel", &LUI_UIAnimManager::newPanel);
    r.Field("oldAnimText", &LUI_UIAnimManager::oldAnimText);
    r.Field("newAnimText", &LUI_UIAnimManager::newAnimText);
}

void LUI_UIAnimManager::OnStart() {
    eng::Button* button = animButton.get();
    if (!button) return;
    // The listener holds a Ref rather than a bare this, so a click after the component is gone
    // does nothing.
    eng::Ref<LUI_UIAnimManager> self(this);
    button->onClick.AddListener([self](const eng::MethodArg&) {
        if (LUI_UIAnimManager* m = self.get()) m->TaskOnClick();
    });
}

void LUI_UIAnimManager::TaskOnClick() {
    if (eng::GameObject* panel = newPanel.get()) panel->SetActive(true);
    if (eng::Animator* a = oldAnimator.get()) a->Play(oldAnimText);
    if (eng::Animator* a = newAnimator.get()) a->Play(newAnimText);
}
