#pragma once
// Per-world scene lighting: ambient colour, fog and the skybox material.
// Scenes set them with a SceneRenderSettings component.
#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/render/Material.h"

#include <memory>
#include <string>

namespace eng {

class World;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
    Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    std::shared_ptr<Material> skybox;
    bool shadows = true;   // global shadow switch (quality)

    static RenderSettings& Of(World& world);
};

class SceneRenderSettings : public Component {
public:
    Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    bool fog = false;
    int fogMode = 3;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    std::string skybox;    // material resource path
    void OnCreate() override;
};

}  // namespace eng
