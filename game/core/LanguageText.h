#pragma once
// Texts in the eight languages of the campaign side, chosen by the profile's
// language index (property COUNTRY of the campaign profile).
#include <array>
#include <string_view>

// One text per language index 0..7; an index outside 1..7 takes English.
using LanguageTexts = std::array<std::string_view, 8>;
inline std::string_view PickLanguage(const LanguageTexts& texts, int index) {
    return texts[(index >= 1 && index <= 7) ? index : 0];
}
// The profile's language index (property COUNTRY).
int CurrentLanguage();
// Index of a device language code ("ko", "zh-Hant", "zh_TW", "pt"...): 0 for
// any language without texts.
int LanguageIndexOfCode(std::string_view code);
