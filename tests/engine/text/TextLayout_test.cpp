/*
 * Measures and lays out text with a real font and checks sizes, line breaks, alignment, styles and
 * the glyph atlas. The fixture opens one font for the whole suite and skips its tests when none is
 * found, so the atlas keeps its glyphs from test to test. Expected values are mostly ratios or
 * other measurements, not fixed pixel counts, which lets the tests hold for different fonts. The
 * tests at the end need no fixture: one measures without a font, the other checks the order in
 * which a font file is searched for.
 */
#include "engine/text/FontAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using eng::TextStyle;
using eng::Vec2;

class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string file = eng::FindFontFile();
        // Without a font file s_font stays null, and SetUp then skips each test of the suite
        // before it can use the pointer.
        if (!file.empty()) s_font = eng::FontAtlas::Open(file, nullptr);
    }
    static void TearDownTestSuite() { s_font.reset(); }
    void SetUp() override {
        if (!s_font) GTEST_SKIP() << "no font installed (fonts-wqy-microhei)";
    }
    // Wrapping is switched on only by a positive width, so the default of 0 measures the text with
    // explicit line breaks alone.
    static Vec2 Measure(std::string_view text, int size, float wrap = 0, bool bold = false) {
        TextStyle st;
        st.size = size;
        st.wrap = wrap > 0;
        st.bold = bold;
        return eng::MeasureText(s_font.get(), text, st, wrap);
    }
    static inline std::unique_ptr<eng::FontAtlas> s_font;
};

TEST_F(TextLayoutTest, CalcSizeOfLatinHangulAndChinese) {
    struct Case { const char* name; const char* text; int glyphs; float minEm, maxEm; };
    // Width per glyph in ems: Latin letters are narrow, Hangul and CJK full width.
    const Case cases[] = {
        {"latin", "Hello World", 11, 0.3f, 0.7f},
        {"latin accents", "Ça été déjà", 11, 0.3f, 0.7f},
        {"hangul", "안녕하세요", 5, 0.9f, 1.05f},
        {"simplified", "简体中文", 4, 0.9f, 1.05f},
        {"traditional", "繁體中文", 4, 0.9f, 1.05f},
    };
    for (int size : {16, 32}) {
        for (const Case& c : cases) {
            const Vec2 sz = Measure(c.text, size);
            // Dividing by glyph count and size gives ems. Five Hangul letters at size 32 may thus
            // be 0.9 * 160 = 144 to 1.05 * 160 = 168 wide.
            const float perGlyph = sz.x / static_cast<float>(c.glyphs) / static_cast<float>(size);
            EXPECT_GE(perGlyph, c.minEm) << c.name << " @" << size;
            EXPECT_LE(perGlyph, c.maxEm) << c.name << " @" << size;
            EXPECT_GE(sz.y, static_cast<float>(size)) << c.name;
            EXPECT_LE(sz.y, 1.6f * static_cast<float>(size)) << c.name;
        }
    }
    // Twice the size is about twice as wide.
    const float ratio = Measure("안녕 Hello 你好", 32).x / Measure("안녕 Hello 你好", 16).x;
    EXPECT_NEAR(ratio, 2.0f, 0.1f);
}

TEST_F(TextLayoutTest, EveryScriptHasGlyphs) {
    // Price texts of the stores too (a font without the won sign draws its full-width form).
    const char* samples[] = {"English", "Français àéîõü", "Deutsch äöüß", "Español ñ ¿¡", "한국어 텍스트",
                             "日本語 ひらがな カタカナ", "简体中文 汉字", "繁體中文 漢字", "₩1,200 $2.99 €3,99 ¥400"};
    for (const char* s : samples) {
        TextStyle st;
        st.size = 20;
        auto r = eng::LayoutText(s_font.get(), s, st, eng::Rect(0, 0, 1000, 100));
        EXPECT_EQ(r.missingGlyphs, 0) << s;
        EXPECT_FALSE(r.quads.empty()) << s;
    }
    TextStyle st;
    auto missing = eng::LayoutText(s_font.get(), "\xF0\x9F\x82\xA1", st, eng::Rect(0, 0, 100, 100));  // playing card
    // The four bytes encode a single code point, so it counts as one missing glyph, not four.
    EXPECT_EQ(missing.missingGlyphs, 1);
}

