#include "engine/core/Core.h"

#include <gtest/gtest.h>

namespace {

// The pictures the drawing routines of the screens load by path.
TEST(GuiPictures, KitPicturesLoadAndLookRight) {
    eng::World world;
    world.log().SetCapture(true);
    auto dot = world.resources().Load<eng::Texture2D>("UI/Control/ui_dot_white");
    ASSERT_TRUE(dot && dot->LoadPixels());
    for (int y = 0; y < dot->height; ++y)
        for (int x = 0; x < dot->width; ++x) EXPECT_EQ(dot->GetPixel(x, y), eng::Color::White());

    // The focus panel is light (it is tinted) with a brighter frame.
    auto focus = world.resources().Load<eng::Texture2D>("UI/Lobby/ui_lobby_focus");
    ASSERT_TRUE(focus && focus->LoadPixels());
    const eng::Color edge = focus->GetPixel(0, focus->height / 2);
    const eng::Color middle = focus->GetPixel(focus->width / 2, focus->height / 2);
    EXPECT_GT(edge.a, middle.a);
    EXPECT_GT(middle.a, 0.3f);
    EXPECT_GT(middle.r, 0.9f);

    const char* pictures[] = {"UI/Common/ui_common_button_a", "UI/Common/ui_common_button_b",
                              "UI/Common/ui_common_button_x", "UI/Common/ui_common_button_y",
                              "UI/Common/ui_common_sign", "UI/Play/ui_button_circle", "UI/Play/ui_button_medic",
                              "UI/Lobby/ui_lobby_char_01", "UI/Item/ui_item_wp_01", "UI/Item/ui_item_wp_20",
                              "UI/Store/ui_store_gold_07", "UI/Store/ui_store_gem_00", "UI/Lobby/ui_level04",
                              "UI/Reward/Tressilund_Impact 01", "UI/Reward/Tressilund_Impact 19"};
    for (const char* p : pictures) {
        auto tex = world.resources().Load<eng::Texture2D>(p);
        ASSERT_TRUE(tex && tex->LoadPixels()) << p;
        // Something is drawn, and not everything is one flat colour.
        int opaque = 0;
        bool varied = false;
        const eng::Color first = tex->GetPixel(tex->width / 2, tex->height / 2);
        for (int y = 0; y < tex->height; ++y)
            for (int x = 0; x < tex->width; ++x) {
                const eng::Color c = tex->GetPixel(x, y);
                opaque += c.a > 0.1f ? 1 : 0;  // the flash fades out: its last frames are faint
                varied |= std::abs(c.r - first.r) + std::abs(c.g - first.g) + std::abs(c.b - first.b) > 0.3f;
            }
        EXPECT_GT(opaque, tex->width * tex->height / 20) << p;
        EXPECT_TRUE(varied) << p;
    }
}

}  // namespace
