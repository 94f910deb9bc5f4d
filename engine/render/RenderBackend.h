#pragma once
// What a render backend draws: one camera pass at a time, blits with a
// material pass, the 2D canvas. The recording backend keeps a log of these for
// tests; the GL backend draws them.
#include "engine/core/Mesh.h"
#include "engine/core/Types.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Canvas2D;
class GameObject;

struct DrawItem {
    const Mesh* mesh = nullptr;
    Mat4 model{1.0f};
    const Material* material = nullptr;
    const GameObject* object = nullptr;   // null for meshes drawn for one frame
    float viewDepth = 0;                  // for sorting transparent items
    int queue = 0;                        // the material's render queue, read once for the sort
};

struct LightData {
    int type = 1;             // LightType
    Vec3 position{0};
    Vec3 direction{0, 0, 1};  // where the light shines
    Color color = Color::White();
    float intensity = 1;
    float range = 10;
    bool shadows = false;
};

struct CameraPass {
    std::string cameraName;
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 eye{0};
    Rect pixelRect;           // bottom-left origin in the target
    CameraClear clear = CameraClear::Skybox;
    Color background = Color::Black();
    const Material* skybox = nullptr;
    Color ambient{0.2f, 0.2f, 0.2f, 1};
    bool fog = false;
    int fogMode = 3;
    Color fogColor = Color::Grey();
    float fogDensity = 0.01f, fogStart = 0, fogEnd = 300;
    float nearClip = 0.3f, farClip = 1000;
    std::vector<LightData> lights;
    std::vector<DrawItem> items;          // opaque first, then transparent back to front
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    virtual bool supportsImageEffects() const { return true; }
    virtual bool supportsRenderTextures() const { return true; }
    virtual bool SupportsShader(const Shader& s) const { return !s.broken; }

    // The screen image is width x height (the internal render size).
    virtual void BeginFrame(int width, int height) = 0;
    // target null = the screen image.
    virtual void DrawCamera(const CameraPass& pass, RenderTexture* target) = 0;
    // src/dst null = the screen image. material null = plain copy; pass -1 = every pass in turn.
    virtual void Blit(RenderTexture* src, RenderTexture* dst, const Material* material, int pass) = 0;
    virtual void DrawCanvas(const Canvas2D& canvas, int width, int height) = 0;
    virtual void EndFrame() = 0;
    // Reads back an image (null = the screen), rows top to bottom.
    virtual bool ReadPixels(RenderTexture* src, Texture2D& out) = 0;
};

// Keeps a log of what was asked, for unit tests without a GPU.
class RecordingBackend : public RenderBackend {
public:
    struct Command {
        enum Kind { Frame, Camera, Blit, Canvas, End } kind = Frame;
        std::string name;              // camera name / shader name of the blit
        int pass = -1;
        const RenderTexture* src = nullptr;
        const RenderTexture* dst = nullptr;
        std::vector<std::string> objects;   // names of drawn objects ("" for one-frame meshes)
        std::vector<std::string> materials; // material names in draw order
        int lights = 0;
        std::size_t batches = 0;
    };
    const char* name() const override { return "recording"; }
    void BeginFrame(int width, int height) override;
    void DrawCamera(const CameraPass& pass, RenderTexture* target) override;
    void Blit(RenderTexture* src, RenderTexture* dst, const Material* material, int pass) override;
    void DrawCanvas(const Canvas2D& canvas, int width, int height) override;
    void EndFrame() override;
    bool ReadPixels(RenderTexture*, Texture2D&) override { return false; }

    std::vector<Command> commands;   // the last frame's
    long frames = 0;
    bool imageEffects = true;
    bool renderTextures = true;
    bool supportsImageEffects() const override { return imageEffects; }
    bool supportsRenderTextures() const override { return renderTextures; }
};

}  // namespace eng
