#pragma once
// Static conveniences over the current world's render service.
#include "engine/core/Mesh.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

#include <memory>

namespace eng {

class Camera;

namespace Graphics {
// Renders src into dst through one pass of material (-1: all passes; null: copy).
void Blit(RenderTexture* src, RenderTexture* dst, const Material* material = nullptr, int pass = -1);
void DrawMesh(std::shared_ptr<Mesh> mesh, const Mat4& matrix, std::shared_ptr<Material> material, int layer, Camera* camera = nullptr);
}  // namespace Graphics

namespace SystemInfo {
bool supportsImageEffects();
bool supportsRenderTextures();
}  // namespace SystemInfo

}  // namespace eng
