/*
 * Runs literal strings and code points through the UTF-8 helpers and the general-category lookup.
 * Decoding and classification walk tables, and a failing row prints its name or its code point in
 * hex, since the rows of a table share one assertion. The round-trip test takes one string through
 * encoding, counting and decoding, then shortens the bytes from the end until nothing is left.
 */
#include "engine/text/UnicodeCategory.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

namespace {

using eng::GeneralCategory;

TEST(Utf8, DecodesValidAndReplacesBrokenSequences) {
    struct Case { const char* name; std::string bytes; std::u32string expect; };
    // A broken sequence gives one U+FFFD as a whole, not one per byte: C0 AF becomes a single
    // replacement, and so do the four bytes F4 90 80 80. The stray continuation literal is split
    // because a is a hex digit and would join the escape.
    const Case cases[] = {
        {"ascii", "Ab", U"Ab"},
        {"two byte", "\xC3\xA9", U"\u00E9"},
        {"three byte hangul", "\xED\x95\x9C", U"\uD55C"},
        {"four byte", "\xF0\xA0\x80\x80", U"\U00020000"},
        {"truncated keeps the rest", std::string("\xE4\xB8") + "x", U"\uFFFDx"},
        {"stray continuation", "\x80" "a", U"\uFFFDa"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"above the last code point", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"truncated at the end", "a\xF0\x9F", U"a\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::DecodeUtf8(c.bytes), c.expect) << c.name;
}

TEST(Utf8, EncodeRoundTripsAndBackspaceRemovesWholeCodePoints) {
    // One code point of each encoded length, one to four bytes.
    const std::u32string text = U"a\u00E9\uD55C\U0001F600";
    const std::string bytes = eng::EncodeUtf8(text);
    EXPECT_EQ(bytes.size(), 1u + 2u + 3u + 4u);
    EXPECT_EQ(eng::DecodeUtf8(bytes), text);
    EXPECT_EQ(eng::CountCodepoints(bytes), 4u);

    std::string s = bytes;
    eng::PopLastCodepoint(s);
    EXPECT_EQ(eng::DecodeUtf8(s), U"a\u00E9\uD55C");
    eng::PopLastCodepoint(s);
    eng::PopLastCodepoint(s);
    EXPECT_EQ(s, "a");
    eng::PopLastCodepoint(s);
    // Pops an already empty string, which must stay empty.
    eng::PopLastCodepoint(s);
    EXPECT_TRUE(s.empty());
}

TEST(UnicodeCategory, ClassifiesTheScriptsTheGameWrites) {
    struct Case { char32_t c; const char* cat; };
    const Case cases[] = {
        {U'A', "Lu"}, {U'z', "Ll"}, {U'7', "Nd"}, {U' ', "Zs"}, {U'!', "Po"}, {U'(', "Ps"}, {U'$', "Sc"},
        {0x0009, "Cc"}, {0x00A0, "Zs"}, {0x00E9, "Ll"}, {0x00C9, "Lu"}, {0x00DF, "Ll"}, {0x00D7, "Sm"},
        {0x0141, "Lu"}, {0x0142, "Ll"}, {0x0178, "Lu"}, {0x017A, "Ll"}, {0x0100, "Lu"}, {0x0101, "Ll"},
        {0x0416, "Lu"}, {0x0436, "Ll"}, {0x03A9, "Lu"}, {0x03C9, "Ll"}, {0x0301, "Mn"},
        {0xD55C, "Lo"}, {0xAC00, "Lo"}, {0xD7A3, "Lo"}, {0x3131, "Lo"},  // Hangul
        {0x4E2D, "Lo"}, {0x9AD4, "Lo"}, {0x3042, "Lo"}, {0x30A2, "Lo"},  // CJK, kana
        {0x30FC, "Lm"}, {0x3002, "Po"}, {0x3000, "Zs"}, {0xFF01, "Po"}, {0xFF21, "Lu"}, {0xFF71, "Lo"},
        {0x05D0, "Lo"}, {0x0E01, "Lo"}, {0x10FFFF, "Cn"}, {0x0378, "Cn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::CategoryName(eng::GetGeneralCategory(c.c)), c.cat) << std::hex << static_cast<unsigned>(c.c);
}

}  // namespace
