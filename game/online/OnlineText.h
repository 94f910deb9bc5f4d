#pragma once
// Online texts: literals chosen by the online profile's country index. Four
// indexes have a language of their own (23 simplified Chinese, 76 Japanese,
// 141 Korean, 150 traditional Chinese); each text carries only the languages
// it exists in, and every other index, or a language a text lacks, is English.
#include <string_view>

struct OnlineText {
    std::string_view en;
    std::string_view zhHans{};  // 23
    std::string_view ja{};      // 76
    std::string_view ko{};      // 141
    std::string_view zhHant{};  // 150

    std::string_view For(int country) const {
        std::string_view t;
        switch (country) {
            case 23: t = zhHans; break;
            case 76: t = ja; break;
            case 141: t = ko; break;
            case 150: t = zhHant; break;
            default: break;
        }
        return t.empty() ? en : t;
    }
};

namespace OnlineCountry {
inline constexpr int kSimplifiedChinese = 23;
inline constexpr int kJapanese = 76;
inline constexpr int kKorean = 141;
inline constexpr int kTraditionalChinese = 150;
// The online profile's country index (property COUNTRY; 0 while nothing fills it).
int Current();
}  // namespace OnlineCountry
