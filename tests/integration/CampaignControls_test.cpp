// The campaign test scene played with scripted input on both platform kinds:
// the stick (a finger dragged on the left half, or W on the desktop) walks the
// soldier, and FIRE held (a second finger, or a mouse click) fires a bullet
// every time the weapon is ready.
#include "engine/core/Core.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "game/core/GameStateS.h"
#include "game/hud/GameStickS.h"
#include "game/hud/UX_PlayerS.h"
#include "game/soldier/PlayerNodeS.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cstdlib>
#include <string>

namespace {

struct ScriptedRun {
    const char* platform;
    const char* script;
};

TEST(CampaignControls, ScriptedStickAndFireMoveAndFire) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const ScriptedRun& run : {ScriptedRun{"android", "campaign-android.json"}, ScriptedRun{"desktop", "campaign-desktop.json"}}) {
        SCOPED_TRACE(run.platform);
        eng::WorldOptions o;
        o.dataDir = MURK_DATA_DIR;
        o.platform = run.platform;
        o.inputScript = std::string(INTEGRATION_DATA) + "/" + run.script;
        eng::World world(o);
        world.MakeCurrent();
        world.log().SetCapture(true);
        world.Service<eng::Input>();  // as the game does: the script plays from the first frame
        eng::GUI::Install(world);
        GameStateS::inst().SetGameState(GameStateS::PLAYING);
        ASSERT_TRUE(world.scenes().LoadScene("CampaignHudTest"));
        const float dt = 1.0f / 60.0f;
        world.Step(dt);
        auto* soldier = world.FindObjectOfType<PlayerNodeS>();
        ASSERT_TRUE(soldier);
        ASSERT_TRUE(soldier->GetComponent<GameStickS>()) << "the stick comes with the set-up";
        const eng::Vec3 start = soldier->transform().position();
        int heldFrames = 0;
        for (int frame = 2; frame <= 130; ++frame) {
            world.Step(dt);
            auto* hud = soldier->GetComponent<UX_PlayerS>();
            if (frame == 25) {
                ASSERT_TRUE(hud) << "the display comes 0.3 s after the set-up";
            }
            if (hud && hud->m_ButtonType == HudCore::FIRE) ++heldFrames;
        }
        const eng::Vec3 moved = soldier->transform().position() - start;
        EXPECT_GT(glm::length(eng::Vec2(moved.x, moved.z)), 1.0f) << "walked " << moved.x << ", " << moved.z;
        EXPECT_GE(heldFrames, 55) << "FIRE held";
        // One bullet per fire interval while FIRE is held.
        const GearNode* gun = soldier->GetGearNode();
        ASSERT_TRUE(gun);
        const int shots = gun->nAmmo - gun->nCount;
        const int intervals = static_cast<int>(static_cast<float>(heldFrames) * dt / gun->fIntervalTime);
        EXPECT_GE(shots, intervals) << "held " << heldFrames << " frames";
        EXPECT_LE(shots, intervals + 1);
        auto* hud = soldier->GetComponent<UX_PlayerS>();
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->m_ButtonType, HudCore::MAX) << "released";
        EXPECT_FALSE(hud->m_bKeyDown);
        EXPECT_EQ(hud->GetTouchID(), -1);
        for (const auto& line : world.log().Captured())
            EXPECT_EQ(line.level, eng::LogLevel::Info) << line.message;
    }
}

}  // namespace
