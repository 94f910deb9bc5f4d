#pragma once
// Plays a dissolve once: "_Progress" of the material runs from 1 to 0 (fading
// out) or from 0 to 1 over animationSpeed seconds, then the object is hidden.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

#include <memory>
#include <string_view>

namespace eng {
class GameObject;
class Material;
}

class LUI_DissolveEdge : public eng::Component {
public:
    static constexpr std::string_view kProgress = "_Progress";

    void OnStart() override;
    void OnUpdate() override;

    eng::Ref<eng::GameObject> dissolveObject;
    std::shared_ptr<eng::Material> dissolveMaterial;
    float dissolveValue = 1.0f;
    float animationSpeed = 5.0f;
    bool disableObjectAfterAnimation = true;  // not consulted: the object is always hidden
    bool fadingOut = false;
    bool playedOnce = false;

private:
    void End();
};
