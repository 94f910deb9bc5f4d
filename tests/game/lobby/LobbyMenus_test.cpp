// The lobby shell and the menu components on small scenes built in code.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/LoadingScreen.h"
#include "engine/services/Reachability.h"
#include "engine/widgets/Controls.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/RectTransform.h"
#include "game/campaign/StageNode.h"
#include "game/core/GameData.h"
#include "game/core/GameModeS.h"
#include "game/core/GameSettingS.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/lobby/LUI_BrightnessAdjustment.h"
#include "game/lobby/LUI_Campaign.h"
#include "game/lobby/LUI_DissolveEdge.h"
#include "game/lobby/LUI_Exit.h"
#include "game/lobby/LUI_ManageBlur.h"
#include "game/lobby/LUI_MenuCamControl.h"
#include "game/lobby/LUI_MenuCamControl_JS.h"
#include "game/lobby/LUI_PAK.h"
#include "game/lobby/LUI_PlayTime.h"
#include "game/lobby/LUI_PressAnyKey.h"
#include "game/lobby/LUI_Resolution.h"
#include "game/lobby/LUI_Setting.h"
#include "game/lobby/LUI_UIAnimManager.h"
#include "game/lobby/LUI_Volume.h"
#include "game/lobby/LobbyManagerS.h"
#include "game/lobby/MissionManagerS.h"
#include "game/screens/PopupManagerS.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// Base for the tests that build a few components in an otherwise empty world. No scene is loaded,
// so a test has to create and connect each object its component needs.
class LobbyMenusTest : public ::testing::Test {
protected:
    // The memory backend is kept in mem, so that tests can see which keys were written and when
    // nothing was.
    void SetUp() override {
        mem = &eng::UseMemoryPrefs(world);
        world.log().SetCapture(true);
        world.Service<eng::Screen>().SetSize(1280, 720);
    }
    // The default frame is 0.02 s; tests that measure time pass larger steps.
    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    eng::Input& input() { return world.Service<eng::Input>(); }
    // The press lasts for one step. The release is injected after it but not stepped, so the
    // caller's checks see the state right after the frame of the press.
    void Key(const char* key) {
        input().InjectKey(key, true);
        Step();
        input().InjectKey(key, false);
    }
    // Works in the fixture's world. Tests that make a world per case create their objects there
    // directly instead.
    template <class T>
    T* Add(const std::string& name) {
        return world.CreateObject(name)->AddComponent<T>();
    }
    eng::Text* AddText(const std::string& name) { return Add<eng::Text>(name); }
    eng::Slider* AddSlider(const std::string& name) { return Add<eng::Slider>(name); }

    eng::World world;
    // Refers to the backend that UseMemoryPrefs returned; the fixture does not delete it.
    eng::MemoryPrefsBackend* mem = nullptr;
};

// ---- the lobby shell ----------------------------------------------------------------

// n stage buttons with their widgets and lock covers.
struct StageMap {
    // The lobby keeps its own lists of the same buttons and locks. These copies let a test count
    // them without going through the lobby.
    LobbyManagerS* lobby;
    std::vector<eng::Button*> buttons;
    std::vector<eng::GameObject*> locks;
};

// Buttons start disabled and lock covers start active, so whatever is enabled or uncovered later
// is the work of UpdateGameLevel. The two numbers are separate, to try maps with fewer locks than
// buttons.
StageMap MakeStageMap(eng::World& w, int buttons, int locks) {
    StageMap m;
    m.lobby = w.CreateObject("Lobby")->AddComponent<LobbyManagerS>();
    for (int i = 0; i < buttons; ++i) {
        eng::GameObject* go = w.CreateObject("Stage" + std::to_string(i + 1));
        auto* b = go->AddComponent<eng::Button>();
        b->SetEnabled(false);
        go->AddComponent<StageNode>();
        m.lobby->m_ButtonStage.push_back(b);
        m.buttons.push_back(b);
    }
    for (int i = 0; i < locks; ++i) {
        eng::GameObject* lock = w.CreateObject("Lock" + std::to_string(i + 1));
        m.lobby->m_RTStageLock.push_back(lock);
        m.locks.push_back(lock);
    }
    return m;
}

