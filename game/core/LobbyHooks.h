#pragma once
// What the save store asks of the lobby scene. The lobby's LobbyManagerS and
// WeaponSelector components implement these interfaces; until a scene holds
// one, a lookup writes the class's "Could not locate" line and the call does
// nothing.
namespace eng {
class World;
}

class LobbyManagerSHook {
public:
    virtual ~LobbyManagerSHook() = default;
    virtual void UpdateUserLevel() = 0;
};

class WeaponSelectorHook {
public:
    virtual ~WeaponSelectorHook() = default;
    virtual void Reset() = 0;
};

namespace lobby_hooks {
// The scene's component implementing the hook, or null (logged).
LobbyManagerSHook* FindLobbyManagerS(eng::World& world);
WeaponSelectorHook* FindWeaponSelector(eng::World& world);
}  // namespace lobby_hooks
