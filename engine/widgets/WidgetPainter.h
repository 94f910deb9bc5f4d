#pragma once
// Triangles of the retained widgets in GUI pixels (origin top-left), cut to
// the masks in force, batched by texture.
#include "engine/core/Resources.h"
#include "engine/core/Types.h"
#include "engine/render/Canvas2D.h"

#include <optional>
#include <vector>

namespace eng {

class TextSystem;

using WidgetDrawList = DrawList2D;

class WidgetPainter {
public:
    WidgetPainter(WidgetDrawList& out, TextSystem& text) : m_out(out), m_text(text) {}

    void PushClip(Rect r);
    void PopClip();
    std::optional<Rect> clip() const { return m_clips.empty() ? std::nullopt : std::optional<Rect>(m_clips.back()); }

    // An axis-aligned quad, cut to the clip with its texture coordinates.
    void Quad(const Texture2D* tex, Rect r, Rect uv, Color c, float topShift = 0, float bottomShift = 0);
    // A triangle fan around a centre (radial fills), cut by dropping what lies outside the clip.
    void Triangles(const Texture2D* tex, const std::vector<Vertex2D>& tris);
    TextSystem& text() { return m_text; }

private:
    WidgetDrawList& m_out;
    TextSystem& m_text;
    std::vector<Rect> m_clips;
    void Add(const Texture2D* tex, const Vertex2D* v, std::size_t n);
};

}  // namespace eng
