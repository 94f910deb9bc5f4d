// Renders the title and the storage-permission screen through the real GL
// path, on an English and on a Korean device, and writes the pictures into
// the build folder (docs/screens keeps copies).
#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderService.h"
#include "engine/services/ServiceScript.h"
#include "engine/text/TextSystem.h"
#include "engine/widgets/WidgetProbe.h"
#include "engine/window/Window.h"
#include "game/lobby/PermissionNode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// Counts pixels brighter than middle grey on average: the channels must sum to more than 1.5 of 3,
// alpha ignored. Edges are truncated and the far one is left out, so x from 10.6 to 14.6 covers
// columns 10 to 13. The rectangle must lie inside the picture, as nothing clips it here.
int LitPixels(const eng::Texture2D& shot, eng::Rect r) {
    int count = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            const eng::Color c = shot.GetPixel(x, y);
            count += c.r + c.g + c.b > 1.5f ? 1 : 0;
        }
    return count;
}

// The window is declared after the world it was opened on, so it is destroyed first, while that
// world still exists.
struct GlWorld {
    eng::World world;
    std::unique_ptr<eng::Window> window;
    // Returns false without a failure when no font is found, which callers turn into a skip. If
    // the window cannot open, the failure is already recorded, so the test still counts as failed.
    // Language and permissions are set before any scene loads.
    bool Open(const char* language, bool granted) {
        if (!world.Service<eng::TextSystem>().font()) return false;
        eng::UseMemoryPrefs(world);
        auto& script = world.Service<eng::ServiceScript>();
        script.SetStorageDir((std::filesystem::temp_directory_path() / "murk-boot-gl").string());
        script.SetSetting("device", "language", language);
        // An empty list means nothing is granted, which makes the permission scene show its
        // request.
        if (!granted) script.SetSetting("permissions", "granted", nlohmann::json::array());
        eng::WindowOptions opts;
        opts.hidden = true;
        opts.vsync = false;
        std::string error;
        window = eng::Window::Open(world, opts, &error);
        EXPECT_TRUE(window) << "GL window: " << error;
        return static_cast<bool>(window);
    }
    eng::Texture2D Shot(const std::string& file) {
        eng::Texture2D shot;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(world.Service<eng::RenderService>().ReadScreen(shot));
        eng::WritePng(std::string(MURK_BINARY_DIR) + "/" + file, shot);
        return shot;
    }
};

class BootScreensGl : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads these when it starts, so they must be set before Open(). They let the test run
        // with no display or sound device.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::create_directories(std::filesystem::temp_directory_path() / "murk-boot-gl");
    }
};

TEST_F(BootScreensGl, TitleShowsNameVersionAndGauge) {
    for (auto [lang, file] : {std::pair{"en", "title-en.png"}, std::pair{"ko", "title-ko.png"}}) {
        GlWorld g;
        if (!g.Open(lang, true)) GTEST_SKIP() << "no font installed (fonts-wqy-microhei)";
        ASSERT_TRUE(g.world.scenes().LoadScene("Title"));
        // Half a second in, the lobby load has begun: the gauge is part way.
        for (int f = 0; f < 32; ++f) g.world.Step(1.0f / 60);
        // 32 frames are about 0.53 s. The lobby must not have replaced the title yet, or the
        // widget paths below would not be found.
        ASSERT_EQ(g.world.scenes().activeScene()->name(), "Title");
        const eng::Texture2D shot = g.Shot(file);
        EXPECT_GT(LitPixels(shot, *eng::WidgetProbe::ScreenRect(g.world, "Canvas/Version")), 40) << file;
        EXPECT_GT(LitPixels(shot, *eng::WidgetProbe::ScreenRect(g.world, "Canvas/Logo")), 5000) << file;
        const eng::Rect gauge = *eng::WidgetProbe::ScreenRect(g.world, "Canvas/Gauge");
        // Samples 4 px in from the left end at half height, which is filled early as the gauge
        // grows from the left.
        const eng::Color left = shot.GetPixel(static_cast<int>(gauge.x + 4), static_cast<int>(gauge.center().y));
        EXPECT_GT(left.r, 0.8f) << "filled part of the gauge";
    }
}

// Each language gets its own world with no permission granted, so the request popup is up after a
// few frames.
TEST_F(BootScreensGl, PermissionPopupIsReadableInBothLanguages) {
    for (auto [lang, file] : {std::pair{"en", "permission-en.png"}, std::pair{"ko", "permission-ko.png"}}) {
        GlWorld g;
        if (!g.Open(lang, false)) GTEST_SKIP() << "no font installed (fonts-wqy-microhei)";
        ASSERT_TRUE(g.world.scenes().LoadScene("Permission"));
        for (int f = 0; f < 4; ++f) g.world.Step(1.0f / 60);
        auto* node = g.world.FindObjectOfType<PermissionNode>();
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->m_idxPopupState, PermissionNode::PERMISSION_REQUEST);
        const eng::Texture2D shot = g.Shot(file);
        const eng::Rect box = node->m_rtPopupBox;
        // Both strips are shares of the popup box, measured from its top: the title takes the
        // first 12 %, the text runs from 25 % to 65 %. Checking them apart shows that each holds
        // bright lettering.
        const eng::Rect title{box.x, box.y, box.width, 0.12f * box.height};
        const eng::Rect text{box.x, box.y + 0.25f * box.height, box.width, 0.4f * box.height};
        EXPECT_GT(LitPixels(shot, title), 200) << file;
        EXPECT_GT(LitPixels(shot, text), 800) << file;
    }
}

}  // namespace