// Heights are compared as multiples of one line. In the last check a width of 3.5 ems holds three
// full-width letters, so eight of them break as 3 + 3 + 2, which makes three lines.
TEST_F(TextLayoutTest, LineBreaksWrapAndNoBreakSpace) {
    const float line = Measure("A", 20).y;
    EXPECT_FLOAT_EQ(Measure("A\nB", 20).y, 2 * line);
    EXPECT_FLOAT_EQ(Measure("A\n\nB", 20).y, 3 * line);
    // A trailing line break opens an empty line that still counts towards the height.
    EXPECT_FLOAT_EQ(Measure("A\n", 20).y, 2 * line);

    const float word = Measure("aaaa", 20).x;
    // One and a half words leave room for the first word but not for the space and the second one.
    const float wrap = word * 1.5f;
    EXPECT_FLOAT_EQ(Measure("aaaa aaaa", 20, wrap).y, 2 * line);
    EXPECT_FLOAT_EQ(Measure("aaaa aaaa", 20, wrap).x, word);  // the space at the break does not count
    // The no-break space is as wide as a space but never a break.
    EXPECT_FLOAT_EQ(Measure("aaaa\u00A0aaaa", 20).x, Measure("aaaa aaaa", 20).x);
    // The small margin keeps "ab cd" inside the limit without leaving room for the third word.
    const float twoWords = Measure("ab cd", 20).x + 2;
    EXPECT_FLOAT_EQ(Measure("ab cd ef", 20, twoWords).x, Measure("ab cd", 20).x);
    // The joined pair moves down as one unit, giving the lines "ab" and "cd ef"; the second is the
    // wider and sets the width.
    const Vec2 kept = Measure("ab cd\u00A0ef", 20, twoWords);
    EXPECT_FLOAT_EQ(kept.y, 2 * line);
    EXPECT_FLOAT_EQ(kept.x, Measure("cd ef", 20).x);
    // A word longer than the width is cut where it overflows.
    EXPECT_GT(Measure("aaaaaaaaaaaa", 20, word).y, line);
    // CJK text breaks between letters.
    EXPECT_FLOAT_EQ(Measure("你好世界你好世界", 20, 3.5f * 20).y, 3 * line);
}

TEST_F(TextLayoutTest, AlignmentItalicAndBold) {
    TextStyle st;
    st.size = 24;
    const eng::Rect box(100, 50, 400, 200);
    auto left = eng::LayoutText(s_font.get(), "Hi", st, box);
    st.anchor = eng::TextAnchor::MiddleCenter;
    auto mid = eng::LayoutText(s_font.get(), "Hi", st, box);
    st.anchor = eng::TextAnchor::LowerRight;
    auto low = eng::LayoutText(s_font.get(), "Hi", st, box);
    ASSERT_EQ(left.quads.size(), 2u);
    ASSERT_EQ(mid.quads.size(), 2u);
    ASSERT_EQ(low.quads.size(), 2u);
    EXPECT_GE(left.quads[0].rect.x, box.x);
    // A glyph's quad need not start at the text's left edge, so the inset seen in the left layout
    // is added to the centring shift. A text 20 wide would shift by (400 - 20) / 2 = 190.
    EXPECT_NEAR(mid.quads[0].rect.x - box.x, (box.width - left.size.x) / 2 + (left.quads[0].rect.x - box.x), 1.0f);
    EXPECT_LE(low.quads[1].rect.xMax(), box.xMax() + 1);
    EXPECT_LE(low.quads[1].rect.yMax(), box.yMax() + 1);
    EXPECT_GT(low.quads[1].rect.y, mid.quads[1].rect.y);
    EXPECT_EQ(left.quads[0].topShift, 0.0f);

    // Back to the corner anchor, so that the slant is the only difference from the first layout.
    st.anchor = eng::TextAnchor::UpperLeft;
    st.italic = true;
    auto italic = eng::LayoutText(s_font.get(), "Hi", st, box);
    // The top edge is moved further right than the bottom edge, which makes the glyph lean
    // forward.
    EXPECT_GT(italic.quads[0].topShift, italic.quads[0].bottomShift);
    EXPECT_FLOAT_EQ(italic.size.x, left.size.x);  // slant keeps the advance
    EXPECT_GT(Measure("Hello", 24, 0, true).x, Measure("Hello", 24).x);
}

