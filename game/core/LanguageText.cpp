/*
 * Turns a device language code into a text index by splitting it at the first separator, and reads
 * the index in use from the campaign profile.
 */
#include "game/core/LanguageText.h"

#include "game/core/UserDataS.h"

#include <algorithm>
#include <cctype>
#include <string>

int CurrentLanguage() { return UserDataS::inst().GetPropertyByIndex(UserDataS::COUNTRY); }

int LanguageIndexOfCode(std::string_view code) {
    std::string c(code);
    // Taking unsigned char matters: tolower is undefined for negative char values.
    std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    const auto sep = c.find_first_of("-_");
    const std::string lang = c.substr(0, sep);
    const std::string rest = sep == std::string::npos ? "" : c.substr(sep + 1);
    if (lang == "ko") return 1;
    if (lang == "ja") return 2;
    if (lang == "zh") {
        // Traditional by script, or by the regions that write it.
        const bool hant = rest.find("hant") != std::string::npos || rest.rfind("tw", 0) == 0 ||
                          rest.rfind("hk", 0) == 0 || rest.rfind("mo", 0) == 0;
        // "zh_TW" splits into "zh" and "tw" and gives 4; plain "zh" has an empty rest and gives 3.
        return hant ? 4 : 3;
    }
    if (lang == "de") return 5;
    if (lang == "it") return 6;
    if (lang == "es") return 7;
    return 0;
}
