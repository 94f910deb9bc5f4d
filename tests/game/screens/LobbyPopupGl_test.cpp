// Renders the lobby test scene with an open popup in Korean and in English
// through the real GL path and checks the popup's texts got their glyphs.
#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderService.h"
#include "engine/services/ServiceScript.h"
#include "engine/text/TextSystem.h"
#include "engine/widgets/WidgetProbe.h"
#include "engine/widgets/WidgetSystem.h"
#include "engine/window/Window.h"
#include "game/screens/PopupManagerS.h"
#include "game/core/UserDataS.h"
#include "game/core/UserSaveDataS.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

int LitPixels(const eng::Texture2D& shot, eng::Rect r) {
    int count = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            const eng::Color c = shot.GetPixel(x, y);
            // A pixel counts when its channels add up to more than 1.5, so white (3.0) does and an
            // even mid grey (1.5) does not.
            count += c.r + c.g + c.b > 1.5f ? 1 : 0;
        }
    return count;
}

TEST(LobbyPopupGl, KoreanAndEnglishPopupsAreReadable) {
    // SDL reads these variables when it starts up, so they must be set before the window opens;
    // they let the test run without a display or sound card.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (auto [lang, file] : {std::pair{1, "lobby-popup-ko.png"}, std::pair{0, "lobby-popup-en.png"}}) {
        // A new world for each language makes both passes a first start, where the device language
        // is taken. With preferences in memory, a stored choice cannot leak from one pass to the
        // next.
        eng::World world;
        // The skip leaves the whole test, not just this pass.
        if (!world.Service<eng::TextSystem>().font()) GTEST_SKIP() << "no font installed (fonts-wqy-microhei)";
        eng::UseMemoryPrefs(world);
        const auto dir = std::filesystem::temp_directory_path() / "murk-lobby-gl";
        std::filesystem::create_directories(dir);
        world.Service<eng::ServiceScript>().SetStorageDir(dir.string());
        world.Service<eng::ServiceScript>().SetSetting("device", "language", lang == 1 ? "ko" : "en");
        eng::WindowOptions opts;
        opts.hidden = true;
        opts.vsync = false;
        std::string error;
        auto window = eng::Window::Open(world, opts, &error);
        ASSERT_TRUE(window) << "GL window: " << error;
        // Real mouse or keyboard input could otherwise interfere with the scripted press.
        world.Service<eng::WidgetSystem>().SetPollInput(false);
        UserSaveDataS::inst();  // the lobby's first read
        ASSERT_TRUE(world.scenes().LoadScene("LobbyTest"));
        for (int f = 0; f < 2; ++f) world.Step(1.0f / 60);
        ASSERT_EQ(UserDataS::inst().GetPropertyByIndex(UserDataS::COUNTRY), lang);

        ASSERT_TRUE(eng::WidgetProbe::Press(world, "Canvas/Settings/Load"));
        ASSERT_TRUE(PopupManagerS::inst()->IsPopupWindow());
        // The popup needs frames to be laid out and drawn before the screen is read.
        for (int f = 0; f < 3; ++f) world.Step(1.0f / 60);

        eng::Texture2D shot;
        ASSERT_TRUE(world.Service<eng::RenderService>().ReadScreen(shot));
        // Written before the checks, so the picture is there to look at when one fails.
        eng::WritePng(std::string(MURK_BINARY_DIR) + "/" + file, shot);
        for (const char* path : {"Canvas/Popup/Title", "Canvas/Popup/Sub", "Canvas/Popup/Yes/Label"}) {
            // The rectangle is dereferenced unchecked, so these paths must match the scene's
            // widget names.
            const eng::Rect r = *eng::WidgetProbe::ScreenRect(world, path);
            EXPECT_GT(LitPixels(shot, r), 150) << file << " " << path;
        }
    }
}

}  // namespace
