/*
 * Drives the lobby's character, help and settings panels through their widgets and checks what the
 * player then sees and what ends up stored. Tests that need a starting state write it into the
 * singletons or the memory preferences before LoadLobby, because the panels pick it up as they
 * start. After that they press buttons or move sliders by path and read texts, active flags and
 * preferences back. The backup date test needs no world and calls a static function.
 */
#include "ScreensFixture.h"

#include "engine/audio/AudioListener.h"
#include "engine/prefs/SecurePrefs.h"
#include "engine/render/Renderer.h"
#include "game/screens/CharManagerS.h"
#include "game/core/GameData.h"
#include "game/core/GameSettingS.h"
#include "game/screens/HelpManagerS.h"
#include "game/screens/SettingManagerS.h"
#include "game/core/UserDataS.h"
#include "game/core/UserSaveDataS.h"

namespace {

const std::string kChar = "Canvas/CharPanel/";

class PanelsTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        UserSaveDataS::inst();
    }
    // Which character models show their renderers.
    std::vector<bool> Visible() {
        std::vector<bool> out;
        // The order of the names fixes the order of the flags, so {false, true, false} means that
        // Char1 alone is shown.
        for (const char* name : {"Char0/Body", "Char1/Body", "Char2/Body"})
            out.push_back(eng::WidgetProbe::Find(world, name)->GetComponent<eng::Renderer>()->enabled());
        return out;
    }
    std::string WeaponName(int id) { return GameData::inst().GetItemByIndex(id)->name; }
};

TEST_F(PanelsTest, CharacterPanelPagesThroughAllCharactersAndMarksTheLockedOnes) {
    auto& user = UserDataS::inst();
    user.SetPropertyByIndex(UserDataS::PROCESS, 1);
    // Character 1 becomes owned here; the 1500 comes back at the end of the test as the experience
    // in the Exp text and the gauge.
    user.AddChar(1, 1500, 4, 0, 0, 0, 0, 0, 0, 0);
    user.GetItemSlotByIndex(1, 0)->index = 5;
    user.GetItemSlotByIndex(1, 1)->index = 1;
    LoadLobby();
    struct Step {
        const char* press;  // nullptr: the state after start
        const char* name;
        bool loadout, lock;
        std::vector<bool> visible;
        std::string slot0, slot1;
    };
    // Paging wraps at both ends: from character 1, Right gives 2 and then 0, and Left gives 2
    // again and then 1. The loadout and the items 5 and 1 belong to character 1; the other two
    // fall back to items 0 and 1. Character 0 has no loadout but is not locked either, so the two
    // flags are not opposites.
    const Step steps[] = {
        {nullptr, "COA5", true, false, {false, true, false}, WeaponName(5), WeaponName(1)},
        {"Right", "COA7", false, true, {false, false, true}, WeaponName(0), WeaponName(1)},
        {"Right", "COA2", false, false, {true, false, false}, WeaponName(0), WeaponName(1)},
        {"Left", "COA7", false, true, {false, false, true}, WeaponName(0), WeaponName(1)},
        {"Left", "COA5", true, false, {false, true, false}, WeaponName(5), WeaponName(1)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.press) {
            ASSERT_TRUE(Press(kChar + s.press));
        }
        EXPECT_EQ(Text(kChar + "Name"), s.name);
        EXPECT_EQ(Active(kChar + "Loadout"), s.loadout);
        EXPECT_EQ(Active(kChar + "Lock"), s.lock);
        EXPECT_EQ(Visible(), s.visible);
        EXPECT_EQ(Text(kChar + "Slot0Name"), s.slot0);
        EXPECT_EQ(Text(kChar + "Slot1Name"), s.slot1);
    }
    // Character 1's level line from the tables.
    auto& data = GameData::inst();
    EXPECT_EQ(Text(kChar + "Exp"), "1500 / " + std::to_string(static_cast<int>(data.GetMaxExpByExp(1500))));
    // The stored level counts from 0 and the icon from 1.
    EXPECT_EQ(Text(kChar + "LevelIcon"), std::to_string(user.GetUserLevelByIndex(1) + 1));
    EXPECT_FLOAT_EQ(*eng::WidgetProbe::ReadFill(world, kChar + "Gauge"), data.GetRatioByExp(1500));
}

TEST_F(PanelsTest, CharacterPanelGuardsTheNewestCharacterValue) {
    // One value above and one below the three characters 0 to 2; both must end up inside that
    // range, and paging must still work from there.
    for (int process : {7, -4}) {
        UserDataS::inst().SetPropertyByIndex(UserDataS::PROCESS, process);
        LoadLobby();
        auto* panel = CharManagerS::inst();
        ASSERT_NE(panel, nullptr);
        EXPECT_GE(panel->m_idxChar, 0);
        EXPECT_LE(panel->m_idxChar, 2);
        EXPECT_TRUE(Press(kChar + "Right"));
    }
}

