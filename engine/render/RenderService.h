#pragma once
// The world's renderer: at the Render step it draws every enabled camera in
// depth order, each through its image chain (components with OnImage on the
// camera object, in component order), then at the end of the frame the 2D
// canvas on top. Particles and line renderers advance in the Animate step.
#include "engine/core/Mesh.h"
#include "engine/render/RenderBackend.h"

#include <functional>
#include <memory>
#include <vector>

namespace eng {

class World;
class Camera;

class RenderService {
public:
    explicit RenderService(World& world);
    ~RenderService();

    RenderBackend& backend() { return *m_backend; }
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RecordingBackend* recording() { return dynamic_cast<RecordingBackend*>(m_backend.get()); }

    // Blit inside the current image step (dst null = the step's destination
    // when that is the screen).
    void Blit(RenderTexture* src, RenderTexture* dst, const Material* material, int pass);
    // A mesh drawn for this frame only, by every camera whose mask has the layer.
    void DrawMesh(std::shared_ptr<Mesh> mesh, const Mat4& matrix, std::shared_ptr<Material> material, int layer, Camera* camera = nullptr);

    // Work images for image chains and filters.
    std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0);
    void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);

    // Renders the cameras now (the Render hook calls this).
    void RenderFrame();
    // Draws the canvas and ends the frame (the EndOfFrame hook calls this).
    void FinishFrame();
    // Called after FinishFrame, e.g. by the window to present.
    void SetPresentHook(std::function<void()> fn) { m_present = std::move(fn); }

    bool ReadScreen(Texture2D& out) { return m_backend->ReadPixels(nullptr, out); }
    long framesRendered() const { return m_frames; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    void RenderCamera(Camera& cam);
    void BuildPass(Camera& cam, CameraPass& pass);
    void Animate();
    void ApplySceneSettings();

    World& m_world;
    std::unique_ptr<RenderBackend> m_backend;
    std::function<void()> m_present;
    struct OneFrame {
        std::shared_ptr<Mesh> mesh;
        Mat4 matrix;
        std::shared_ptr<Material> material;
        int layer;
        Camera* camera;
    };
    std::vector<OneFrame> m_oneFrame;
    struct Temp {
        std::shared_ptr<RenderTexture> rt;
        bool used;
    };
    std::vector<Temp> m_temps;
    std::vector<std::shared_ptr<Mesh>> m_scratch;   // line and particle meshes of this frame
    std::size_t m_scratchUsed = 0;
    std::vector<int> m_hooks;
    const void* m_appliedSettings = nullptr;
    long m_frames = 0;
    int m_width = 0, m_height = 0;
    bool m_inFrame = false;
};

}  // namespace eng