// Opening stages is all or nothing: a reached stage beyond the buttons or beyond the locks changes
// nothing, and neither does zero or a negative one.
TEST_F(LobbyMenusTest, UpdateGameLevelNeverEnablesPastFortyAndOpensNothingPastTheButtons) {
    struct Case {
        int buttons, locks, reached;
        int enabled, unlocked;
    };
    // In the first row stage 45 is reached: 45 covers come off, but just 40 buttons are enabled.
    // In the third, 35 is within the buttons but beyond the 30 locks, so even the first 30 stay
    // closed.
    const Case cases[] = {
        {80, 80, 45, 40, 45},  // buttons 41..45 are left to the scene
        {40, 40, 45, 0, 0},    // beyond the buttons: nothing
        {40, 30, 35, 0, 0},    // beyond the locks: nothing
        {80, 80, 0, 0, 0},
        {80, 80, -3, 0, 0},
        {10, 10, 10, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.buttons) + "/" + std::to_string(c.locks) + "/" + std::to_string(c.reached));
        eng::World w;
        // The lazy singletons follow the current world, and this one exists next to the fixture's.
        w.MakeCurrent();
        eng::UseMemoryPrefs(w);
        StageMap m = MakeStageMap(w, c.buttons, c.locks);
        m.lobby->UpdateGameLevel(c.reached);
        int enabled = 0, unlocked = 0;
        for (auto* b : m.buttons) enabled += b->enabled() ? 1 : 0;
        // A stage counts as unlocked when its cover is switched off.
        for (auto* l : m.locks) unlocked += l->activeSelf() ? 0 : 1;
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(unlocked, c.unlocked);
    }
}

TEST_F(LobbyMenusTest, GoodsAndLevelTextsGoToEveryPlace) {
    auto* lobby = Add<LobbyManagerS>("Lobby");
    for (int i = 0; i < 2; ++i) {
        lobby->m_GoldText.push_back(AddText("Gold" + std::to_string(i)));
        lobby->m_GemText.push_back(AddText("Gem" + std::to_string(i)));
        lobby->m_LevelText.push_back(AddText("Level" + std::to_string(i)));
    }
    lobby->m_GoldText.push_back(nullptr);  // a missing place is skipped
    lobby->m_LevelGauge = Add<eng::Image>("Gauge");
    auto& user = UserDataS::inst();
    user.SetPropertyByIndex(UserDataS::GOLD, 1250);
    user.SetPropertyByIndex(UserDataS::GEM, 33);
    user.AddChar(0, 1800, 4, 0, 0, 0, 0, 0, 0, 0);  // level 2 (1200 reached), halfway to 2400
    UserManager::inst().SetType(0);
    // No step is run, so the texts below come from these two calls and not from a frame update.
    lobby->UpdateGoods();
    lobby->UpdateUserLevel();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(lobby->m_GoldText[i]->text, "1250");
        EXPECT_EQ(lobby->m_GemText[i]->text, "33");
        EXPECT_EQ(lobby->m_LevelText[i]->text, "Lv. 2");
    }
    // The expected fill is asked of the experience table itself, so the gauge and the table must
    // agree: (1800 - 1200) / (2400 - 1200) is one half.
    EXPECT_NEAR(lobby->m_LevelGauge->fillAmount(), GameData::inst().GetRatioByExp(1800), 1e-6);
    // Other properties write nothing.
    lobby->SetPropertyByIndex(UserDataS::PROCESS, 7);
    EXPECT_EQ(lobby->m_GoldText[0]->text, "1250");
    EXPECT_TRUE(world.log().Contains("SetPropertyByIndex = 2"));
}

// Showing the panel takes both a panel and a reachable network.
TEST_F(LobbyMenusTest, MoreGamesPanelIsRefusedOffline) {
    auto* lobby = Add<LobbyManagerS>("Lobby");
    lobby->OnMoreGame(true);  // no panel: nothing
    EXPECT_FALSE(lobby->IsMoreGame());
    lobby->m_RTMoreGame = world.CreateObject("More");
    lobby->m_RTMoreGame->SetActive(false);
    world.Service<eng::Reachability>().SetReachable(false);
    lobby->OnMoreGame(true);
    // A refusal leaves both the state and the panel object as they were.
    EXPECT_FALSE(lobby->IsMoreGame());
    EXPECT_FALSE(lobby->m_RTMoreGame->activeSelf());
    world.Service<eng::Reachability>().SetReachable(true);
    lobby->OnMoreGame(true);
    EXPECT_TRUE(lobby->IsMoreGame());
    EXPECT_TRUE(lobby->m_RTMoreGame->activeSelf());
    world.Service<eng::Reachability>().SetReachable(false);
    lobby->OnMoreGame(false);  // hiding works offline too
    EXPECT_FALSE(lobby->IsMoreGame());
}

TEST_F(LobbyMenusTest, ChapterOfAStage) {
    // Chapters count from 0 and hold ten stages each: 10 is still in chapter 0, and 11 opens
    // chapter 1. From 51 on the answer stays at 5, so stage 80 does not give 7.
    const std::pair<int, int> cases[] = {{1, 0}, {8, 0}, {10, 0}, {11, 1}, {20, 1}, {21, 2}, {31, 3},
                                         {40, 3}, {41, 4}, {45, 4}, {50, 4}, {51, 5}, {55, 5}, {80, 5}};
    for (auto [stage, chapter] : cases) EXPECT_EQ(LobbyManagerS::ChapterOf(stage), chapter) << stage;
}

