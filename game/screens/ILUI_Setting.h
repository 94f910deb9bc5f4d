#pragma once
// The lobby's settings menu (a lobby scene singleton) as the language panel
// calls it. Absent, its quality label keeps its text.
#include <string_view>

class ILUI_Setting {
public:
    static constexpr std::string_view kPartner = "LUI_Setting";
    virtual ~ILUI_Setting() = default;

    // Rewrites the quality label in the profile's language.
    virtual void UpdateText() {}
};
