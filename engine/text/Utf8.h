#pragma once
// UTF-8 decoding and encoding. Broken sequences decode to U+FFFD so that a
// bad byte never swallows the text after it.
#include <string>
#include <string_view>

namespace eng {

inline constexpr char32_t kReplacementChar = 0xFFFD;
inline constexpr char32_t kNoBreakSpace = 0x00A0;

// Decodes one code point starting at text[pos]; advances pos by at least 1.
char32_t DecodeUtf8At(std::string_view text, std::size_t& pos);
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t c);
std::string EncodeUtf8(std::u32string_view text);
// Removes the last code point (backspace in a text field).
void PopLastCodepoint(std::string& text);
std::size_t CountCodepoints(std::string_view text);

}  // namespace eng
