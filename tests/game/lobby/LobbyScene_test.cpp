// The shipped lobby: what opens for which character and progress, how every
// stage and mode is entered, the start order the shop and the mission board
// rely on, the menu camera and the idle timer.
#include "LobbyFixture.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/widgets/Controls.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/RectTransform.h"
#include "game/campaign/StageNode.h"
#include "game/core/GameModeS.h"
#include "game/core/GameStateS.h"
#include "game/core/UserManager.h"
#include "game/lobby/LobbyManagerS.h"
#include "game/lobby/LUI_Campaign.h"
#include "game/lobby/LUI_PlayTime.h"
#include "game/screens/PopupManagerS.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using State = StageNode::STATE;

// Records, when it starts, whether the lobby shell has had the profile read.
class StartProbe : public eng::Component {
public:
    void OnStart() override { sawProfileRead = world().log().Contains("UpdateGameLevel = "); }
    bool sawProfileRead = false;
};
ENG_COMPONENT(StartProbe) {}

class LobbySceneTest : public ::testing::Test {};

TEST_F(LobbySceneTest, StageButtonsByCharacterAndProgress) {
    struct Case {
        const char* goods;
        std::vector<std::string> chars;
        bool newStage;
        int opened;         // stage buttons 1..opened take clicks, none above
        int chapter;        // the chapter highlighted and shown
        State reached;      // the reached stage's state 1.5 s in (the menus not shown yet)
    };
    const Case cases[] = {
        {"0/0/0", {"0/0/1"}, true, 1, 0, StageNode::FILL},
        {"0/0/0", {"0/0/1"}, false, 1, 0, StageNode::PLAY},
        {"0/0/0", {"0/0/12"}, false, 12, 1, StageNode::PLAY},
        {"0/0/0", {"0/0/45"}, false, 45, 4, StageNode::PLAY},
        {"0/0/0", {"0/0/80"}, false, 80, 5, StageNode::PLAY},
        {"0/0/1", {"0/0/81", "1/0/14"}, false, 0, 1, StageNode::NONE},
        {"0/0/2", {"0/0/81", "1/0/81", "2/0/33"}, true, 0, 3, StageNode::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.goods) + " " + c.chars.back());
        LobbyWorld w;
        w.Store(c.goods, c.chars);
        UserManager::inst().SetNewStage(c.newStage);
        ASSERT_TRUE(w.Open());
        auto opened = [&](int n) {
            auto* button = w.Find<eng::Button>(StagePath(n) + "/Button");
            eng::GameObject* lock = eng::WidgetProbe::Find(w.world, StagePath(n) + "/Lock");
            return button->enabled() && !lock->activeSelf();
        };
        for (int n = 1; n <= 80; ++n) ASSERT_EQ(opened(n), n <= c.opened) << "stage " << n;
        w.Step();
        // Cleared stages are full on the next frame; the reached one waits 1.5 s.
        for (int n = 1; n < c.opened; ++n)
            ASSERT_EQ(w.Find<StageNode>(StagePath(n) + "/Button")->GetState(), StageNode::HIGHLIGHT) << "stage " << n;
        const int reached = c.opened > 0 ? c.opened : 1;
        EXPECT_EQ(w.Find<StageNode>(StagePath(reached) + "/Button")->GetState(), StageNode::NONE);
        w.Step(75);
        EXPECT_EQ(w.Find<StageNode>(StagePath(reached) + "/Button")->GetState(), c.reached);
        for (int k = 0; k < 6; ++k) {
            auto* node = w.Find<StageNode>("Menus/CampaignBoard/ChapterView/List/Chapter" + std::to_string(k + 1));
            EXPECT_EQ(node->GetState(), k == c.chapter ? StageNode::HIGHLIGHT : StageNode::NONE) << "chapter " << k;
            EXPECT_EQ(eng::WidgetProbe::Find(w.world, "Menus/CampaignBoard/ChapterView/List/Chapter" + std::to_string(k + 1) + "/Clear")
                          ->GetComponent<eng::Image>()
                          ->enabled(),
                      k < c.chapter)
                << "chapter " << k;
        }
        // Once the menus show, the reached stage fills up or takes its play marker.
        w.PressAnyKey();
        if (c.opened > 0) {
            w.Step(60);
            EXPECT_EQ(w.Find<StageNode>(StagePath(reached) + "/Button")->GetState(), StageNode::HIGHLIGHT);
            EXPECT_EQ(eng::WidgetProbe::Find(w.world, StagePath(reached) + "/Button/Fill/prefPlayNode") != nullptr, true);
        }
        EXPECT_EQ(w.world.FindObjectOfType<LUI_Campaign>()->m_idxCampaign, c.chapter);
        EXPECT_EQ(eng::WidgetProbe::ReadText(w.world, "Menus/CampaignBoard/ChapterName"), "#" + std::to_string(c.chapter + 1));
        for (const auto& line : w.world.log().Captured()) EXPECT_EQ(line.level, eng::LogLevel::Info) << line.message;
    }
}

