/*
 * Converts between UTF-8 bytes and code points. DecodeUtf8At does the checking, and DecodeUtf8 and
 * CountCodepoints both loop over it, so they agree on how many code points a broken string holds.
 */
#include "engine/text/Utf8.h"

namespace eng {

// pos must be below s.size(), since the first byte is read without a check.
char32_t DecodeUtf8At(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) { ++pos; return b0; }
    int extra;
    char32_t cp;
    char32_t minimum;
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; minimum = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; minimum = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; minimum = 0x10000; }
    else { ++pos; return kReplacementChar; }
    for (int i = 1; i <= extra; ++i) {
        // pos stops on the offending byte, so that byte is decoded afresh: E4 41 gives U+FFFD and
        // then 'A'.
        if (pos + i >= s.size() || (byte(pos + i) & 0xC0) != 0x80) { pos += i; return kReplacementChar; }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    pos += extra + 1;
    // minimum rejects overlong forms: C0 80 would decode to 0, which needs one byte, not two.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacementChar;
    return cp;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) out.push_back(DecodeUtf8At(text, pos));
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Surrogates and values beyond U+10FFFF have no valid UTF-8 form, so they are replaced before
    // the length is chosen.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

void PopLastCodepoint(std::string& text) {
    if (text.empty()) return;
    std::size_t i = text.size() - 1;
    // Step back over continuation bytes, at most three.
    int steps = 0;
    // The limit bounds the erase in broken text, where a longer run of continuation bytes is no
    // single character.
    while (i > 0 && steps < 3 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) { --i; ++steps; }
    text.erase(i);
}

std::size_t CountCodepoints(std::string_view text) {
    std::size_t n = 0, pos = 0;
    while (pos < text.size()) { DecodeUtf8At(text, pos); ++n; }
    return n;
}

}  // namespace eng
