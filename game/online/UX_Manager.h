#pragma once
// The networked level load: a client that is not the master follows the
// room's synced scene through the loading screen. The networking service's
// follow handler reaches the scene's UX_Manager; the service's incoming queue
// is held until the new scene has started.
#include "engine/core/Component.h"
#include "engine/core/Singleton.h"

#include <string>

class UX_Manager : public eng::Component, public eng::SceneSingleton<UX_Manager> {
public:
    void OnCreate() override;

    void LoadLevelByGame(const std::string& levelName);
    void LoadLevelByGame(int levelNumber);

    // Routes the networking service's scene follow of this world to the
    // scene's UX_Manager (found anew at each follow).
    static void InstallSceneFollow(eng::World& world);
};
