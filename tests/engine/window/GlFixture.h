/*
 * Gives each test its own world with a 160 by 120 window on SDL's offscreen driver, and reads
 * rendered frames back for pixel checks. A test places a camera and objects, then calls Frame,
 * which steps the world once and returns a copy of the screen; At and DiffFraction work on such
 * copies. The window is opened on the world, so the world is built first and torn down last.
 */
#pragma once
// A world with a hidden offscreen GL window of a small size.
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/window/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace gltest {

// Channels run from 0 to 255 but are held as int, so sums and differences cannot wrap.
struct Rgb {
    int r, g, b;
};

class GlWorld : public ::testing::Test {
protected:
    static constexpr int W = 160, H = 120;
    void SetUp() override {
        // SDL reads the driver names when it starts its subsystems, so they are set before the
        // window opens; the 1 replaces a value from the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng::WorldOptions o;
        o.width = W;
        o.height = H;
        o.dataDir = MURK_DATA_DIR;
        world = std::make_unique<eng::World>(o);
        world->log().SetCapture(true);
        eng::WindowOptions wo;
        wo.width = W;
        wo.height = H;
        wo.hidden = true;
        wo.vsync = false;
        std::string err;
        window = eng::Window::Open(*world, wo, &err);
        ASSERT_NE(window, nullptr) << err;
    }
    void TearDown() override {
        window.reset();
        world.reset();
    }
    eng::Texture2D Frame() {
        world->Step(0.02f);
        eng::Texture2D shot;
        EXPECT_TRUE(world->Service<eng::RenderService>().ReadScreen(shot));
        return shot;
    }
    // Pixel at screen point (bottom-left origin).
    static Rgb At(const eng::Texture2D& t, int x, int y) {
        // Rows are stored from the top with 4 values per pixel, so y is flipped. In a 160 by 120
        // picture (2, 117) is row 2, and the index is (2 * 160 + 2) * 4 = 1288. The point must lie
        // inside the picture.
        const std::size_t i = (static_cast<std::size_t>(t.height - 1 - y) * t.width + x) * 4;
        return {t.rgba[i], t.rgba[i + 1], t.rgba[i + 2]};
    }
    static double DiffFraction(const eng::Texture2D& a, const eng::Texture2D& b) {
        // Pictures that cannot be compared count as wholly different.
        if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 1.0;
        std::size_t diff = 0;
        for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
            const int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) + std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
            // The three channel differences are summed: 4 in each makes 12 and still counts as
            // equal. Alpha is left out.
            if (d > 12) ++diff;
        }
        return static_cast<double>(diff) / static_cast<double>(a.rgba.size() / 4);
    }
    eng::Camera* MakeCamera(eng::Vec3 pos, eng::Color bg = eng::Color::Black(), const char* name = "Main Camera") {
        auto* go = world->CreateObject(name);
        go->SetTag("MainCamera");
        go->transform().SetPosition(pos);
        auto* cam = go->AddComponent<eng::Camera>();
        cam->clearFlags = eng::CameraClear::SolidColor;
        cam->backgroundColor = bg;
        return cam;
    }

    std::unique_ptr<eng::World> world;
    std::unique_ptr<eng::Window> window;
};

}  // namespace gltest