// ---- the menu camera --------------------------------------------------------------------

class MenuCameraTest : public LobbyMenusTest {
protected:
    // The rig carries both the control and the camera and starts at the origin. The mounts are
    // plain objects put into the control's fields through pointers to those fields.
    void SetUp() override {
        LobbyMenusTest::SetUp();
        eng::GameObject* rig = world.CreateObject("Rig");
        cam = rig->AddComponent<LUI_MenuCamControl>();
        cam->camera = rig->AddComponent<eng::Camera>();
        for (auto [slot, name] : {std::pair{&cam->m_MainMount, "Main"}, {&cam->m_CharMount, "Char"},
                                  {&cam->m_MissionMount, "Mission"}, {&cam->m_CampaignMount, "Campaign"},
                                  {&cam->m_WeaponMount, "Weapon"}}) {
            eng::GameObject* m = world.CreateObject(name);
            *slot = &m->transform();
        }
        // The weapon mount alone is moved away, ten units along x, so a glide towards it can be
        // measured on one axis.
        cam->m_WeaponMount->SetPosition({10, 0, 0});
        cam->m_Light = &world.CreateObject("Light")->transform();
        // The control starts on the main page, before its first frame runs.
        cam->currentMount = cam->m_MainMount;
        // The back key on the main page acts on the popup and the lobby, so both are in place
        // before the first step.
        popup = Add<PopupManagerS>("Popup");
        popup->m_PopupMainText = AddText("PopupText");
        lobby = Add<LobbyManagerS>("Lobby");
        Step();
    }
    eng::Transform* Current() const { return cam->currentMount.get(); }
    LUI_MenuCamControl* cam = nullptr;
    PopupManagerS* popup = nullptr;
    LobbyManagerS* lobby = nullptr;
};

TEST_F(MenuCameraTest, GlidesATenthOfTheWayEachFrameWithTheZoomInTheView) {
    cam->setMount(cam->m_WeaponMount.get());
    Step();
    EXPECT_NEAR(cam->transform().position().x, 1.0f, 1e-4);
    Step();
    EXPECT_NEAR(cam->transform().position().x, 1.9f, 1e-4);
    // The view stays at 61 although the camera has just moved by 0.9; the second menu camera
    // differs here.
    EXPECT_FLOAT_EQ(cam->camera->fieldOfView, 61.0f);
    // The last position is already brought up to date within the same frame.
    EXPECT_EQ(cam->lastPosition, cam->transform().position());
    // The light turns to the character page's angle there, and back elsewhere.
    cam->setMount(cam->m_CharMount.get());
    // No step lies between setMount and this check: the light turns at once, while the camera
    // glides.
    EXPECT_NEAR(eng::QuatAngle(cam->m_Light->localRotation(), eng::QuatFromEuler({170, 90, 0})), 0, 0.01);
    cam->setMount(cam->m_MissionMount.get());
    EXPECT_NEAR(eng::QuatAngle(cam->m_Light->localRotation(), eng::QuatFromEuler({50, -30, 0})), 0, 0.01);
}

TEST_F(MenuCameraTest, BackGoesToTheLastPageAndTheWeaponPageToItsOrigin) {
    // Walks a route of pages, presses back and tells whether that led to the expected page.
    // Current page, previous page and main-page flag are reset first, so one route can't influence
    // the next. Pages are passed as pointers to the control's mount fields.
    auto path = [&](std::initializer_list<eng::Ref<eng::Transform> LUI_MenuCamControl::*> pages,
                    eng::Ref<eng::Transform> LUI_MenuCamControl::*expected) {
        cam->currentMount = cam->m_MainMount;
        cam->prevMount = nullptr;
        cam->m_bMainMount = true;
        for (auto p : pages) cam->setMount((cam->*p).get());
        Key("escape");
        return Current() == (cam->*expected).get();
    };
    using C = LUI_MenuCamControl;
    // Back from the weapon page leads to the character page if the player came from there. From
    // the mission page it leads to the main page instead, as the third route shows.
    EXPECT_TRUE(path({&C::m_CharMount, &C::m_WeaponMount}, &C::m_CharMount));
    EXPECT_TRUE(path({&C::m_WeaponMount}, &C::m_MainMount));
    EXPECT_TRUE(path({&C::m_MissionMount, &C::m_WeaponMount}, &C::m_MainMount));
    EXPECT_TRUE(path({&C::m_CampaignMount}, &C::m_MainMount));
    // Between other pages back leads to the page visited before, here from the missions to the
    // campaign.
    EXPECT_TRUE(path({&C::m_CampaignMount, &C::m_MissionMount}, &C::m_CampaignMount));
    // The page just left is where back leads next.
    EXPECT_TRUE(path({&C::m_CampaignMount, &C::m_MissionMount, &C::m_CampaignMount}, &C::m_MissionMount));
}

