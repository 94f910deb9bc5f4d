/*
 * Follows the language index from the device's code through the store and the profile to the
 * captions on screen. The first lobby start turns the code into an index and stores it; later
 * starts read the store. The language panel changes the check mark at once but the store only on a
 * confirmed save, while the stage captions go by the profile alone.
 */
#include "ScreensFixture.h"

#include "engine/prefs/SecurePrefs.h"
#include "game/screens/GameLanguage.h"
#include "game/screens/LanguageManagerS.h"
#include "game/core/UserDataS.h"
#include "engine/widgets/Graphic.h"
#include "engine/core/GameObject.h"

namespace {

class LanguageTest : public ScreensTest {
protected:
    // The default of -1 keeps "nothing stored" apart from English, which is 0.
    int Stored() { return world.Service<eng::SecurePrefs>().GetInt("USERLANGUAGE", -1); }
    int Profile() { return UserDataS::inst().GetPropertyByIndex(UserDataS::COUNTRY); }
    // The check mark is shown (its panel may be closed).
    bool Mark(int i) {
        return eng::WidgetProbe::Find(world, "Canvas/LanguagePanel/Lang" + std::to_string(i) + "/Check")->activeSelf();
    }
};

TEST(LanguageCodes, DeviceLanguagesMapToTheirIndex) {
    // For Chinese the script or region decides: Hant, TW and HK give 4, while plain zh, Hans and
    // CN give 3. Case does not matter, and a language without an index falls back to 0.
    const std::pair<const char*, int> cases[] = {
        {"en", 0}, {"ko", 1}, {"ko_KR", 1}, {"ja", 2}, {"zh", 3}, {"zh-Hans", 3}, {"zh_CN", 3},
        {"zh-Hant", 4}, {"zh_TW", 4}, {"zh-HK", 4}, {"de", 5}, {"it", 6}, {"es", 7}, {"ES", 7},
        {"pt", 0}, {"", 0},
    };
    for (auto [code, index] : cases) EXPECT_EQ(LanguageIndexOfCode(code), index) << code;
}

TEST_F(LanguageTest, FirstStartTakesTheDeviceLanguageAndLaterStartsKeepTheStoredOne) {
    world.Service<eng::ServiceScript>().SetSetting("device", "language", "zh-Hant");
    LoadLobby();
    EXPECT_EQ(Stored(), 4);
    EXPECT_EQ(Profile(), 4);
    EXPECT_TRUE(Mark(4));
    EXPECT_FALSE(Mark(0));

    // The device changes language; the stored choice stays.
    world.Service<eng::ServiceScript>().SetSetting("device", "language", "ja");
    LoadLobby();
    EXPECT_EQ(Stored(), 4);
    EXPECT_EQ(Profile(), 4);
}

TEST_F(LanguageTest, ConfirmingWithTheButtonStoresThePickAndRefreshesASecondLater) {
    LoadLobby();
    // The store object must exist before the first second is over, because its counter is how the
    // test sees a refresh.
    auto* store = world.CreateObject("Store")->AddComponent<StoreManagerS>();
    Step(1.1f);  // the start's own refresh
    EXPECT_EQ(store->buyCancelPanels, 1);
    auto* manager = world.FindObjectOfType<LanguageManagerS>();
    ASSERT_NE(manager, nullptr);
    manager->OnLanguagePanel(true);
    ASSERT_TRUE(Press("Canvas/LanguagePanel/Lang7"));
    EXPECT_TRUE(Mark(7));
    EXPECT_EQ(Stored(), 0);  // not yet confirmed
    // Taken just before OK, so the start's own refresh is not counted again.
    const int before = store->buyCancelPanels;
    ASSERT_TRUE(Press("Canvas/LanguagePanel/OK"));
    EXPECT_EQ(Stored(), 7);
    EXPECT_EQ(Profile(), 7);
    EXPECT_FALSE(Active("Canvas/LanguagePanel"));
    // The lobby captions stay English.
    EXPECT_EQ(Text("Canvas/Settings/Save/Label"), "Save");
    // The two waits bracket the delay: nothing at 0.5 s, exactly one refresh by 1.1 s.
    Step(0.5f);
    EXPECT_EQ(store->buyCancelPanels, before);
    Step(0.6f);
    EXPECT_EQ(store->buyCancelPanels, before + 1);
}

TEST_F(LanguageTest, ConfirmingWithoutSavingChangesOnlyTheProfile) {
    LoadLobby();
    auto* manager = world.FindObjectOfType<LanguageManagerS>();
    manager->UpdateLanguage(2);
    manager->OnOK(false);
    EXPECT_EQ(Profile(), 2);
    EXPECT_EQ(Stored(), 0);
    // The marks run from 0 to 7, so 8 must be ignored rather than clear the current mark.
    manager->EnableCheckbox(8);  // beyond the marks: nothing changes
    EXPECT_TRUE(Mark(2));
}

TEST_F(LanguageTest, StageCaptionsFollowTheProfileLanguage) {
    struct Case {
        int lang;
        const char* volume;
        const char* menu;
    };
    // Japanese translates the volume caption but keeps MENU, and the unknown index 9 leaves both
    // in English.
    const Case cases[] = {{1, "게임 볼륨", "메뉴"}, {2, "ゲームボリューム", "MENU"}, {0, "VOLUME", "MENU"},
                          {9, "VOLUME", "MENU"}};
    for (const Case& c : cases) {
        auto* go = world.CreateObject("Stage");
        std::vector<eng::Ref<eng::Text>> texts;
        for (int i = 0; i < 8; ++i) {
            auto* t = world.CreateObject("Caption", &go->transform())->AddComponent<eng::Text>();
            t->text = i == 0 ? "VOLUME" : (i == 2 ? "MENU" : "x");
            texts.emplace_back(t);
        }
        // The profile and the text list are set before Step, which is when the component fills in
        // its captions.
        UserDataS::inst().SetPropertyByIndex(UserDataS::COUNTRY, c.lang);
        auto* lang = go->AddComponent<GameLanguage>();
        lang->m_TextPopup = texts;
        Step();
        EXPECT_EQ(texts[0]->text, c.volume) << c.lang;
        EXPECT_EQ(texts[2]->text, c.menu) << c.lang;
    }
}

}  // namespace
