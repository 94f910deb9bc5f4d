/*
 * Renders characters with FreeType and packs them into one alpha-only texture, caching each by
 * code point, size and boldness. On a cache miss GetGlyph calls Rasterise, which renders the
 * bitmap, asks Allocate for room and copies the coverage in. Allocate doubles the texture height
 * when needed; once the largest height is full, Reset forgets all glyphs and starts again, so
 * atlas positions handed out earlier no longer hold. The face has one current pixel size, which
 * Rasterise and Metrics both set through SetSize.
 */
#include "engine/text/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

namespace eng {
namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kInitialHeight = 1024;
// Doubling from the initial height lands exactly on this limit: 1024, 2048, 4096.
constexpr int kMaxHeight = 4096;
// The empty pixel around each glyph keeps linear filtering from picking up a neighbour's coverage.
constexpr int kPadding = 1;

// Signs a font may have only in another form: the won sign of price texts
// is often present only as its full-width form.
char32_t OtherForm(char32_t c) { return c == U'\u20A9' ? U'\uFFE6' : 0; }

// Index 0 is FreeType's answer for a character the face lacks; only then is the other form tried.
FT_UInt GlyphIndex(FT_Face face, char32_t c) {
    FT_UInt index = FT_Get_Char_Index(face, c);
    if (index == 0)
        if (const char32_t other = OtherForm(c)) index = FT_Get_Char_Index(face, other);
    return index;
}

// Bit 0 holds bold, bits 1 to 23 the size, and the code point starts at bit 24. 'A' (65) at size
// 24 in bold gives 65 * 2^24 + 48 + 1 = 1090519089.
std::uint64_t GlyphKey(char32_t c, int size, bool bold) {
    return (static_cast<std::uint64_t>(c) << 24) | (static_cast<std::uint64_t>(size & 0x7FFFFF) << 1) | (bold ? 1u : 0u);
}

bool IsFile(const std::string& p) {
    // The error-code overload makes an unreadable path count as no file instead of throwing.
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::string FindFontFile(std::string_view setting) {
    if (std::string s(setting); IsFile(s)) return s;
    if (const char* env = std::getenv("MURKVALE_FONT"); env && IsFile(env)) return env;
    const std::string system = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    if (IsFile(system)) return system;
    return {};
}

struct FontAtlas::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    std::string path, family;
    std::shared_ptr<Texture2D> tex = std::make_shared<Texture2D>();
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    int currentSize = -1;
    // Shelf packer state.
    int shelfX = kPadding, shelfY = kPadding, shelfH = 0;
    int resets = 0;

    // The face goes first, because closing the library also destroys its remaining faces. The null
    // checks cover an Open that stopped halfway.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }

    // Coverage only: a quarter of the memory of white RGBA, here and on the GPU.
    void InitTexture(int height) {
        tex->width = kAtlasWidth;
        tex->height = height;
        tex->alphaOnly = true;
        tex->rgba.assign(static_cast<std::size_t>(kAtlasWidth) * height, 0);
        tex->linearFilter = true;
        ++tex->version;
    }

    // The width is fixed, so existing pixels keep their offsets and the new rows are simply
    // appended as zeros. Normalised coordinates do change: y = 512 is 0.5 at height 1024 but 0.25
    // at 2048.
    void Grow() {
        const int newH = tex->height * 2;
        tex->rgba.resize(static_cast<std::size_t>(kAtlasWidth) * newH, 0);
        tex->height = newH;
        ++tex->version;
    }

    // Ends the life of every reference GetGlyph has returned. The texture object stays the same
    // and its version rises in InitTexture.
    void Reset() {
        glyphs.clear();
        shelfX = shelfY = kPadding;
        shelfH = 0;
        ++resets;
        InitTexture(kInitialHeight);
    }

    // Finds room for a w x h bitmap; false when even a fresh atlas cannot hold it.
    bool Allocate(int w, int h, int& outX, int& outY) {
        if (w + 2 * kPadding > kAtlasWidth || h + 2 * kPadding > kMaxHeight) return false;
        // Glyphs fill a shelf from left to right, and the tallest one sets where the next shelf
        // starts. A first 20 x 30 glyph lands at (1, 1) and moves shelfX to 22; if nothing taller
        // follows, the next shelf starts at y = 1 + 30 + 1 = 32.
        if (shelfX + w + kPadding > kAtlasWidth) {
            shelfY += shelfH + kPadding;
            shelfX = kPadding;
            shelfH = 0;
        }
        while (shelfY + h + kPadding > tex->height) {
            if (tex->height >= kMaxHeight) return false;
            Grow();
        }
        outX = shelfX;
        outY = shelfY;
        shelfX += w + kPadding;
        shelfH = std::max(shelfH, h);
        return true;
    }

    void SetSize(int px) {
        if (px == currentSize) return;
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
        currentSize = px;
    }

    Glyph Rasterise(char32_t c, int px, bool bold) {
        Glyph g;
        SetSize(px);
        const FT_UInt index = GlyphIndex(face, c);
        if (index == 0) g.missing = true;
        // Embedded bitmaps are skipped so that a scalable face yields an outline, which the bold
        // step needs. Index 0 loads the font's own placeholder: its advance is kept, but its
        // picture is dropped below.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) {
            g.missing = true;
            return g;
        }
        FT_GlyphSlot slot = face->glyph;
        float extra = 0;
        if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // In 1/64 pixel: a 24th of the size, but at least half a pixel. Size 48 gives 128, or
            // 2 pixels; size 10 gives 26, raised to 32.
            const FT_Pos strength = std::max<FT_Pos>(32, px * 64 / 24);
            FT_Outline_Embolden(&slot->outline, strength);
            // Emboldening the outline leaves the slot's advance alone, so the added width is
            // carried over by hand.
            extra = static_cast<float>(strength) / 64.0f;
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
            g.missing = true;
            return g;
        }
        const FT_Bitmap& bm = slot->bitmap;
        g.advance = static_cast<float>(slot->advance.x) / 64.0f + extra;
        g.bearingX = static_cast<float>(slot->bitmap_left);
        g.bearingY = static_cast<float>(slot->bitmap_top);
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        // Blank and missing glyphs take no atlas space but keep their advance, so the pen still
        // moves past them.
        if (g.width == 0 || g.height == 0 || g.missing) {
            g.width = g.height = 0;
            return g;
        }
        int x = 0, y = 0;
        if (!Allocate(g.width, g.height, x, y)) {
            // Full at the largest size: start over rather than draw garbage.
            Reset();
            if (!Allocate(g.width, g.height, x, y)) { g.width = g.height = 0; return g; }
        }
        g.atlasX = x;
        g.atlasY = y;
        for (int row = 0; row < g.height; ++row) {
            // Rows are pitch bytes apart, which need not equal the glyph's width.
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            for (int col = 0; col < g.width; ++col)
                tex->rgba[static_cast<std::size_t>(y + row) * kAtlasWidth + (x + col)] = src[col];
        }
        ++tex->version;
        return g;
    }
};

