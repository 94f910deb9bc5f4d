#pragma once
// The world's text service: the font found at run time (the "font"
// setting, then $MURKVALE_FONT, then the system's font) and its atlas.
// Without a font, measurement falls back to fixed proportions and nothing is
// drawn (one log line says so).
#include "engine/text/FontAtlas.h"
#include "engine/text/TextLayout.h"

#include <memory>
#include <string>
#include <string_view>

namespace eng {

class World;

class TextSystem {
public:
    TextSystem() = default;
    // Takes the "font" setting of <data>/config/game.json when present.
    explicit TextSystem(World& world);

    // A font file to prefer over $MURKVALE_FONT and the system font.
    void SetFontFile(std::string path);
    // Null when no font file could be opened.
    FontAtlas* font();

    TextLayoutResult Layout(std::string_view text, const TextStyle& style, Rect box) { return LayoutText(font(), text, style, box); }
    Vec2 Measure(std::string_view text, const TextStyle& style, float wrapWidth = 0) {
        return MeasureText(font(), text, style, wrapWidth);
    }

private:
    std::string m_setting;
    std::unique_ptr<FontAtlas> m_font;
    bool m_tried = false;
};

}  // namespace eng
