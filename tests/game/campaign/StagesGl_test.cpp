// Three stages through the real GL path, each in its own stage scene with the
// first wave coming on: stage 1 in the city street, stage 40 on the rooftop,
// stage 80 downtown after the fall. The pictures go to the build folder
// (stage-01.png, stage-40.png, stage-80.png).
#include "engine/core/Core.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderService.h"
#include "engine/text/TextSystem.h"
#include "engine/widgets/WidgetSystem.h"
#include "engine/window/Window.h"
#include "game/campaign/NPCManager.h"
#include "game/campaign/NPCNodeS.h"
#include "game/core/GameModeS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

struct Shot {
    int stage;
    const char* scene;
    const char* file;
    int frames;  // at 30 a second: the late stages' enemies are faster
};

// Mean colour of the picture, to tell the places apart.
eng::Color Mean(const eng::Texture2D& t) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < t.height; y += 4)
        for (int x = 0; x < t.width; x += 4) {
            const eng::Color c = t.GetPixel(x, y);
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
        }
    return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1};
}

TEST(StagesGl, ThreeStagesInTheirPlaces) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<eng::Color> means;
    for (const Shot& s : {Shot{1, "KX_01_G", "stage-01.png", 150}, Shot{40, "KX_04_G", "stage-40.png", 150},
                          Shot{80, "KX_05_G", "stage-80.png", 90}}) {
        SCOPED_TRACE(s.scene);
        eng::WorldOptions o;
        o.dataDir = MURK_DATA_DIR;
        eng::World world(o);
        world.MakeCurrent();
        if (!world.Service<eng::TextSystem>().font()) GTEST_SKIP() << "no font installed (fonts-wqy-microhei)";
        eng::UseMemoryPrefs(world);
        eng::WindowOptions opts;
        opts.hidden = true;
        opts.vsync = false;
        std::string error;
        auto window = eng::Window::Open(world, opts, &error);
        ASSERT_TRUE(window) << "GL window: " << error;
        world.Service<eng::WidgetSystem>().SetPollInput(false);
        UserSaveDataS::inst();
        GameModeS::inst().SetGameMode(GameModeS::STAGE);
        UserManager::inst().SetStage(s.stage);
        ASSERT_TRUE(world.scenes().LoadScene(s.scene));
        // The intro runs, then the first wave spawns and comes on.
        const float dt = 1.0f / 30;
        for (int f = 0; f < s.frames; ++f) world.Step(dt);
        NPCManager* d = NPCManager::inst();
        ASSERT_NE(d, nullptr);
        int alive = 0;
        for (auto& [k, rec] : d->mListNPC) alive += rec.node && !rec.node->IsKO() ? 1 : 0;
        EXPECT_GE(alive, 3) << "enemies in the picture";
        eng::Texture2D shot;
        ASSERT_TRUE(world.Service<eng::RenderService>().ReadScreen(shot));
        eng::WritePng(std::string(MURK_BINARY_DIR) + "/" + s.file, shot);
        means.push_back(Mean(shot));
    }
    // Three different places, not three shades of one.
    for (std::size_t i = 0; i < means.size(); ++i)
        for (std::size_t j = i + 1; j < means.size(); ++j) {
            const float d = std::abs(means[i].r - means[j].r) + std::abs(means[i].g - means[j].g) + std::abs(means[i].b - means[j].b);
            EXPECT_GT(d, 0.05f) << i << " and " << j;
        }
}

}  // namespace
