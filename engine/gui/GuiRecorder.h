#pragma once
// What the repaint pass drew, as commands tests can read back.
#include "engine/core/Types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Texture2D;

enum class DrawKind { Box, Label, Button, TextField, Texture };
enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

struct DrawCommand {
    DrawKind kind = DrawKind::Box;
    Rect rect;                      // after groups and scroll offsets, before the matrix
    Rect screenBounds;              // bounding box on screen (matrix applied, clip ignored)
    std::optional<Rect> clip;       // clip rectangle before the matrix, when inside a group
    std::string text;
    std::string style;
    Color color = Color::White();   // GUI tint at the time of the call
    const Texture2D* texture = nullptr;
    std::string texturePath;
    ScaleMode scaleMode = ScaleMode::StretchToFill;
    Rect uv{0, 0, 1, 1};            // texture part drawn (crop), v down
    Rect drawn;                     // rectangle the texture covers before the matrix (fit and crop)
    bool hover = false, active = false;
    Mat4 matrix{1.0f};
};

class GuiRecorder {
public:
    void SetEnabled(bool on) { m_enabled = on; }
    bool enabled() const { return m_enabled; }
    // Commands of the last finished repaint pass.
    const std::vector<DrawCommand>& commands() const { return m_last; }
    // First command whose text (or texture path) is exactly `what`; null when none.
    const DrawCommand* Find(std::string_view what) const {
        for (const auto& c : m_last)
            if (c.text == what || (!c.texturePath.empty() && c.texturePath == what)) return &c;
        return nullptr;
    }
    int repaintCount() const { return m_repaints; }

    // Driven by the GUI passes.
    void BeginRepaint() { m_current.clear(); }
    void Add(DrawCommand c) { if (m_enabled) m_current.push_back(std::move(c)); }
    void EndRepaint() { m_last.swap(m_current); m_current.clear(); ++m_repaints; }

private:
    bool m_enabled = false;
    int m_repaints = 0;
    std::vector<DrawCommand> m_current, m_last;
};

}  // namespace eng
