/*
 * Keeps a fixed table of country names and builds from it a list of nodes that pair an index, a
 * name and a flag texture. LoadCountryList fills the list in table order, so a node's position
 * equals its country index. UpdateFlagInfo then puts Tonga in one of the places and therefore has
 * to run after the load. GetCountryByName reads the fixed table and works without a load, while
 * GetCountryNode reads the list.
 */
#include "game/core/GameCountry.h"

#include "engine/core/World.h"

#include <array>
#include <cstdio>

namespace {
// Country names by index; 61 repeats "Gambia" as the list has it.
constexpr std::array<const char*, GameCountry::kCountryCount> kNames = {
    "Afghanistan", "Albania", "Algeria", "Argentina", "Australia", "Austria", "Azerbaijan", "Belarus",
    "Belgium", "Benin", "Bhutan", "Bolivia", "Bosnia and Herzegovina", "Botswana", "Brazil",
    "Brunei Darussalam", "Bulgaria", "Burkina Faso", "Burundi", "Canada", "Central African Republic", "Chad",
    "Chile", "China", "Colombia", "Comoros", "Congo", "Costa Rica", "Croatia", "Cuba", "Curacao", "Cyprus",
    "Czech Republic", "Democratic Republic of Congo", "Denmark", "Djibouti", "Dominican Republic",
    "East Timor", "Egypt", "El Salvador", "Equatorial Guinea", "Eritrea", "Estonia", "Ethiopia",
    "Falkland Islands", "Faroe Islands", "Fiji", "Finland", "France", "French Guiana", "Gabon", "Gambia",
    "Georgia", "Germany", "Ghana", "Greece", "Greenland", "Guam", "Guatemala", "Guinea", "Guinea-Bissau",
    "Gambia", "Haiti", "Honduras", "Hong Kong", "Hungary", "Iceland", "India", "Indonesia", "Iran", "Iraq",
    "Ireland", "Israel", "Italy", "Ivory Coast", "Jamaica", "Japan", "Jordan", "Kazakhstan", "Kenya",
    "Kiribati", "Kuwait", "Kyrgyzstan", "Laos", "Latvia", "Liberia", "Libya", "Liechtenstein", "Lithuania",
    "Luxembourg", "Macedonia", "Madagascar", "Malawi", "Malaysia", "Mali", "Malta", "Marshall Islands",
    "Mauritania", "Mauritius", "Mexico", "Moldova", "Mongolia", "Montenegro", "Morocco", "Mozambique",
    "Namibia", "Nepal", "Netherlands", "New Caledonia", "New Zealand", "Nicaragua", "Niger", "Nigeria",
    "Norway", "Oman", "Pakistan", "Palau", "Palestinian", "Panama", "Papua New Guinea", "Paraguay", "Peru",
    "Philippines", "Poland", "Portugal", "Puerto Rico", "Qatar", "Romania", "Russia", "Rwanda", "Samoa",
    "Saudi Arabia", "Senegal", "Serbia and Montenegro", "Sierra Leone", "Singapore", "Slovak Republic",
    "Slovenia", "Solomon Islands", "Somalia", "South Africa", "South Korea", "Spain", "Sri Lanka", "Sudan",
    "Suriname", "Swaziland", "Sweden", "Switzerland", "Syrian Arab Republic", "Taiwan", "Tajikistan",
    "Tanzania", "Thailand", "Togo", "Trinidad and Tobago", "Tunisia", "Turkey", "Turkmenistan", "Uganda",
    "Ukraine", "United Arab Emirates", "United Kingdom", "United States", "Uruguay", "Uzbekistan", "Vanuatu",
    "Venezuela", "Viet Nam", "Yemen", "Yugoslavia", "Zambia", "Zimbabwe",
};
}  // namespace

std::string GameCountry::FlagPath(int index) {
    char buf[16];
    // Flag files count from 001, one above the index: index 0 gives "UI/Country/ui_flag_001" and
    // index 150 gives "UI/Country/ui_flag_151". The buffer holds any int.
    std::snprintf(buf, sizeof buf, "%03d", index + 1);
    return std::string("UI/Country/ui_flag_") + buf;
}

std::string GameCountry::GetCountryByName(int index) {
    // Index 0 and anything out of range give the first name, "Afghanistan", so a caller cannot
    // tell a bad index from a real 0.
    if (index < 1 || index >= kCountryCount) return kNames[0];
    return kNames[index];
}

void GameCountry::LoadCountryList() {
    Clear();
    // Sized before the loop because the textures are stored by index.
    m_imgCountry.assign(kCountryCount, nullptr);
    for (int i = 0; i < kCountryCount; ++i) {
        m_imgCountry[i] = m_world->resources().Load<eng::Texture2D>(FlagPath(i));
        AddCountry(i, kNames[i], m_imgCountry[i]);
    }
    // Held apart from the indexed flags until UpdateFlagInfo puts it in the list.
    m_imgTonga = m_world->resources().Load<eng::Texture2D>("UI/Country/ui_flag_151_tonga");
}

void GameCountry::AddCountry(int index, std::string name, Texture img) {
    // The name and texture arrive by value and are moved on, which spares a second copy.
    mListFlag.push_back(CountryNode{index, std::move(name), std::move(img)});
}

GameCountry::CountryNode* GameCountry::GetCountryNode(int index) {
    // Returns null outside the loaded list, so before a load every index gives null. The pointer
    // leads into the list itself, and writing through it changes the entry.
    return index >= 0 && index < static_cast<int>(mListFlag.size()) ? &mListFlag[index] : nullptr;
}

void GameCountry::UpdateFlagInfo() {
    // Entry 150 exists once the list holds at least 151 nodes; a shorter or empty list is left as
    // it is.
    if (mListFlag.size() <= 150) return;
    // Changes the list node alone: its index stays 150, and GetCountryByName(150) still gives the
    // name from the fixed table.
    mListFlag[150].img = m_imgTonga;
    mListFlag[150].name = "Tonga";
}
