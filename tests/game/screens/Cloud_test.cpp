/*
 * Drives cloud saves and loads through the lobby's own buttons with scripted service answers, then
 * follows the data through its three places: the cloud slots, the profile in UserDataS and the
 * strings in SecurePrefs. A save joins a record's numbers with slashes into a slot; a load parses
 * them back, limits them to their valid ranges and writes the store. A request needs a loaded
 * lobby and a closed popup. The last test skips the buttons, fills the slots by hand and calls
 * ReadCloud directly.
 */
#include "ScreensFixture.h"

#include "engine/core/Clock.h"
#include "engine/prefs/SecurePrefs.h"
#include "engine/services/CloudSave.h"
#include "game/screens/CloudManager.h"
#include "game/core/GameData.h"
#include "game/core/GameServiceS.h"
#include "game/core/MissionTypes.h"
#include "game/screens/PopupManagerS.h"
#include "game/core/UserDataS.h"
#include "game/core/UserSaveDataS.h"

namespace {

using P = PopupManagerS;

class CloudTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // The clock is fixed before the first read, so the saved mission date is known to be
        // 20261226 and no daily reset can fall in the middle of a test.
        world.Service<eng::DateClock>().SetSource([] { return eng::DateClock::MakeDate(2026, 12, 26, 9); });
        UserSaveDataS::inst();  // the lobby's first read
    }
    // The default tells a key that was never written from one holding a value.
    std::string Stored(const std::string& key) { return world.Service<eng::SecurePrefs>().GetString(key, "<absent>"); }
    P& popup() { return *P::inst(); }
    // The settings panel's button, then OK on its question, then the service's answer.
    void Request(const std::string& button) {
        ASSERT_TRUE(Press("Canvas/Settings/" + button));
        ASSERT_TRUE(Press("Canvas/Popup/Yes"));
        Step(0.7f);
        Step(0.06f);
    }
    // Character 1 unlocked with progress, weapons and daily progress on character 0.
    void PlayABit() {
        auto& user = UserDataS::inst();
        user.SetPropertyByIndex(UserDataS::GOLD, 700);
        user.SetPropertyByIndex(UserDataS::GEM, 20);
        // PROCESS is the index of the newest character and limits what a save writes: with 1,
        // characters 0 and 1 get a value in the cloud and character 2 gets none.
        user.SetPropertyByIndex(UserDataS::PROCESS, 1);
        user.AddChar(1, 500, 3, 0, 0, 0, 0, 0, 0, 0);
        user.AddCharWeapon(1, 7, 1, {2, 0, 1, 0}, 0, 0);
        // The total and the daily count get different values, 9 and 4, so that mixing up the two
        // tables would show.
        user.SetCharMissionValue(0, MissionTypes::TOTAL, 0, 9);
        user.SetCharMissionValue(0, MissionTypes::DAY, 0, 4);
        user.SetCharMissionMode(1, 2, 6);
    }
};

TEST_F(CloudTest, WithoutTheSignInEveryRequestEndsInTheNoNetworkPopup) {
    LoadLobby();
    Request("Save");
    EXPECT_EQ(popup().m_PopupState, P::NETWORK);
    EXPECT_EQ(Text("Canvas/Popup/Title"), "Network is not connected!");
    // The popup has to be closed before the settings button can start the second request.
    popup().OnOK();
    Request("Load");
    EXPECT_EQ(popup().m_PopupState, P::NETWORK);
    // Without a sign-in the request stops before it reaches the service, so neither call is
    // counted and no slot is filled.
    EXPECT_EQ(world.Service<eng::ServiceScript>().Count("cloud", "save"), 0u);
    EXPECT_EQ(world.Service<eng::ServiceScript>().Count("cloud", "load"), 0u);
    EXPECT_FALSE(CloudManager::inst().m_UserGoods->hasValue());
}