TEST_F(MenuCameraTest, BackOnTheMainPage) {
    // With the more-games panel up: it closes.
    lobby->m_RTMoreGame = world.CreateObject("More");
    lobby->OnMoreGame(true);
    // One press does one thing: it closes the panel and must not open the exit question as well.
    Key("escape");
    EXPECT_FALSE(lobby->IsMoreGame());
    EXPECT_FALSE(popup->IsPopupWindow());
    // Otherwise the exit question in the player's language, with the more-games button.
    UserDataS::inst().SetPropertyByIndex(UserDataS::COUNTRY, 5);
    // The player's language is now 5, which picks the German text checked below.
    Key("escape");
    ASSERT_TRUE(popup->IsPopupWindow());
    EXPECT_EQ(popup->m_PopupState, PopupManagerS::LOGOUT);
    EXPECT_EQ(popup->m_PopupType, PopupManagerS::YESNO);
    EXPECT_EQ(popup->m_PopupMainText->text, "Spiel verlassen?");
    // With a popup open: it is cancelled.
    Key("escape");
    EXPECT_FALSE(popup->IsPopupWindow());
    const std::pair<int, const char*> texts[] = {{0, "Do you want to exit the game?"}, {1, "게임을 종료하시겠습니까?"},
                                                 {7, "¿Deseas salir del juego?"}, {9, "Do you want to exit the game?"}};
    // Language 9 gets the English text, the same as language 0.
    for (auto [language, text] : texts) EXPECT_EQ(PickLanguage(LUI_MenuCamControl::ExitQuestion(), language), text);
}

TEST_F(LobbyMenusTest, SecondMenuCameraWidensByTheDistanceMoved) {
    eng::GameObject* rig = world.CreateObject("Rig");
    auto* js = rig->AddComponent<LUI_MenuCamControl_JS>();
    js->cameraComponent = rig->AddComponent<eng::Camera>();
    eng::GameObject* mount = world.CreateObject("Mount");
    mount->transform().SetPosition({0, 0, 10});
    // The mount lies ten units away along z, so the first frame moves the camera by 1.0 and the
    // second by 0.9. Those distances are added to the base view of 61.
    js->setMount(&mount->transform());
    Step();
    EXPECT_NEAR(rig->transform().position().z, 1.0f, 1e-4);
    EXPECT_NEAR(js->cameraComponent->fieldOfView, 61.0f + 1.0f, 1e-4);
    Step();
    EXPECT_NEAR(js->cameraComponent->fieldOfView, 61.0f + 0.9f, 1e-4);
}

// ---- settings ------------------------------------------------------------------------------

TEST_F(LobbyMenusTest, QualityNamesByLanguageAndState) {
    struct Case {
        int state, language;
        const char* name;
    };
    // A state outside the range counts as high, so 7 gives "HIGH" and -1 the Korean word for it.
    // Language 9 falls back to the English names.
    const Case cases[] = {{1, 6, "Normale"}, {2, 3, "高"}, {0, 9, "LOW"}, {7, 0, "HIGH"}, {-1, 1, "높음"}, {1, 5, "Normal"}};
    for (const Case& c : cases) EXPECT_EQ(LUI_Setting::QualityName(c.state, c.language), c.name) << c.state << "/" << c.language;
}

TEST_F(LobbyMenusTest, SettingsPanelQualityStaysInRangeAndIsNotStoredUntilASave) {
    auto* setting = Add<LUI_Setting>("Setting");
    setting->m_QualityText = AddText("Quality");
    setting->m_SliderVolume = AddSlider("Volume");
    setting->m_SliderSensitive = AddSlider("Sensitive");
    auto& gs = GameSettingS::inst();
    gs.SetStateByIndex(GameSettingS::QUALITY, 2, true);
    setting->UpdateGameSetting();
    EXPECT_EQ(setting->m_QualityText->text, "HIGH");
    // Read after the panel has been shown, so a later difference could come from SetQualityUp
    // alone.
    const auto requests = world.Service<eng::Screen>().resolutionRequests();
    setting->SetQualityUp();
    EXPECT_EQ(gs.GetStateByIndex(GameSettingS::QUALITY), 2);
    EXPECT_EQ(world.Service<eng::Screen>().resolutionRequests(), requests);  // unchanged: not applied again
    // Three steps down from 2 pass 1 and 0, and the third has to stay at 0.
    setting->SetQualityDown();
    setting->SetQualityDown();
    setting->SetQualityDown();
    EXPECT_EQ(gs.GetStateByIndex(GameSettingS::QUALITY), 0);
    EXPECT_EQ(setting->m_QualityText->text, "LOW");
    // Changing the quality must not leave GAMESETTING as the latest write; having written nothing
    // at all passes too.
    EXPECT_TRUE(mem->writes().empty() || mem->writes().back().key != "GAMESETTING");
    // A language change rewrites the name.
    UserDataS::inst().SetPropertyByIndex(UserDataS::COUNTRY, 1);
    // The state is still 0; what changes is the language its name is taken from.
    setting->UpdateText();
    EXPECT_EQ(setting->m_QualityText->text, "낮음");
}

