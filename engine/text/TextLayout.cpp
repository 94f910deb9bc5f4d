/*
 * Turns UTF-8 text into positioned glyph quads inside a box. Lay decodes the text into one flat
 * list of items, noting newlines as paragraph ends, and BreakParagraph cuts each paragraph into
 * index ranges over that list. LayoutText aligns those lines in the box and emits the quads;
 * MeasureText stops after Lay, so both share the same line breaks. Without a font, advances are
 * estimated from the text size and no quads are produced.
 */
#include "engine/text/TextLayout.h"

#include "engine/text/FontAtlas.h"
#include "engine/text/UnicodeCategory.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

struct Item {
    char32_t c;
    float advance;
    Glyph glyph;
};

struct Line {
    std::size_t first, last;  // [first, last) into items
    float width;              // without trailing spaces
};

// The no-break space is not listed, so it neither allows a break nor gets trimmed at a line end.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
// Letters without case from U+1100 up, such as Han, kana and Hangul, may break on either side. The
// lower bound keeps Hebrew, Arabic and Thai, which share the category, from splitting inside
// words.
bool BreaksAround(char32_t c) { return GetGeneralCategory(c) == GeneralCategory::Lo && c >= 0x1100; }
bool IsInvisible(char32_t c) { return c == U'\r' || c == 0x200B || c == 0xFEFF || (c < 0x20 && c != U'\t'); }

struct Shaper {
    FontAtlas* font;
    const TextStyle& style;
    // At size 20 a space takes 6 pixels, a Han character 20 and a Latin letter 11.
    float fallbackAdvance(char32_t c) const {
        if (IsSpace(c) || c == kNoBreakSpace) return style.size * 0.3f;
        return BreaksAround(c) ? static_cast<float>(style.size) : style.size * 0.55f;
    }
    Item Make(char32_t c) const {
        Item it{c, 0, {}};
        if (IsInvisible(c)) return it;
        // Drawn as an ordinary space, while the item keeps its own code so that line breaking
        // still sees the difference.
        const char32_t shown = (c == kNoBreakSpace) ? U' ' : c;
        if (c == U'\t') {
            // A tab is a fixed four spaces wide, not a jump to a tab stop.
            it.advance = 4 * (font ? font->GetGlyph(U' ', style.size, style.bold).advance : fallbackAdvance(U' '));
            return it;
        }
        if (!font) { it.advance = fallbackAdvance(c); return it; }
        it.glyph = font->GetGlyph(shown, style.size, style.bold);
        it.advance = it.glyph.advance;
        return it;
    }
    LineMetrics Metrics() const {
        if (font) return font->Metrics(style.size);
        return {style.size * 0.9f, style.size * 0.25f, style.size * 1.2f};
    }
};

// Breaks one paragraph's items into lines.
void BreakParagraph(const std::vector<Item>& items, std::size_t first, std::size_t last, bool wrap, float maxWidth,
                    std::vector<Line>& out) {
    // Trailing spaces stay in the line's range but not in its width, so they do not push centred
    // or right-aligned text aside.
    auto trimmedWidth = [&](std::size_t a, std::size_t b) {
        while (b > a && IsSpace(items[b - 1].c)) --b;
        float w = 0;
        for (std::size_t i = a; i < b; ++i) w += items[i].advance;
        return w;
    };
    if (!wrap || maxWidth <= 0) {
        out.push_back({first, last, trimmedWidth(first, last)});
        return;
    }
    std::size_t lineStart = first;
    std::size_t lastBreak = first;  // a line may end before this index
    float width = 0;
    for (std::size_t i = first; i < last; ++i) {
        const char32_t c = items[i].c;
        if (i > lineStart && BreaksAround(c)) lastBreak = i;
        const float next = width + items[i].advance;
        // Spaces may hang over the edge without forcing a break. The i > lineStart test leaves at
        // least one item on each line, so a glyph wider than maxWidth cannot stall the loop.
        if (!IsSpace(c) && next > maxWidth && i > lineStart) {
            // Without a break point the word is split before item i. With advances of 10 and
            // maxWidth 50, "ab cdef" overflows at e; lastBreak is 3, so "ab " becomes a line of
            // width 20.
            const std::size_t cut = (lastBreak > lineStart) ? lastBreak : i;
            out.push_back({lineStart, cut, trimmedWidth(lineStart, cut)});
            lineStart = cut;
            while (lineStart < last && IsSpace(items[lineStart].c)) ++lineStart;
            lastBreak = lineStart;
            width = 0;
            // Items from the cut up to i already belong to the new line, so their width is counted
            // again: c, d and e give 30 in that example.
            for (std::size_t k = lineStart; k <= i; ++k) width += items[k].advance;
            if (lineStart > i) width = 0;
            if (BreaksAround(c)) lastBreak = i + 1;
            continue;
        }
        width = next;
        if (IsSpace(c)) lastBreak = i + 1;
        else if (BreaksAround(c)) lastBreak = i + 1;
    }
    // Runs for an empty paragraph too, so a blank line takes up its height.
    out.push_back({lineStart, last, trimmedWidth(lineStart, last)});
}

