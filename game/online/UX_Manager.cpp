/*
 * Carries a room's scene change to the loading screen. OnCreate installs a handler on the
 * networking service; when called, it looks up the scene's manager and picks the overload by
 * whether the level is a number or a name. Both overloads hold the network first and then start
 * the load.
 */
#include "game/online/UX_Manager.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/net/Network.h"
#include "game/online/UX_Screen.h"

ENG_COMPONENT(UX_Manager) {}

void UX_Manager::OnCreate() { InstallSceneFollow(world()); }

void UX_Manager::InstallSceneFollow(eng::World& world) {
    // The world is captured by reference, so it must outlive the handler.
    world.Service<eng::Network>().SetSceneFollowHandler([&world](const eng::PropValue& level) {
        eng::World::Scope scope(world);
        UX_Manager* manager = UX_Manager::inst();
        if (!manager) return;
        // A level that is neither a 32-bit integer nor a string would make std::get throw.
        if (const auto* number = std::get_if<std::int32_t>(&level))
            manager->LoadLevelByGame(*number);
        else
            manager->LoadLevelByGame(std::get<std::string>(level));
    });
}

namespace {
void HoldNetwork(eng::Network& net, const eng::PropValue& level) {
    net.SetLevelInPropsIfSynced(level);
    net.SetMessageQueueRunning(false);
    net.SetLoadingLevelAndPausedNetwork();
}
}  // namespace

void UX_Manager::LoadLevelByGame(const std::string& levelName) {
    HoldNetwork(world().Service<eng::Network>(), eng::PropValue{levelName});
    UX_Screen::inst().LoadLevel(levelName);
}

void UX_Manager::LoadLevelByGame(int levelNumber) {
    HoldNetwork(world().Service<eng::Network>(), eng::PropValue{std::int32_t{levelNumber}});
    UX_Screen::inst().LoadLevel(levelNumber);
}
