/*
 * Drives a world's rendering through three frame hooks: one steps the particles, one draws every
 * camera, and one adds the canvas and closes the frame. For each camera, BuildPass gathers lights
 * and visible meshes into a sorted CameraPass, and RenderCamera sends it to the backend, directly
 * or through the image components on the camera's object. Pooled work images, scratch meshes for
 * lines and particles, and queued one-frame meshes are shared by all cameras of a frame.
 * RenderFrame must reset them only outside the camera loop, since passes hold bare pointers into
 * them.
 */
#include "engine/render/RenderService.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <limits>

namespace eng {

namespace detail {
void AddShaderResources(World& world);
}

namespace {

// The six planes of a view-projection's clip volume, inward normals (xyz)
// and offsets (w).
struct Frustum {
    Vec4 planes[6];

    explicit Frustum(const Mat4& viewProj) {
        // glm matrices are indexed column first, so a row has to be picked out of the four
        // columns.
        auto row = [&](int i) { return Vec4(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]); };
        const Vec4 x = row(0), y = row(1), z = row(2), w = row(3);
        // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Each
        // inequality, written as a sum of rows that must not be negative, is one plane.
        planes[0] = w + x;
        planes[1] = w - x;
        planes[2] = w + y;
        planes[3] = w - y;
        planes[4] = w + z;
        planes[5] = w - z;
    }

    // False only when the mesh's box, placed by `model`, lies wholly outside one plane.
    bool MayShow(const Mesh& mesh, const Mat4& model) const {
        // Without vertices there are no bounds to test, so the mesh is let through.
        if (mesh.vertices.empty()) return true;
        const Bounds3& b = mesh.CachedBounds();
        const Vec3 centre = Vec3(model * Vec4(b.center(), 1.0f));
        const Vec3 half = b.size() * 0.5f;
        const glm::mat3 m(model);
        // Half-size of the world box around the placed local box.
        const Vec3 extent = glm::abs(m[0]) * half.x + glm::abs(m[1]) * half.y + glm::abs(m[2]) * half.z;
        for (const Vec4& p : planes) {
            // The normal isn't unit length, which is harmless as only the sign counts and all
            // terms scale alike. The last term is how far the box reaches along the normal: a
            // centre 3 units outside with a reach of 4 still passes, with a reach of 2 it is
            // culled.
            const Vec3 n(p);
            if (glm::dot(n, centre) + p.w + glm::dot(glm::abs(n), extent) < 0.0f) return false;
        }
        return true;
    }
};

// Radius in pixels of the mesh's bounding sphere as the camera shows it
// (a very large number when the camera is inside it).
float ScreenRadius(const Mesh& mesh, const Mat4& model, const CameraPass& pass) {
    const Bounds3& b = mesh.CachedBounds();
    const glm::mat3 m(model);
    // The largest axis scale keeps the sphere around the mesh under uneven scaling.
    const float scale = std::max({glm::length(m[0]), glm::length(m[1]), glm::length(m[2])});
    const float radius = glm::length(b.size() * 0.5f) * scale;
    // With a 90 degree vertical field of view projection[1][1] is 1, so a 1080 pixel high view
    // gives 540 pixels per unit at depth 1. A radius of 2 at depth 10 then shows as 108 pixels.
    const float pixelsPerUnit = pass.projection[1][1] * pass.pixelRect.height * 0.5f;
    // A perspective matrix has 0 in this corner, an orthographic one has 1; without perspective
    // the size doesn't depend on depth.
    const bool perspective = pass.projection[3][3] == 0.0f;
    if (!perspective) return radius * pixelsPerUnit;
    const float depth = (pass.view * (model * Vec4(b.center(), 1.0f))).z;
    // This also catches centres behind the camera and keeps the division below away from zero or
    // negative depths.
    if (depth <= radius) return std::numeric_limits<float>::max();
    return radius * pixelsPerUnit / depth;
}

}  // namespace

// The hooks capture this, so their ids are kept for the destructor to remove. Until SetBackend is
// called, drawing goes to the recording backend.
RenderService::RenderService(World& world) : m_world(world), m_backend(std::make_unique<RecordingBackend>()) {
    detail::AddShaderResources(world);
    m_hooks.push_back(world.AddHook(FrameStep::Animate, [this] { Animate(); }, 100));
    m_hooks.push_back(world.AddHook(FrameStep::Render, [this] { RenderFrame(); }, 0));
    m_hooks.push_back(world.AddHook(FrameStep::EndOfFrame, [this] { FinishFrame(); }, -1000));
}

