#pragma once
// A button that opens a panel and plays an animator state on the old and on
// the new menu.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace eng {
class Animator;
class Button;
class GameObject;
}

class LUI_UIAnimManager : public eng::Component {
public:
    void OnStart() override;
    void TaskOnClick();

    eng::Ref<eng::Animator> oldAnimator;
    eng::Ref<eng::Animator> newAnimator;
    eng::Ref<eng::Button> animButton;
    eng::Ref<eng::GameObject> newPanel;
    std::string oldAnimText;
    std::string newAnimText;
};
