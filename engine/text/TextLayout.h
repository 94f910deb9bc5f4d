#pragma once
// Lays UTF-8 text out in a box: "\n" breaks lines, the no-break space keeps
// words together, word wrap breaks at spaces and around CJK letters.
#include "engine/core/Types.h"

#include <string_view>
#include <vector>

namespace eng {

class FontAtlas;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextStyle {
    int size = 16;
    bool bold = false;
    bool italic = false;
    bool wrap = false;
    TextAnchor anchor = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
};

struct GlyphQuad {
    Rect rect;              // GUI pixels, top-left origin
    Rect uv;                // 0..1 of the atlas, v down
    float topShift = 0;     // italic slant: x offset of the top edge
    float bottomShift = 0;  // and of the bottom edge
    char32_t codepoint = 0;
};

struct TextLayoutResult {
    std::vector<GlyphQuad> quads;
    Vec2 size{0};               // widest line x all lines
    int lineCount = 0;
    int missingGlyphs = 0;      // visible code points the font lacks
};

// Slant of italic text (x shift per pixel of height).
inline constexpr float kItalicSlant = 0.2f;

// font may be null: sizes then come from fixed proportions and no quads are made.
TextLayoutResult LayoutText(FontAtlas* font, std::string_view text, const TextStyle& style, Rect box);
// Size of the laid-out text; wrapWidth applies when style.wrap is set.
Vec2 MeasureText(FontAtlas* font, std::string_view text, const TextStyle& style, float wrapWidth = 0);

}  // namespace eng
