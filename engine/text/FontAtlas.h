#pragma once
// One font face rasterised on demand into a shared glyph atlas texture
// (white RGB, coverage in alpha). FreeType stays behind this header.
#include "engine/core/Resources.h"
#include "engine/core/Types.h"

#include <memory>
#include <string>
#include <string_view>

namespace eng {

struct Glyph {
    // Atlas rectangle in pixels (x, y top-left); empty for blank glyphs.
    int atlasX = 0, atlasY = 0, width = 0, height = 0;
    // Bitmap offset from the pen position on the baseline; y up.
    float bearingX = 0, bearingY = 0;
    float advance = 0;
    bool missing = false;   // the face has no glyph for the code point
};

struct LineMetrics {
    float ascender = 0;     // above the baseline, positive
    float descender = 0;    // below the baseline, positive
    float lineHeight = 0;
};

class FontAtlas {
public:
    // Opens face `faceIndex` of a font file (collections hold several).
    static std::unique_ptr<FontAtlas> Open(const std::string& path, std::string* error, int faceIndex = 0);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Rasterises on first use. The pointer stays valid until the atlas is reset.
    const Glyph& GetGlyph(char32_t c, int pixelSize, bool bold);
    LineMetrics Metrics(int pixelSize);
    bool HasGlyph(char32_t c) const;
    const std::string& familyName() const;
    const std::string& path() const;

    // The atlas; its size grows (and version bumps) as glyphs are added.
    const std::shared_ptr<Texture2D>& texture() const;
    std::size_t glyphCount() const;
    // Number of times the atlas was full and started over.
    int resets() const;

    struct Impl;
private:
    explicit FontAtlas(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// The font file to use: the setting when it names an existing file, then
// $MURKVALE_FONT, then the system's WenQuanYi Micro Hei. Empty when none exists.
std::string FindFontFile(std::string_view setting = {});

}  // namespace eng
