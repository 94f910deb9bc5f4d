#pragma once
// The online level set-up (an online scene singleton) as the effects and the
// soldier call it. Absent, there is no level: no water rules, and the point
// a reset faces is the origin.
#include "engine/core/Types.h"

#include <string_view>

class ILevelManager {
public:
    static constexpr std::string_view kPartner = "LevelManager";
    // LEVELTYPE values the callers branch on.
    static constexpr int DARK_01 = 1;
    static constexpr int DARK_04 = 3;  // the water level
    virtual ~ILevelManager() = default;

    // The level index of the loaded level; -1 without one.
    virtual int GetLevelType() const { return -1; }
    // The point every soldier faces at a reset.
    virtual eng::Vec3 GetLookPosition() const { return eng::Vec3(0); }
};
