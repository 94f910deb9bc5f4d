// The test stage played headless with scripted desktop input: W walks the
// soldier up the street, a held click beside the buttons fires while its drag
// aims at both waves (R reloads), the soldier's own shots bring every enemy
// down, the soldier reaches the mission point between them, the stage clears, the
// reward panel shows, a click on CONTINUE returns to "Lobby", and a fresh
// world reads back what the stage saved.
#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/widgets/WidgetProbe.h"
#include "game/campaign/NPCManager.h"
#include "game/campaign/NPCNodeS.h"
#include "game/core/GameModeS.h"
#include "game/core/GameStateS.h"
#include "game/core/MissionTypes.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/weapons/GearNode.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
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

// A player's hand on the desktop: the left button held on a free spot of the
// right half fires ("Fire1") and its drag turns the view; a lifted hand comes
// down again in the middle of the free spot. R reloads an empty magazine. The
// view turns towards the chest of the nearest living enemy, or, with none
// about, towards the mission point or up the street, where W walks.
class ScriptedHand {
public:
    explicit ScriptedHand(eng::Input& input) : m_input(input) {}

    void Frame(eng::World& world, PlayerNodeS& soldier, NPCManager& director) {
        if (m_reloadKey) {
            m_input.InjectKey("r", false);
            m_reloadKey = false;
        }
        if (const GearNode* gun = soldier.GetGearNode(); gun && gun->nCount <= 0 && !m_reloadKey) {
            m_input.InjectKey("r", true);
            m_reloadKey = true;
            ++reloads;
        }
        if (!m_down) {  // the hand comes down in the middle of the free spot
            m_pos = kHome;
            m_input.InjectMouseMove(Screen(m_pos));
            m_input.InjectMouseButton(0, true);
            m_down = true;
            return;
        }
        const eng::Camera* cam = eng::Camera::main(world);
        if (!cam) return;
        const eng::Vec3 target = Target(soldier, director);
        const eng::Vec3 want = glm::normalize(target - cam->transform().position());
        const eng::Vec3 have = cam->transform().forward();
        const float yaw = Wrap(Yaw(want) - Yaw(have));
        const float pitch = Pitch(want) - Pitch(have);
        // Degrees per pixel of a drag at the default sensitivity.
        const float perPixel = 0.15f * soldier.m_fSensitive;
        eng::Vec2 step{std::clamp(yaw / perPixel, -kStep, kStep), std::clamp(pitch / perPixel, -kStep, kStep)};
        m_pos += step;
        if (m_pos.x < kFree.x || m_pos.x > kFree.xMax() || m_pos.y < kFree.y || m_pos.y > kFree.yMax()) {
            m_input.InjectMouseButton(0, false);  // lifted; down again next frame
            m_down = false;
            return;
        }
        m_input.InjectMouseMove(Screen(m_pos));
    }

    void Lift() {
        m_input.InjectMouseButton(0, false);
        if (m_reloadKey) m_input.InjectKey("r", false);
        m_down = false;
    }

    int reloads = 0;

private:
    // GUI points (top-left origin) of a 1280 x 720 screen: right of the
    // middle, clear of the buttons and of the pause button.
    static constexpr eng::Rect kFree{660, 90, 280, 330};
    static constexpr eng::Vec2 kHome{800, 255};
    static constexpr float kStep = 12;

    static eng::Vec2 Screen(eng::Vec2 gui) { return {gui.x, 720 - gui.y}; }
    static float Yaw(eng::Vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }
    static float Pitch(eng::Vec3 d) { return -glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f))); }
    static float Wrap(float a) {
        while (a > 180) a -= 360;
        while (a <= -180) a += 360;
        return a;
    }
    static eng::Vec3 Target(PlayerNodeS& soldier, NPCManager& director) {
        if (NPCNodeS* enemy = director.GetNearNPC(soldier.GetPosition(), 60)) return enemy->GetPosition() + eng::Vec3(0, 1.2f, 0);
        if (auto it = director.mListPoint.find(director.m_idxWave); director.m_bMissionPoint && it != director.mListPoint.end())
            return it->second.vPosition + eng::Vec3(0, 1.5f, 0);
        return soldier.GetPosition() + eng::Vec3(0, 1.5f, 20);
    }

    eng::Input& m_input;
    eng::Vec2 m_pos = kHome;
    bool m_down = false;
    bool m_reloadKey = false;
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

        // Walk up the street, aim and fire.
        input.InjectKey("w", true);
        ScriptedHand hand(input);
        bool reachedPoint = false, cutIn = false;
        for (int frame = 0; frame < 60 * 60 && GameStateS::inst().GetGameState() != GameStateS::RESULT; ++frame) {
            if (frame >= 40) hand.Frame(world, *soldier, *director);
            world.Step(kDt);
            reachedPoint |= director->m_idxWave == 1 && !director->m_bMissionPoint && director->mListNPC.size() > 3;
            cutIn |= soldier->m_bUserLock;
        }
        hand.Lift();
        input.InjectKey("w", false);
        ASSERT_EQ(GameStateS::inst().GetGameState(), GameStateS::RESULT);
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
