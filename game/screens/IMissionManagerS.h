#pragma once
// The lobby's mission board (a lobby scene singleton) as the language panel
// calls it. Absent, no mission name is rewritten.
#include <string_view>

class IMissionManagerS {
public:
    static constexpr std::string_view kPartner = "MissionManagerS";
    virtual ~IMissionManagerS() = default;

    // Rewrites every mission entry's name in the profile's language.
    virtual void UpdateMissionByLanguage() {}
};