struct Laid {
    std::vector<Item> items;
    std::vector<Line> lines;
    LineMetrics metrics;
    float lineStep = 0;
    Vec2 size{0};
};

Laid Lay(FontAtlas* font, std::string_view text, const TextStyle& style, float wrapWidth) {
    Shaper shaper{font, style};
    Laid out;
    out.metrics = shaper.Metrics();
    out.lineStep = out.metrics.lineHeight * style.lineSpacing;
    std::size_t pos = 0;
    std::vector<std::size_t> paragraphEnds;
    while (pos < text.size()) {
        const char32_t c = DecodeUtf8At(text, pos);
        if (c == U'\n') { paragraphEnds.push_back(out.items.size()); continue; }
        out.items.push_back(shaper.Make(c));
    }
    // The last paragraph has no newline to close it. "a\n\nb" gives the ends 1, 1, 2: three
    // paragraphs, the middle one empty.
    paragraphEnds.push_back(out.items.size());
    std::size_t start = 0;
    for (std::size_t end : paragraphEnds) {
        BreakParagraph(out.items, start, end, style.wrap, wrapWidth, out.lines);
        start = end;
    }
    float widest = 0;
    for (const Line& l : out.lines) widest = std::max(widest, l.width);
    // Rounded up, so a box of the measured width still holds the widest line: 41.2 becomes 42.
    out.size = {std::ceil(widest), out.lineStep * static_cast<float>(out.lines.size())};
    return out;
}

}  // namespace

TextLayoutResult LayoutText(FontAtlas* font, std::string_view text, const TextStyle& style, Rect box) {
    Laid laid = Lay(font, text, style, box.width);
    TextLayoutResult result;
    result.size = laid.size;
    result.lineCount = static_cast<int>(laid.lines.size());
    // Lay yields one empty line even for empty text, but the reported count is 0.
    if (text.empty()) result.lineCount = 0;

    // The anchor counts through a 3 x 3 grid row by row: 5 gives column 2 and row 1, right-aligned
    // and vertically centred.
    const int column = static_cast<int>(style.anchor) % 3;
    const int row = static_cast<int>(style.anchor) / 3;
    float top = box.y;
    // Text taller than the box sticks out equally on both sides: a height of 30 in a box of 20
    // starts 5 above it.
    if (row == 1) top = box.y + (box.height - laid.size.y) * 0.5f;
    else if (row == 2) top = box.y + box.height - laid.size.y;
    top = std::round(top);

    // Read after Lay, which may have made the atlas grow while fetching glyphs; an earlier height
    // would scale the v coordinates wrongly.
    const float atlasW = font ? static_cast<float>(font->texture()->width) : 1.0f;
    const float atlasH = font ? static_cast<float>(font->texture()->height) : 1.0f;
    const float slant = style.italic ? kItalicSlant : 0.0f;
    // Half of the leading above the ascender keeps the text centred in its line.
    const float lead = std::max(0.0f, (laid.lineStep - laid.metrics.ascender - laid.metrics.descender) * 0.5f);

    for (std::size_t li = 0; li < laid.lines.size(); ++li) {
        const Line& line = laid.lines[li];
        float x = box.x;
        if (column == 1) x = box.x + (box.width - line.width) * 0.5f;
        else if (column == 2) x = box.x + box.width - line.width;
        x = std::round(x);
        // y grows downwards. With top 100, a step of 24, lead 2 and ascender 15, the second line's
        // baseline is at 141.
        const float baseline = top + laid.lineStep * static_cast<float>(li) + lead + std::round(laid.metrics.ascender);
        for (std::size_t i = line.first; i < line.last; ++i) {
            const Item& it = laid.items[i];
            // Spaces and invisible characters are left out, since their absence from the font does
            // not show.
            if (font && !IsInvisible(it.c) && !IsSpace(it.c) && it.c != kNoBreakSpace && it.glyph.missing)
                ++result.missingGlyphs;
            if (font && it.glyph.width > 0 && it.glyph.height > 0) {
                GlyphQuad q;
                q.codepoint = it.c;
                q.rect = Rect(x + it.glyph.bearingX, baseline - it.glyph.bearingY, static_cast<float>(it.glyph.width),
                              static_cast<float>(it.glyph.height));
                q.uv = Rect(it.glyph.atlasX / atlasW, it.glyph.atlasY / atlasH, it.glyph.width / atlasW,
                            it.glyph.height / atlasH);
                // Shifts grow with the distance from the baseline, which stays put. With a slant
                // of 0.2, a glyph reaching 10 above and 5 below moves its top by 2 and its bottom
                // by -1.
                q.topShift = slant * (baseline - q.rect.y);
                q.bottomShift = slant * (baseline - q.rect.yMax());
                result.quads.push_back(q);
            }
            x += it.advance;
        }
    }
    return result;
}

// Wraps only when style.wrap is set and wrapWidth is positive; otherwise each paragraph is
// measured as one line.
Vec2 MeasureText(FontAtlas* font, std::string_view text, const TextStyle& style, float wrapWidth) {
    if (text.empty()) return {0, 0};
    return Lay(font, text, style, wrapWidth).size;
}

}  // namespace eng
