#include "ScreensFixture.h"

#include "engine/services/Reachability.h"
#include "game/core/GameServiceS.h"
#include "game/screens/PopupManagerS.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "engine/widgets/Graphic.h"
#include "engine/core/GameObject.h"

namespace {

using P = PopupManagerS;
const std::string kPopup = "Canvas/Popup/";

class PopupTest : public ScreensTest {
protected:
    // Dereferences the instance without a check, so call it only after LoadLobby.
    P& popup() { return *P::inst(); }
};

TEST_F(PopupTest, EachStateActsOnOkAndCancel) {
    struct Case {
        P::POPUPSTATE state;
        P::POPUPTYPE type;
        bool ok;                   // OK, else cancel
        std::vector<std::string> loads;
        int confirms;
        bool quit;
        bool reload;
        P::POPUPSTATE openAfter;   // MAX: closed afterwards
    };
    // The answer alone does not decide the action. BUYGOLD confirms a purchase for Yes but not for
    // OK, SCENELOAD goes to the lobby for either answer, and LOADCLOUD_ACK returns to the title
    // with the reload flag set only when it is cancelled.
    const Case cases[] = {
        {P::COUNTRY, P::OK, true, {}, 0, false, false, P::POPUPSTATE_MAX},
        {P::GETGEM, P::OK, false, {}, 0, false, false, P::POPUPSTATE_MAX},
        {P::BUYGOLD, P::YESNO, true, {}, 1, false, false, P::POPUPSTATE_MAX},
        {P::BUYGOLD, P::OK, true, {}, 0, false, false, P::POPUPSTATE_MAX},  // the "can't buy" notice
        {P::BUYGOLD, P::YESNO, false, {}, 0, false, false, P::POPUPSTATE_MAX},
        {P::LOGOUT, P::YESNO, false, {}, 0, false, false, P::POPUPSTATE_MAX},
        {P::SCENELOAD, P::OK, true, {"Lobby"}, 0, false, false, P::POPUPSTATE_MAX},
        {P::SCENELOAD, P::OK, false, {"Lobby"}, 0, false, false, P::POPUPSTATE_MAX},
        {P::SAVECLOUD, P::YESNO, true, {}, 0, false, false, P::NETWORK},   // the sign-in always fails
        {P::SAVECLOUD, P::YESNO, false, {}, 0, false, false, P::POPUPSTATE_MAX},
        {P::LOADCLOUD, P::YESNO, true, {}, 0, false, false, P::NETWORK},
        {P::LOADCLOUD_ACK, P::OK, true, {}, 0, false, false, P::POPUPSTATE_MAX},
        {P::LOADCLOUD_ACK, P::OK, false, {"Title"}, 0, false, true, P::POPUPSTATE_MAX},
        {P::LOGOUT, P::YESNO, true, {}, 0, true, false, P::POPUPSTATE_MAX},  // last: the quit request stays
    };
    LoadLobby();
    auto* store = world.CreateObject("Store")->AddComponent<StoreManagerS>();
    for (const Case& c : cases) {
        SCOPED_TRACE(P::StateName(c.state) + (c.ok ? " OK" : " cancel"));
        // Loads, confirms and the reload flag outlive a case, so they are reset here; otherwise
        // one row's effect would be counted in the next.
        loads.clear();
        store->confirms = 0;
        UserSaveDataS::inst().m_bReload = false;
        popup().OnPopup(c.type, c.state, "main", "sub", nullptr, false);
        ASSERT_TRUE(popup().IsPopupWindow());
        // The scene's buttons: OK alone, or Yes / No.
        const std::string button = c.type == P::OK ? "OK" : (c.ok ? "Yes" : "No");
        if (c.type == P::OK && !c.ok)
            popup().OnCancel();  // the back key
        else
            ASSERT_TRUE(Press(kPopup + button));
        EXPECT_EQ(loads, c.loads);
        EXPECT_EQ(store->confirms, c.confirms);
        EXPECT_EQ(world.quitRequested(), c.quit);
        EXPECT_EQ(UserSaveDataS::inst().IsReload(), c.reload);
        // POPUPSTATE_MAX serves as the mark for "nothing open"; any other value names the popup
        // that must have replaced the answered one.
        if (c.openAfter == P::POPUPSTATE_MAX) {
            EXPECT_FALSE(popup().IsPopupWindow());
            EXPECT_FALSE(Active("Canvas/Popup"));
        } else {
            EXPECT_TRUE(popup().IsPopupWindow());
            EXPECT_EQ(popup().m_PopupState, c.openAfter);
            // Closes the follow-up popup, since the next case's OnPopup would be refused while it
            // is open.
            popup().OnOK();
        }
        EXPECT_EQ(popup().sequenceCount(), 0u);  // no cloud sequence started
    }
}

TEST_F(PopupTest, OnePopupAtATimeAndNoneOnlyHides) {
    LoadLobby();
    popup().OnPopup(P::YESNO, P::BUYGOLD, "first", "a", nullptr, false);
    // Differs from the first request in type, state, texts and the last flag, so the checks below
    // show that it was dropped whole and not merged into the open popup.
    popup().OnPopup(P::OK, P::GETGEM, "second", "b", nullptr, true);
    EXPECT_EQ(Text(kPopup + "Title"), "first");
    EXPECT_EQ(popup().m_PopupState, P::BUYGOLD);
    EXPECT_TRUE(Active(kPopup + "Yes"));
    EXPECT_FALSE(Active(kPopup + "OK"));
    EXPECT_FALSE(Active(kPopup + "MoreGame"));
    popup().OnCancel();

    // NONE is recorded as the type but does not reach the state, so m_PopupState alone does not
    // tell whether a popup is open.
    popup().OnPopup(P::NONE, P::GETGEM, "x", "y", nullptr, false);
    EXPECT_FALSE(Active("Canvas/Popup"));
    EXPECT_EQ(popup().m_PopupType, P::NONE);
    EXPECT_EQ(popup().m_PopupState, P::BUYGOLD);  // the last state stays
}

TEST_F(PopupTest, PictureVariantsAndTheMoreGamesButton) {
    LoadLobby();
    auto* lobby = world.CreateObject("Lobby")->AddComponent<LobbyManagerS>();
    // The last argument switches the MoreGame button on. Pressing it closes the popup without
    // running the LOGOUT action, so no quit is requested.
    popup().OnPopup(P::YESNO, P::LOGOUT, "Quit?", "", nullptr, true);
    EXPECT_TRUE(Active(kPopup + "MoreGame"));
    EXPECT_TRUE(Active(kPopup + "Images/Plain"));
    ASSERT_TRUE(Press(kPopup + "MoreGame"));
    EXPECT_EQ(lobby->moreGames, 1);
    EXPECT_FALSE(popup().IsPopupWindow());
    EXPECT_FALSE(world.quitRequested());

    // Opened on the same window as before, so the plain picture has to be switched off as well as
    // the weapon picture on.
    popup().OnPopup(P::OK, P::BUYWEAPON, "Bought", "", nullptr, false);
    EXPECT_TRUE(Active(kPopup + "Images/Weapon"));
    EXPECT_FALSE(Active(kPopup + "Images/Plain"));
    EXPECT_TRUE(Active(kPopup + "Glow"));
}

TEST_F(PopupTest, LoadingSpinnerChecksTheNetworkAndTheSignIn) {
    LoadLobby();
    UserDataS::inst().SetPropertyByIndex(UserDataS::COUNTRY, 1);
    auto& reach = world.Service<eng::Reachability>();
    struct Case {
        bool online, gameService, signedIn, shown;
    };
    // The spinner shows when the device is online and, if the game service is asked for, the user
    // is signed in. {true, false, false} passes because the sign-in is not asked for; {false,
    // true, true} fails although the user is signed in.
    const Case cases[] = {
        {false, false, false, false}, {true, false, false, true}, {true, true, false, false},
        {true, true, true, true},     {false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.online << c.gameService << c.signedIn);
        reach.SetReachable(c.online);
        GameServiceS::inst().SetSignedInForTest(c.signedIn);
        // Hides the spinner left by the previous row, so that Active below reflects this row
        // alone.
        popup().ShowLoading(false, false);
        // A popup is open on purpose: success must close it and a refusal must replace it with the
        // NETWORK notice, even though OnPopup by itself ignores a second request.
        popup().OnPopup(P::YESNO, P::BUYGOLD, "open", "", nullptr, false);
        EXPECT_EQ(popup().ShowLoading(true, c.gameService), c.shown);
        EXPECT_EQ(Active("Canvas/Loading"), c.shown);
        if (c.shown) {
            EXPECT_FALSE(popup().IsPopupWindow());  // closed without its action
        } else {
            EXPECT_EQ(popup().m_PopupState, P::NETWORK);
            EXPECT_EQ(Text(kPopup + "Title"), "네트워크가 연결되어 있지 않습니다!");
            EXPECT_EQ(Text(kPopup + "Sub"), "확인 후 이용해 주시기 바랍니다");
            popup().OnOK();
        }
    }
}

TEST_F(PopupTest, MissingSpinnerRefusesWithoutAPopup) {
    LoadLobby();
    popup().m_RTLoading = nullptr;
    // Unlike the offline case, this refusal gives the player no notice.
    EXPECT_FALSE(popup().ShowLoading(true, false));
    EXPECT_FALSE(popup().IsPopupWindow());
}

TEST_F(PopupTest, NetworkTextsFallBackToEnglish) {
    LoadLobby();
    world.Service<eng::Reachability>().SetReachable(false);
    // 0 shows the English text, and so do -1 and 9, which lie outside the known languages and must
    // not be used to index a table.
    for (int lang : {0, -1, 9}) {
        UserDataS::inst().SetPropertyByIndex(UserDataS::COUNTRY, lang);
        popup().ShowLoading(true, false);
        EXPECT_EQ(Text(kPopup + "Title"), "Network is not connected!") << lang;
        EXPECT_EQ(Text(kPopup + "Sub"), "Please check the network and try again");
        popup().OnOK();
    }
}

TEST_F(PopupTest, NewCharacterPopupSuppressesTheLevelUpAndClearsBothFlags) {
    auto& user = UserManager::inst();
    // Both flags are set before the load, because the start decides which popup opens. The
    // level-up flag has to be cleared although its popup never showed, or it would turn up on a
    // later visit to the lobby.
    user.SetNewChar(true);
    user.SetLevelUp(true);
    user.SetType(1);
    LoadLobby();
    EXPECT_EQ(popup().m_PopupState, P::NEWCHAR);
    EXPECT_EQ(Text(kPopup + "Title"), "New Character is unlocked!");
    EXPECT_EQ(Text(kPopup + "Sub"), "JANE");
    EXPECT_TRUE(Active(kPopup + "Images/NewChar"));
    EXPECT_FALSE(user.GetNewChar());
    EXPECT_FALSE(user.GetLevelUp());
}

TEST_F(PopupTest, LevelUpGaugeFillsOverOneSecond) {
    UserManager::inst().SetLevelUp(true);
    // The language the previous lobby start decided.
    world.Service<eng::ServiceScript>().SetSetting("device", "language", "de");
    // 5 is German and agrees with the device language set above, which replaces the fixture's
    // "en".
    UserDataS::inst().SetPropertyByIndex(UserDataS::COUNTRY, 5);
    LoadLobby();
    EXPECT_EQ(popup().m_PopupState, P::LEVEL);
    EXPECT_EQ(Text(kPopup + "Title"), "Glückwunsch!");
    EXPECT_EQ(Text(kPopup + "Sub"), "Stufenaufstieg!");
    EXPECT_TRUE(Active(kPopup + "Images/Gauge"));
    EXPECT_FALSE(UserManager::inst().GetLevelUp());
    EXPECT_TRUE(popup().m_bGauge);
    // A little more than the one second of the fill, so rounding in the frame sums cannot leave it
    // unfinished. The time is then clamped to exactly 1.
    Step(1.1f);
    EXPECT_FALSE(popup().m_bGauge);
    EXPECT_FLOAT_EQ(popup().m_fGaugeTime, 1.0f);
    // Makes sure that the popup's own pointer and the widget at this path are the same image, so
    // the two fill checks below look at one gauge from both sides.
    EXPECT_EQ(popup().m_LevelGauge.get(), eng::WidgetProbe::Find(world, kPopup + "Images/Gauge/Fill")->GetComponent<eng::Image>());
    EXPECT_FLOAT_EQ(popup().m_LevelGauge->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(*eng::WidgetProbe::ReadFill(world, kPopup + "Images/Gauge/Fill"), 1.0f);
    EXPECT_FLOAT_EQ(eng::WidgetProbe::ReadColor(world, kPopup + "Images/Gauge/Level")->a, 1.0f);
}

}  // namespace
