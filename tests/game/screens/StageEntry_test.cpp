/*
 * Checks how a requested scene name turns into a scene to load, a game mode, a game state, loading
 * texts and an analytics event. Prepare sets the singletons and builds a new loading screen,
 * StageEntry::LoadLevel applies the rule, and Settle runs the fade so the loader calls the
 * recording load function. The results are read from loads, events, the two text widgets and the
 * singletons. A last test puts the real loading screen prefab through the same entry.
 */
#include "engine/core/Core.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/Analytics.h"
#include "engine/services/LoadingScreen.h"
#include "engine/widgets/Graphic.h"
#include "game/core/GameModeS.h"
#include "game/core/GameStateS.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/screens/StageEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Mode = GameModeS::GAMEMODE;
using State = GameStateS::GAMESTATE;

// A loading screen listing the stage scenes with English texts; its scene
// loads are recorded, not run.
class StageEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        mem = &eng::UseMemoryPrefs(world);
        world.log().SetCapture(true);
        title = world.CreateObject("Title")->AddComponent<eng::Text>();
        description = world.CreateObject("Description")->AddComponent<eng::Text>();
        // Keeps an event as its name and index parameter, for example "MISSIONMODE/2" for the
        // minigun request.
        world.Service<eng::Analytics>().observers.Add(
            [this](const eng::AnalyticsEvent& e) { events.push_back(e.name + "/" + e.params["index"].dump()); });
        MakeLoader();
    }
    // A fresh loader: each one takes a single load.
    void MakeLoader() {
        // The old loader has to go first, because the stage entry expects exactly one
        // LoadingScreen in the scene.
        if (loader) world.Destroy(loader);
        loader = world.CreateObject("Loader")->AddComponent<eng::LoadingScreen>();
        loader->titleText = &title->gameObject();
        loader->descriptionText = &description->gameObject();
        loader->fadeInTime = 0.1f;
        // Names missing from this list cannot be loaded, which the "Nowhere" row relies on. The
        // "EN" prefixes let a test tell the loader's own texts from the translated ones.
        for (const char* scene : {"Lobby", "Title", "KX_01_G", "KX_02_G", "KX_03_G", "KX_04_G", "KX_05_G", "KX_Bouns"}) {
            eng::LoadingSceneEntry e;
            e.sceneName = scene;
            e.displayName = std::string("EN title ") + scene;
            e.description = std::string("EN text ") + scene;
            loader->scenes.push_back(e);
        }
        // Returns an operation that nothing here completes, so the loader stays busy with its
        // first request.
        loader->SetSceneLoadFunction([this](const std::string& name) {
            loads.push_back(name);
            return std::make_shared<eng::AsyncOpState>();
        });
        // Gives the new loader a frame to start before a test uses it.
        world.Step(0.02f);
    }
    // Puts one case in place. MakeLoader comes first, since it steps the world, and the records
    // and texts are cleared after it. The stage goes to character 0, which SetType then selects,
    // so requests that depend on progress read this value.
    void Prepare(State state, Mode mode, int stage, int language) {
        MakeLoader();
        loads.clear();
        events.clear();
        title->text.clear();
        description->text.clear();
        GameStateS::inst().SetGameState(state);
        GameModeS::inst().SetGameMode(mode);
        auto& user = UserDataS::inst();
        user.AddChar(0, 0, stage, 0, 0, 0, 0, 0, 0, 0);
        user.SetPropertyByIndex(UserDataS::COUNTRY, language);
        UserManager::inst().SetType(0);
    }
    // Runs the fade-in, so the loader starts the scene load.
    void Settle() {
        // Eight frames make 0.16 s, enough to outlast the loader's fade of 0.1 s.
        for (int i = 0; i < 8; ++i) world.Step(0.02f);
    }
    // The list of writes keeps growing, so callers take the count before and after an action and
    // compare the difference.
    std::size_t SettingWrites() const {
        return static_cast<std::size_t>(std::count_if(mem->writes().begin(), mem->writes().end(),
                                                      [](const auto& w) { return w.key == "GAMESETTING"; }));
    }

    eng::World world;
    eng::MemoryPrefsBackend* mem = nullptr;
    eng::LoadingScreen* loader = nullptr;
    eng::Text* title = nullptr;
    eng::Text* description = nullptr;
    std::vector<std::string> loads;
    std::vector<std::string> events;
};

