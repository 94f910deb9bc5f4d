/*
 * The material and the radius are plain public fields, so other code can change either between
 * updates.
 */
#pragma once
// Keeps a blur material's "_Radius" at blurSize.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string_view>

namespace eng {
class GameObject;
class Material;
}

class LUI_ManageBlur : public eng::Component {
public:
    static constexpr std::string_view kRadius = "_Radius";

    void OnUpdate() override;

    eng::Ref<eng::GameObject> blurObject;
    // May be empty, in which case the update writes nothing.
    std::shared_ptr<eng::Material> blurMaterial;
    float blurSize = 1.0f;
};
