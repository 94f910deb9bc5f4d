/*
 * Paints pictures in memory from point tests and glyphs, then converts them to 8-bit texture data.
 * The shape functions return closures that own copies of their parameters, so they can be combined
 * and kept freely. Filling turns a shape into a coverage value per pixel, text takes its coverage
 * from the font atlas, and both end in Blend, which composites onto the float pixel buffer.
 * Drawing order matters, since later calls cover earlier ones, and alpha scaling affects just what
 * has been painted so far.
 */
#include "Picture.h"

#include "engine/text/FontAtlas.h"
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace picgen {

Shape Circle(Vec2 c, float r) {
    return [=](Vec2 p) { return glm::dot(p - c, p - c) <= r * r; };
}
Shape Ring(Vec2 c, float r, float w) {
    // The band lies inward from r: radius 8 and width 2 cover distances 6 to 8.
    return [=](Vec2 p) { const float d = glm::distance(p, c); return d <= r && d >= r - w; };
}
Shape Box(float x, float y, float w, float h) {
    return [=](Vec2 p) { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; };
}
Shape RoundBox(float x, float y, float w, float h, float r) {
    return [=](Vec2 p) {
        // Finds the nearest point of the box shrunk by r; only near corners does its distance
        // matter. In a 10 x 10 box at the origin with r 3, (0.5, 0.5) clamps to (3, 3), about 3.54
        // away, and is outside. The radius must not exceed half of either side, or clamp gets
        // reversed bounds.
        const float cx = std::clamp(p.x, x + r, x + w - r), cy = std::clamp(p.y, y + r, y + h - r);
        return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h && glm::distance(p, Vec2(cx, cy)) <= r;
    };
}
Shape Segment(Vec2 a, Vec2 b, float width) {
    return [=](Vec2 p) {
        const Vec2 ab = b - a;
        // Projects p onto the line and clamps to its ends, which gives round caps. The small
        // minimum avoids dividing by zero when a equals b; the shape is then a disc.
        const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        return glm::distance(p, a + ab * t) <= width * 0.5f;
    };
}
Shape Polygon(std::vector<Vec2> pts) {
    return [pts = std::move(pts)](Vec2 p) {
        bool inside = false;
        // j trails i and starts at the last point, which closes the outline. With no points the
        // loop is skipped and nothing is inside.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vec2 a = pts[i], b = pts[j];
            // Each edge crossed to the right of p flips the result. The first test also rejects
            // horizontal edges, so the division cannot be by zero.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    };
}
Shape Arc(Vec2 c, float r, float w, float from, float to) {
    return [=](Vec2 p) {
        const Vec2 d = p - c;
        const float dist = glm::length(d);
        if (dist > r || dist < r - w) return false;
        // The swapped arguments and negated y put 0 at the top and run clockwise with y pointing
        // down: a point straight right gives 90.
        float a = glm::degrees(std::atan2(d.x, -d.y));
        if (a < 0) a += 360;
        float f = std::fmod(from + 360, 360.0f), t = std::fmod(to + 360, 360.0f);
        // A range through the top has f above t: 300 to 60 accepts angles from 300 up or up to 60.
        return f <= t ? (a >= f && a <= t) : (a >= f || a <= t);
    };
}
Shape Union(std::vector<Shape> shapes) {
    return [s = std::move(shapes)](Vec2 p) {
        for (const auto& x : s) if (x(p)) return true;
        return false;
    };
}
Shape Minus(Shape a, Shape b) {
    return [=](Vec2 p) { return a(p) && !b(p); };
}

Picture::Picture(int w, int h, eng::FontAtlas* font, Color fill)
    : m_w(w), m_h(h), m_font(font), m_px(static_cast<std::size_t>(w) * h, fill) {}

// Clips to the picture, so callers may draw past its edges. Dividing by the resulting alpha keeps
// the colour straight: white at half coverage over a clear pixel stays white with alpha 0.5,
// without a dark fringe.
void Picture::Blend(int x, int y, Color c, float cov) {
    if (x < 0 || y < 0 || x >= m_w || y >= m_h || cov <= 0) return;
    Color& d = m_px[static_cast<std::size_t>(y) * m_w + x];
    const float sa = c.a * cov;
    const float oa = sa + d.a * (1 - sa);
    if (oa <= 0) { d = Color::Clear(); return; }
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
}

void Picture::Fill(const Shape& s, Color c) {
    FillGradient(s, c, c);
}

void Picture::FillGradient(const Shape& s, Color top, Color bottom) {
    constexpr int kSamples = 4;
    for (int y = 0; y < m_h; ++y) {
        // The gradient is measured over the picture's height, not the shape's, so a shape in the
        // lower half starts near the middle colour.
        const float t = m_h > 1 ? static_cast<float>(y) / static_cast<float>(m_h - 1) : 0.0f;
        const Color c = top * (1 - t) + bottom * t;
        for (int x = 0; x < m_w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += s({x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples}) ? 1 : 0;
            // Sixteen samples per pixel: 8 hits give a coverage of 0.5.
            Blend(x, y, c, static_cast<float>(hits) / (kSamples * kSamples));
        }
    }
}

void Picture::Text(std::string_view text, Vec2 centre, int size, Color c, bool bold, float outline, Color outlineColor) {
    if (!m_font) return;
    eng::TextStyle st;
    st.size = size;
    st.bold = bold;
    st.anchor = eng::TextAnchor::MiddleCenter;
    // Far larger than the picture, 512 for one of 64 x 64, and centred on the point, so the middle
    // anchor lands there.
    const float box = 4.0f * static_cast<float>(m_w + m_h);
    const auto laid = eng::LayoutText(m_font, text, st, eng::Rect(centre.x - box / 2, centre.y - box / 2, box, box));
    const auto& atlas = *m_font->texture();
    auto draw = [&](Vec2 offset, Color col) {
        for (const auto& q : laid.quads) {
            const int ax = static_cast<int>(std::lround(q.uv.x * atlas.width));
            const int ay = static_cast<int>(std::lround(q.uv.y * atlas.height));
            const int x0 = static_cast<int>(std::lround(q.rect.x + offset.x));
            const int y0 = static_cast<int>(std::lround(q.rect.y + offset.y));
            for (int y = 0; y < static_cast<int>(q.rect.height); ++y)
                for (int x = 0; x < static_cast<int>(q.rect.width); ++x) {
                    // Copies one atlas texel per pixel without scaling, taking its alpha as
                    // coverage.
                    Blend(x0 + x, y0 + y, col, atlas.GetPixel(ax + x, ay + y).a);
                }
        }
    };
    if (outline > 0) {
        const int o = static_cast<int>(std::ceil(outline));
        // Stamps the text at each offset in a small disc. An outline of 1 uses all eight
        // neighbours; overlapping translucent stamps build up, so the rim gets denser than its
        // colour's alpha.
        for (int dy = -o; dy <= o; ++dy)
            for (int dx = -o; dx <= o; ++dx)
                if ((dx || dy) && dx * dx + dy * dy <= o * o + 1) draw(Vec2(dx, dy), outlineColor);
    }
    draw(Vec2(0), c);
}

void Picture::ScaleAlpha(const std::function<float(Vec2)>& f) {
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) {
            Color& d = m_px[static_cast<std::size_t>(y) * m_w + x];
            // Sampled at the pixel centre; a factor above 1 can raise alpha, but not past 1.
            d.a = std::clamp(d.a * f({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
        }
}

eng::Texture2D Picture::ToTexture() const {
    eng::Texture2D t;
    t.width = m_w;
    t.height = m_h;
    t.rgba.resize(static_cast<std::size_t>(m_w) * m_h * 4);
    // Clamping prevents wrap-around in the byte, and rounding maps 0.5 to 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (std::size_t i = 0; i < m_px.size(); ++i) {
        t.rgba[i * 4 + 0] = byte(m_px[i].r);
        t.rgba[i * 4 + 1] = byte(m_px[i].g);
        t.rgba[i * 4 + 2] = byte(m_px[i].b);
        t.rgba[i * 4 + 3] = byte(m_px[i].a);
    }
    return t;
}

}  // namespace picgen
