#pragma once
// The online level set-up (an online scene singleton) as the effects call
// it. Absent, there is no level.
#include <string_view>

class ILevelManager {
public:
    static constexpr std::string_view kPartner = "LevelManager";
    // The level indices the effects branch on.
    static constexpr int DARK_01 = 1;
    static constexpr int DARK_04 = 3;  // the water level
    virtual ~ILevelManager() = default;

    // The level index of the loaded level; -1 without one.
    virtual int GetLevelType() { return -1; }
};
