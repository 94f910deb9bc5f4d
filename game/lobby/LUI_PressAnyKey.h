#pragma once
// On any key: plays the animator's exit state and removes its script object.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace eng {
class Animator;
class GameObject;
}

class LUI_PressAnyKey : public eng::Component {
public:
    void OnUpdate() override;

    eng::Ref<eng::GameObject> scriptObject;
    eng::Ref<eng::Animator> animatorComponent;
    std::string outAnim;
};
