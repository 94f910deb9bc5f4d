// The test stage through the real GL path: a fight with enemies coming up
// the street, the reward panel after a clear and the reward popup after an
// advert. The pictures go to the build folder (battle.png, stage-reward.png).
#include "engine/core/Core.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderService.h"
#include "engine/text/TextSystem.h"
#include "engine/widgets/WidgetProbe.h"
#include "engine/widgets/WidgetSystem.h"
#include "engine/window/Window.h"
#include "game/campaign/NPCManager.h"
#include "game/campaign/NPCNodeS.h"
#include "game/core/GameModeS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/soldier/PlayerNodeS.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int LitPixels(const eng::Texture2D& shot, eng::Rect r) {
    int count = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            const eng::Color c = shot.GetPixel(x, y);
            count += c.r + c.g + c.b > 1.5f ? 1 : 0;
        }
    return count;
}

TEST(BattleGl, AFightTheRewardPanelAndTheRewardPopup) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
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
    UserManager::inst().SetStage(1);
    ASSERT_TRUE(world.scenes().LoadScene("BattleTest"));
    // Coarse steps where nothing is looked at: every frame is rendered.
    const float dt = 1.0f / 30, wait = 0.1f;
    // The soldier walks a little way up the street as the first wave comes.
    auto& input = world.Service<eng::Input>();
    input.InjectKey("w", true);
    for (int f = 0; f < 75; ++f) world.Step(dt);
    input.InjectKey("w", false);
    for (int f = 0; f < 130; ++f) world.Step(dt);
    NPCManager* d = NPCManager::inst();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->mListNPC.size(), 3u);
    eng::Texture2D shot;
    ASSERT_TRUE(world.Service<eng::RenderService>().ReadScreen(shot));
    eng::WritePng(std::string(MURK_BINARY_DIR) + "/battle.png", shot);

    // Both waves down (the soldier walks to the mission point between them).
    for (int wave = 0; wave < 2; ++wave) {
        for (auto& [k, rec] : d->mListNPC)
            if (NPCNodeS* n = rec.node.get(); n && !n->IsKO()) n->OnDamage(1e6f, n->GetPosition().y + (k % 2 ? 1.8f : 1.0f), 5);
        if (wave == 0) {
            auto* soldier = d->GetUserPlayer();
            ASSERT_NE(soldier, nullptr);
            soldier->transform().SetPosition({0, 0, 35.5f});
            for (int f = 0; f < 30; ++f) world.Step(wait);
        }
    }
    for (int f = 0; f < 80; ++f) world.Step(wait);
    world.Step(dt);
    ASSERT_TRUE(eng::WidgetProbe::IsActive(world, "BattleUI/Canvas/Result/Reward"));
    ASSERT_TRUE(world.Service<eng::RenderService>().ReadScreen(shot));
    for (const char* path : {"BattleUI/Canvas/Result/Reward/Word", "BattleUI/Canvas/Result/Reward/Panel/Kills/Value",
                             "BattleUI/Canvas/Result/Reward/Panel/Continue/Label"}) {
        const auto r = eng::WidgetProbe::ScreenRect(world, path);
        ASSERT_TRUE(r) << path;
        EXPECT_GT(LitPixels(shot, *r), 60) << path;
    }

    // The advert watched: the reward popup over the result.
    d->OnADSWatchACK(true);
    for (int f = 0; f < 10; ++f) world.Step(dt);
    ASSERT_TRUE(world.Service<eng::RenderService>().ReadScreen(shot));
    eng::WritePng(std::string(MURK_BINARY_DIR) + "/stage-reward.png", shot);
    for (const char* path : {"BattleUI/prefPopupReward/Canvas/Popup/Title", "BattleUI/prefPopupReward/Canvas/Popup/Sub",
                             "BattleUI/prefPopupReward/Canvas/Popup/OK/Label"}) {
        const auto r = eng::WidgetProbe::ScreenRect(world, path);
        ASSERT_TRUE(r) << path;
        EXPECT_GT(LitPixels(shot, *r), 60) << path;
    }
}

}  // namespace