TEST_F(CloudTest, SaveThenLoadRestoresEveryCharacterAndTheDailyProgress) {
    // The sign-in is set before the lobby loads; the same requests without it end in the network
    // popup.
    GameServiceS::inst().SetSignedInForTest(true);
    LoadLobby();
    PlayABit();
    auto& cloud = CloudManager::inst();

    Request("Save");
    EXPECT_EQ(popup().m_PopupState, P::SAVECLOUD_ACK);
    EXPECT_EQ(Text("Canvas/Popup/Title"), "Play data has been saved in the Cloud");
    EXPECT_FALSE(Active("Canvas/Loading"));
    // The order is gold, gems, newest character.
    EXPECT_EQ(cloud.UserGoods(), "700/20/1");
    EXPECT_EQ(cloud.m_UserChar[1]->Get(), "1/500/3");
    EXPECT_FALSE(cloud.m_UserChar[2]->hasValue());  // above the newest character
    // The record holds the character, the weapon, its state and then the four item levels {2, 0,
    // 1, 0}. Weapon 8 was never added, so its slot stays without a value.
    EXPECT_EQ(cloud.m_User1Item[7]->Get(), "1/7/1/2/0/1/0");
    EXPECT_FALSE(cloud.m_User1Item[8]->hasValue());
    EXPECT_EQ(cloud.m_UserMissionDay[0]->Get(), "4/0/0/0/0/0");
    // Only mode 2 was set, so the 6 stands third and the others are filled with 0.
    EXPECT_EQ(cloud.m_UserMissionMode[1]->Get(), "0/0/6");
    EXPECT_EQ(cloud.UserMissionDate(), "20261226");
    popup().OnOK();

    // Locally the player falls back to a fresh profile; the cloud copy wins.
    auto& user = UserDataS::inst();
    // The local profile is made to differ in gold, newest character and character list, so the
    // values checked after the load can only have come from the cloud.
    user.Clear();
    user.SetPropertyByIndex(UserDataS::GOLD, 1);
    user.SetPropertyByIndex(UserDataS::PROCESS, 0);
    user.AddChar(0, 0, 1, 0, 0, 0, 0, 0, 0, 0);

    Request("Load");
    EXPECT_EQ(popup().m_PopupState, P::LOADCLOUD_ACK);
    EXPECT_EQ(Text("Canvas/Popup/Title"), "Play data from Cloud has been successfully loaded");
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), 700);
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::PROCESS), 1);
    ASSERT_NE(user.GetCharByIndex(1), nullptr);
    EXPECT_EQ(user.GetCharStageByIndex(1), 3);  // as stored, not 80
    EXPECT_EQ(user.GetCharExpByIndex(1), 500);
    ASSERT_NE(user.GetWeaponByIndex(1, 7), nullptr);
    EXPECT_EQ(user.GetWeaponByIndex(1, 7)->itemlevel[0], 2);
    EXPECT_EQ(user.GetCharMissionMode(1, 2), 6);
    EXPECT_EQ(user.GetCharByIndex(2), nullptr);
    EXPECT_EQ(Stored("USERCHAR1"), "1/500/3");
    // The store gets a row for character 2 with no experience and stage 1, although the profile
    // has no such character because PROCESS is 1.
    EXPECT_EQ(Stored("USERCHAR2"), "2/0/1");
    EXPECT_EQ(Stored("USERCLOUDDATE"), "20261226");
    EXPECT_EQ(Stored("USER0MISSIONDAY"), "4/0/0/0/0/0");

    // Cancel on the acknowledgement: re-read at the next lobby start, via the title.
    popup().OnCancel();
    // Checked before the next LoadLobby, so the list holds just the scene that Cancel asked for.
    EXPECT_EQ(loads, std::vector<std::string>{"Title"});
    UserSaveDataS::inst().Reset();
    EXPECT_EQ(user.GetCharMissionValue(0, MissionTypes::DAY, 0), 4);  // same day: no daily reset
    EXPECT_EQ(user.GetCharMissionValue(0, MissionTypes::TOTAL, 0), 9);
    EXPECT_EQ(user.GetCharStageByIndex(1), 3);

    // The next settings panel shows the backup date.
    LoadLobby();
    EXPECT_EQ(Text("Canvas/Settings/Date"), "Last Backup : 2026.12.26");
}