RenderService::~RenderService() {
    // Hooks go first, so that the world can't call into a service that is being torn down.
    for (int id : m_hooks) m_world.RemoveHook(id);
    m_temps.clear();
    m_scratch.clear();
    m_oneFrame.clear();
}

void RenderService::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // A null argument falls back to recording, which keeps m_backend non-null for the code that
    // uses it unchecked.
    if (!backend) backend = std::make_unique<RecordingBackend>();
    // Work images belong to the old backend.
    m_temps.clear();
    m_scratch.clear();
    m_backend = std::move(backend);
}

void RenderService::Animate() {
    const float dt = m_world.time().deltaTime;
    for (ParticleSystem* ps : m_world.FindObjectsOfType<ParticleSystem>())
        if (ps->started()) ps->Simulate(dt);
}

void RenderService::DrawMesh(std::shared_ptr<Mesh> mesh, const Mat4& matrix, std::shared_ptr<Material> material, int layer, Camera* camera) {
    // Incomplete requests are dropped here, so the later loops can use mesh and material without
    // checks. The queue shares ownership of both, and the caller may let go of them at once;
    // camera is only compared, never dereferenced.
    if (!mesh || !material) return;
    m_oneFrame.push_back({std::move(mesh), matrix, std::move(material), layer, camera});
}

std::shared_ptr<RenderTexture> RenderService::GetTemporary(int width, int height, int depth) {
    // Only an exact match in width, height and depth is reused, so a change of screen size makes
    // new images while the old ones stay in the pool.
    for (auto& t : m_temps)
        if (!t.used && t.rt->width == width && t.rt->height == height && t.rt->depth == depth) {
            t.used = true;
            return t.rt;
        }
    auto rt = std::make_shared<RenderTexture>(width, height, depth);
    rt->name = "TempBuffer " + std::to_string(m_temps.size());
    m_temps.push_back({rt, true});
    return rt;
}

// The image stays in the pool and is only marked free. An image that didn't come from the pool
// matches nothing and is left alone.
void RenderService::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
    for (auto& t : m_temps)
        if (t.rt == rt) t.used = false;
}

void RenderService::Blit(RenderTexture* src, RenderTexture* dst, const Material* material, int pass) {
    m_backend->Blit(src, dst, material, pass);
}

