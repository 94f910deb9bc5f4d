/*
 * Hands each call straight to the RenderService of the world that is current at that moment, so a
 * blit runs at once on its backend, a mesh waits in its one-frame queue, and the capability
 * questions get the backend's own answers.
 */
#include "engine/render/Graphics.h"

#include "engine/core/World.h"
#include "engine/render/RenderService.h"

namespace eng {

void Graphics::Blit(RenderTexture* src, RenderTexture* dst, const Material* material, int pass) {
    World::current().Service<RenderService>().Blit(src, dst, material, pass);
}

void Graphics::DrawMesh(std::shared_ptr<Mesh> mesh, const Mat4& matrix, std::shared_ptr<Material> material, int layer, Camera* camera) {
    World::current().Service<RenderService>().DrawMesh(std::move(mesh), matrix, std::move(material), layer, camera);
}

bool SystemInfo::supportsImageEffects() { return World::current().Service<RenderService>().backend().supportsImageEffects(); }
bool SystemInfo::supportsRenderTextures() { return World::current().Service<RenderService>().backend().supportsRenderTextures(); }

}  // namespace eng
