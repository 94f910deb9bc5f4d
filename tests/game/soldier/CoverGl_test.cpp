// The cover test scene through the real GL path: the campaign soldier behind
// the low barrier, aiming over it at the target beyond.
#include "SoldierFixture.h"

#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/window/Window.h"
#include "game/soldier/CoverNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/soldier/SoldierPlacement.h"

#include <cstdlib>

namespace {

// Pixels near the colour (within tol per channel) in the rectangle.
int PixelsNear(const eng::Texture2D& shot, eng::Rect r, eng::Color c, float tol) {
    int count = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            const eng::Color p = shot.GetPixel(x, y);
            count += std::abs(p.r - c.r) < tol && std::abs(p.g - c.g) < tol && std::abs(p.b - c.b) < tol ? 1 : 0;
        }
    return count;
}

TEST(CoverGl, SoldierAimsOverTheLowBarrier) {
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
    ASSERT_TRUE(world.scenes().LoadScene("CoverTest"));
    const std::vector<PlayerNodeS*> placed = PlaceCampaignSoldiers(world);
    ASSERT_EQ(placed.size(), 1u);
    PlayerNodeS* s = placed.front();
    const float dt = 1.0f / 60;
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    };
    steps(20);
    // Up to the barrier, into cover, then up over it.
    for (int i = 0; i < 120 && !(s->m_ColObject && s->m_ColObject->GetComponent<CoverNode>() && s->m_fColDistance < 2.5f);
         ++i) {
        s->UpdateStick(eng::Vec2(0, 1), -90, false);
        world.Step(dt);
    }
    s->UpdateStick(eng::Vec2(0), 0, false);
    s->OnCover(true, false);
    ASSERT_TRUE(s->m_bCover);
    steps(60);
    s->SetFacingAngle(-4, false);
    s->OnAim(true, false);
    ASSERT_EQ(s->m_AimType, SoldierCore::AIMTYPE::TOP);
    steps(60);
    ASSERT_FLOAT_EQ(s->GetAimTime(), 1);

    // Seen from behind and beside the soldier, over the barrier to the target.
    eng::GameObject* view = world.CreateObject("View");
    const eng::Vec3 eye = s->GetPosition() + eng::Vec3(2.6f, 1.6f, -1.6f);
    view->transform().SetPosition(eye);
    view->transform().SetRotation(eng::LookRotation(eng::Vec3(-0.4f, 1.0f, 5) - eye));
    auto* camera = view->AddComponent<eng::Camera>();
    camera->depth = 5;
    camera->fieldOfView = 50;
    steps(2);

    eng::Texture2D shot;
    ASSERT_TRUE(world.Service<eng::RenderService>().ReadScreen(shot));
    eng::WritePng(std::string(MURK_BINARY_DIR) + "/cover-aim.png", shot);
    const float w = static_cast<float>(shot.width), h = static_cast<float>(shot.height);
    // The target stands in the middle of the view, above the barrier that
    // fills the lower part of the picture.
    EXPECT_GT(PixelsNear(shot, eng::Rect(0.3f * w, 0.3f * h, 0.4f * w, 0.4f * h), eng::Color(0.8f, 0.2f, 0.15f, 1), 0.2f),
              300)
        << "the red target";
    EXPECT_GT(PixelsNear(shot, eng::Rect(0, 0, w, 0.35f * h), eng::Color(0.62f, 0.55f, 0.4f, 1), 0.2f), 3000)
        << "the sandbags below";
}

}  // namespace
