/*
 * Tests the holders of shared game state: user, game mode, game state and version. Their inst()
 * calls resolve to instances owned by the current world, so a CoreTestWorld is created before a
 * holder is touched. The tests then call setters and check the stored values, the exact log lines,
 * and what reaches the preference stores. The login test also overwrites fields in memory and
 * reloads them, to tell saved values from temporary ones.
 */
#include "game/core/GameInfoS.h"
#include "game/core/GameMode.h"
#include "game/core/GameModeS.h"
#include "game/core/GameStateS.h"
#include "game/core/UserManager.h"

#include "CoreTestWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(Holders, ANewWorldStartsAtTheDefaults) {
    CoreTestWorld t;
    auto& user = UserManager::inst();
    EXPECT_EQ(user.GetType(), 0);
    EXPECT_EQ(user.GetStage(), 0);
    EXPECT_EQ(user.GetRoomState(), 0);
    EXPECT_FALSE(user.GetLevelUp());
    EXPECT_FALSE(user.GetNewStage());
    EXPECT_FALSE(user.GetNewChar());
    EXPECT_EQ(user.GetUserNickName(), "");
    EXPECT_EQ(user.GetVersion(), "0.0.1");
    EXPECT_EQ(user.m_strLoginLog, "LoginLog");
    EXPECT_EQ(GameModeS::inst().GetGameMode(), GameModeS::STAGE);
    EXPECT_EQ(GameModeS::inst().GetHardMode(), GameModeS::NORMAL);
    EXPECT_EQ(GameStateS::inst().GetGameState(), GameStateS::CONNECT);
    EXPECT_FALSE(GameStateS::inst().GetPopup());
    // GameMode and GameModeS are separate holders with their own enumerations and defaults: this
    // one starts at NONE, the other at STAGE.
    EXPECT_EQ(GameMode::inst().GetGameMode(), GameMode::NONE);
    EXPECT_EQ(GameInfoS::inst().GetVersion(), "V1.0.0");
}

TEST(Holders, EachWorldHasItsOwnHolders) {
    {
        // The block destroys this world before the next is built, so type 2 and RESULT could only
        // survive through state kept outside a world.
        CoreTestWorld t;
        UserManager::inst().SetType(2);
        GameStateS::inst().SetGameState(GameStateS::RESULT);
    }
    CoreTestWorld t;
    EXPECT_EQ(UserManager::inst().GetType(), 0);
    EXPECT_EQ(GameStateS::inst().GetGameState(), GameStateS::CONNECT);
}

TEST(Holders, MissionModeIsAnyModeAboveStage) {
    CoreTestWorld t;
    struct Case {
        GameModeS::GAMEMODE mode;
        bool mission;
    };
    for (auto [mode, mission] : {Case{GameModeS::STAGE, false}, Case{GameModeS::SHOT, true},
                                 Case{GameModeS::SNIPE, true}, Case{GameModeS::BONUS, true}}) {
        GameModeS::inst().SetGameMode(mode);
        EXPECT_EQ(GameModeS::inst().IsMissionMode(), mission) << mode;
    }
}

TEST(Holders, LogLines) {
    CoreTestWorld t;
    GameStateS::inst().SetPopup(true);
    GameStateS::inst().SetPopup(false);
    GameStateS::inst().SetGameState(GameStateS::RESULT);
    GameStateS::inst().SetGameState(GameStateS::PLAYING);
    UserManager::inst().SetType(2);
    // This is the default version again, and the log line is still expected.
    GameInfoS::inst().SetVersion("V1.0.0");
    GameModeS::inst().SetHardMode(GameModeS::DARK);
    GameMode::inst().SetHardMode(GameMode::NORMAL);
    UserManager::inst().RequestToClose();
    // Logged compares whole messages, so these must match character for character. Popup values
    // are written as True and False, and states and hard modes as bare names.
    for (const char* line : {"SetPopup=True", "SetPopup=False", "RESULT", "PLAYING", "SetType = 2",
                             "SetVersion = V1.0.0", "DARK", "NORMAL", "Attempting to close"})
        EXPECT_TRUE(t.Logged(line)) << line;
    EXPECT_TRUE(GameStateS::inst().GetPopup() == false);
}

TEST(Holders, SettersStoreUncheckedValues) {
    CoreTestWorld t;
    auto& user = UserManager::inst();
    user.SetType(7);
    user.SetStage(-4);
    user.SetRoomState(3);
    // The value 9 belongs to no mode in use here and still comes back unchanged, as do the stage
    // -4 and the type 7. Range checks are left to the callers.
    GameModeS::inst().SetGameMode(static_cast<GameModeS::GAMEMODE>(9));
    EXPECT_EQ(user.GetType(), 7);
    EXPECT_EQ(user.GetStage(), -4);
    EXPECT_EQ(user.GetRoomState(), 3);
    EXPECT_EQ(GameModeS::inst().GetGameMode(), 9);
    user.OnNetCount();
    user.OnNetCount();
    user.OnRoomCount();
    EXPECT_EQ(user.GetNetCount(), 2);
    EXPECT_EQ(user.GetRoomCount(), 1);
}

TEST(Holders, LoginFieldsComeFromTheGameSettingsAndTheStores) {
    CoreTestWorld t;
    auto& user = UserManager::inst();
    EXPECT_EQ(user.m_strServerIP, "127.0.0.1");
    // The length matches the four-digit shape that GameConfig accepts for a password.
    EXPECT_EQ(user.m_strUserPassword.size(), 4u);
    user.m_strUserName = "1";
    user.SaveUserName();
    user.SaveUserSign(3);
    user.SaveUserPassword();
    EXPECT_TRUE(t.Logged("SaveUserSign = 3"));
    // The password goes only to the encrypted store, never to the plain one or the log.
    EXPECT_FALSE(t.world.Service<eng::PlayerPrefs>().HasKey("USERPWD"));
    EXPECT_EQ(t.secure().GetString("USERPWD"), user.m_strUserPassword);
    // Goes through everything captured so far, including lines written while the holder was
    // created, not just those of the three saves.
    for (const auto& line : t.world.log().Captured())
        EXPECT_EQ(line.message.find(user.m_strUserPassword), std::string::npos) << line.message;
    // Replaces the fields in memory so that LoadData has to bring the saved name and sign back.
    // The network count is not saved: it goes from 5 to 0, not back to an earlier value.
    user.m_strUserName = "x";
    user.m_idxSign = 0;
    user.m_nNetCount = 5;
    user.LoadData();
    EXPECT_EQ(user.GetUserName(), "1");
    EXPECT_EQ(user.GetUserSign(), 3);
    EXPECT_EQ(user.GetNetCount(), 0);
    // The label joins m_strLoginLog, the user name and the sign with slashes.
    EXPECT_EQ(user.GetLoginLabel(), "LoginLog/1/3");
}

}  // namespace
