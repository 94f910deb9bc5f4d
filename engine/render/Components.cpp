// Data registration of the render components, and what primitives carry.
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenFilters.h"

namespace eng {

// Bursts read as {"time": t, "count": n} or [t, n].
template <> struct FieldCodec<ParticleBurst> {
    // Tries the array form first, then the object form; any other JSON is refused with false and
    // leaves the burst as it was.
    static bool Read(const nlohmann::json& j, ParticleBurst& v, LoadContext&) {
        // Both elements must be numbers, so [0.5, 20] gives time 0.5 and count 20. An array of
        // another length or content falls through to the object test and is refused there.
        if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
            v.time = j[0].get<float>();
            v.count = j[1].get<int>();
            return true;
        }
        if (!j.is_object()) return false;
        // Missing keys fall back to a time of 0 and a count of 10, so an empty object is a valid
        // burst.
        v.time = j.value("time", 0.0f);
        v.count = j.value("count", 10);
        return true;
    }
    // Writes the object form even for a burst that was read from an array; Read takes both, so the
    // values survive the round trip.
    static nlohmann::json Write(const ParticleBurst& v, SaveContext&) { return {{"time", v.time}, {"count", v.count}}; }
};

}  // namespace eng

using namespace eng;

// The quoted names are the keys used in data, separate from the C++ members. A member can be
// renamed freely, but changing a key stops existing data from matching it.
ENG_COMPONENT(Camera) {
    r.Field("fieldOfView", &Camera::fieldOfView);
    // The clip planes are stored as given; projectionMatrix corrects unusable values each time it
    // builds the matrix.
    r.Field("nearClipPlane", &Camera::nearClipPlane);
    r.Field("farClipPlane", &Camera::farClipPlane);
    r.Field("depth", &Camera::depth);
    r.Field("clearFlags", &Camera::clearFlags);
    r.Field("backgroundColor", &Camera::backgroundColor);
    // In fractions of the target, not pixels; pixelRect cuts off whatever lies outside 0 to 1.
    r.Field("rect", &Camera::rect);
    // One bit per layer: 5 (binary 101) draws layers 0 and 2, and -1 draws all 32.
    r.Field("cullingMask", &Camera::cullingMask);
    r.Field("orthographic", &Camera::orthographic);
    // Half the visible height in world units: a size of 5 shows 10 units from bottom to top. It
    // has no effect on a perspective camera.
    r.Field("orthographicSize", &Camera::orthographicSize);
    // When this is null the camera takes its size from the screen.
    r.Field("targetTexture", &Camera::targetTexture);
}

// The key "mesh" is bound to the mesh's name, not to the mesh pointer that the primitive decorator
// and LodSwitcher set directly.
ENG_COMPONENT(MeshFilter) { r.Field("mesh", &MeshFilter::meshName); }

ENG_COMPONENT(MeshRenderer) {
    r.Field<std::vector<std::shared_ptr<Material>>>("materials", &MeshRenderer::sharedMaterials);
    r.Field<bool>("castShadows", &MeshRenderer::castShadows);
    r.Field<bool>("receiveShadows", &MeshRenderer::receiveShadows);
    r.Field("color", &MeshRenderer::color);
    r.Field("shader", &MeshRenderer::shader);
}

ENG_COMPONENT(Light) {
    r.Field("lightType", &Light::type);   // "type" names the component in data
    r.Field("color", &Light::color);
    r.Field("intensity", &Light::intensity);
    r.Field("range", &Light::range);
    r.Field("spotAngle", &Light::spotAngle);
    r.Field("shadows", &Light::shadows);
    r.Field("cullingMask", &Light::cullingMask);
}

ENG_COMPONENT(SceneRenderSettings) {
    r.Field("ambientLight", &SceneRenderSettings::ambientLight);
    r.Field("fog", &SceneRenderSettings::fog);
    r.Field("fogMode", &SceneRenderSettings::fogMode);
    r.Field("fogColor", &SceneRenderSettings::fogColor);
    r.Field("fogDensity", &SceneRenderSettings::fogDensity);
    r.Field("fogStartDistance", &SceneRenderSettings::fogStartDistance);
    r.Field("fogEndDistance", &SceneRenderSettings::fogEndDistance);
    r.Field("skybox", &SceneRenderSettings::skybox);
}

