// The lobby's campaign page through the real GL path, on an English and on a
// Korean device (there with the exit question open over it), written into
// the build folder as lobby-en.png and lobby-ko.png (docs/screens keeps
// copies). The page must show the map with its chapters and stages, the
// menu buttons and the profile's goods.
#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderService.h"
#include "engine/services/ServiceScript.h"
#include "engine/text/TextSystem.h"
#include "engine/widgets/WidgetProbe.h"
#include "engine/window/Window.h"
#include "game/lobby/LUI_MenuCamControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The spread of brightness inside a screen rectangle: text on its plate shows.
float Contrast(const eng::Texture2D& shot, eng::Rect r) {
    float lo = 3, hi = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            const eng::Color c = shot.GetPixel(x, y);
            lo = std::min(lo, c.r + c.g + c.b);
            hi = std::max(hi, c.r + c.g + c.b);
        }
    return hi - lo;
}

TEST(LobbyGl, CampaignPageReadsAsALobbyInBothLanguages) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (auto [lang, file] : {std::pair{"en", "lobby-en.png"}, std::pair{"ko", "lobby-ko.png"}}) {
        SCOPED_TRACE(file);
        eng::World world;
        if (!world.Service<eng::TextSystem>().font()) GTEST_SKIP() << "no font installed (fonts-wqy-microhei)";
        eng::UseMemoryPrefs(world);
        auto& script = world.Service<eng::ServiceScript>();
        script.SetStorageDir((std::filesystem::temp_directory_path() / "murk-lobby-gl").string());
        script.SetSetting("device", "language", lang);
        auto& secure = world.Service<eng::SecurePrefs>();
        secure.SetString("USERGOODS", "2350/40/0");
        secure.SetString("USERCHAR0", "0/5200/14");
        eng::WindowOptions opts;
        opts.hidden = true;
        opts.vsync = false;
        std::string error;
        auto window = eng::Window::Open(world, opts, &error);
        ASSERT_TRUE(window) << "GL window: " << error;
        ASSERT_TRUE(world.scenes().LoadScene("Lobby"));
        auto step = [&](int frames) {
            for (int f = 0; f < frames; ++f) world.Step(1.0f / 60);
        };
        step(2);
        auto& input = world.Service<eng::Input>();
        input.InjectKey("return", true);
        step(1);
        input.InjectKey("return", false);
        step(30);
        auto* cam = world.FindObjectOfType<LUI_MenuCamControl>();
        ASSERT_NE(cam, nullptr);
        if (std::string(lang) == "ko") {
            // The back key on the main page asks in the player's language.
            input.InjectKey("escape", true);
            step(1);
            input.InjectKey("escape", false);
            ASSERT_TRUE(eng::WidgetProbe::IsActive(world, "PopupCanvas/Popup"));
            EXPECT_EQ(eng::WidgetProbe::ReadText(world, "PopupCanvas/Popup/Title"), "게임을 종료하시겠습니까?");
        }
        cam->setMount(&eng::WidgetProbe::Find(world, "Mounts/Campaign")->transform());
        step(150);  // the glide, and the reached stage's fill after 1.5 s
        eng::Texture2D shot;
        ASSERT_TRUE(world.Service<eng::RenderService>().ReadScreen(shot));
        eng::WritePng(std::string(MURK_BINARY_DIR) + "/" + file, shot);
        // Chapters, stages, the goods bar and the menu bar all show.
        for (const char* path : {"Menus/CampaignBoard/ChapterView/List/Chapter1/Label", "Menus/TopBar/Bar/Gold",
                                 "Menus/NavBar/Bar/Home/Label", "Menus/CampaignBoard/Title"}) {
            const auto r = eng::WidgetProbe::ScreenRect(world, path);
            ASSERT_TRUE(r) << path;
            EXPECT_GT(Contrast(shot, *r), std::string(lang) == "ko" ? 0.4f : 0.9f) << path;  // dimmed under the popup
        }
        EXPECT_EQ(eng::WidgetProbe::ReadText(world, "Menus/TopBar/Bar/Gold"), "2350");
        if (std::string(lang) == "ko") continue;  // the popup covers the stages
        const auto stage = eng::WidgetProbe::ScreenRect(world, "Menus/CampaignBoard/StageView/Chapter2/Stage13/Button");
        ASSERT_TRUE(stage);
        const eng::Color filled = shot.GetPixel(static_cast<int>(stage->center().x), static_cast<int>(stage->y + stage->height * 0.2f));
        EXPECT_GT(filled.r, 2.5f * filled.b) << "a cleared stage shows its orange fill";
    }
}

}  // namespace
