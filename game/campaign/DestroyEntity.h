#pragma once
// The dissolve of a dead enemy: from mDissolveStart on, every renderer of the
// body (but those tagged "Respawn") is cut away by the dissolve shader, and
// the object goes destroyTime seconds after the component started.
#include "engine/core/Component.h"
#include "engine/core/Resources.h"

#include <memory>

namespace eng {
class Shader;
class Texture2D;
}  // namespace eng

class DestroyEntity : public eng::Component {
public:
    static constexpr const char* kShaderName = "Dissolving";
    static constexpr const char* kTexturePath = "texture_dissolve";

    void OnStart() override;
    void OnUpdate() override;
    void SetDestroy(bool bEnable) { mDestroy = bEnable; }
    void StartTime(float fTime) {
        mDissolveStart = fTime;
        destroyTime = fTime + 4.0f;
    }
    // The slice amount at an elapsed time.
    float SliceAmount() const;

    bool mDestroy = true;
    float destroyTime = 6.0f;
    std::shared_ptr<eng::Shader> mShader;
    float mDissolveTime = 0;
    float mDissolveStart = 2.0f;
    std::shared_ptr<eng::Texture2D> mDissolveTexture;
};