TEST_F(StageEntryTest, SceneNameRuleSetsModeStateAndTexts) {
    struct Case {
        const char* request;
        State stateBefore;
        int stage;     // stage progress of character 0
        int language;
        const char* loaded;  // "" nothing
        Mode mode;
        State stateAfter;
        bool savesSetting;
        std::string title, description;
        const char* event;   // "" none
    };
    // KX_Shot and KX_Minigun name a mode, and the scene follows from the stage, ten stages to a
    // scene: 10 gives KX_01_G, 11 gives KX_02_G, 25 gives KX_03_G and 31 gives KX_04_G. Languages
    // 0 and 9 keep the loader's English texts, as do Lobby, Title and KX_Bouns in any row here.
    // Going to the lobby from PLAYING or FAILED turns the state into RESULT, and the row from
    // PLAYING also writes the settings. An unknown name still sets the mode to STAGE, though
    // nothing loads.
    const Case cases[] = {
        {"KX_Shot", State::LOBBY, 25, 1, "KX_03_G", Mode::SHOT, State::LOBBY, false, "감염된 사무실",
         "- 좀비들로 가득찬 사무실을 통과하라!", "MISSIONMODE/0"},
        {"KX_Minigun", State::LOBBY, 10, 0, "KX_01_G", Mode::BONUS, State::LOBBY, false, "EN title KX_01_G",
         "EN text KX_01_G", "MISSIONMODE/2"},
        {"KX_Minigun", State::LOBBY, 11, 3, "KX_02_G", Mode::BONUS, State::LOBBY, false, "死亡地铁站",
         "- 在死亡地铁站中生存!", "MISSIONMODE/2"},
        {"KX_Shot", State::LOBBY, 31, 7, "KX_04_G", Mode::SHOT, State::LOBBY, false, "La azotea final",
         "- ¡Escapa de la azotea final!", "MISSIONMODE/0"},
        {"KX_Bouns", State::LOBBY, 1, 2, "KX_Bouns", Mode::SNIPE, State::LOBBY, false, "EN title KX_Bouns",
         "EN text KX_Bouns", "MISSIONMODE/1"},
        {"KX_05_G", State::LOBBY, 1, 2, "KX_05_G", Mode::STAGE, State::LOBBY, false, "破滅の都市",
         "- 破滅の都市で生き残れ!", ""},
        {"KX_02_G", State::LOBBY, 1, 0, "KX_02_G", Mode::STAGE, State::LOBBY, false, "EN title KX_02_G",
         "EN text KX_02_G", ""},
        {"KX_03_G", State::LOBBY, 1, 9, "KX_03_G", Mode::STAGE, State::LOBBY, false, "EN title KX_03_G",
         "EN text KX_03_G", ""},
        {"Lobby", State::PLAYING, 1, 6, "Lobby", Mode::SHOT, State::RESULT, true, "EN title Lobby", "EN text Lobby",
         ""},
        {"Lobby", State::FAILED, 1, 0, "Lobby", Mode::SNIPE, State::RESULT, false, "EN title Lobby",
         "EN text Lobby", ""},
        {"Title", State::RESULT, 1, 0, "Title", Mode::STAGE, State::RESULT, false, "EN title Title",
         "EN text Title", ""},
        {"Nowhere", State::LOBBY, 1, 0, "", Mode::STAGE, State::LOBBY, false, "", "", ""},
        {"kx_shot", State::LOBBY, 1, 0, "", Mode::STAGE, State::LOBBY, false, "", "", ""},  // exact names only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " at stage " + std::to_string(c.stage));
        // A previous mode the rule must replace (or keep, for "Lobby").
        Prepare(c.stateBefore, std::string_view(c.request) == "Lobby" ? c.mode : Mode::MAX, c.stage, c.language);
        const std::size_t writes = SettingWrites();
        // Mode, state and texts come from this call; the scene load itself waits for the fade that
        // Settle runs.
        StageEntry::LoadLevel(c.request);
        Settle();
        // An empty name in the table stands for no load at all, so it becomes an empty list and
        // not a list with one empty string.
        EXPECT_EQ(loads, std::string(c.loaded).empty() ? std::vector<std::string>{}
                                                       : std::vector<std::string>{c.loaded});
        EXPECT_EQ(GameModeS::inst().GetGameMode(), c.mode);
        EXPECT_EQ(GameStateS::inst().GetGameState(), c.stateAfter);
        EXPECT_EQ(SettingWrites() - writes, c.savesSetting ? 1u : 0u);
        EXPECT_EQ(title->text, c.title);
        EXPECT_EQ(description->text, c.description);
        EXPECT_EQ(events, std::string(c.event).empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.event});
    }
}

