/*
 * Answers drawing calls by writing them down instead of drawing. BeginFrame empties the log, so
 * commands holds one frame at a time, and frames rises only when EndFrame closes it. Render
 * targets are stored as bare pointers, which tell images apart but don't keep them alive.
 */
#include "engine/core/GameObject.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/RenderBackend.h"

namespace eng {

namespace {
RecordingBackend::Command Make(RecordingBackend::Command::Kind kind, std::string name = {}) {
    RecordingBackend::Command c;
    c.kind = kind;
    c.name = std::move(name);
    return c;
}
}  // namespace

void RecordingBackend::BeginFrame(int, int) {
    commands.clear();
    commands.push_back(Make(Command::Frame));
}

void RecordingBackend::DrawCamera(const CameraPass& pass, RenderTexture* target) {
    Command c = Make(Command::Camera, pass.cameraName);
    c.dst = target;
    c.lights = static_cast<int>(pass.lights.size());
    // The two lists grow together, so entry i of each describes the same draw; an object with two
    // materials appears twice.
    for (const auto& item : pass.items) {
        c.objects.push_back(item.object ? item.object->name() : std::string());
        c.materials.push_back(item.material ? item.material->name : std::string());
    }
    commands.push_back(std::move(c));
}

void RecordingBackend::Blit(RenderTexture* src, RenderTexture* dst, const Material* material, int pass) {
    // A blit without a material or shader is logged as a copy.
    Command c = Make(Command::Blit, material && material->shader() ? material->shader()->name : std::string("copy"));
    c.pass = pass;
    c.src = src;
    c.dst = dst;
    commands.push_back(std::move(c));
}

void RecordingBackend::DrawCanvas(const Canvas2D& canvas, int, int) {
    Command c = Make(Command::Canvas);
    c.batches = canvas.batches().size();
    commands.push_back(std::move(c));
}

void RecordingBackend::EndFrame() {
    commands.push_back(Make(Command::End));
    ++frames;
}

}  // namespace eng