TEST_F(PanelsTest, HelpPanelOpensAtThePageZero) {
    LoadLobby();
    auto* help = world.FindObjectOfType<HelpManagerS>();
    help->OnHelpPanel(true);
    ASSERT_TRUE(Press("Canvas/HelpPanel/Right"));
    ASSERT_TRUE(Press("Canvas/HelpPanel/Right"));
    EXPECT_TRUE(Active("Canvas/HelpPanel/Page2"));
    EXPECT_FALSE(Active("Canvas/HelpPanel/Page0"));
    ASSERT_TRUE(Press("Canvas/HelpPanel/Close"));
    EXPECT_FALSE(Active("Canvas/HelpPanel"));
    // The panel was closed on page 2, so showing page 0 now proves that opening resets the page.
    help->OnHelpPanel(true);
    EXPECT_TRUE(Active("Canvas/HelpPanel/Page0"));
    // Left from page 0 wraps round to page 3.
    ASSERT_TRUE(Press("Canvas/HelpPanel/Left"));
    EXPECT_TRUE(Active("Canvas/HelpPanel/Page3"));
}

TEST(SettingsDate, BackupDateText) {
    // Fewer than eight characters count as no backup. From eight on the text is cut 4, 2 and 2,
    // and the rest is appended unchanged, which is why "xy" survives.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Last Backup : ---"},
        {"2024013", "Last Backup : ---"},
        {"20240131", "Last Backup : 2024.01.31"},
        {"20240131xy", "Last Backup : 2024.01.31xy"},
    };
    for (auto [stored, shown] : cases) EXPECT_EQ(SettingManagerS::GetDateByCloud(stored), shown) << stored;
}

TEST_F(PanelsTest, SettingsPanelStartShowsVersionAndDateAndMarksTheFirstOpen) {
    world.Service<eng::SecurePrefs>().SetString("USERCLOUDDATE", "20250704");
    LoadLobby();
    EXPECT_EQ(Text("Canvas/Settings/Date"), "Last Backup : 2025.07.04");
    EXPECT_EQ(Text("Canvas/Settings/Version"), "V1.0.0");
    // The fallback is 0, so a 1 can only come from a write during the start.
    EXPECT_EQ(world.Service<eng::PlayerPrefs>().GetInt("VQR_FIRST_OPEN", 0), 1);
}

TEST_F(PanelsTest, HelpCentrePageFollowsTheLanguage) {
    LoadLobby();
    auto& script = world.Service<eng::ServiceScript>();
    // The language changes after the lobby has loaded, so the button has to read it at the press.
    // Only 1 leads to the Korean page; 0 and 3 share the English one.
    for (int lang : {1, 0, 3}) {
        UserDataS::inst().SetPropertyByIndex(UserDataS::COUNTRY, lang);
        ASSERT_TRUE(Press("Canvas/Settings/ZenDesk"));
    }
    const auto urls = script.Requests("device", "openURL");
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_EQ(urls[0].args["url"], "https://support.murkvale.example/hc/ko");
    EXPECT_EQ(urls[1].args["url"], "https://support.murkvale.example/hc/en-us");
    EXPECT_EQ(urls[2].args["url"], "https://support.murkvale.example/hc/en-us");
}

TEST_F(PanelsTest, SlidersSetFromTheStoreStayQuietAndThePlayersMoveIsStored) {
    // The second field is the volume and the third the sensitivity, both in percent: 30 becomes a
    // slider value of 0.3 and 80 becomes 0.8.
    world.Service<eng::SecurePrefs>().SetString("GAMESETTING", "1/30/80");
    UserSaveDataS::inst().Clear();
    // Any value other than 0.3 would do; it shows below that the start really applied the stored
    // volume.
    eng::AudioListener::SetVolume(0.9f);
    world.log().ClearCaptured();
    LoadLobby();
    EXPECT_FLOAT_EQ(*eng::WidgetProbe::SliderValue(world, "Canvas/Settings/Volume"), 0.3f);
    EXPECT_FLOAT_EQ(*eng::WidgetProbe::SliderValue(world, "Canvas/Settings/Sensitive"), 0.8f);
    EXPECT_EQ(GameSettingS::inst().GetStateByIndex(GameSettingS::VOLUME), 30);
    EXPECT_EQ(world.Service<eng::SecurePrefs>().GetString("GAMESETTING"), "1/30/80");
    EXPECT_FALSE(world.log().Contains("SetStateByIndex = 1"));  // the start ran no change handler
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.3f);         // but the stored volume is heard

    // The setting is cut to a whole percent, 55.5 to 55, while the listener keeps the full 0.555.
    // Rounding would store 56 and fail here.
    ASSERT_TRUE(eng::WidgetProbe::SetSlider(world, "Canvas/Settings/Volume", 0.555f));
    EXPECT_EQ(GameSettingS::inst().GetStateByIndex(GameSettingS::VOLUME), 55);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.555f);
    EXPECT_EQ(world.Service<eng::SecurePrefs>().GetString("GAMESETTING"), "1/55/80");

    ASSERT_TRUE(eng::WidgetProbe::SetSlider(world, "Canvas/Settings/Sensitive", 0.25f));
    EXPECT_EQ(world.Service<eng::SecurePrefs>().GetString("GAMESETTING"), "1/55/25");
}

}  // namespace
