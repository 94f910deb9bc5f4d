/*
 * Checks how GameHolder turns the screen size into its HD and wide flags and a skin, and how it
 * applies the shadow setting to lights. A new World starts the holder afresh, so the world is
 * created before inst() is used. A size change counts only once UpdateScreen has been called.
 */
#include "engine/core/Core.h"
#include "engine/core/Screen.h"
#include "engine/gui/GuiStyle.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Light.h"
#include "game/gui/GameHolder.h"

#include <gtest/gtest.h>

namespace {

TEST(GameHolderTest, HighResolutionAndWideFlagsBySize) {
    struct Case {
        int w, h;
        bool hd, wide;
        const char* skin;
    };
    // The rows sit on both sides of each limit: width 1800 against 1801 for HD, and height / width
    // of 600 / 1250 = 0.48 against 600 / 1280 = 0.469 for wide.
    const Case cases[] = {
        {1800, 1000, false, false, "UI/Skin/ui_skin_basic"},
        {1801, 1000, true, false, "UI/Skin/ui_skin_basicHD"},
        {1250, 600, false, false, "UI/Skin/ui_skin_basic"},  // exactly 0.48 is not wide
        {1280, 600, false, true, "UI/Skin/ui_skin_basic"},
    };
    for (const Case& c : cases) {
        eng::World world;
        auto& holder = GameHolder::inst();
        EXPECT_EQ(holder.GetSkin(), nullptr);
        world.Service<eng::Screen>().SetSize(c.w, c.h);
        holder.UpdateScreen();
        EXPECT_EQ(holder.IsHD(), c.hd) << c.w;
        EXPECT_EQ(holder.IsWideScreen(), c.wide) << c.w;
        ASSERT_NE(holder.GetSkin(), nullptr);
        EXPECT_EQ(holder.GetSkin()->path(), c.skin);
        EXPECT_NE(holder.GetSkin()->FindStyle("Text16"), nullptr);
    }
}

TEST(GameHolderTest, WideScreenStaysSetAndTheScreenStaysAwake) {
    eng::World world;
    auto& holder = GameHolder::inst();
    EXPECT_TRUE(world.Service<eng::Screen>().keepAwake());
    world.Service<eng::Screen>().SetSize(2400, 1080);
    holder.UpdateScreen();
    EXPECT_TRUE(holder.IsWideScreen());
    // 720 / 1280 is 0.5625, which alone would not count as wide, but the flag set by 1080 / 2400 =
    // 0.45 stays.
    world.Service<eng::Screen>().SetSize(1280, 720);
    holder.UpdateScreen();
    EXPECT_TRUE(holder.IsWideScreen());
    EXPECT_FALSE(holder.IsHD());
}

TEST(GameHolderTest, ShadowsGoOffOnlyWhenTheSettingIsOff) {
    for (bool shadowSetting : {true, false}) {
        eng::World world;
        // Comes before SetInt, so the setting is written to memory and not to the stored
        // preferences.
        eng::UseMemoryPrefs(world);
        world.Service<eng::PlayerPrefs>().SetInt("SETTYPE3", shadowSetting ? 1 : 0);
        auto* light = world.CreateObject("Sun")->AddComponent<eng::Light>();
        light->shadows = eng::LightShadows::Soft;
        world.log().SetCapture(true);
        GameHolder::inst().OnUpdateShowdow();
        EXPECT_EQ(light->shadows, shadowSetting ? eng::LightShadows::Soft : eng::LightShadows::None);
        // The holder logs the name of a light it switches off, so the name must be missing when
        // the shadows stay on.
        EXPECT_EQ(world.log().Contains("Sun"), !shadowSetting);
    }
}

}  // namespace