void RenderService::BuildPass(Camera& cam, CameraPass& pass) {
    const auto& settings = RenderSettings::Of(m_world);
    pass.cameraName = cam.gameObject().name();
    pass.view = cam.worldToCameraMatrix();
    pass.projection = cam.projectionMatrix();
    pass.eye = cam.transform().position();
    pass.pixelRect = cam.pixelRect();
    pass.clear = cam.clearFlags;
    pass.background = cam.backgroundColor;
    pass.skybox = settings.skybox.get();
    pass.ambient = settings.ambientLight;
    pass.fog = settings.fog;
    pass.fogMode = static_cast<int>(settings.fogMode);
    pass.fogColor = settings.fogColor;
    pass.fogDensity = settings.fogDensity;
    pass.fogStart = settings.fogStartDistance;
    pass.fogEnd = settings.fogEndDistance;
    pass.nearClip = cam.nearClipPlane;
    pass.farClip = cam.farClipPlane;

    for (Light* l : m_world.FindObjectsOfType<Light>()) {
        if (!l->isActiveAndEnabled()) continue;
        LightData d;
        d.type = static_cast<int>(l->type);
        d.position = l->transform().position();
        d.direction = l->transform().forward();
        d.color = l->color;
        d.intensity = l->intensity;
        d.range = l->range;
        // A light casts shadows only when the global setting and its own mode both allow it.
        d.shadows = settings.shadows && l->shadows != LightShadows::None;
        pass.lights.push_back(d);
    }

    const Vec3 eye = pass.eye;
    const Vec3 up = cam.transform().up();
    const Frustum frustum(pass.projection * pass.view);
    std::vector<DrawItem> opaque, transparent;
    auto add = [&](const Mesh* mesh, const Mat4& model, const Material* mat, const GameObject* go) {
        DrawItem it{mesh, model, mat, go, 0, mat->renderQueue()};
        // Sorting uses the depth of the model's origin, not of its nearest vertex.
        const Vec4 v = pass.view * (model * Vec4(0, 0, 0, 1));
        it.viewDepth = v.z;
        // The material's queue alone decides the group: 2499 is sorted as opaque, 2500 as
        // transparent.
        if (it.queue >= 2500) transparent.push_back(it);
        else opaque.push_back(it);
    };
    for (Renderer* r : m_world.FindObjectsOfType<Renderer>()) {
        GameObject& go = r->gameObject();
        if (!cam.renders(go.layer()) || !r->enabled() || r->isDestroying()) continue;
        if (auto* line = dynamic_cast<LineRenderer*>(r)) {
            if (line->positionCount() < 2) continue;
            // The pool holds pointers, so growing it doesn't move meshes that draw items already
            // point to. The counter runs on across cameras, because each camera needs strips
            // turned towards its own eye.
            if (m_scratchUsed == m_scratch.size()) m_scratch.push_back(std::make_shared<Mesh>());
            Mesh& m = *m_scratch[m_scratchUsed++];
            line->BuildMesh(eye, m);
            // The vertices are already in world space, hence the identity matrix here and for
            // particles.
            if (auto mat = line->sharedMaterial(); mat && frustum.MayShow(m, Mat4(1.0f))) add(&m, Mat4(1.0f), mat.get(), &go);
            continue;
        }
        if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
            if (ps->particleCount() == 0) continue;
            if (m_scratchUsed == m_scratch.size()) m_scratch.push_back(std::make_shared<Mesh>());
            Mesh& m = *m_scratch[m_scratchUsed++];
            ps->BuildMesh(eye, up, m);
            if (auto mat = ps->sharedMaterial(); mat && frustum.MayShow(m, Mat4(1.0f))) add(&m, Mat4(1.0f), mat.get(), &go);
            continue;
        }
        auto* filter = go.GetComponent<MeshFilter>();
        if (!filter || !filter->mesh) continue;
        const Mat4 model = go.transform().localToWorldMatrix();
        const Mesh& mesh = *filter->mesh;
        // Culling uses the full mesh, before a detail level is picked, so the choice of level
        // can't change whether the object is visible.
        if (!frustum.MayShow(mesh, model)) continue;
        const Mesh* shown = mesh.lods.empty() ? &mesh : &mesh.ForScreenRadius(ScreenRadius(mesh, model, pass));
        // Each material draws the whole mesh once more: two materials make two items, and empty
        // slots make none.
        for (auto& mat : r->sharedMaterials)
            if (mat) add(shown, model, mat.get(), &go);
    }
    // A request without a camera goes to every camera that renders its layer.
    for (auto& f : m_oneFrame)
        if ((!f.camera || f.camera == &cam) && cam.renders(f.layer) && frustum.MayShow(*f.mesh, f.matrix))
            add(f.mesh.get(), f.matrix, f.material.get(), nullptr);

    // Opaque near to far: the depth test then rejects hidden fragments early.
    std::stable_sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        // The queue outranks depth, so a far item in queue 2000 still comes before a near one in
        // 2100. The stable sort keeps the order of collection on ties.
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.viewDepth < b.viewDepth;
    });
    std::stable_sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        // Far to near within a queue, so that nearer surfaces blend over what lies behind them.
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.viewDepth > b.viewDepth;
    });
    pass.items = std::move(opaque);
    pass.items.insert(pass.items.end(), transparent.begin(), transparent.end());
}

void RenderService::RenderCamera(Camera& cam) {
    CameraPass pass;
    BuildPass(cam, pass);
    RenderTexture* finalTarget = cam.targetTexture.get();

    // The image chain: components of the camera's object that take its image.
    std::vector<Component*> chain;
    // The whole chain is collected before any effect runs, since the loop below must know which
    // one is last and writes to the final target.
    for (auto& c : cam.gameObject().components())
        if ((c->type().callbacks & kCbImage) && c->started() && c->isActiveAndEnabled() && !c->isDestroying())
            chain.push_back(c.get());
    if (chain.empty() || !m_backend->supportsImageEffects()) {
        m_backend->DrawCamera(pass, finalTarget);
        return;
    }
    const int w = finalTarget ? finalTarget->width : m_width;
    const int h = finalTarget ? finalTarget->height : m_height;
    // The first image gets depth because the scene is drawn into it; the later ones only take
    // effect output and have none.
    auto src = GetTemporary(w, h, 24);
    // A camera that keeps what lies under it starts from the current image.
    if (cam.clearFlags == CameraClear::Depth || cam.clearFlags == CameraClear::Nothing)
        m_backend->Blit(finalTarget, src.get(), nullptr, -1);
    m_backend->DrawCamera(pass, src.get());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const bool last = i + 1 == chain.size();
        // A four-effect chain gets by with three images: the scene image A feeds B, B feeds C, C
        // feeds B again once it is free, and B feeds the final target. A isn't picked again
        // because its depth differs.
        std::shared_ptr<RenderTexture> dst = last ? nullptr : GetTemporary(w, h, 0);
        Component* c = chain[i];
        RenderTexture* dstPtr = last ? finalTarget : dst.get();
        // An earlier effect may have switched this one off since the chain was collected. Its turn
        // then becomes a plain copy, without which the image would never reach the next step.
        if (c->isActiveAndEnabled()) {
            c->OnImage(src.get(), dstPtr);
        } else {
            m_backend->Blit(src.get(), dstPtr, nullptr, -1);
        }
        // Released only after the effect has read it, and before the next round asks for a target.
        ReleaseTemporary(src);
        if (!last) src = dst;
    }
}

