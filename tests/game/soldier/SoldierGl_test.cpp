// The soldier test scene through the real GL path: a campaign soldier and an
// online soldier standing side by side, with their weapons.
#include "SoldierFixture.h"

#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/window/Window.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/soldier/SoldierPlacement.h"

#include <cstdlib>

namespace {

// Pixels in the rectangle that differ clearly from the colour at its corner.
int FigurePixels(const eng::Texture2D& shot, eng::Rect r) {
    const eng::Color bg = shot.GetPixel(static_cast<int>(r.x), static_cast<int>(r.yMax()) - 1);
    int count = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            const eng::Color c = shot.GetPixel(x, y);
            count += std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b) > 0.25f ? 1 : 0;
        }
    return count;
}

TEST(SoldierGl, CampaignAndOnlineSoldiersStandInTheTestScene) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::WorldOptions o;
    o.dataDir = MURK_DATA_DIR;
    eng::World world(o);
    eng::World::Scope scope(world);
    eng::WindowOptions opts;
    opts.hidden = true;
    opts.vsync = false;
    opts.width = 960;
    opts.height = 540;
    std::string error;
    auto window = eng::Window::Open(world, opts, &error);
    ASSERT_TRUE(window) << "GL window: " << error;
    ASSERT_TRUE(world.scenes().LoadScene("SoldierTest"));
    // The online copy takes its weapons from its owner's properties: a rifle and a sniper rifle.
    auto* registry = world.CreateObject("Scripts")->AddComponent<FakePlayerManager>();
    registry->players[0] = eng::NetPlayer{0, "Recon", 0, {{"slot1", 1}, {"slot2", 17}}, false};
    ASSERT_EQ(PlaceCampaignSoldiers(world).size(), 1u);
    for (int f = 0; f < 30; ++f) world.Step(1.0f / 60);

    eng::Texture2D shot;
    ASSERT_TRUE(world.Service<eng::RenderService>().ReadScreen(shot));
    eng::WritePng(std::string(MURK_BINARY_DIR) + "/soldier.png", shot);
    // Each soldier fills a good part of its half of the picture.
    const float w = static_cast<float>(shot.width), h = static_cast<float>(shot.height);
    EXPECT_GT(FigurePixels(shot, eng::Rect(0.2f * w, 0.15f * h, 0.3f * w, 0.75f * h)), 4000);
    EXPECT_GT(FigurePixels(shot, eng::Rect(0.5f * w, 0.15f * h, 0.3f * w, 0.75f * h)), 4000);
}

}  // namespace
