/*
 * Turns images and text into textured triangles and clips them to a stack of rectangles.
 * Image::Paint and Text::Paint work out rectangles, texture coordinates and a tinted colour, then
 * hand them to WidgetPainter, which cuts them to the top clip and forwards them to its output.
 * Straight fills and glyphs go through Quad, which cuts exactly, while radial fills go through
 * Triangles, which pins corners instead. Coordinates are GUI pixels with y running down.
 */
#include "engine/widgets/Graphic.h"

#include "engine/core/Registry.h"
#include "engine/text/TextSystem.h"
#include "engine/widgets/WidgetPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {
namespace {

// Rectangles that do not overlap give a zero size, not a negative one, so callers can test for
// width or height <= 0.
Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// NaN needs its own case because std::clamp would return it unchanged.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// ---- painter ------------------------------------------------------------------

void WidgetPainter::PushClip(Rect r) {
    // Each entry is already cut to the one below it, so the top of the stack alone stands for all
    // open clips. A clip over x 50 to 150 inside one over 0 to 100 is stored as 50 to 100.
    if (!m_clips.empty()) r = Intersect(m_clips.back(), r);
    m_clips.push_back(r);
}

void WidgetPainter::PopClip() {
    if (!m_clips.empty()) m_clips.pop_back();
}

void WidgetPainter::Add(const Texture2D* tex, const Vertex2D* v, std::size_t n) {
    m_out.AddTriangles(tex, v, n);
}

void WidgetPainter::Quad(const Texture2D* tex, Rect r, Rect uv, Color c, float topShift, float bottomShift) {
    // Besides skipping invisible quads, this keeps the divisions by width and height below from
    // dividing by zero.
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    if (!m_clips.empty()) {
        const Rect cut = Intersect(m_clips.back(), r);
        if (cut.width <= 0 || cut.height <= 0) return;
        // The texture is cropped with the quad, not squeezed into what is left: a quad 100 wide
        // cut to its middle 50 pixels goes from u 0..1 to 0.25..0.75.
        const Rect nuv(uv.x + (cut.x - r.x) / r.width * uv.width, uv.y + (cut.y - r.y) / r.height * uv.height,
                       cut.width / r.width * uv.width, cut.height / r.height * uv.height);
        // The slant is interpolated at the new top and bottom edges so that a cut glyph keeps its
        // angle. With topShift 4, bottomShift 0 and height 20, cutting 5 pixels off the top gives
        // 4 - 4 * 5 / 20 = 3.
        const float t = topShift + (bottomShift - topShift) * (cut.y - r.y) / r.height;
        const float b = topShift + (bottomShift - topShift) * (cut.yMax() - r.y) / r.height;
        r = cut;
        uv = nuv;
        topShift = t;
        bottomShift = b;
    }
    const Vertex2D v[6] = {
        {{r.x + topShift, r.y}, {uv.x, uv.y}, c},
        {{r.xMax() + topShift, r.y}, {uv.xMax(), uv.y}, c},
        {{r.xMax() + bottomShift, r.yMax()}, {uv.xMax(), uv.yMax()}, c},
        {{r.x + topShift, r.y}, {uv.x, uv.y}, c},
        {{r.xMax() + bottomShift, r.yMax()}, {uv.xMax(), uv.yMax()}, c},
        {{r.x + bottomShift, r.yMax()}, {uv.x, uv.yMax()}, c},
    };
    Add(tex, v, 6);
}

void WidgetPainter::Triangles(const Texture2D* tex, const std::vector<Vertex2D>& tris) {
    if (m_clips.empty()) {
        Add(tex, tris.data(), tris.size());
        return;
    }
    const Rect clip = m_clips.back();
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        // Fills are convex pieces inside their own rectangle; a triangle
        // partly outside a mask is pinned to the mask's edge.
        Vertex2D t[3] = {tris[i], tris[i + 1], tris[i + 2]};
        bool any = false;
        for (auto& v : t) {
            // Tested before the corner is pinned, since afterwards its position no longer tells
            // whether it began inside the clip.
            any |= clip.Contains(v.pos);
            v.pos = glm::clamp(v.pos, Vec2(clip.x, clip.y), Vec2(clip.xMax(), clip.yMax()));
        }
        if (any) Add(tex, t, 3);
    }
}

// ---- graphics -----------------------------------------------------------------

void Graphic::SetColor(Color c) {
    m_color = Color(Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a));
}

void Image::SetFillAmount(float f) { m_fillAmount = Clamp01(f); }

void Image::OnCreate() {
    Graphic::OnCreate();
    // fillAmount is registered as a raw member, so a value from data meets its 0..1 limit here.
    SetFillAmount(m_fillAmount);
}