// Every stage is entered by its own button once reached, the ones past 40 as
// well (they start enabled and stay shut by their locks); a locked one takes
// no click.
TEST_F(LobbySceneTest, ReachedStagesAreEnteredByTheirButtonsAndLockedOnesAreNot) {
    struct Case {
        int reached, stage;
        bool enters;
        const char* scene;
    };
    const Case cases[] = {
        {1, 1, true, "KX_01_G"},   {1, 2, false, ""},          {12, 11, true, "KX_02_G"}, {45, 41, true, "KX_05_G"},
        {45, 45, true, "KX_05_G"}, {45, 46, false, ""},         {80, 57, true, "KX_05_G"}, {80, 80, true, "KX_05_G"},
        {40, 40, true, "KX_04_G"},
        {30, 30, true, "KX_03_G"}, {30, 31, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reached) + " -> " + std::to_string(c.stage));
        LobbyWorld w;
        w.Store("0/0/0", {"0/0/" + std::to_string(c.reached)});
        ASSERT_TRUE(w.Open());
        w.PressAnyKey();
        w.AtMount("Campaign");
        // The stage's chapter first, then the stage.
        const int chapter = LobbyManagerS::ChapterOf(c.stage);
        if (w.world.FindObjectOfType<LUI_Campaign>()->m_idxCampaign != chapter) {
            ASSERT_TRUE(w.Click("Menus/CampaignBoard/ChapterView/List/Chapter" + std::to_string(chapter + 1)));
        }
        ASSERT_EQ(w.world.FindObjectOfType<LUI_Campaign>()->m_idxCampaign, chapter);
        UserManager::inst().SetStage(-1);
        ASSERT_TRUE(w.Click(StagePath(c.stage) + "/Button"));
        if (!c.enters) {
            EXPECT_TRUE(w.loads.empty());
            EXPECT_EQ(UserManager::inst().GetStage(), -1);
            continue;
        }
        w.Step(30);
        EXPECT_EQ(UserManager::inst().GetStage(), c.stage);
        EXPECT_EQ(GameModeS::inst().GetGameMode(), GameModeS::STAGE);
        EXPECT_EQ(w.loader->currentEntry().sceneName, c.scene);
        ASSERT_EQ(w.loads.size(), 1u);
        EXPECT_EQ(w.loads[0], c.scene);
    }
}