TEST_F(LobbyMenusTest, VolumeSliderStoresTheWholePercentAndReachesTheListener) {
    UserSaveDataS::inst();  // the lobby has read the stored setting before
    // Cleared after the store has been created, so the list holds what happens from here on and
    // nothing from its start.
    mem->ClearWrites();
    auto* setting = Add<LUI_Setting>("Setting");
    setting->m_SliderVolume = AddSlider("Volume");
    setting->m_SliderSensitive = AddSlider("Sensitive");
    auto& gs = GameSettingS::inst();
    gs.SetStateByIndex(GameSettingS::VOLUME, 80, false);
    gs.SetStateByIndex(GameSettingS::SENSITIVE, 50, false);
    setting->UpdateGameSetting();
    EXPECT_FLOAT_EQ(setting->m_SliderVolume->value(), 0.8f);
    EXPECT_FLOAT_EQ(setting->m_SliderSensitive->value(), 0.5f);
    EXPECT_TRUE(mem->writes().empty());  // showing the setting stores nothing
    // The slider is moved without telling its listeners, so the single call of SetVolume below is
    // what stores the value.
    setting->m_SliderVolume->SetValueWithoutNotify(0.257f);
    setting->SetVolume(0.9f);  // the argument is not used
    // 25.7 percent is cut to 25, not rounded to 26. The audio keeps the exact slider value, as the
    // next line checks.
    EXPECT_EQ(gs.GetStateByIndex(GameSettingS::VOLUME), 25);
    EXPECT_FLOAT_EQ(world.Service<eng::Audio>().masterVolume(), 0.257f);
    ASSERT_FALSE(mem->writes().empty());
    EXPECT_EQ(mem->writes().back().key.empty(), false);
    const auto saved = world.Service<eng::SecurePrefs>().GetString("GAMESETTING", "");
    // State 0, volume and sensitivity are joined by slashes in one string, so saving the volume
    // writes the untouched sensitivity of 50 along with it.
    EXPECT_EQ(saved, std::to_string(gs.GetStateByIndex(0)) + "/25/50");
    setting->m_SliderSensitive->SetValueWithoutNotify(0.731f);
    setting->SetSensitive(0);
    EXPECT_EQ(gs.GetStateByIndex(GameSettingS::SENSITIVE), 73);
    // Moving the sensitivity slider must leave the sound as it was.
    EXPECT_FLOAT_EQ(world.Service<eng::Audio>().masterVolume(), 0.257f);
}

