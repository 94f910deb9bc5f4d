/*
 * Copies a scene component's lighting fields into the world's shared settings once, when the
 * component is created, so later edits to the component's fields do not reach them.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/World.h"

namespace eng {

RenderSettings& RenderSettings::Of(World& world) { return world.Service<RenderSettings>(); }

void SceneRenderSettings::OnCreate() {
    auto& s = RenderSettings::Of(world());
    s.ambientLight = ambientLight;
    s.fog = fog;
    s.fogMode = static_cast<FogMode>(fogMode);
    s.fogColor = fogColor;
    s.fogDensity = fogDensity;
    s.fogStartDistance = fogStartDistance;
    s.fogEndDistance = fogEndDistance;
    // An empty path keeps the skybox already set.
    if (!skybox.empty()) s.skybox = world().resources().Load<Material>(skybox);
}

}  // namespace eng
