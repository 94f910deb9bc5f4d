#pragma once
// Swaps the shaders of the "Player"-tagged renderers under its object between
// bumped specular and an outline.
#include "engine/core/Component.h"
#include "engine/render/Shader.h"

#include <memory>

class MaterialManager : public eng::Component {
public:
    enum SHADERTYPE { BUMP_SPEC = 0, OUTLINE = 1, MAX = 2 };
    void UpdateShader(SHADERTYPE type);

    std::shared_ptr<eng::Shader> mShader;   // the outline shader, set in the scene
};
