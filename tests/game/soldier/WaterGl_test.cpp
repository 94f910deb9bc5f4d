// The water test map through the real GL path: an online soldier swimming
// across the basin, seen from its west bank.
#include "SoldierFixture.h"

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderService.h"
#include "engine/window/Window.h"
#include "game/effects/ILevelManager.h"
#include "game/soldier/PlayerNode.h"

#include <cstdlib>

namespace {

// The water level, as the level set-up reports it.
struct WaterLevel : eng::Component, ILevelManager {
    // Reporting DARK_04 is what turns the water rules on; on other level types the soldier ignores
    // the depth.
    int GetLevelType() const override { return DARK_04; }
};

// Pixels in the rectangle that differ clearly from the water at its corner.
int FigurePixels(const eng::Texture2D& shot, eng::Rect r) {
    // The reference colour comes from the rectangle's lowest x and y, so that corner has to show
    // open water and not the swimmer.
    const eng::Color water = shot.GetPixel(static_cast<int>(r.x), static_cast<int>(r.y));
    int count = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            const eng::Color c = shot.GetPixel(x, y);
            // The three channel differences are added before the comparison, so small shifts count
            // together: 0.1 + 0.06 + 0.05 = 0.21 counts, while 0.1 in one channel alone does not.
            count += std::abs(c.r - water.r) + std::abs(c.g - water.g) + std::abs(c.b - water.b) > 0.2f ? 1 : 0;
        }
    return count;
}

TEST(WaterGl, ASoldierSwimsInTheWaterTestMap) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::WorldOptions o;
    o.dataDir = MURK_DATA_DIR;
    eng::World world(o);
    eng::World::Scope scope(world);
    world.log().SetCapture(true);
    eng::WindowOptions opts;
    // Hidden and without vsync, so the test opens nothing on screen and does not wait for a
    // display's refresh.
    opts.hidden = true;
    opts.vsync = false;
    opts.width = 960;
    opts.height = 540;
    std::string error;
    auto window = eng::Window::Open(world, opts, &error);
    ASSERT_TRUE(window) << "GL window: " << error;
    ASSERT_TRUE(world.scenes().LoadScene("WaterTest"));
    world.CreateObject("LevelManager")->AddComponent<WaterLevel>();
    auto* registry = world.CreateObject("Scripts")->AddComponent<FakePlayerManager>();
    // Actor 0 is registered before the soldier is created, so its weapon slot can be looked up
    // when it starts.
    registry->players[0] = eng::NetPlayer{0, "Swimmer", 0, {{"slot1", 1}}, false};

    // The device's own soldier, in the water at the west end, facing east.
    eng::GameObject* go = world.Instantiate("PlayerSoldier", eng::Vec3(-1.5f, -1.5f, 0.3f), eng::Quat(1, 0, 0, 0));
    const float dt = 1.0f / 60;
    // One step lets the new soldier start up before its sequences are stopped and its state is set
    // by hand; doing it earlier would let the start-up run over these values.
    world.Step(dt);
    auto* s = go->GetComponent<PlayerNode>();
    s->StopAllSequences();
    s->m_bUser = true;
    s->GetComponent<eng::Rigidbody>()->SetConstraints(eng::kFreezeRotation);
    // A yaw of 90 degrees turns the body to +x, and the zeroed look pivot makes the view follow
    // the body, so stick forward means east.
    s->transform().SetEulerAngles(eng::Vec3(0, 90, 0));
    s->lookPivot()->SetLocalEulerAngles(eng::Vec3(0));
    // At -1.6 the soldier is low enough to enter the water straight away and just high enough for
    // swimming to start.
    s->SetPosition(eng::Vec3(-1.5f, -1.6f, 0.3f));
    // 110 frames of 1/60 s are about 1.8 s: time to sink in, start swimming and move into the
    // picture. The stick is given again before each step.
    for (int i = 0; i < 110; ++i) {
        s->UpdateStick(eng::Vec2(0, 1), -90, false);
        world.Step(dt);
    }
    // Checked before the picture is taken, so a soldier who never swam is reported as such and not
    // as a low pixel count.
    ASSERT_EQ(s->GetWaterState(), PlayerNode::WATERSTATE::WATER);
    ASSERT_EQ(s->m_idxMotion, PlayerNode::Water_Swim_Fwd);

    eng::Texture2D shot;
    ASSERT_TRUE(world.Service<eng::RenderService>().ReadScreen(shot));
    eng::WritePng(std::string(MURK_BINARY_DIR) + "/swimming.png", shot);
    const float w = static_cast<float>(shot.width), h = static_cast<float>(shot.height);
    // At 960 by 540 this is the middle 480 by 270 pixels, 129600 in all, so the swimmer has to
    // cover a little over 2 percent of it.
    EXPECT_GT(FigurePixels(shot, eng::Rect(0.25f * w, 0.25f * h, 0.5f * w, 0.5f * h)), 3000) << "the swimmer in the water";
}

}  // namespace
