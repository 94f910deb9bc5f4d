#pragma once
// Swaps a soldier's body materials between its own shader and a rim light.
#include "engine/core/Component.h"
#include "engine/render/Shader.h"

#include <memory>
#include <vector>

class ShaderManager : public eng::Component {
public:
    enum SHADERTYPE { STANDARD = 0, RIM = 1, MAX = 2 };

    void OnStart() override;
    void UpdateShader(SHADERTYPE type, bool bForce);
    std::shared_ptr<eng::Shader> GetCurrentShader() const;

    std::vector<std::shared_ptr<eng::Shader>> mListShader;
};