TEST_F(CloudTest, FailedSaveAndLoadSayTheyFailedAndWriteNothing) {
    GameServiceS::inst().SetSignedInForTest(true);
    auto& script = world.Service<eng::ServiceScript>();
    // Both answers are scripted before the first request, since the service is asked as soon as
    // the question is confirmed.
    script.Set("cloud", "save", "failure");
    script.Set("cloud", "load", "failure");
    LoadLobby();
    PlayABit();

    Request("Save");
    EXPECT_NE(popup().m_PopupState, P::SAVECLOUD_ACK);
    EXPECT_EQ(Text("Canvas/Popup/Title"), "Play data could not be saved in the Cloud");
    EXPECT_FALSE(Active("Canvas/Loading"));
    popup().OnOK();

    // Counted after the failed save, so that only writes made by the load could change the number.
    const std::size_t writes = SecureWriteCount();
    Request("Load");
    EXPECT_EQ(Text("Canvas/Popup/Title"), "Play data could not be loaded from the Cloud");
    EXPECT_NE(popup().m_PopupState, P::LOADCLOUD_ACK);
    EXPECT_EQ(SecureWriteCount(), writes);
    auto& user = UserDataS::inst();
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), 700);
    EXPECT_EQ(user.GetCharExpByIndex(1), 500);
    // Unlike after a successful load, Cancel here leads to no scene change, as there is nothing
    // new to read.
    popup().OnCancel();
    EXPECT_TRUE(loads.empty());
}

TEST_F(CloudTest, CloudValuesAreClampedLikeStoredOnes) {
    LoadLobby();
    auto& cloud = CloudManager::inst();
    // Negative gems become 0, and a newest character of 7 is cut to the last index, 2.
    cloud.SetUserGoods("5/-3/7");
    cloud.m_UserChar[0]->Set("0/999999999/500");
    cloud.m_UserChar[2]->Set("2/abc/4");
    // Number by number: state 9 becomes 1, level 99 the maximum, -1 becomes 0, 2 stays, and the x
    // that does not parse becomes 0. The stored record below shows the result, 0/3/1/10/0/2/0.
    cloud.m_User0Item[3]->Set("0/3/9/99/-1/2/x");
    // Weapon 3 exists, so the first place keeps it; 77 does not, so the second falls back to 1.
    cloud.m_UserSlot[0]->Set("3/77");
    cloud.m_UserMissionStateDay[0]->Set("1/5/-2");
    cloud.SetUserMissionDate("tomorrow");
    cloud.ReadCloud();

    auto& user = UserDataS::inst();
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), 5);
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GEM), 0);
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::PROCESS), 2);
    EXPECT_EQ(user.GetCharExpByIndex(0), GameData::inst().GetMaxExp());
    EXPECT_EQ(user.GetCharStageByIndex(0), UserSaveDataS::kMaxStage);
    EXPECT_EQ(user.GetCharExpByIndex(2), 0);
    EXPECT_EQ(user.GetCharStageByIndex(2), 4);
    const auto* item = user.GetWeaponByIndex(0, 3);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->state, 1);
    EXPECT_EQ(item->itemlevel, (std::vector<int>{UserSaveDataS::kMaxItemLevel, 0, 2, 0}));
    EXPECT_EQ(user.GetItemSlotByIndex(0, 0)->index, 3);
    EXPECT_EQ(user.GetItemSlotByIndex(0, 1)->index, 1);  // no weapon 77
    EXPECT_EQ(user.GetCharMissionState(0, MissionTypes::DAY, 1), 1);
    EXPECT_EQ(user.GetCharMissionState(0, MissionTypes::DAY, 2), 0);
    // What is not a number never reaches the store.
    EXPECT_EQ(Stored("USERCHAR2"), "2/0/4");
    EXPECT_EQ(Stored("USER0ITEM3"), "0/3/1/10/0/2/0");
    // The goods are stored as received because all three parts are numbers; the limits show in the
    // profile, which holds 5, 0 and 2.
    EXPECT_EQ(Stored("USERGOODS"), "5/-3/7");
    EXPECT_EQ(Stored("USERMISSIONDATE"), "");
}

}  // namespace