TEST_F(LobbyMenusTest, ResolutionScalesTheMenusOnNarrowScreens) {
    struct Case {
        int w, h;
        float scale;
    };
    // The scale depends on the shape of the screen: 1024 by 768 is 1.33 wide to high and gives
    // 0.8, 1440 by 960 is 1.5 and gives 0.9, and the two wider ones stay at full size.
    for (const Case c : {Case{1024, 768, 0.8f}, Case{1440, 960, 0.9f}, Case{1280, 720, 1.0f}, Case{2400, 1080, 1.0f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        world.Service<eng::Screen>().SetSize(c.w, c.h);
        eng::GameObject* panel = world.CreateObject("Panel");
        auto* rt = panel->AddComponent<eng::RectTransform>();
        auto* res = Add<LUI_Resolution>("Resolution");
        // The empty entry stands for a canvas that is not set; the step has to get past it.
        res->m_RTCanvasList = {rt, nullptr};
        Step();
        EXPECT_FLOAT_EQ(res->GetRatio(), c.scale);
        EXPECT_EQ(panel->transform().localScale(), eng::Vec3(c.scale, c.scale, 1));
    }
}

// A controller whose states are the names given, the first one the default.
std::shared_ptr<eng::AnimatorController> States(std::initializer_list<const char*> names) {
    // The states go into one layer and last a second each. The bool parameter is there for the
    // chapter list, which sets it on its animators.
    nlohmann::json states = nlohmann::json::array();
    for (const char* n : names) states.push_back({{"name", n}, {"length", 1}});
    const nlohmann::json j = {{"parameters", {{{"name", "Highlighted"}, {"type", "bool"}}}},
                              {"layers", {{{"name", "Base Layer"}, {"states", states}}}}};
    // A warning while the controller is read fails the test that asked for it, so a mistake in
    // this description does not pass unnoticed.
    return eng::AnimatorController::FromJson(j, "Test", [](const std::string& w) { ADD_FAILURE() << w; });
}

// ---- the chapter list ------------------------------------------------------------------------

TEST_F(LobbyMenusTest, ChapterListShowsTheReachedChapter) {
    struct Case {
        int reached, shown;
        bool raised;
    };
    // Stage 25 lies in the third chapter, index 2. Stage 62 is beyond sixty and still shows the
    // last group, index 5. In the cases with chapter 4 or 5 the list is also raised.
    for (const Case c : {Case{8, 0, false}, Case{25, 2, false}, Case{45, 4, true}, Case{62, 5, true}}) {
        SCOPED_TRACE(c.reached);
        eng::World w;
        w.MakeCurrent();
        eng::UseMemoryPrefs(w);
        // The third argument is the stage reached, from which the campaign page picks its chapter
        // in its first frame.
        UserDataS::inst().AddChar(0, 0, c.reached, 0, 0, 0, 0, 0, 0, 0);
        auto* list = w.CreateObject("List")->AddComponent<eng::RectTransform>();
        list->Stretch();
        auto* campaign = w.CreateObject("Campaign")->AddComponent<LUI_Campaign>();
        campaign->m_transList = list;
        campaign->m_CampaignText = w.CreateObject("Name")->AddComponent<eng::Text>();
        for (int k = 0; k < 6; ++k) {
            auto* group = w.CreateObject("Group" + std::to_string(k))->AddComponent<eng::RectTransform>();
            group->Stretch();
            // Group 0 starts in view and the others start moved away, so for a later chapter the
            // first frame has to swap two groups.
            if (k > 0) group->SetOffsetMax({0, LUI_Campaign::kHiddenOffset});
            campaign->ListCampiagn.push_back(group);
        }
        w.Step(0.02f);
        EXPECT_EQ(campaign->m_idxCampaign, c.shown);
        // Exactly one group is in place, and the other five are 500 below.
        for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(campaign->ListCampiagn[k]->offsetMax().y, k == c.shown ? 0.0f : -500.0f) << k;
        EXPECT_FLOAT_EQ(list->offsetMax().y, c.raised ? 100.0f : 0.0f);
        // The name is written when the chapter changes. Stage 8 stays in chapter 0 and leaves the
        // text empty, while stage 25 gives "#3", counted from 1.
        EXPECT_EQ(campaign->m_CampaignText->text, c.reached > 10 ? "#" + std::to_string(c.shown + 1) : "");
        // The chapter shown, or one past the groups, is ignored.
        campaign->CampaignControl(c.shown);
        campaign->CampaignControl(6);
        EXPECT_EQ(campaign->m_idxCampaign, c.shown);
    }
}

TEST_F(LobbyMenusTest, ActiveChapterSetsHighlightedOnOneAnimatorOnly) {
    const auto controller = States({"Idle"});
    auto* campaign = Add<LUI_Campaign>("Campaign");
    for (int k = 0; k < 3; ++k) {
        auto* a = Add<eng::Animator>("Chapter" + std::to_string(k));
        a->SetController(controller);
        campaign->mListAnimator.push_back(a);
    }
    Step();
    // Sets the flag on the animator at index 1 and leaves it off on the two others.
    campaign->ActiveCampiagn(1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(campaign->mListAnimator[k]->GetBool("Highlighted"), k == 1);
    campaign->ActiveCampiagn(3);  // past the animators: unchanged
    EXPECT_TRUE(campaign->mListAnimator[1]->GetBool("Highlighted"));
}

// ---- idle timer ------------------------------------------------------------------------------

TEST_F(LobbyMenusTest, IdleTimerLoadsOnceAfterAMinuteUnlessItsPanelShows) {
    struct Case {
        const char* level;
        bool panel;
        bool loads;
    };
    // After a minute a named level loads. Without a name nothing happens and the timer is not
    // done. With the panel showing, the timer is done but loads nothing.
    for (const Case c : {Case{"Title", false, true}, Case{"", false, false}, Case{"Title", true, false}}) {
        SCOPED_TRACE(std::string(c.level) + (c.panel ? " panel" : ""));
        eng::World w;
        w.MakeCurrent();
        eng::UseMemoryPrefs(w);
        auto* loader = w.CreateObject("Loader")->AddComponent<eng::LoadingScreen>();
        // Without a fade the loader has no reason to hold the load back, so the count can be
        // checked soon after the minute.
        loader->fadeInTime = 0;
        // The loader gets an entry with the name the timer asks for.
        loader->scenes.push_back({"Title", "", "", eng::LoadingSkipKind::Button, eng::LoadingKind::Async, 1.0f, {}});
        int loads = 0;
        // Counts the loads instead of changing the scene. The returned operation is not completed
        // here, so the timer's world stays in place for the later checks.
        loader->SetSceneLoadFunction([&](const std::string&) {
            ++loads;
            return std::make_shared<eng::AsyncOpState>();
        });
        auto* timer = w.CreateObject("Timer")->AddComponent<LUI_PlayTime>();
        timer->m_strLevel = c.level;
        timer->m_RT = w.CreateObject("Panel");
        timer->m_RT->SetActive(c.panel);
        // 236 steps of a quarter second make 59 s, just short of the minute. The next loop goes on
        // to 64 s. A quarter is exact in binary, so no rounding blurs the limit.
        for (int i = 0; i < 59 * 4; ++i) w.Step(0.25f);
        EXPECT_FALSE(timer->m_bLoad);
        for (int i = 0; i < 5 * 4; ++i) w.Step(0.25f);
        EXPECT_EQ(loads, c.loads ? 1 : 0);
        // The flag says that the minute has been dealt with, not that a load took place: it is
        // also set when the panel prevented one.
        EXPECT_EQ(timer->m_bLoad, c.loads || c.panel);
        // Done stays done, even when the panel later hides.
        timer->m_RT->SetActive(false);
        for (int i = 0; i < 5 * 4; ++i) w.Step(0.25f);
        EXPECT_EQ(loads, c.loads ? 1 : 0);
    }
}

// ---- small components ----------------------------------------------------------------------

std::string Current(eng::Animator& a) {
    // The state info is asked name by name, so a state with a new name has to be added to this
    // list. An unlisted state gives "?", which fails the comparison.
    const auto info = a.GetCurrentAnimatorStateInfo(0);
    for (const char* n : {"Idle", "Out", "In", "Old", "New"})
        if (info.IsName(n)) return n;
    return "?";
}

TEST_F(LobbyMenusTest, PressAnyKeyFrontsLeaveOnAnyKeyOrButton) {
    // The animators sit on objects of their own, because the two script objects are removed by the
    // click while the animators are read afterwards.
    auto* hintAnimator = Add<eng::Animator>("Hint");
    hintAnimator->SetController(States({"Idle", "Out"}));
    auto* frontAnimator = Add<eng::Animator>("Front");
    frontAnimator->SetController(States({"Idle", "In"}));
    eng::GameObject* canvas = world.CreateObject("Canvas");
    canvas->SetActive(false);
    eng::GameObject* hintScript = world.CreateObject("HintScript");
    auto* hint = hintScript->AddComponent<LUI_PressAnyKey>();
    // Each front is given its own object as the one to remove when it leaves.
    hint->scriptObject = hintScript;
    hint->animatorComponent = hintAnimator;
    hint->outAnim = "Out";
    eng::GameObject* frontScript = world.CreateObject("FrontScript");
    auto* front = frontScript->AddComponent<LUI_PAK>();
    front->mainCanvas = canvas;
    front->scriptObject = frontScript;
    front->animatorComponent = frontAnimator;
    front->animName = "In";
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    eng::Ref<eng::GameObject> hintRef(hintScript), frontRef(frontScript);
    // Without input both fronts stay for as long as the test waits.
    Step(5);
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_TRUE(hintRef && frontRef);
    input().InjectMouseButton(0, true);  // a click counts as a key
    // Both fronts answer the same click. The second frame leaves time for the animation states to
    // change and the script objects to go.
    Step(2);
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_EQ(Current(*hintAnimator), "Out");
    EXPECT_EQ(Current(*frontAnimator), "In");
    EXPECT_FALSE(hintRef);
    EXPECT_FALSE(frontRef);
}

TEST_F(LobbyMenusTest, AnimatedPanelButtonShowsThePanelAndPlaysBothStates) {
    auto* oldAnimator = Add<eng::Animator>("OldMenu");
    oldAnimator->SetController(States({"Idle", "Old"}));
    auto* newAnimator = Add<eng::Animator>("NewMenu");
    newAnimator->SetController(States({"Idle", "New"}));
    auto* button = Add<eng::Button>("Button");
    eng::GameObject* panel = world.CreateObject("Panel");
    panel->SetActive(false);
    auto* manager = Add<LUI_UIAnimManager>("Manager");
    manager->oldAnimator = oldAnimator;
    manager->newAnimator = newAnimator;
    manager->animButton = button;
    manager->newPanel = panel;
    manager->oldAnimText = "Old";
    manager->newAnimText = "New";
    // Fails just when the press is accepted and the panel shows as well; a press that reaches no
    // handler is fine.
    EXPECT_FALSE(button->Press() && panel->activeSelf());  // not registered before its first frame
    Step();
    ASSERT_TRUE(button->Press());
    EXPECT_TRUE(panel->activeSelf());
    // The panel shows at once, while the animators are given a frame to enter their new states.
    Step();
    EXPECT_EQ(Current(*oldAnimator), "Old");
    EXPECT_EQ(Current(*newAnimator), "New");
    // Destroyed, its handler does nothing.
    panel->SetActive(false);
    // Destroys the manager and keeps the button, which can therefore still be pressed.
    world.Destroy(manager);
    Step();
    button->Press();
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(LobbyMenusTest, VolumeBrightnessAndExit) {
    Add<LUI_Volume>("Volume")->VolumeControl(0.4f);
    EXPECT_FLOAT_EQ(world.Service<eng::Audio>().masterVolume(), 0.4f);
    auto* brightness = Add<LUI_BrightnessAdjustment>("Brightness");
    brightness->bAdj(0.9f);  // no slider: nothing
    // Without a slider the ambient light keeps the 0.2 grey it had before the call.
    EXPECT_EQ(eng::RenderSettings::Of(world).ambientLight, eng::Color(0.2f, 0.2f, 0.2f, 1));
    brightness->Brightness = AddSlider("Slider");
    brightness->Brightness->SetValueWithoutNotify(0.6f);
    brightness->bAdj(0.1f);  // the slider's value counts
    EXPECT_EQ(eng::RenderSettings::Of(world).ambientLight, eng::Color(0.6f, 0.6f, 0.6f, 1));
    Add<LUI_Exit>("Exit")->QuitGame();
    // Quitting sets a request on the world and does not end the process, so the test can go on and
    // check it.
    EXPECT_TRUE(world.quitRequested());
    EXPECT_TRUE(world.log().Contains("As you wish! :)"));
}

TEST_F(LobbyMenusTest, DissolvePlaysOnceAndHidesItsObject) {
    for (const bool fadingOut : {true, false}) {
        SCOPED_TRACE(fadingOut);
        // Each direction gets its own material and object, so the progress of the first run can't
        // show up in the second.
        auto material = std::make_shared<eng::Material>();
        eng::GameObject* target = world.CreateObject("Target");
        auto* dissolve = Add<LUI_DissolveEdge>("Dissolve");
        dissolve->dissolveObject = target;
        dissolve->dissolveMaterial = material;
        dissolve->animationSpeed = 1;
        dissolve->fadingOut = fadingOut;
        Step(1, 0.25f);
        // At speed 1 a quarter second moves the progress by 0.25: down from 1 when fading out, up
        // from 0 otherwise.
        EXPECT_FLOAT_EQ(material->GetFloat("_Progress"), fadingOut ? 0.75f : 0.25f);
        // Three more quarters complete the second. The object is then hidden in both directions,
        // and the direction flag is turned round for the next time.
        Step(3, 0.25f);
        EXPECT_FALSE(target->activeSelf());
        EXPECT_TRUE(dissolve->playedOnce);
        EXPECT_EQ(dissolve->fadingOut, !fadingOut);
        const float end = material->GetFloat("_Progress");
        Step(3, 0.25f);
        EXPECT_FLOAT_EQ(material->GetFloat("_Progress"), end);  // still written, no longer moving
    }
}

TEST_F(LobbyMenusTest, BlurKeepsItsRadius) {
    auto material = std::make_shared<eng::Material>();
    auto* blur = Add<LUI_ManageBlur>("Blur");
    blur->blurMaterial = material;
    blur->blurSize = 3;
    Step();
    EXPECT_FLOAT_EQ(material->GetFloat("_Radius"), 3);
    // A value set from outside lasts until the next frame, in which the component writes its own
    // radius again.
    material->SetFloat("_Radius", 9);
    Step();
    EXPECT_FLOAT_EQ(material->GetFloat("_Radius"), 3);
}

TEST_F(LobbyMenusTest, MissionModeButtonsSetTheCampaignMode) {
    auto* missions = Add<MissionManagerS>("Missions");
    // The indices 1 to 3 have modes of their own; 0, 4 and -1 fall back to the stage mode.
    const std::pair<int, GameModeS::GAMEMODE> cases[] = {{1, GameModeS::SHOT}, {2, GameModeS::SNIPE}, {3, GameModeS::BONUS},
                                                         {0, GameModeS::STAGE}, {4, GameModeS::STAGE}, {-1, GameModeS::STAGE}};
    for (auto [index, mode] : cases) {
        // The mode is put to SHOT before each call, so a fallback to STAGE has to be an actual
        // write and not the result of the case before.
        GameModeS::inst().SetGameMode(GameModeS::SHOT);
        missions->SetGameMode(index);
        EXPECT_EQ(GameModeS::inst().GetGameMode(), mode) << index;
    }
}

}  // namespace
