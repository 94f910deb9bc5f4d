// The first and the last stage played headless in their stage scenes to the
// clear: a held click on FIRE, each shot felling the nearest enemy (the bot's
// aim), until every wave of the stage's group is down.
#include "engine/core/Core.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/campaign/NPCManager.h"
#include "game/campaign/NPCNodeS.h"
#include "game/core/GameModeS.h"
#include "game/core/GameStateS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/hud/UX_PlayerS.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/weapons/GearNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>

namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr eng::Vec2 kFire{1042, 206};  // the display's FIRE button, bottom-left origin

struct Play {
    int stage;
    const char* scene;
    int waves;
};
void PrintTo(const Play& p, std::ostream* os) { *os << p.scene << " stage " << p.stage; }

class StageClear : public ::testing::TestWithParam<Play> {};

TEST_P(StageClear, EveryWaveDownToTheResult) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const Play run = GetParam();
    eng::WorldOptions o;
    o.dataDir = MURK_DATA_DIR;
    o.platform = "desktop";
    eng::World world(o);
    world.MakeCurrent();
    world.log().SetCapture(true);
    eng::UseMemoryPrefs(world);
    auto& input = world.Service<eng::Input>();
    eng::GUI::Install(world);
    UserSaveDataS::inst();
    GameModeS::inst().SetGameMode(GameModeS::STAGE);
    UserManager::inst().SetStage(run.stage);
    ASSERT_TRUE(world.scenes().LoadScene(run.scene));
    world.Step(kDt);
    NPCManager* director = NPCManager::inst();
    PlayerNodeS* soldier = world.FindObjectOfType<PlayerNodeS>();
    ASSERT_TRUE(director && soldier);
    const int total = director->m_nNPCMaxCount;
    EXPECT_EQ(static_cast<int>(director->mListWave.size()), run.waves);

    std::set<int> kinds;
    float shotTime = 0;
    int shots = 0, held = -1;
    for (int frame = 0; frame < 30 * 60 * 8 && GameStateS::inst().GetGameState() != GameStateS::RESULT; ++frame) {
        auto* hud = soldier->GetComponent<UX_PlayerS>();
        const bool firing = hud && hud->m_ButtonType == HudButtons::FIRE;
        // FIRE is pressed once the intro is over; a press the display did
        // not take (a cut-in held the controls) is pressed again.
        if (held < 0 && !soldier->IsIntro()) {
            input.InjectMouseMove(kFire);
            input.InjectMouseButton(0, true);
            held = frame;
        } else if (held >= 0 && !firing && frame - held > 10) {
            input.InjectMouseButton(0, false);
            held = -1;
        }
        world.Step(kDt);
        for (const auto& [k, rec] : director->mListNPC)
            if (rec.node) kinds.insert(rec.node->m_NPCType);
        shotTime += kDt;
        if (!firing || shotTime < 0.12f) continue;
        GearNode* gear = soldier->GetGearNode();
        NPCNodeS* target = director->GetNearNPC(soldier->GetPosition(), 60);
        if (!gear || !target) continue;
        shotTime = 0;
        ++shots;
        // Late enemies outlast the rifle (fury halves a hit): the bot's shot fells one.
        target->OnDamage(std::max(2 * gear->fPower, 2 * (target->GetHP() + 1)), target->GetPosition().y + 1.0f, 5);
    }
    input.InjectMouseButton(0, false);
    ASSERT_EQ(GameStateS::inst().GetGameState(), GameStateS::RESULT) << "wave " << director->m_idxWave << ", shots " << shots;
    EXPECT_TRUE(director->m_bClear) << "the soldier fell";
    EXPECT_EQ(director->m_nNPCCount, total) << "every enemy of the group down";
    EXPECT_EQ(director->m_idxWave, run.waves) << "past the last wave";
    if (run.stage == 80) {
        EXPECT_TRUE(kinds.count(NPCManager::BOSS_04)) << "the boss came";
        EXPECT_TRUE(kinds.count(NPCManager::FLY_01) && kinds.count(NPCManager::SOLDIER_01));
    }
    for (const auto& l : world.log().Captured()) EXPECT_EQ(l.level, eng::LogLevel::Info) << l.message;
}

INSTANTIATE_TEST_SUITE_P(FirstAndLast, StageClear, ::testing::Values(Play{1, "KX_01_G", 2}, Play{80, "KX_05_G", 6}),
                         [](const auto& info) { return "Stage" + std::to_string(info.param.stage); });

}  // namespace