TEST_F(TextLayoutTest, AtlasHoldsCoverageOncePerGlyph) {
    TextStyle st;
    st.size = 30;
    auto first = eng::LayoutText(s_font.get(), "漢", st, eng::Rect(0, 0, 100, 100));
    const std::size_t count = s_font->glyphCount();
    auto again = eng::LayoutText(s_font.get(), "漢漢", st, eng::Rect(0, 0, 100, 100));
    // The second layout uses the same letter at the same size, so it must find the stored glyph
    // and add nothing to the atlas.
    EXPECT_EQ(s_font->glyphCount(), count);
    ASSERT_EQ(first.quads.size(), 1u);
    ASSERT_EQ(again.quads.size(), 2u);
    EXPECT_EQ(first.quads[0].uv, again.quads[1].uv);
    const auto& tex = *s_font->texture();
    const auto& uv = first.quads[0].uv;
    int covered = 0;
    // The uv values are fractions of the texture, so multiplying by its size gives texels.
    // Rounding matters because a product such as 36.9999 would otherwise be cut to 36. The quad's
    // size then serves as the texel extent, one texel per pixel.
    const int x0 = static_cast<int>(std::lround(uv.x * tex.width)), y0 = static_cast<int>(std::lround(uv.y * tex.height));
    for (int y = y0; y < y0 + static_cast<int>(first.quads[0].rect.height); ++y)
        for (int x = x0; x < x0 + static_cast<int>(first.quads[0].rect.width); ++x)
            covered += tex.GetPixel(x, y).a > 0.5f;
    EXPECT_GT(covered, 30);
}

// Runs outside the fixture so that it is not skipped on a machine without fonts. Both texts have
// four letters, so the greater width comes from the Hangul letters being wider.
TEST(TextFallback, MeasuresWithoutAFont) {
    TextStyle st;
    st.size = 20;
    const Vec2 latin = eng::MeasureText(nullptr, "abcd", st);
    const Vec2 hangul = eng::MeasureText(nullptr, "안녕하세", st);
    EXPECT_GT(latin.x, 0);
    EXPECT_GT(hangul.x, latin.x);
    // Empty text has no height either, not even that of one line.
    EXPECT_EQ(eng::MeasureText(nullptr, "", st), Vec2(0, 0));
}

}  // namespace

namespace {

TEST(FontFile, SettingThenEnvironmentThenSystemFont) {
    const std::string system = eng::FindFontFile();
    if (system.empty()) GTEST_SKIP() << "no font installed";
    // A copy under another path is a valid font that can be told apart from the system one in the
    // results.
    const std::string copy = std::string(MURK_BINARY_DIR) + "/font-setting-test.ttc";
    std::filesystem::copy_file(system, copy, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(eng::FindFontFile(copy), copy);
    EXPECT_EQ(eng::FindFontFile("/no/such/font.ttf"), system);  // a missing setting falls through
    setenv("MURKVALE_FONT", copy.c_str(), 1);
    EXPECT_EQ(eng::FindFontFile(), copy);
    setenv("MURKVALE_FONT", "/no/such/font.ttf", 1);
    EXPECT_EQ(eng::FindFontFile(), system);
    // The variable belongs to the whole process, so it is cleared before the copy it named is
    // deleted.
    unsetenv("MURKVALE_FONT");
    std::filesystem::remove(copy);
}

}  // namespace
