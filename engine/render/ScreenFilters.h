#pragma once
// Per-camera screen filters: components on a camera object that take its
// image (OnImage) and write a changed copy. Each keeps its parameters as
// plain fields; switching a filter off (SetEnabled(false)) leaves the image
// as it is.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace eng {

class Transform;

class ScreenFilter : public Component {
public:
    void OnImage(RenderTexture* source, RenderTexture* destination) override;

protected:
    // The engine shader this filter draws with.
    virtual const char* shaderName() const = 0;
    // Sets the material for this image; false passes the image through.
    virtual bool Prepare(Material& m, RenderTexture* source) = 0;
    virtual void Apply(Material& m, RenderTexture* source, RenderTexture* destination);
    Material& material();

private:
    std::shared_ptr<Material> m_material;
};

class GreyscaleFilter : public ScreenFilter {
public:
    float amount = 1.0f;          // 0 colour .. 1 grey
    Color tint = Color::White();
protected:
    const char* shaderName() const override { return "Hidden/Filter/Greyscale"; }
    bool Prepare(Material& m, RenderTexture* source) override;
};

// White construction lines on blue paper: edges of the image traced.
class BlueprintFilter : public ScreenFilter {
public:
    Color paperColor{0.05f, 0.18f, 0.45f, 1};
    Color lineColor{0.85f, 0.95f, 1.0f, 1};
    float edgeStrength = 4.0f;
    float gridSpacing = 32.0f;    // pixels, 0 = no grid
protected:
    const char* shaderName() const override { return "Hidden/Filter/Blueprint"; }
    bool Prepare(Material& m, RenderTexture* source) override;
};

// Glass cracks around impacts. Only the impacts with a strength are sent to
// the shader; their pattern is baked into an image of the source's size when
// they or that size change, and each frame draws from it.
class BrokenGlassFilter : public ScreenFilter {
public:
    // Impact: centre (uv), radius, strength 0..1.
    struct Impact {
        Vec4 impact;
        int slot;   // place in the filter's table: seeds the pattern
        bool operator==(const Impact&) const = default;
    };
    const RenderTexture* bakedCracks() const { return m_cracks.get(); }
    int bakes() const { return m_bakes; }
protected:
    const char* shaderName() const override { return "Hidden/Filter/BrokenGlass"; }
    // Sets the active impacts of `table` (strength > 0); false when none.
    bool PackImpacts(Material& m, const Vec4* table, int count);
    void Apply(Material& m, RenderTexture* source, RenderTexture* destination) override;
private:
    std::vector<Impact> m_active, m_baked;
    std::shared_ptr<RenderTexture> m_cracks;
    const void* m_bakedGpu = nullptr;   // the backend image the bake went into
    int m_bakes = 0;
};

// Glass cracks from four impact sizes; strengths 0..128 (128 = fully shown).
class BrokenGlassFilterA : public BrokenGlassFilter {
public:
    float small = 0, medium = 0, high = 0, big = 0;
    void SetAll(float v) { small = medium = high = big = v; }
protected:
    bool Prepare(Material& m, RenderTexture* source) override;
};

// Twelve bullet holes at fixed places; strengths 0..1.
class BrokenGlassFilterB : public BrokenGlassFilter {
public:
    static constexpr int kHoles = 12;
    std::vector<float> strengths = std::vector<float>(kHoles, 0.0f);
    void SetStrength(int index, float v) { if (index >= 0 && index < kHoles) { strengths.resize(kHoles); strengths[index] = v; } }
    float strength(int index) const { return index >= 0 && index < static_cast<int>(strengths.size()) ? strengths[index] : 0.0f; }
protected:
    bool Prepare(Material& m, RenderTexture* source) override;
};

// Half-sphere lens: magnifies the middle, darkens the rim.
class LensFilter : public ScreenFilter {
public:
    float distortion = 0.6f;
    float vignette = 0.8f;
protected:
    const char* shaderName() const override { return "Hidden/Filter/Lens"; }
    bool Prepare(Material& m, RenderTexture* source) override;
};

// Under water: blue-green tint, wavy refraction and depth haze.
class UnderwaterFilter : public ScreenFilter {
public:
    Color tint{0.1f, 0.45f, 0.55f, 1};
    float strength = 0.7f;
    float wave = 0.006f;
    float speed = 1.5f;
protected:
    const char* shaderName() const override { return "Hidden/Filter/Underwater"; }
    bool Prepare(Material& m, RenderTexture* source) override;
};

// A radial "movie" blur; radius in 0..100.
class MovieBlurFilter : public ScreenFilter {
public:
    float radius = 0;
protected:
    const char* shaderName() const override { return "Hidden/Filter/Blur"; }
    bool Prepare(Material& m, RenderTexture* source) override;
};

// Colour grading through a 256x16 look-up strip (16 blue slices).
class ColorGrading : public ScreenFilter {
public:
    int quality = 0;
    float blend = 1.0f;
    std::shared_ptr<Texture2D> lut;
protected:
    const char* shaderName() const override { return "Hidden/Filter/ColorGrading"; }
    bool Prepare(Material& m, RenderTexture* source) override;
};

// Bloom (threshold, blur, add back) and an optional depth of field that
// blurs by distance from the focus target.
class BloomDofEffect : public ScreenFilter {
public:
    bool bloom = true;
    bool depthOfField = false;
    Ref<Transform> focusTarget;
    float threshold = 0.75f;
    float intensity = 0.7f;
    float blurWidth = 1.0f;
    bool extraBlurry = false;       // a second horizontal and vertical blur
    float focalDistance = 10.0f;    // used without a focus target
    float focalRange = 6.0f;
protected:
    const char* shaderName() const override { return "Hidden/MobileBloom"; }
    bool Prepare(Material& m, RenderTexture* source) override;
    void Apply(Material& m, RenderTexture* source, RenderTexture* destination) override;
private:
    std::shared_ptr<Material> m_dof;
};

// Darkens creases found from the depth image (a cheap approximation).
class AmbientOcclusion : public ScreenFilter {
public:
    float intensity = 1.0f;
    float radius = 2.0f;   // pixels
protected:
    const char* shaderName() const override { return "Hidden/Filter/Occlusion"; }
    bool Prepare(Material& m, RenderTexture* source) override;
};

class FxaaFilter : public ScreenFilter {
public:
    float edgeThreshold = 0.125f;
protected:
    const char* shaderName() const override { return "Hidden/Filter/Fxaa"; }
    bool Prepare(Material& m, RenderTexture* source) override;
};

}  // namespace eng