ENG_COMPONENT(LineRenderer) {
    r.Field<std::vector<std::shared_ptr<Material>>>("materials", &LineRenderer::sharedMaterials);
    r.Field("positions", &LineRenderer::positions);
    r.Field("startWidth", &LineRenderer::startWidth);
    r.Field("endWidth", &LineRenderer::endWidth);
    r.Field("startColor", &LineRenderer::startColor);
    r.Field("endColor", &LineRenderer::endColor);
    r.Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

ENG_COMPONENT(ParticleSystem) {
    r.Field<std::vector<std::shared_ptr<Material>>>("materials", &ParticleSystem::sharedMaterials);
    r.Field("duration", &ParticleSystem::duration);
    r.Field("loop", &ParticleSystem::loop);
    r.Field("playOnAwake", &ParticleSystem::playOnAwake);
    r.Field("rate", &ParticleSystem::rate);
    // Each burst is read by the FieldCodec specialisation above, which must stay ahead of this
    // use: C++ requires a specialisation to be declared before anything would instantiate the
    // general template.
    r.Field("bursts", &ParticleSystem::bursts);
    r.Field("startLifetime", &ParticleSystem::startLifetime);
    r.Field("startSpeed", &ParticleSystem::startSpeed);
    r.Field("startSize", &ParticleSystem::startSize);
    r.Field("startColor", &ParticleSystem::startColor);
    r.Field("gravity", &ParticleSystem::gravity);
    r.Field("spread", &ParticleSystem::spread);
    r.Field("maxParticles", &ParticleSystem::maxParticles);
    r.Field("fadeOut", &ParticleSystem::fadeOut);
    r.Field("stopAction", &ParticleSystem::stopAction);
    // Registered under a string so that it can be called by name, which makes the name part of the
    // data format like the field keys.
    r.Method("Play", &ParticleSystem::Play);
}

ENG_COMPONENT(SmoothFollow) {
    // Without a target the component leaves its transform alone.
    r.Field("target", &SmoothFollow::target);
    r.Field("distance", &SmoothFollow::distance);
    r.Field("height", &SmoothFollow::height);
    // Both dampings are rates per second that get multiplied by the frame time: 3 at a frame time
    // of 0.02 closes 6 percent of the remaining gap in that frame.
    r.Field("heightDamping", &SmoothFollow::heightDamping);
    r.Field("rotationDamping", &SmoothFollow::rotationDamping);
}

ENG_COMPONENT(ShieldEffect) {
    // Seconds for a full change between off and on; zero or less makes TurnOn and TurnOff switch
    // at once.
    r.Field("transitionTime", &ShieldEffect::transitionTime);
    // Read once when the component is created; later changes go through TurnOn, TurnOff or Toggle.
    r.Field("startOn", &ShieldEffect::startOn);
    // The lambda adapts Toggle to the callback signature with an argument, which it ignores.
    r.Method("Toggle", ArgKind::None, [](ShieldEffect& s, const MethodArg&) { s.Toggle(); });
}

ENG_COMPONENT(LodSwitcher) {
    // Ordered from nearest to farthest. The names are turned into meshes once, at creation, so
    // editing the list afterwards does not change what is shown.
    r.Field("meshNames", &LodSwitcher::meshNames);
    // Entry i is the distance beyond which level i gives way to level i + 1, so the values should
    // ascend. An empty list is filled with defaults at start.
    r.Field("distances", &LodSwitcher::distances);
    // A negative value picks the level by distance; zero or more pins that level, limited to the
    // last mesh.
    r.Field("fixedLevel", &LodSwitcher::fixedLevel);
}

ENG_COMPONENT(GreyscaleFilter) {
    r.Field("amount", &GreyscaleFilter::amount);
    r.Field("tint", &GreyscaleFilter::tint);
}
ENG_COMPONENT(BlueprintFilter) {
    r.Field("paperColor", &BlueprintFilter::paperColor);
    r.Field("lineColor", &BlueprintFilter::lineColor);
    r.Field("edgeStrength", &BlueprintFilter::edgeStrength);
    r.Field("gridSpacing", &BlueprintFilter::gridSpacing);
}
ENG_COMPONENT(BrokenGlassFilterA) {
    r.Field("small", &BrokenGlassFilterA::small);
    r.Field("medium", &BrokenGlassFilterA::medium);
    r.Field("high", &BrokenGlassFilterA::high);
    r.Field("big", &BrokenGlassFilterA::big);
}
ENG_COMPONENT(BrokenGlassFilterB) { r.Field("strengths", &BrokenGlassFilterB::strengths); }
ENG_COMPONENT(LensFilter) {
    r.Field("distortion", &LensFilter::distortion);
    r.Field("vignette", &LensFilter::vignette);
}
ENG_COMPONENT(UnderwaterFilter) {
    r.Field("tint", &UnderwaterFilter::tint);
    r.Field("strength", &UnderwaterFilter::strength);
    r.Field("wave", &UnderwaterFilter::wave);
    r.Field("speed", &UnderwaterFilter::speed);
}
ENG_COMPONENT(MovieBlurFilter) { r.Field("radius", &MovieBlurFilter::radius); }
ENG_COMPONENT(ColorGrading) {
    r.Field("quality", &ColorGrading::quality);
    r.Field("blend", &ColorGrading::blend);
    r.Field("lut", &ColorGrading::lut);
}
ENG_COMPONENT(BloomDofEffect) {
    r.Field("bloom", &BloomDofEffect::bloom);
    r.Field("depthOfField", &BloomDofEffect::depthOfField);
    r.Field("focusTarget", &BloomDofEffect::focusTarget);
    r.Field("threshold", &BloomDofEffect::threshold);
    r.Field("intensity", &BloomDofEffect::intensity);
    r.Field("blurWidth", &BloomDofEffect::blurWidth);
    r.Field("extraBlurry", &BloomDofEffect::extraBlurry);
    r.Field("focalDistance", &BloomDofEffect::focalDistance);
    r.Field("focalRange", &BloomDofEffect::focalRange);
}
ENG_COMPONENT(AmbientOcclusion) {
    r.Field("intensity", &AmbientOcclusion::intensity);
    r.Field("radius", &AmbientOcclusion::radius);
}
ENG_COMPONENT(FxaaFilter) { r.Field("edgeThreshold", &FxaaFilter::edgeThreshold); }

namespace {
// Primitive objects come with a mesh filter and a lit renderer.
struct PrimitiveRenderer {
    // Runs during static initialisation, before main, so the decorator is in place before any
    // scene code creates a primitive.
    PrimitiveRenderer() {
        RegisterPrimitiveDecorator(0, [](GameObject& go, std::string_view kind) {
            // Each step fills in only what is absent, so an object that already has a filter,
            // mesh, renderer or material keeps its own.
            auto* f = go.GetComponent<MeshFilter>();
            if (!f) f = go.AddComponent<MeshFilter>();
            if (!f->mesh) f->mesh = PrimitiveMesh(go.world(), kind);
            auto* r = go.GetComponent<MeshRenderer>();
            if (!r) r = go.AddComponent<MeshRenderer>();
            // Every primitive gets a Material of its own, so recolouring one does not recolour the
            // others.
            if (r->sharedMaterials.empty()) r->SetSharedMaterial(std::make_shared<Material>(Shader::DefaultLit(), "Default-Material"));
        });
    }
};
// Nothing refers to this object by name; constructing it is what registers the decorator. If this
// code sits in a static library, the linker has to be made to keep it.
const PrimitiveRenderer kPrimitiveRenderer;
}  // namespace
