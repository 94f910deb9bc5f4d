#pragma once
// A small anti-aliased painter for generated pictures: shapes are coverage
// tests sampled 4 x 4 per pixel and composited "over" in straight alpha.
#include "engine/core/Resources.h"
#include "engine/core/Types.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class FontAtlas;
}

namespace picgen {

using eng::Color;
using eng::Vec2;

// A shape: true where a point (pixels, origin top-left) is inside.
using Shape = std::function<bool(Vec2)>;

Shape Circle(Vec2 c, float r);
Shape Ring(Vec2 c, float r, float width);
Shape Box(float x, float y, float w, float h);
Shape RoundBox(float x, float y, float w, float h, float radius);
Shape Segment(Vec2 a, Vec2 b, float width);
Shape Polygon(std::vector<Vec2> points);
// Part of a ring between two angles (degrees, 0 up, clockwise).
Shape Arc(Vec2 c, float r, float width, float fromDeg, float toDeg);
Shape Union(std::vector<Shape> shapes);
Shape Minus(Shape a, Shape b);

class Picture {
public:
    // font draws Text (null: Text draws nothing).
    Picture(int w, int h, eng::FontAtlas* font = nullptr, Color fill = Color::Clear());
    int width() const { return m_w; }
    int height() const { return m_h; }
    Vec2 centre() const { return {m_w * 0.5f, m_h * 0.5f}; }

    void Fill(const Shape& s, Color c);
    // Top-to-bottom gradient inside the shape.
    void FillGradient(const Shape& s, Color top, Color bottom);
    // Text centred on a point; outline draws a dark rim first.
    void Text(std::string_view text, Vec2 centre, int size, Color c, bool bold = true, float outline = 0,
              Color outlineColor = Color(0, 0, 0, 0.85f));
    // Multiplies alpha by a function of the point (fades, vignettes).
    void ScaleAlpha(const std::function<float(Vec2)>& f);

    eng::Texture2D ToTexture() const;
    Color At(int x, int y) const { return m_px[static_cast<std::size_t>(y) * m_w + x]; }

private:
    void Blend(int x, int y, Color c, float coverage);
    int m_w, m_h;
    eng::FontAtlas* m_font;
    std::vector<Color> m_px;
};

struct Recipe {
    std::string path;   // resource path without extension
    std::function<Picture(eng::FontAtlas*)> make;
};

void AddUiPictures(std::vector<Recipe>& out);
void AddHudPictures(std::vector<Recipe>& out);
void AddItemPictures(std::vector<Recipe>& out);
void AddScreenPictures(std::vector<Recipe>& out);
void AddLobbyPictures(std::vector<Recipe>& out);

// Palette shared by the recipes.
namespace palette {
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kDark{0.08f, 0.09f, 0.11f, 1};
inline constexpr Color kPanel{0.12f, 0.14f, 0.17f, 0.9f};
inline constexpr Color kOrange{1, 0.55f, 0.1f, 1};
inline constexpr Color kRed{0.9f, 0.15f, 0.12f, 1};
inline constexpr Color kGreen{0.2f, 0.8f, 0.3f, 1};
inline constexpr Color kBlue{0.2f, 0.5f, 0.95f, 1};
inline constexpr Color kYellow{1, 0.85f, 0.15f, 1};
inline constexpr Color kGold{1, 0.78f, 0.2f, 1};
inline constexpr Color kGem{0.3f, 0.9f, 0.95f, 1};
inline constexpr Color kGrey{0.55f, 0.58f, 0.62f, 1};
inline Color WithAlpha(Color c, float a) { c.a = a; return c; }
}  // namespace palette

}  // namespace picgen