FontAtlas::FontAtlas(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
FontAtlas::~FontAtlas() = default;

std::unique_ptr<FontAtlas> FontAtlas::Open(const std::string& path, std::string* error, int faceIndex) {
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->lib) != 0) {
        if (error) *error = "FreeType could not start";
        return nullptr;
    }
    if (FT_New_Face(impl->lib, path.c_str(), faceIndex, &impl->face) != 0) {
        if (error) *error = "cannot open font " + path;
        return nullptr;
    }
    // Lookups pass Unicode code points, so the face's Unicode map is requested.
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    impl->path = path;
    impl->family = impl->face->family_name ? impl->face->family_name : "";
    impl->tex->SetPath("Font/" + impl->family);
    impl->InitTexture(kInitialHeight);
    return std::unique_ptr<FontAtlas>(new FontAtlas(std::move(impl)));
}

const Glyph& FontAtlas::GetGlyph(char32_t c, int pixelSize, bool bold) {
    // Metrics clamps to the same range, so glyphs and line metrics agree for an out-of-range size.
    // The limit also fits the size bits of the key.
    pixelSize = std::clamp(pixelSize, 1, 512);
    const auto key = GlyphKey(c, pixelSize, bold);
    if (auto it = m_impl->glyphs.find(key); it != m_impl->glyphs.end()) return it->second;
    // Rasterised before it is inserted, because Rasterise may reset the atlas and clear the map.
    // Later insertions do not move the stored glyph, since unordered_map keeps its elements in
    // place.
    Glyph g = m_impl->Rasterise(c, pixelSize, bold);
    return m_impl->glyphs.emplace(key, g).first->second;
}

LineMetrics FontAtlas::Metrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    m_impl->SetSize(pixelSize);
    const FT_Size_Metrics& m = m_impl->face->size->metrics;
    LineMetrics out;
    out.ascender = static_cast<float>(m.ascender) / 64.0f;
    // FreeType gives a negative descender below the baseline, in 1/64 pixel: -320 becomes 5.
    out.descender = -static_cast<float>(m.descender) / 64.0f;
    out.lineHeight = static_cast<float>(m.height) / 64.0f;
    if (out.lineHeight <= 0) out.lineHeight = out.ascender + out.descender;
    return out;
}

bool FontAtlas::HasGlyph(char32_t c) const { return GlyphIndex(m_impl->face, c) != 0; }
const std::string& FontAtlas::familyName() const { return m_impl->family; }
const std::string& FontAtlas::path() const { return m_impl->path; }
const std::shared_ptr<Texture2D>& FontAtlas::texture() const { return m_impl->tex; }
std::size_t FontAtlas::glyphCount() const { return m_impl->glyphs.size(); }
int FontAtlas::resets() const { return m_impl->resets; }

}  // namespace eng