// The second and third characters, whose stage map the lobby never opens,
// play their reached stage through the shooting and minigun modes; a stage
// button chosen after a mission mode plays its own stage, not the reached one.
TEST_F(LobbySceneTest, MissionModesEnterTheReachedStageOfAnyCharacter) {
    struct Case {
        const char* mode;
        GameModeS::GAMEMODE gameMode;
        int stage;
        const char* scene;
    };
    const Case cases[] = {
        {"Shot", GameModeS::SHOT, 14, "KX_02_G"},
        {"Snipe", GameModeS::SNIPE, 1, "KX_Bouns"},
        {"Bonus", GameModeS::BONUS, 14, "KX_02_G"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        LobbyWorld w;
        // Level 41 and every mode's clears: the mode buttons are open.
        w.Store("0/0/1", {"0/0/81", "1/312000/14"});
        w.world.Service<eng::SecurePrefs>().SetString("USER1MISSIONMODE", "5/2/1");
        ASSERT_TRUE(w.Open());
        w.PressAnyKey();
        ASSERT_EQ(UserManager::inst().GetType(), 1);
        w.AtMount("Mission");
        ASSERT_TRUE(w.Click(std::string("Menus/MissionBoard/Modes/Mode") + c.mode));
        w.Step(30);
        EXPECT_EQ(GameModeS::inst().GetGameMode(), c.gameMode);
        EXPECT_EQ(UserManager::inst().GetStage(), c.stage);
        ASSERT_EQ(w.loads.size(), 1u);
        EXPECT_EQ(w.loads[0], c.scene);
    }
    // Back in the lobby after a shooting mission, stage 3 of the first character.
    LobbyWorld w;
    w.Store("0/0/0", {"0/0/20"});
    GameModeS::inst().SetGameMode(GameModeS::SHOT);
    GameStateS::inst().SetGameState(GameStateS::RESULT);
    ASSERT_TRUE(w.Open());
    w.PressAnyKey();
    w.AtMount("Campaign");
    ASSERT_TRUE(w.Click("Menus/CampaignBoard/ChapterView/List/Chapter1"));
    ASSERT_TRUE(w.Click(StagePath(3) + "/Button"));
    EXPECT_EQ(UserManager::inst().GetStage(), 3);
    EXPECT_EQ(GameModeS::inst().GetGameMode(), GameModeS::STAGE);
}

TEST_F(LobbySceneTest, TheShopStartsBeforeTheProfileReadAndTheMissionBoardAfter) {
    // The shipped scene with a probe on the shop's and the board's objects.
    std::ifstream in(std::string(MURK_DATA_DIR) + "/scenes/Lobby.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    int probes = 0;
    for (auto& o : scene["objects"])
        if (o["name"] == "Shop" || o["name"] == "MissionScripts") {
            o["components"].push_back({{"type", "StartProbe"}});
            ++probes;
        }
    ASSERT_EQ(probes, 2);
    LobbyWorld w;
    auto& world = w.world;
    const auto file = std::filesystem::temp_directory_path() / ("murk-lobby-order-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << scene.dump();
    w.Store("0/0/0", {"0/0/5"});
    ASSERT_TRUE(eng::SceneLoader(world).LoadSceneFile(file.string(), world.scenes().CreateScene("Lobby")));
    std::filesystem::remove(file);
    w.Step();
    auto* shop = eng::WidgetProbe::Find(world, "Shop")->GetComponent<StartProbe>();
    auto* board = eng::WidgetProbe::Find(world, "MissionScripts")->GetComponent<StartProbe>();
    ASSERT_TRUE(shop && board && shop->started() && board->started());
    EXPECT_FALSE(shop->sawProfileRead);
    EXPECT_TRUE(board->sawProfileRead);
}

TEST_F(LobbySceneTest, PagesFollowTheCameraAndTheBackKey) {
    LobbyWorld w;
    auto& world = w.world;
    w.Store("0/0/0", {"0/0/1"});
    ASSERT_TRUE(w.Open());
    // Until a key, only the front shows; its idle minute would go to the title.
    EXPECT_FALSE(eng::WidgetProbe::IsActive(world, "Menus"));
    w.PressAnyKey();
    ASSERT_TRUE(eng::WidgetProbe::IsActive(world, "Menus"));
    w.Step(40);  // the camera settles on the main mount
    // Only the board of the mount in view is on screen.
    auto onScreen = [&](const char* board) { return eng::WidgetProbe::ScreenRect(world, std::string("Menus/") + board).has_value(); };
    EXPECT_TRUE(onScreen("MainBoard"));
    for (const char* b : {"CharBoard", "WeaponBoard", "MissionBoard", "CampaignBoard"}) EXPECT_FALSE(onScreen(b)) << b;
    // Character page, its loadout to the weapon page, then back twice.
    ASSERT_TRUE(w.Click("Menus/MainBoard/Menu/Character"));
    w.Step(60);
    EXPECT_TRUE(onScreen("CharBoard"));
    EXPECT_FALSE(onScreen("MainBoard"));
    ASSERT_TRUE(w.Click("Menus/CharBoard/Panel/Loadout"));
    w.Step(60);
    EXPECT_TRUE(onScreen("WeaponBoard"));
    auto& input = world.Service<eng::Input>();
    auto back = [&] {
        input.InjectKey("escape", true);
        w.Step();
        input.InjectKey("escape", false);
        w.Step(60);
    };
    back();
    EXPECT_TRUE(onScreen("CharBoard"));
    // Back goes to the page just left, so from here it is the weapon page again.
    back();
    EXPECT_TRUE(onScreen("WeaponBoard"));
    ASSERT_TRUE(w.Click("Menus/NavBar/Bar/Campaign"));
    w.Step(60);
    EXPECT_TRUE(onScreen("CampaignBoard"));
    // From the weapon page opened elsewhere than the character page, back is the main page.
    ASSERT_TRUE(w.Click("Menus/NavBar/Bar/Weapons"));
    w.Step(60);
    back();
    EXPECT_TRUE(onScreen("MainBoard"));
    // On the main page the back key asks whether to quit.
    back();
    auto* popup = world.FindObjectOfType<PopupManagerS>();
    ASSERT_TRUE(popup->IsPopupWindow());
    EXPECT_EQ(popup->m_PopupState, PopupManagerS::LOGOUT);
    EXPECT_EQ(eng::WidgetProbe::ReadText(world, "PopupCanvas/Popup/Title"), "Do you want to exit the game?");
    back();  // a second back closes the question
    EXPECT_FALSE(popup->IsPopupWindow());
    EXPECT_FALSE(world.quitRequested());
}

TEST_F(LobbySceneTest, ChapterButtonsShowTheirGroupAndHighlight) {
    LobbyWorld w;
    auto& world = w.world;
    w.Store("0/0/0", {"0/0/1"});
    ASSERT_TRUE(w.Open());
    w.PressAnyKey();
    w.AtMount("Campaign");
    auto* campaign = world.FindObjectOfType<LUI_Campaign>();
    ASSERT_TRUE(w.Click("Menus/CampaignBoard/ChapterView/List/Chapter3"));
    EXPECT_EQ(campaign->m_idxCampaign, 2);
    EXPECT_EQ(eng::WidgetProbe::ReadText(world, "Menus/CampaignBoard/ChapterName"), "#3");
    for (int k = 0; k < 6; ++k) {
        auto* group = w.Find<eng::RectTransform>("Menus/CampaignBoard/StageView/Chapter" + std::to_string(k + 1));
        EXPECT_FLOAT_EQ(group->offsetMax().y, k == 2 ? 0.0f : -500.0f) << k;
        auto* animator = w.Find<eng::Animator>("Menus/CampaignBoard/ChapterView/List/Chapter" + std::to_string(k + 1));
        EXPECT_EQ(animator->GetBool("Highlighted"), k == 2) << k;
    }
    // A hidden group lies 500 units lower, under the view's mask: not hit.
    const auto stage21 = eng::WidgetProbe::ScreenRect(world, StagePath(21) + "/Button");
    const auto stage1 = eng::WidgetProbe::ScreenRect(world, StagePath(1) + "/Button");
    ASSERT_TRUE(stage21 && stage1);
    EXPECT_NEAR(stage1->y, stage21->y + 500 * stage21->height / 116, 0.5);
    ASSERT_TRUE(w.Click(StagePath(1) + "/Button"));
    EXPECT_TRUE(w.loads.empty());
    EXPECT_EQ(w.loader->state(), eng::LoadingScreen::State::Idle);
}

TEST_F(LobbySceneTest, ReturningFromAModePutsTheCameraOnItsPage) {
    struct Case {
        GameStateS::GAMESTATE state;
        GameModeS::GAMEMODE mode;
        const char* mount;
        GameStateS::GAMESTATE after;
    };
    const Case cases[] = {
        {GameStateS::CONNECT, GameModeS::STAGE, "Main", GameStateS::LOBBY},
        {GameStateS::RESULT, GameModeS::STAGE, "Campaign", GameStateS::LOBBY},
        {GameStateS::RESULT, GameModeS::SHOT, "Mission", GameStateS::LOBBY},
        {GameStateS::RESULT, GameModeS::BONUS, "Mission", GameStateS::LOBBY},
        {GameStateS::LOBBY, GameModeS::SHOT, "Main", GameStateS::LOBBY},
        {GameStateS::PLAYING, GameModeS::STAGE, "Main", GameStateS::PLAYING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameStateS::GameStateName(c.state) + "/" + GameModeS::GameModeName(c.mode));
        LobbyWorld w;
        w.Store("0/0/0", {"0/0/1"});
        GameStateS::inst().SetGameState(c.state);
        GameModeS::inst().SetGameMode(c.mode);
        ASSERT_TRUE(w.Open());
        auto* cam = w.world.FindObjectOfType<LUI_MenuCamControl>();
        EXPECT_EQ(cam->currentMount.get(), &eng::WidgetProbe::Find(w.world, std::string("Mounts/") + c.mount)->transform());
        EXPECT_EQ(GameStateS::inst().GetGameState(), c.after);
    }
}

TEST_F(LobbySceneTest, LeftOnTheFrontForAMinuteTheLobbyGoesBackToTheTitle) {
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened);
        LobbyWorld w;
        w.Store("0/0/0", {"0/0/1"});
        ASSERT_TRUE(w.Open());
        if (opened) w.PressAnyKey();
        w.world.FindObjectOfType<LUI_PlayTime>()->m_fPlayTime = 59.5f;
        w.Step(50);
        if (opened) {
            EXPECT_TRUE(w.loads.empty());
        } else {
            ASSERT_EQ(w.loads.size(), 1u);
            EXPECT_EQ(w.loads[0], "Title");
        }
    }
}

}  // namespace
