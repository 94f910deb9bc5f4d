#pragma once
// Bloom on a camera's image: the bright parts cut out at a quarter of the
// screen, blurred in separable passes and added back.
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

#include <memory>

class MobileBloomEx : public eng::Component {
public:
    // Keeps the bright-pass scale finite: a threshold of 1 (or more) would divide by zero.
    static constexpr float kMinHeadroom = 0.01f;

    float intensity = 0.7f;
    float threshhold = 0.75f;
    float blurWidth = 1.0f;
    bool extraBlurry = false;
    std::shared_ptr<eng::Material> bloomMaterial;
    bool supported = false;
    std::shared_ptr<eng::RenderTexture> tempRtA;
    std::shared_ptr<eng::RenderTexture> tempRtB;

    void OnImage(eng::RenderTexture* source, eng::RenderTexture* destination) override;
    void OnDisable() override;

    bool Supported();
    void CreateBuffers();
    bool EarlyOutIfNotSupported(eng::RenderTexture* source, eng::RenderTexture* destination);
    // The bright-pass parameter: (0, 0, threshold, intensity / headroom).
    eng::Vec4 Parameter() const;
};
