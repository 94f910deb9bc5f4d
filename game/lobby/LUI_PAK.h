#pragma once
// The press-any-key front of a menu: on any key it plays the animator state,
// shows the main canvas and removes its script object.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace eng {
class Animator;
class GameObject;
}

class LUI_PAK : public eng::Component {
public:
    void OnUpdate() override;

    eng::Ref<eng::GameObject> mainCanvas;
    eng::Ref<eng::GameObject> scriptObject;
    eng::Ref<eng::Animator> animatorComponent;
    std::string animName;
};
