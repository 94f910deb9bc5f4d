#pragma once
// Per-world state of the immediate-mode GUI: the passes of a frame, the
// current event, hot and keyboard controls, groups, matrix, tint, the layout
// cache and the repaint pass's draw list and recorder.
#include "engine/gui/Gui.h"
#include "engine/gui/GuiEvent.h"
#include "engine/gui/GuiRecorder.h"
#include "engine/gui/GuiStyle.h"
#include "engine/render/Canvas2D.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class World;
struct LayoutState;

// Triangles of one repaint pass, in GUI pixels, batched by texture.
using GuiDrawList = DrawList2D;

class GuiContext {
public:
    explicit GuiContext(World& world);
    ~GuiContext();
    GuiContext(const GuiContext&) = delete;
    GuiContext& operator=(const GuiContext&) = delete;

    World& world() const { return m_world; }

    // ---- passes ----
    // One frame: layout, the given events in order, repaint.
    void RunFrame(std::vector<GuiEvent> events);
    // Events of this frame from the world's input (moves and drags coalesced).
    std::vector<GuiEvent> CollectInputEvents();
    // Extra events for the next frame (tests, scripted input), after the polled ones.
    void QueueEvent(GuiEvent e) { m_queued.push_back(std::move(e)); }
    // Reads the world's input each frame (on by default when input exists).
    void SetPollInput(bool on) { m_pollInput = on; }
    // Screen size in GUI pixels (the world's screen unless overridden).
    Vec2 screenSize() const;
    void SetScreenSizeOverride(std::optional<Vec2> size) { m_screenOverride = size; }
    bool inPass() const { return m_inPass; }
    int passesRun() const { return m_passes; }

    GuiRecorder& recorder() { return m_recorder; }
    const GuiDrawList& drawList() const { return m_draw; }
    // Called with the repaint pass's triangles (the screen's 2D canvas by default).
    void SetDrawSink(std::function<void(const GuiDrawList&)> sink) { m_sink = std::move(sink); }

    // ---- state the GUI facade works on ----
    GuiEvent event;
    std::shared_ptr<const GuiSkin> skin;
    Color color = Color::White();
    bool enabled = true;
    bool changed = false;
    Mat4 matrix{1.0f};
    int hotControl = 0;
    int keyboardControl = 0;

    int NextControlId() { return ++m_nextId; }
    const GuiSkin& currentSkin() const { return skin ? *skin : GuiSkin::Default(); }

    // Groups: offsets and clip rectangles before the matrix.
    void PushGroup(Rect r, Vec2 scroll = {0, 0});
    void PopGroup();
    Vec2 groupOffset() const;
    std::optional<Rect> clip() const;
    // Local rectangle -> rectangle before the matrix.
    Rect ToClipSpace(Rect local) const;
    // Mouse position before the matrix.
    Vec2 MouseInClipSpace() const;
    bool MouseOver(Rect local) const;

    // ---- drawing (repaint pass only) ----
    void DrawStyle(Rect local, std::string_view text, const GuiStyle& style, DrawKind kind, bool hover, bool active,
                   bool focused, int controlId);
    void DrawTexture(Rect local, const Texture2D* tex, ScaleMode mode, bool alphaBlend, float aspect);
    void DrawQuad(const Texture2D* tex, Rect r, Rect uv, Color c, float topShift = 0, float bottomShift = 0);
    const Texture2D* LoadTexture(const std::string& path);

    LayoutState& layout() { return *m_layout; }

private:
    void RunPass(GuiEvent e);
    void ResetDrawState();
    void BeginPass();
    void EndPass();

    World& m_world;
    int m_hook = 0;
    bool m_inPass = false;
    bool m_pollInput = true;
    int m_passes = 0;
    int m_nextId = 0;
    std::optional<Vec2> m_screenOverride;
    std::vector<GuiEvent> m_queued;
    struct Group {
        Vec2 offset;
        std::optional<Rect> clip;
    };
    std::vector<Group> m_groups;
    GuiRecorder m_recorder;
    GuiDrawList m_draw;
    std::function<void(const GuiDrawList&)> m_sink;
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> m_textures;
    std::unique_ptr<LayoutState> m_layout;
};

}  // namespace eng
