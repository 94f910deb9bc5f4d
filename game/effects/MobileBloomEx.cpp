#include "game/effects/MobileBloomEx.h"

#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderService.h"

#include <algorithm>

ENG_COMPONENT(MobileBloomEx) {
    r.Field("intensity", &MobileBloomEx::intensity);
    r.Field("threshhold", &MobileBloomEx::threshhold);
    r.Field("blurWidth", &MobileBloomEx::blurWidth);
    r.Field("extraBlurry", &MobileBloomEx::extraBlurry);
    r.Field("bloomMaterial", &MobileBloomEx::bloomMaterial);
}

void MobileBloomEx::CreateBuffers() {
    const auto& screen = world().Service<eng::Screen>();
    auto make = [&](const char* name) {
        auto rt = std::make_shared<eng::RenderTexture>(std::max(1, screen.width() / 4), std::max(1, screen.height() / 4), 0);
        rt->name = name;
        return rt;
    };
    if (!tempRtA) tempRtA = make("MobileBloomEx A");
    if (!tempRtB) tempRtB = make("MobileBloomEx B");
}

bool MobileBloomEx::Supported() {
    if (supported) return true;
    auto& backend = world().Service<eng::RenderService>().backend();
    if (!backend.supportsImageEffects() || !backend.supportsRenderTextures()) return false;
    if (!bloomMaterial || !bloomMaterial->shader()) return false;
    supported = backend.SupportsShader(*bloomMaterial->shader());
    return supported;
}

bool MobileBloomEx::EarlyOutIfNotSupported(eng::RenderTexture* source, eng::RenderTexture* destination) {
    if (Supported()) return false;
    SetEnabled(false);
    world().Service<eng::RenderService>().Blit(source, destination, nullptr, -1);
    return true;
}

eng::Vec4 MobileBloomEx::Parameter() const {
    const float headroom = std::max(1.0f - threshhold, kMinHeadroom);
    return {0, 0, threshhold, intensity / headroom};
}

void MobileBloomEx::OnImage(eng::RenderTexture* source, eng::RenderTexture* destination) {
    CreateBuffers();
    if (EarlyOutIfNotSupported(source, destination)) return;
    auto& rs = world().Service<eng::RenderService>();
    eng::Material& m = *bloomMaterial;

    m.SetVector("_Parameter", Parameter());
    const auto& screen = world().Service<eng::Screen>();
    const float w = static_cast<float>(source ? source->width : std::max(1, screen.width()));
    const float h = static_cast<float>(source ? source->height : std::max(1, screen.height()));
    const float px = 1.0f / w, py = 1.0f / h;
    m.SetVector("_OffsetsA", {1.5f * px, 1.5f * py, -1.5f * px, 1.5f * py});
    m.SetVector("_OffsetsB", {-1.5f * px, -1.5f * py, 1.5f * px, -1.5f * py});
    rs.Blit(source, tempRtB.get(), &m, 1);

    const float dx = px * blurWidth * 4, dy = py * blurWidth * 4;
    const int rounds = extraBlurry ? 2 : 1;
    for (int i = 0; i < rounds; ++i) {
        m.SetVector("_OffsetsA", {1.5f * dx, 0, -1.5f * dx, 0});
        m.SetVector("_OffsetsB", {0.5f * dx, 0, -0.5f * dx, 0});
        rs.Blit(tempRtB.get(), tempRtA.get(), &m, 2);
        m.SetVector("_OffsetsA", {0, 1.5f * dy, 0, -1.5f * dy});
        m.SetVector("_OffsetsB", {0, 0.5f * dy, 0, -0.5f * dy});
        rs.Blit(tempRtA.get(), tempRtB.get(), &m, 2);
    }
    m.SetTexture("_Bloom", tempRtB.get());
    rs.Blit(source, destination, &m, 0);
}

void MobileBloomEx::OnDisable() {
    tempRtA.reset();
    tempRtB.reset();
}