// A scene's "settings" object may carry its lighting: "ambient", "fog",
// "fogColor", "fogMode", "fogDensity", "fogStart", "fogEnd", "skybox" (material path).
void RenderService::ApplySceneSettings() {
    Scene* scene = m_world.scenes().activeScene();
    const nlohmann::json* j = scene ? scene->settings() : nullptr;
    // Settings are applied once per settings object, not every frame, so values that code changes
    // later stay in force. Keys the scene leaves out keep whatever value they had.
    if (j == m_appliedSettings) return;
    m_appliedSettings = j;
    if (!j || !j->is_object()) return;
    auto& s = RenderSettings::Of(m_world);
    LoadContext ctx;
    ctx.world = &m_world;
    ctx.file = "scene settings";
    auto color = [&](const char* key, Color& out) {
        if (auto it = j->find(key); it != j->end() && !FieldCodec<Color>::Read(*it, out, ctx)) LogWarning(std::string("Scene settings: bad ") + key);
    };
    auto number = [&](const char* key, float& out) {
        if (auto it = j->find(key); it != j->end()) {
            if (it->is_number()) out = it->get<float>();
            else LogWarning(std::string("Scene settings: bad ") + key);
        }
    };
    color("ambient", s.ambientLight);
    color("fogColor", s.fogColor);
    number("fogDensity", s.fogDensity);
    number("fogStart", s.fogStartDistance);
    number("fogEnd", s.fogEndDistance);
    if (auto it = j->find("fog"); it != j->end() && it->is_boolean()) s.fog = it->get<bool>();
    if (auto it = j->find("fogMode"); it != j->end() && it->is_number_integer()) s.fogMode = static_cast<FogMode>(it->get<int>());
    if (auto it = j->find("skybox"); it != j->end() && it->is_string()) s.skybox = m_world.resources().Load<Material>(it->get<std::string>());
}

void RenderService::RenderFrame() {
    ApplySceneSettings();
    auto& screen = m_world.Service<Screen>();
    // A minimised or unset screen could report zero; at least one pixel keeps image sizes and
    // ratios valid.
    m_width = std::max(1, screen.width());
    m_height = std::max(1, screen.height());
    // Restarting at zero lets this frame overwrite last frame's scratch meshes instead of
    // allocating new ones.
    m_scratchUsed = 0;
    m_backend->BeginFrame(m_width, m_height);
    // Tells FinishFrame that BeginFrame has already run.
    m_inFrame = true;
    for (Camera* cam : Camera::allCameras(m_world)) RenderCamera(*cam);
    // Cleared only after the last camera, as every camera reads the queue.
    m_oneFrame.clear();
    // Takes back work images that an effect requested and didn't release.
    for (auto& t : m_temps) t.used = false;
}

void RenderService::FinishFrame() {
    // EndFrame needs a matching BeginFrame, so one is issued here with the same size rule as in
    // RenderFrame.
    if (!m_inFrame) {
        // No render step ran this frame (e.g. the service was made late).
        auto& screen = m_world.Service<Screen>();
        m_width = std::max(1, screen.width());
        m_height = std::max(1, screen.height());
        m_backend->BeginFrame(m_width, m_height);
    }
    // The canvas is drawn after the cameras and so lies on top of their images; an empty one costs
    // no backend call.
    if (auto* canvas = m_world.FindService<Canvas2D>(); canvas && !canvas->batches().empty())
        m_backend->DrawCanvas(*canvas, m_width, m_height);
    m_backend->EndFrame();
    m_inFrame = false;
    ++m_frames;
    // The optional callback runs last, when the backend has finished the frame and the counter
    // includes it.
    if (m_present) m_present();
}

}  // namespace eng
