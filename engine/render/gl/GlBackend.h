#pragma once
// The OpenGL 3.3 core backend. Needs a current GL context (the window module
// makes one). It renders into an internal screen image of the render size;
// the window shows that image scaled to its drawable.
#include "engine/render/RenderBackend.h"

#include <memory>
#include <string>
#include <string_view>

namespace eng {

class World;

class GlBackend : public RenderBackend {
public:
    explicit GlBackend(World& world);
    ~GlBackend() override;

    const char* name() const override { return "gl"; }
    bool SupportsShader(const Shader& s) const override;

    void BeginFrame(int width, int height) override;
    void DrawCamera(const CameraPass& pass, RenderTexture* target) override;
    void Blit(RenderTexture* src, RenderTexture* dst, const Material* material, int pass) override;
    void DrawCanvas(const Canvas2D& canvas, int width, int height) override;
    void EndFrame() override;
    bool ReadPixels(RenderTexture* src, Texture2D& out) override;

    // Waits until the GPU has finished every queued command (timing, tests).
    void Finish();
    // Copies the screen image to the bound default framebuffer of the given size.
    void PresentTo(int drawableWidth, int drawableHeight);
    // glClear calls since the last BeginFrame (tests, benchmarks).
    int clearsThisFrame() const;

    // Builds a program; on a compile or link failure logs the name and the
    // driver's message and returns the unlit program (0 if that fails too).
    unsigned BuildProgram(std::string_view name, std::string_view vertex, std::string_view fragment);
    unsigned unlitProgram() const;

    struct Impl;
private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace eng
