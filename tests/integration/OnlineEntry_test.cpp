// The lobby's online button opens the networking lobby screen.
#include "engine/core/Core.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/ServiceScript.h"
#include "engine/widgets/WidgetProbe.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

TEST(OnlineEntry, TheLobbysOnlineButtonOpensTheNetworkingLobby) {
    eng::WorldOptions o;
    o.dataDir = MURK_DATA_DIR;
    o.server = "127.0.0.1:9";  // nothing listens: the screen shows its connection state
    eng::World w(o);
    eng::World::Scope scope(w);
    eng::UseMemoryPrefs(w);
    // The store opens the purchase service: its ledger is this run's, not the user's.
    w.Service<eng::ServiceScript>().SetStorageDir(
        (std::filesystem::temp_directory_path() / ("murk-online-entry-" + std::to_string(::getpid()))).string());
    w.log().SetCapture(true);
    w.Service<eng::Input>();
    eng::GUI::Install(w);
    ASSERT_TRUE(w.scenes().LoadScene("Lobby"));
    for (int i = 0; i < 3; ++i) w.Step(1.0f / 60);
    // A key opens the menus (the press-any-key front); the main page's online button.
    w.Service<eng::Input>().InjectKey("return", true);
    for (int i = 0; i < 2; ++i) w.Step(1.0f / 60);
    ASSERT_TRUE(eng::WidgetProbe::Press(w, "Menus/MainBoard/Menu/Online"));
    for (int i = 0; i < 3; ++i) w.Step(1.0f / 60);
    ASSERT_NE(w.scenes().activeScene(), nullptr);
    EXPECT_EQ(w.scenes().activeScene()->name(), "NetworkLobby");
}

}  // namespace