TEST_F(StageEntryTest, ASecondRequestDuringALoadIsDroppedButResumesTime) {
    Prepare(State::LOBBY, Mode::STAGE, 1, 0);
    // Stopped time stands for a paused game; a load must not begin with the time scale left at 0.
    eng::Time::SetTimeScale(0);
    StageEntry::LoadLevel("KX_01_G");
    // Read before any step, so LoadLevel itself has to restore the time scale.
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_TRUE(loader->loadStarted());
    eng::Time::SetTimeScale(0);
    // Accepted, this request would switch the mode to SHOT and send a MISSIONMODE event. The
    // checks below find neither, though the time scale is restored all the same.
    StageEntry::LoadLevel("KX_Shot");
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_EQ(GameModeS::inst().GetGameMode(), Mode::STAGE);  // the dropped request changed nothing
    Settle();
    EXPECT_EQ(loads, std::vector<std::string>{"KX_01_G"});
    EXPECT_TRUE(events.empty());
}

TEST_F(StageEntryTest, LeavingForTheLobbyClearsThePausePopupFlag) {
    Prepare(State::PLAYING, Mode::STAGE, 1, 0);
    GameStateS::inst().SetPopup(true);  // the pause popup is open
    eng::Time::SetTimeScale(0);
    StageEntry::LoadLevel("Lobby");
    // If the flag stayed set, the game state would go on reporting an open popup after the pause
    // screen is gone.
    EXPECT_FALSE(GameStateS::inst().GetPopup());
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST_F(StageEntryTest, WithoutALoadingScreenTheRuleAppliesAndNothingLoads) {
    Prepare(State::LOBBY, Mode::STAGE, 1, 0);
    world.Destroy(loader);
    // Lets the destruction take effect, so the stage entry's search finds no loading screen.
    world.Step(0.02f);
    world.log().ClearCaptured();
    StageEntry::LoadLevel("KX_Bouns");
    // The mode is set although nothing can load, so a changed mode is no proof that a load began.
    EXPECT_EQ(GameModeS::inst().GetGameMode(), Mode::SNIPE);
    EXPECT_TRUE(world.log().Contains(
        "Could not locate a LoadingScreen object. You have to have exactly one LoadingScreen in the scene."));
    Settle();
    EXPECT_TRUE(loads.empty());
}

TEST_F(StageEntryTest, LanguageTextNeedsBothWidgets) {
    Prepare(State::LOBBY, Mode::STAGE, 1, 1);
    // One widget is enough to take away: the title must stay untouched too, so the two texts never
    // come from different languages.
    loader->descriptionText = nullptr;
    title->text = "kept";
    StageEntry::UpdateLanguageText(0);
    EXPECT_EQ(title->text, "kept");
    loader->descriptionText = &description->gameObject();
    // The values just below and just above the text sets 0 to 3.
    for (int set : {-1, 4}) {
        StageEntry::UpdateLanguageText(set);
        EXPECT_EQ(title->text, "kept");
    }
    // Set 3 belongs to the last rooftop, the same title KX_04_G shows in other languages above.
    StageEntry::UpdateLanguageText(3);
    EXPECT_EQ(title->text, "마지막 옥상");
    EXPECT_EQ(description->text, "- 마지막 옥상에서 탈출하라!");
}

TEST_F(StageEntryTest, EveryStageSetHasAllSevenLanguages) {
    for (int set = 0; set < StageEntry::kTextSetCount; ++set)
        for (int lang = 1; lang <= 7; ++lang) {
            const auto t = StageEntry::StageTextOf(set, lang);
            // Stops here when a text is missing, because the lines below dereference it.
            ASSERT_TRUE(t);
            EXPECT_FALSE(t->title.empty());
            EXPECT_EQ(t->description.substr(0, 2), "- ");
        }
    // Languages run from 1 to 7. 0 has no entry because English comes from the loading screen's
    // own list.
    EXPECT_FALSE(StageEntry::StageTextOf(0, 0));
    EXPECT_FALSE(StageEntry::StageTextOf(0, 8));
}

}  // namespace

