/*
 * Looks up the lobby's components through their hook interfaces, so callers need no lobby types;
 * both lookups share one template.
 */
#include "game/core/LobbyHooks.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <string>

namespace {
template <class Hook>
Hook* FindHook(eng::World& world, const std::string& name) {
    // Nothing is cached: each call searches the world again, and each miss logs again, so callers
    // must test for null.
    if (auto* hook = world.FindObjectOfType<Hook>()) return hook;
    eng::Log("Could not locate a " + name + " object. You have to have exactly one " + name + " in the scene.");
    return nullptr;
}
}  // namespace

namespace lobby_hooks {
LobbyManagerSHook* FindLobbyManagerS(eng::World& world) {
    return FindHook<LobbyManagerSHook>(world, "LobbyManagerS");
}
WeaponSelectorHook* FindWeaponSelector(eng::World& world) {
    return FindHook<WeaponSelectorHook>(world, "WeaponSelector");
}
}  // namespace lobby_hooks
