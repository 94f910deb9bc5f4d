#pragma once
// The online level set-up as the soldier reads it. Scene partner: absent,
// the level type is -1 (no water rules) and a reset faces nothing.
#include "engine/core/Types.h"

class ILevelManager {
public:
    static constexpr const char* kClassName = "LevelManager";
    // LEVELTYPE values the soldier branches on.
    static constexpr int DARK_01 = 1;
    static constexpr int DARK_04 = 3;  // the water level
    virtual ~ILevelManager() = default;

    virtual int GetLevelType() const = 0;
    // The point every soldier faces at a reset.
    virtual eng::Vec3 GetLookPosition() const = 0;

protected:
    ILevelManager() = default;
    ILevelManager(const ILevelManager&) = default;
    ILevelManager& operator=(const ILevelManager&) = default;
};
