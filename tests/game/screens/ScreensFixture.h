#pragma once
// A lobby test scene in a fresh world: memory preferences, a temporary cloud
// folder, stand-ins for the lobby components the screens call, and the scenes
// the stage entry begins to load recorded.
#include "engine/core/Core.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/ServiceScript.h"
#include "engine/widgets/WidgetProbe.h"
#include "game/core/ILobbyManagerS.h"
#include "game/screens/IStoreManagerS.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Stand-ins for lobby components.
struct StoreManagerS : eng::Component, IStoreManagerS {
    int confirms = 0, buyCancelPanels = 0;
    void OnConfirm() override { ++confirms; }
    void UpdateBuyCancelPanel() override { ++buyCancelPanels; }
};
struct LobbyManagerS : eng::Component, ILobbyManagerS {
    int moreGames = 0;
    void OnMoreGame(bool) override { ++moreGames; }
};

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads the lobby test scene and runs its starts.
    void LoadLobby();
    void Step(float seconds = 0.02f);
    bool Press(const std::string& path) { return eng::WidgetProbe::Press(world, path); }
    bool Active(const std::string& path) { return eng::WidgetProbe::IsActive(world, path); }
    std::string Text(const std::string& path) { return eng::WidgetProbe::ReadText(world, path).value_or("<none>"); }
    // Encrypted values written so far.
    std::size_t SecureWriteCount() const;

    eng::World world;
    eng::MemoryPrefsBackend* mem = nullptr;
    std::vector<std::string> loads;
    std::string storage;
};