namespace {

// The shipped loading screen: every scene the campaign enters through the
// stage entry, English texts, and the stage entry on its object.
TEST(ShippedLoadingScreen, ListsEveryCampaignSceneAndLoadsClean) {
    eng::World world;
    eng::UseMemoryPrefs(world);
    world.log().SetCapture(true);
    world.scenes().CreateScene("Test");
    eng::GameObject* go = world.Instantiate("UI/Canvas/prefLoadingScreen");
    ASSERT_NE(go, nullptr);
    world.Step(0.02f);
    // Any warning or error logged while the prefab is built and started fails the test and prints
    // its message.
    for (const auto& line : world.log().Captured()) EXPECT_EQ(line.level, eng::LogLevel::Info) << line.message;
    auto* loader = go->GetComponent<eng::LoadingScreen>();
    ASSERT_NE(loader, nullptr);
    EXPECT_NE(go->GetComponent<StageEntry>(), nullptr);
    EXPECT_TRUE(loader->hasTitleWidget());
    EXPECT_TRUE(loader->hasDescriptionWidget());
    ASSERT_TRUE(loader->panel);
    // The panel has to start hidden, or it would cover the screen before the first load.
    EXPECT_FALSE(loader->panel->activeSelf());
    for (const char* scene : {"Title", "Lobby", "KX_01_G", "KX_02_G", "KX_03_G", "KX_04_G", "KX_05_G", "KX_Bouns"}) {
        SCOPED_TRACE(scene);
        const eng::LoadingSceneEntry* e = loader->FindEntry(scene);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->displayName.empty());
        ASSERT_FALSE(e->backgrounds.empty());
        // Loads the first background to prove that its path leads to a real texture, since a wrong
        // path would otherwise show only at run time.
        EXPECT_NE(world.resources().Load<eng::Texture2D>(e->backgrounds[0]), nullptr);
    }
    // Stages that share a text set share their English texts too.
    EXPECT_EQ(loader->FindEntry("KX_01_G")->displayName, loader->FindEntry("KX_05_G")->displayName);

    UserDataS::inst().SetPropertyByIndex(UserDataS::COUNTRY, 5);
    // Replaces the real load, so the request below shows the panel without leaving the test scene.
    loader->SetSceneLoadFunction([](const std::string&) { return std::make_shared<eng::AsyncOpState>(); });
    StageEntry::LoadLevel("KX_04_G");
    world.Step(0.02f);
    EXPECT_TRUE(loader->panel->activeSelf());
    // The German title for language 5 has replaced the English one of the prefab, while the
    // background below is still the one listed for KX_04_G.
    EXPECT_EQ(loader->title(), "Das letzte Dach");
    EXPECT_EQ(loader->background(), "UI/Loading/ui_loading_bg_04");
}

}  // namespace
