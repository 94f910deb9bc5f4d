// The test stage played headless with scripted desktop input: W walks the
// soldier up the street, a held click on FIRE fires at both waves, the
// soldier reaches the mission point between them, the stage clears, the
// reward panel shows, a click on CONTINUE returns to "Lobby", and a fresh
// world reads back what the stage saved.
#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/widgets/WidgetProbe.h"
#include "game/campaign/NPCManager.h"
#include "game/campaign/NPCNodeS.h"
#include "game/core/GameModeS.h"
#include "game/core/GameStateS.h"
#include "game/core/MissionTypes.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/hud/UX_PlayerS.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/weapons/GearNode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

class TempDataDir {
public:
    TempDataDir() {
        char tmpl[] = "/tmp/murk_stage_XXXXXX";
        m_path = mkdtemp(tmpl);
        if (const char* old = std::getenv("MURKVALE_DATA_DIR")) m_old = old;
        setenv("MURKVALE_DATA_DIR", m_path.c_str(), 1);
    }
    ~TempDataDir() {
        if (m_old)
            setenv("MURKVALE_DATA_DIR", m_old->c_str(), 1);
        else
            unsetenv("MURKVALE_DATA_DIR");
        std::filesystem::remove_all(m_path);
    }

private:
    std::string m_path;
    std::optional<std::string> m_old;
};

eng::WorldOptions Desktop() {
    eng::WorldOptions o;
    o.dataDir = MURK_DATA_DIR;
    o.platform = "desktop";
    return o;
}

constexpr float kDt = 1.0f / 60.0f;

// Screen points (bottom-left origin) of the display's FIRE button and of the
// reward panel's CONTINUE on a 1280 x 720 screen.
constexpr eng::Vec2 kFire{1042, 206};

// Until the soldier's shots reach the enemies, the shot a held FIRE asks for
// lands here: twice the weapon's power on the nearest living enemy ahead, at
// the weapon's rate.
class StandInShots {
public:
    void Frame(PlayerNodeS& soldier, NPCManager& director, float dt) {
        m_time += dt;
        auto* hud = soldier.GetComponent<UX_PlayerS>();
        if (!hud || hud->m_ButtonType != HudButtons::FIRE || m_time < 0.12f) return;
        GearNode* gear = soldier.GetGearNode();
        NPCNodeS* target = director.GetNearNPC(soldier.GetPosition(), 40);
        if (!gear || !target) return;
        m_time = 0;
        target->OnDamage(2 * gear->fPower, target->GetPosition().y + 1.0f, 5);
        ++shots;
    }
    int shots = 0;

private:
    float m_time = 0;
};

TEST(CampaignStage, TwoWavesToTheClearThenContinueToTheLobbyAndTheSavesHold) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDataDir dir;
    int gold = 0, exp = 0;
    {
        eng::World world(Desktop());
        world.MakeCurrent();
        world.log().SetCapture(true);
        auto& input = world.Service<eng::Input>();
        eng::GUI::Install(world);
        UserSaveDataS::inst();  // the lobby's read of the profile
        gold = UserDataS::inst().GetPropertyByIndex(UserDataS::GOLD);
        exp = UserDataS::inst().GetCharExpByIndex(0);
        ASSERT_EQ(UserDataS::inst().GetCharStageByIndex(0), 1);
        GameModeS::inst().SetGameMode(GameModeS::STAGE);
        UserManager::inst().SetStage(1);  // the lobby's stage choice
        ASSERT_TRUE(world.scenes().LoadScene("BattleTest"));
        world.Step(kDt);
        NPCManager* director = NPCManager::inst();
        PlayerNodeS* soldier = world.FindObjectOfType<PlayerNodeS>();
        ASSERT_TRUE(director && soldier);
        EXPECT_EQ(director->m_nNPCMaxCount, 6);

        // Walk up the street and hold FIRE.
        input.InjectKey("w", true);
        StandInShots shots;
        bool fired = false, reachedPoint = false, cutIn = false;
        for (int frame = 0; frame < 60 * 60 && GameStateS::inst().GetGameState() != GameStateS::RESULT; ++frame) {
            if (frame == 40) {
                input.InjectMouseMove(kFire);
            } else if (frame == 41) {
                input.InjectMouseButton(0, true);
                fired = true;
            }
            world.Step(kDt);
            if (fired) shots.Frame(*soldier, *director, kDt);
            reachedPoint |= director->m_idxWave == 1 && !director->m_bMissionPoint && director->mListNPC.size() > 3;
            cutIn |= soldier->m_bUserLock;
        }
        input.InjectMouseButton(0, false);
        input.InjectKey("w", false);
        ASSERT_EQ(GameStateS::inst().GetGameState(), GameStateS::RESULT) << "shots " << shots.shots;
        EXPECT_TRUE(director->m_bClear);
        EXPECT_TRUE(reachedPoint);
        EXPECT_TRUE(cutIn) << "the cut-in camera on wave 1's first enemy";
        EXPECT_EQ(director->m_nNPCCount, 6);
        EXPECT_TRUE(world.log().Contains("AddEventText = CHECK POINT"));
        EXPECT_TRUE(world.log().Contains("AddEventText = WAVE 2"));

        // The reward panel comes 3.6 s later with the stage's numbers.
        for (int f = 0; f < 60 * 4; ++f) world.Step(kDt);
        ASSERT_TRUE(eng::WidgetProbe::IsActive(world, "BattleUI/Canvas/Result/Reward"));
        EXPECT_EQ(eng::WidgetProbe::ReadText(world, "BattleUI/Canvas/Result/Reward/Panel/Kills/Value"), "6/6");
        EXPECT_GT(director->m_nGold, 0);
        gold += director->m_nGold;
        exp += director->m_nExp;

        // CONTINUE, clicked where the panel shows it.
        const auto rect = eng::WidgetProbe::ScreenRect(world, "BattleUI/Canvas/Result/Reward/Panel/Continue");
        ASSERT_TRUE(rect);
        input.InjectMouseMove({rect->x + rect->width / 2, 720 - (rect->y + rect->height / 2)});
        world.Step(kDt);
        input.InjectMouseButton(0, true);
        world.Step(kDt);
        input.InjectMouseButton(0, false);
        bool lobby = false;
        for (int f = 0; f < 60 * 5 && !lobby; ++f) {
            world.Step(kDt);
            eng::Scene* active = world.scenes().activeScene();
            lobby = active && active->name() == "Lobby";
        }
        EXPECT_TRUE(lobby) << "the stage entry loads the lobby";
        EXPECT_EQ(GameStateS::inst().GetGameState(), GameStateS::RESULT);
        EXPECT_FALSE(GameStateS::inst().GetPopup());
        for (const auto& line : world.log().Captured())
            EXPECT_EQ(line.level, eng::LogLevel::Info) << line.message;
    }
    // A restart reads what the stage saved.
    eng::World world(Desktop());
    world.MakeCurrent();
    UserSaveDataS::inst();
    UserDataS& user = UserDataS::inst();
    UserManager::inst().SetType(0);
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), gold);
    EXPECT_EQ(user.GetCharExpByIndex(0), exp);
    EXPECT_EQ(user.GetCharStageByIndex(0), 2);
    EXPECT_EQ(user.GetCharMissionValueByType(MissionTypes::TOTAL, MissionTypes::CLEAR), 1);
    EXPECT_EQ(user.GetCharMissionValueByType(MissionTypes::TOTAL, MissionTypes::KILL), 6);
    EXPECT_EQ(user.GetCharMissionMode(0, 0), 1);
}

}  // namespace
