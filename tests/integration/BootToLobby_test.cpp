// The game from its boot scene, build index 0, through the title into the
// lobby and on to the first stage, driven by the input a player gives: a key
// on the lobby's front, then clicks on the campaign page.
#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/LoadingScreen.h"
#include "engine/services/ServiceScript.h"
#include "engine/widgets/WidgetProbe.h"
#include "game/core/GameModeS.h"
#include "game/core/GameStateS.h"
#include "game/core/UserManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <functional>
#include <string>

namespace {

class BootToLobby : public ::testing::Test {
protected:
    void SetUp() override {
        eng::UseMemoryPrefs(world);
        // The store opens the purchase service: its ledger is this run's, not the user's.
        world.Service<eng::ServiceScript>().SetStorageDir(
            (std::filesystem::temp_directory_path() / ("murk-boot-" + std::to_string(::getpid()))).string());
        world.log().SetCapture(true);
        world.Service<eng::Screen>().SetSize(1280, 720);
        input = &world.Service<eng::Input>();
        eng::GUI::Install(world);
    }
    std::string Active() {
        const eng::Scene* s = world.scenes().activeScene();
        return s ? s->name() : "";
    }
    // Steps until the condition holds; false after the limit.
    bool Until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world.Step(1.0f / 60);
            ++frames;
        }
        return done();
    }
    void Click(const std::string& path) {
        const auto r = eng::WidgetProbe::ScreenRect(world, path);
        ASSERT_TRUE(r) << path;
        input->InjectMouseMove({r->x + r->width / 2, 720 - (r->y + r->height / 2)});
        input->InjectMouseButton(0, true);
        world.Step(1.0f / 60);
        input->InjectMouseButton(0, false);
        world.Step(1.0f / 60);
    }

    eng::World world;
    eng::Input* input = nullptr;
    int frames = 0;
};

TEST_F(BootToLobby, FromBuildIndexZeroThroughTheTitleIntoTheFirstStage) {
    ASSERT_TRUE(world.scenes().LoadScene(0));
    EXPECT_EQ(Active(), "Permission");
    ASSERT_TRUE(Until([&] { return Active() == "Title"; }, 10));
    ASSERT_TRUE(Until([&] { return Active() == "Lobby"; }, 120));
    EXPECT_LT(frames, 60);
    world.Step(1.0f / 60);
    EXPECT_EQ(GameStateS::inst().GetGameState(), GameStateS::LOBBY);
    // The front waits for a key; the menus come with it.
    EXPECT_FALSE(eng::WidgetProbe::IsActive(world, "Menus"));
    input->InjectKey("return", true);
    world.Step(1.0f / 60);
    input->InjectKey("return", false);
    world.Step(1.0f / 60);
    ASSERT_TRUE(eng::WidgetProbe::IsActive(world, "Menus"));
    EXPECT_EQ(eng::WidgetProbe::ReadText(world, "Menus/TopBar/Bar/Level"), "Lv. 1");
    EXPECT_EQ(eng::WidgetProbe::ReadText(world, "Menus/TopBar/Bar/Gold"), "0");
    // The campaign page, and its first stage once the camera is there.
    Click("Menus/MainBoard/Menu/Campaign");
    world.Step(1.0f / 60);
    ASSERT_TRUE(Until([&] { return eng::WidgetProbe::ScreenRect(world, "Menus/CampaignBoard").has_value(); }, 60));
    Until([] { return false; }, 60);
    Click("Menus/CampaignBoard/StageView/Chapter1/Stage01/Button");
    EXPECT_EQ(UserManager::inst().GetStage(), 1);
    EXPECT_EQ(GameModeS::inst().GetGameMode(), GameModeS::STAGE);
    auto* loader = eng::LoadingScreen::find();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->loadStarted());
    EXPECT_EQ(loader->currentEntry().sceneName, "KX_01_G");
    EXPECT_EQ(eng::WidgetProbe::ReadText(world, "Loading/Canvas/Panel/Title"), "City of Ruin");
    // Nothing on the way was a warning or an error.
    for (const auto& line : world.log().Captured())
        EXPECT_EQ(line.level, eng::LogLevel::Info) << line.message;
}

}  // namespace
