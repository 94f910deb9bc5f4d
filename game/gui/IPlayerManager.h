#pragma once
// The player registry of an online match as the display holder (on the
// object named "Scripts") and the effects (as the scene singleton) call it.
// Absent, there is no local soldier and nothing happens.
#include <string_view>

namespace eng {
class Transform;
}

class IPlayerManager {
public:
    static constexpr std::string_view kPartner = "PlayerManager";
    virtual ~IPlayerManager() = default;

    // Starts the registry's timed mode change.
    virtual void OnModeChange() {}
    // The local soldier (GetUserNode) as the effects use it: its transform,
    // and its sound at the water line.
    virtual eng::Transform* GetUserTransform() { return nullptr; }
    virtual void OnUserWaterSFX(bool below) {}
};
