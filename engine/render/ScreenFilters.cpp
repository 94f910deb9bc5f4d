/*
 * Runs image filters on a camera's picture, each as one or more blits from source to destination.
 * OnImage drives them all: it sets the shared shader values, lets the filter's Prepare load its
 * own, and then either copies the image unchanged or calls Apply. The default Apply is a single
 * blit with pass 0, while the glass and bloom filters replace it with several passes through work
 * images. Materials and the baked crack image are kept between frames, so values set on a material
 * last until overwritten.
 */
#include "engine/render/ScreenFilters.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"

#include <algorithm>

namespace eng {

namespace {
Vec2 SizeOf(World& w, RenderTexture* rt) {
    // A null texture stands for the screen, whose size is raised to at least 1 so that dividing by
    // it for _TexelSize stays finite.
    if (rt) return {static_cast<float>(rt->width), static_cast<float>(rt->height)};
    auto& rs = w.Service<RenderService>();
    return {static_cast<float>(std::max(1, rs.width())), static_cast<float>(std::max(1, rs.height()))};
}
}  // namespace

Material& ScreenFilter::material() {
    // Built on first use rather than in a constructor, because shaderName() is virtual and needs
    // the finished derived object.
    if (!m_material) {
        m_material = std::make_shared<Material>(Shader::Find(shaderName()), shaderName());
    }
    return *m_material;
}

void ScreenFilter::OnImage(RenderTexture* source, RenderTexture* destination) {
    auto& rs = world().Service<RenderService>();
    Material& m = material();
    const Vec2 size = SizeOf(world(), source);
    m.SetVector("_TexelSize", {1.0f / size.x, 1.0f / size.y, size.x, size.y});
    m.SetFloat("_Time", static_cast<float>(world().time().time));
    if (!Prepare(m, source)) {
        // The destination still needs the picture when the filter has nothing to do, so the source
        // is copied without a material.
        rs.Blit(source, destination, nullptr, -1);
        return;
    }
    Apply(m, source, destination);
}

void ScreenFilter::Apply(Material& m, RenderTexture* source, RenderTexture* destination) {
    world().Service<RenderService>().Blit(source, destination, &m, 0);
}

bool GreyscaleFilter::Prepare(Material& m, RenderTexture*) {
    m.SetFloat("_Amount", Clamp01(amount));
    m.SetColor("_Tint", tint);
    // Zero or negative amounts skip the effect and give a plain copy.
    return amount > 0;
}

bool BlueprintFilter::Prepare(Material& m, RenderTexture*) {
    m.SetColor("_PaperColor", paperColor);
    m.SetColor("_LineColor", lineColor);
    m.SetFloat("_EdgeStrength", edgeStrength);
    m.SetFloat("_GridSpacing", gridSpacing);
    return true;
}

bool BrokenGlassFilter::PackImpacts(Material& m, const Vec4* table, int count) {
    // Packs the impacts in use to the front of the shader's list, keeping each one's table index
    // as its slot. With strengths only at entries 2 and 9, _Impact0 and _Impact1 are set,
    // _ImpactSlots0 becomes (2, 9, 0, 0) and the count is 2. Leftover _Impact values from earlier
    // frames are not cleared, so the count marks where the list ends.
    m_active.clear();
    for (int i = 0; i < count; ++i)
        if (table[i].w > 0) m_active.push_back({table[i], i});
    if (m_active.empty()) {
        m_cracks.reset();   // nothing to draw: give the image back
        m_baked.clear();
        return false;
    }
    // Three vectors of four hold at most 12 slots, so a table must not have more than 12 active
    // impacts. The sixth one (k = 5) lands in slots[1][1].
    Vec4 slots[3] = {Vec4(0), Vec4(0), Vec4(0)};
    for (std::size_t k = 0; k < m_active.size(); ++k) {
        m.SetVector("_Impact" + std::to_string(k), m_active[k].impact);
        slots[k / 4][static_cast<int>(k % 4)] = static_cast<float>(m_active[k].slot);
    }
    m.SetVector("_ImpactSlots0", slots[0]);
    m.SetVector("_ImpactSlots1", slots[1]);
    m.SetVector("_ImpactSlots2", slots[2]);
    m.SetFloat("_ImpactCount", static_cast<float>(m_active.size()));
    return true;
}

void BrokenGlassFilter::Apply(Material& m, RenderTexture* source, RenderTexture* destination) {
    constexpr int kBakePass = 1, kDrawPass = 2;
    auto& rs = world().Service<RenderService>();
    const Vec2 size = SizeOf(world(), source);
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (!m_cracks || m_cracks->width != w || m_cracks->height != h) {
        m_cracks = std::make_shared<RenderTexture>(w, h, 0);
        m_cracks->name = "Glass cracks";
        m_cracks->linearFilter = false;
        m_cracks->floatColor = true;
        // m_active is never empty here, since PackImpacts would have returned false, so clearing
        // m_baked forces a bake below.
        m_baked.clear();
    }
    // A new backend starts with an empty image: bake again.
    if (m_baked != m_active || m_cracks->gpu.get() != m_bakedGpu) {
        rs.Blit(source, m_cracks.get(), &m, kBakePass);
        m_baked = m_active;
        // Read after the blit, because a new texture has no backend image until the backend makes
        // one. The pointer is only compared, never followed.
        m_bakedGpu = m_cracks->gpu.get();
        ++m_bakes;
    }
    m.SetTexture("_Cracks", m_cracks);
    rs.Blit(source, destination, &m, kDrawPass);
}

// Crack sets: impact centre (uv), radius and the strength slot.
bool BrokenGlassFilterA::Prepare(Material& m, RenderTexture*) {
    const float s[4] = {small, medium, high, big};
    static const Vec4 kImpacts[4] = {{0.70f, 0.62f, 0.22f, 0}, {0.30f, 0.40f, 0.35f, 0}, {0.55f, 0.35f, 0.55f, 0}, {0.5f, 0.5f, 0.95f, 0}};
    Vec4 table[4];
    for (int i = 0; i < 4; ++i) {
        table[i] = kImpacts[i];
        // Replaces the zero strength from the table: 64 becomes 0.5, and 0 leaves the impact out
        // of the packed list.
        table[i].w = Clamp01(s[i] / 128.0f);
    }
    return PackImpacts(m, table, 4);
}

bool BrokenGlassFilterB::Prepare(Material& m, RenderTexture*) {
    static const Vec2 kHolesAt[kHoles] = {{0.18f, 0.75f}, {0.82f, 0.70f}, {0.35f, 0.22f}, {0.66f, 0.30f}, {0.50f, 0.82f}, {0.12f, 0.35f},
                                          {0.88f, 0.25f}, {0.42f, 0.58f}, {0.74f, 0.88f}, {0.25f, 0.90f}, {0.60f, 0.12f}, {0.92f, 0.52f}};
    Vec4 table[kHoles];
    // Every hole has the same radius, 0.12; strength() yields 0 for entries missing from a
    // shortened vector.
    for (int i = 0; i < kHoles; ++i) table[i] = {kHolesAt[i].x, kHolesAt[i].y, 0.12f, Clamp01(strength(i))};
    return PackImpacts(m, table, kHoles);
}

bool LensFilter::Prepare(Material& m, RenderTexture*) {
    m.SetFloat("_Distortion", distortion);
    m.SetFloat("_Vignette", vignette);
    return true;
}

bool UnderwaterFilter::Prepare(Material& m, RenderTexture*) {
    m.SetColor("_Tint", tint);
    m.SetFloat("_Strength", strength);
    m.SetFloat("_Wave", wave);
    m.SetFloat("_Speed", speed);
    return true;
}

bool MovieBlurFilter::Prepare(Material& m, RenderTexture*) {
    m.SetFloat("_Radius", std::clamp(radius, 0.0f, 100.0f));
    return radius > 0;
}

bool ColorGrading::Prepare(Material& m, RenderTexture*) {
    // Without a look-up image the picture passes through unchanged.
    if (!lut) return false;
    m.SetTexture("_Lut", lut);
    m.SetFloat("_Blend", Clamp01(blend));
    m.SetFloat("_Quality", static_cast<float>(quality));
    return blend > 0;
}

bool BloomDofEffect::Prepare(Material& m, RenderTexture*) { return bloom || depthOfField; }

// Shrinks the bright parts into b, blurs them between b and a, then combines b with the source in
// one final blit.
void BloomDofEffect::Apply(Material& m, RenderTexture* source, RenderTexture* destination) {
    auto& rs = world().Service<RenderService>();
    const Vec2 size = SizeOf(world(), source);
    // A 1920x1080 source gives 480x270 work images; the lower bound keeps tiny sources from
    // reaching size 0.
    const int qw = std::max(1, static_cast<int>(size.x) / 4), qh = std::max(1, static_cast<int>(size.y) / 4);
    auto a = rs.GetTemporary(qw, qh, 0), b = rs.GetTemporary(qw, qh, 0);
    // The cap keeps 1 - th above zero for the division below. Threshold 0.75 with intensity 0.7
    // gives a gain of 0.7 / 0.25 = 2.8.
    const float th = std::min(threshold, 0.99f);
    m.SetVector("_Parameter", {0, 0, th, intensity / (1.0f - th)});
    const float px = 1.0f / size.x, py = 1.0f / size.y;
    m.SetVector("_OffsetsA", {1.5f * px, 1.5f * py, -1.5f * px, 1.5f * py});
    m.SetVector("_OffsetsB", {-1.5f * px, -1.5f * py, 1.5f * px, -1.5f * py});
    rs.Blit(source, b.get(), &m, 1);
    // The factor 4 turns full-size texels into texels of the quarter-size images: at width 1920
    // and blurWidth 1, dx is 1/480.
    const float dx = px * blurWidth * 4, dy = py * blurWidth * 4;
    // Each round blurs across from b to a, then down from a to b, so the result is in b however
    // many rounds run.
    for (int i = 0; i < (extraBlurry ? 2 : 1); ++i) {
        m.SetVector("_OffsetsA", {1.5f * dx, 0, -1.5f * dx, 0});
        m.SetVector("_OffsetsB", {0.5f * dx, 0, -0.5f * dx, 0});
        rs.Blit(b.get(), a.get(), &m, 2);
        m.SetVector("_OffsetsA", {0, 1.5f * dy, 0, -1.5f * dy});
        m.SetVector("_OffsetsB", {0, 0.5f * dy, 0, -0.5f * dy});
        rs.Blit(a.get(), b.get(), &m, 2);
    }
    if (!depthOfField) {
        if (!bloom) m.SetVector("_Parameter", {0, 0, th, 0});
        m.SetTexture("_Bloom", b.get());
        rs.Blit(source, destination, &m, 0);
    } else {
        // This is a separate material, so the bloom values set on m have to be set on it again.
        if (!m_dof) m_dof = std::make_shared<Material>(Shader::Find("Hidden/Filter/BloomDof"), "BloomDof");
        float focus = focalDistance;
        auto* cam = GetComponent<Camera>();
        // A live target overrides focalDistance with its depth in camera space; negative depths
        // become 0.
        if (Transform* t = focusTarget.get(); t && cam) focus = std::max(0.0f, (cam->worldToCameraMatrix() * Vec4(t->position(), 1)).z);
        m_dof->SetTexture("_Bloom", b.get());
        m_dof->SetFloat("_BloomOn", bloom ? 1.0f : 0.0f);
        m_dof->SetVector("_Parameter", {0, 0, th, intensity / (1.0f - th)});
        m_dof->SetVector("_Focus", {focus, std::max(0.01f, focalRange), cam ? cam->nearClipPlane : 0.3f, cam ? cam->farClipPlane : 1000.0f});
        rs.Blit(source, destination, m_dof.get(), 0);
    }
    // Returned only after the last blit that reads b, since a released image may be handed out
    // again.
    rs.ReleaseTemporary(a);
    rs.ReleaseTemporary(b);
}

bool AmbientOcclusion::Prepare(Material& m, RenderTexture* source) {
    m.SetFloat("_Intensity", intensity);
    m.SetFloat("_Radius", radius);
    if (auto* cam = GetComponent<Camera>()) m.SetVector("_Clip", {cam->nearClipPlane, cam->farClipPlane, 0, 0});
    // Needs a source texture with a depth buffer; a null source or one with depth 0 is copied
    // unchanged.
    return intensity > 0 && source && source->depth > 0;
}

bool FxaaFilter::Prepare(Material& m, RenderTexture*) {
    m.SetFloat("_EdgeThreshold", edgeThreshold);
    return true;
}

}  // namespace eng
