// From the lobby into stage 1 in its stage scene "KX_01_G", its clear, and
// back to the lobby, which shows what the stage saved. The soldier's shots
// land on the nearest enemy as the campaign stage test lands them.
#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/ServiceScript.h"
#include "engine/services/LoadingScreen.h"
#include "engine/widgets/Controls.h"
#include "engine/widgets/WidgetProbe.h"
#include "game/campaign/NPCManager.h"
#include "game/campaign/NPCNodeS.h"
#include "game/campaign/StageNode.h"
#include "game/core/GameStateS.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/hud/UX_PlayerS.h"
#include "game/lobby/LUI_MenuCamControl.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/weapons/GearNode.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <string>

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr eng::Vec2 kFire{1042, 206};  // the display's FIRE button, bottom-left origin

class LobbyStageRound : public ::testing::Test {
protected:
    void SetUp() override {
        eng::WorldOptions o;
        o.dataDir = MURK_DATA_DIR;
        o.platform = "desktop";
        world = std::make_unique<eng::World>(o);
        world->MakeCurrent();
        eng::UseMemoryPrefs(*world);
        // The store opens the purchase service: its ledger is this run's, not the user's.
        world->Service<eng::ServiceScript>().SetStorageDir(
            (std::filesystem::temp_directory_path() / ("murk-round-" + std::to_string(::getpid()))).string());
        world->log().SetCapture(true);
        world->Service<eng::Screen>().SetSize(1280, 720);
        input = &world->Service<eng::Input>();
        eng::GUI::Install(*world);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(kDt);
    }
    std::string Active() {
        const eng::Scene* s = world->scenes().activeScene();
        return s ? s->name() : "";
    }
    bool Click(const std::string& path) {
        const auto r = eng::WidgetProbe::ScreenRect(*world, path);
        if (!r) return false;
        input->InjectMouseMove({r->x + r->width / 2, 720 - (r->y + r->height / 2)});
        Step();
        input->InjectMouseButton(0, true);
        Step();
        input->InjectMouseButton(0, false);
        Step();
        return true;
    }
    void OpenMenus() {
        input->InjectKey("return", true);
        Step();
        input->InjectKey("return", false);
        Step();
    }

    std::unique_ptr<eng::World> world;
    eng::Input* input = nullptr;
};

TEST_F(LobbyStageRound, IntoStageOneItsClearAndBackToTheLobby) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(world->scenes().LoadScene("Lobby"));
    Step(2);
    OpenMenus();
    const int gold = UserDataS::inst().GetPropertyByIndex(UserDataS::GOLD);
    ASSERT_TRUE(Click("Menus/NavBar/Bar/Campaign"));
    Step(60);
    ASSERT_NE(eng::LoadingScreen::find(), nullptr);
    ASSERT_TRUE(Click("Menus/CampaignBoard/StageView/Chapter1/Stage01/Button"));
    ASSERT_EQ(UserManager::inst().GetStage(), 1);
    for (int f = 0; f < 60 * 5 && Active() != "KX_01_G"; ++f) Step();
    ASSERT_EQ(Active(), "KX_01_G");
    Step();

    // Stage 1's two waves come to the soldier at the start: FIRE held.
    NPCManager* director = NPCManager::inst();
    PlayerNodeS* soldier = world->FindObjectOfType<PlayerNodeS>();
    ASSERT_TRUE(director && soldier);
    ASSERT_TRUE(world->Find("NPCGroup_01")) << "stage 1's enemies";
    float shotTime = 0;
    int held = -1;
    for (int frame = 0; frame < 60 * 60 && GameStateS::inst().GetGameState() != GameStateS::RESULT; ++frame) {
        auto* hud = soldier->GetComponent<UX_PlayerS>();
        const bool firing = hud && hud->m_ButtonType == HudButtons::FIRE;
        // FIRE once the intro run is over; pressed again if the display did not take it.
        if (held < 0 && !soldier->IsIntro()) {
            input->InjectMouseMove(kFire);
            input->InjectMouseButton(0, true);
            held = frame;
        } else if (held >= 0 && !firing && frame - held > 10) {
            input->InjectMouseButton(0, false);
            held = -1;
        }
        Step();
        shotTime += kDt;
        if (!firing || shotTime < 0.12f) continue;
        GearNode* gear = soldier->GetGearNode();
        NPCNodeS* target = director->GetNearNPC(soldier->GetPosition(), 40);
        if (!gear || !target) continue;
        shotTime = 0;
        target->OnDamage(2 * gear->fPower, target->GetPosition().y + 1.0f, 5);
    }
    input->InjectMouseButton(0, false);
    ASSERT_EQ(GameStateS::inst().GetGameState(), GameStateS::RESULT);
    ASSERT_TRUE(director->m_bClear);
    Step(60 * 4);  // the reward panel, 3.6 s after the clear
    const int earned = director->m_nGold;
    EXPECT_GT(earned, 0);
    ASSERT_TRUE(Click("BattleUI/Canvas/Result/Reward/Panel/Continue"));
    for (int f = 0; f < 60 * 5 && Active() != "Lobby"; ++f) Step();
    ASSERT_EQ(Active(), "Lobby");
    Step(2);

    // Back from a stage: the campaign page comes with the menus, the second
    // stage is open and fills up, the goods show the stage's gold.
    EXPECT_EQ(GameStateS::inst().GetGameState(), GameStateS::LOBBY);
    auto* cam = world->FindObjectOfType<LUI_MenuCamControl>();
    EXPECT_EQ(cam->currentMount.get(), &eng::WidgetProbe::Find(*world, "Mounts/Campaign")->transform());
    OpenMenus();
    Step(60 * 3);  // the reached stage fills 1.5 s in, for a second
    const std::string stage2 = "Menus/CampaignBoard/StageView/Chapter1/Stage02";
    EXPECT_TRUE(eng::WidgetProbe::Find(*world, stage2 + "/Button")->GetComponent<eng::Button>()->enabled());
    EXPECT_FALSE(eng::WidgetProbe::IsActive(*world, stage2 + "/Lock"));
    EXPECT_EQ(eng::WidgetProbe::Find(*world, stage2 + "/Button")->GetComponent<StageNode>()->GetState(), StageNode::HIGHLIGHT);
    EXPECT_EQ(eng::WidgetProbe::ReadText(*world, "Menus/TopBar/Bar/Gold"), std::to_string(gold + earned));
    EXPECT_EQ(UserDataS::inst().GetCharStageByIndex(0), 2);
    // And stage 2 is entered from there.
    ASSERT_TRUE(Click(stage2 + "/Button"));
    EXPECT_EQ(UserManager::inst().GetStage(), 2);
    for (const auto& line : world->log().Captured()) EXPECT_EQ(line.level, eng::LogLevel::Info) << line.message;
}

}  // namespace