void Image::Paint(WidgetPainter& painter, Rect r, float scale, Color tint) {
    const Color c = m_color * tint;
    const Texture2D* tex = sprite.get();
    if (preserveAspect && tex && tex->width > 0 && tex->height > 0 && r.height > 0) {
        const float img = static_cast<float>(tex->width) / static_cast<float>(tex->height);
        // The image is fitted and centred: one twice as wide as high, in a 100 x 100 box, becomes
        // 100 x 50 and starts 25 pixels down. Fills then work on this smaller rectangle.
        if (img > r.width / r.height) {
            const float h = r.width / img;
            r = Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h);
        } else {
            const float w = r.height * img;
            r = Rect(r.x + (r.width - w) * 0.5f, r.y, w, r.height);
        }
    }
    if (type != ImageType::Filled || m_fillAmount >= 1.0f) {
        painter.Quad(tex, r, {0, 0, 1, 1}, c);
        return;
    }
    const float f = m_fillAmount;
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
        // Rectangle and texture shrink together, so a fill uncovers the image instead of
        // stretching it. At f = 0.25 and width 200, origin 1 draws the rightmost 50 pixels with u
        // from 0.75 to 1.
        if (fillOrigin == 1) painter.Quad(tex, {r.xMax() - r.width * f, r.y, r.width * f, r.height}, {1 - f, 0, f, 1}, c);
        else painter.Quad(tex, {r.x, r.y, r.width * f, r.height}, {0, 0, f, 1}, c);
        return;
    }
    if (fillMethod == FillMethod::Vertical) {
        // GUI y runs down: filling from the bottom keeps the lower part.
        if (fillOrigin == 1) painter.Quad(tex, {r.x, r.y, r.width, r.height * f}, {0, 0, 1, f}, c);
        else painter.Quad(tex, {r.x, r.yMax() - r.height * f, r.width, r.height * f}, {0, 1 - f, 1, f}, c);
        return;
    }
    // Radial fills: a fan around the centre, starting at the origin side.
    const float total = fillMethod == FillMethod::Radial90 ? 90.0f : fillMethod == FillMethod::Radial180 ? 180.0f : 360.0f;
    const float sweep = total * f;
    // Origins 0, 1, 2 and 3 start at 180, 90, 0 and -90 degrees, which are the bottom, right, top
    // and left sides; the mask wraps other numbers into that range.
    const float startDeg = 180.0f - 90.0f * static_cast<float>(fillOrigin & 3);
    const Vec2 centre = r.center();
    const Vec2 half = r.size() * 0.5f;
    // Follows a ray from the centre to the rectangle's border, taking the nearer of the side and
    // the top or bottom. With half = (50, 30) at 45 degrees the limits are about 70.7 and 42.4, so
    // the point lies 30 right and 30 up, on the top edge. The large constant drops an axis along
    // which the ray hardly moves.
    auto edgePoint = [&](float deg) {
        const float a = glm::radians(deg);
        const Vec2 d(std::sin(a), -std::cos(a));  // 0 degrees points up on screen
        const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f;
        const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f;
        return centre + d * std::min(tx, ty);
    };
    auto vertex = [&](Vec2 p) {
        return Vertex2D{p, {(p.x - r.x) / r.width, (p.y - r.y) / r.height}, c};
    };
    // One step covers at most 4 degrees: half of a 360 degree fill sweeps 180 degrees in 45 steps.
    const int steps = std::max(2, static_cast<int>(std::ceil(sweep / 4.0f)));
    std::vector<Vertex2D> tris;
    const float dir = fillClockwise ? 1.0f : -1.0f;
    Vec2 prev = edgePoint(startDeg);
    for (int i = 1; i <= steps; ++i) {
        // Worked out from the start angle each time, so rounding errors do not add up over the
        // steps.
        const Vec2 next = edgePoint(startDeg + dir * sweep * static_cast<float>(i) / static_cast<float>(steps));
        tris.push_back(vertex(centre));
        tris.push_back(vertex(prev));
        tris.push_back(vertex(next));
        prev = next;
    }
    painter.Triangles(tex, tris);
}

void Text::Paint(WidgetPainter& painter, Rect r, float scale, Color tint) {
    // A widget scaled to nothing (a folded panel) shows no glyphs at 1 pixel.
    if (text.empty() || r.width <= 0 || r.height <= 0 || scale <= 0) return;
    TextSystem& ts = painter.text();
    FontAtlas* font = ts.font();
    if (!font) return;
    TextStyle st;
    // Glyphs are laid out at their final pixel size: fontSize 16 at scale 1.5 asks for 24. Tiny
    // scales would round to 0, hence the minimum of 1.
    st.size = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
    st.bold = bold;
    st.italic = italic;
    st.wrap = wrap;
    st.anchor = alignment;
    const TextLayoutResult laid = ts.Layout(text, st, r);
    const Texture2D* atlas = font->texture().get();
    const Color c = m_color * tint;
    for (const GlyphQuad& q : laid.quads) painter.Quad(atlas, q.rect, q.uv, c, q.topShift, q.bottomShift);
}

ENG_COMPONENT(Image) {
    // m_color and raycastTarget come from the base class, so their member pointers are cast to
    // Image's type.
    r.Field("color", static_cast<Color Image::*>(&Image::m_color));
    r.Field("raycastTarget", static_cast<bool Image::*>(&Image::raycastTarget));
    r.Field("sprite", &Image::sprite);
    r.Field("imageType", &Image::type);  // "type" names the component in data
    r.Field("fillMethod", &Image::fillMethod);
    r.Field("fillOrigin", &Image::fillOrigin);
    r.Field("fillClockwise", &Image::fillClockwise);
    r.Field("fillAmount", &Image::m_fillAmount);
    r.Field("preserveAspect", &Image::preserveAspect);
}

ENG_COMPONENT(Text) {
    r.Field("color", static_cast<Color Text::*>(&Text::m_color));
    r.Field("raycastTarget", static_cast<bool Text::*>(&Text::raycastTarget));
    r.Field("text", &Text::text);
    r.Field("fontSize", &Text::fontSize);
    r.Field("bold", &Text::bold);
    r.Field("italic", &Text::italic);
    r.Field("wrap", &Text::wrap);
    r.Field("alignment", &Text::alignment);
}

}  // namespace eng
