// An animator track fades a widget: the colour and alpha properties reach its Graphic.
#include "engine/anim/AnimProperty.h"
#include "engine/core/Core.h"
#include "engine/widgets/Graphic.h"

#include <gtest/gtest.h>

#include <array>

TEST(WidgetAnimTracks, ColourAndAlphaDriveTheGraphic) {
    eng::World w;
    eng::GameObject* plain = w.CreateObject("plain");
    eng::GameObject* go = w.CreateObject("icon");
    auto* g = go->AddComponent<eng::Image>();
    const eng::AnimProperty* alpha = eng::AnimProperties::Find("alpha");
    const eng::AnimProperty* color = eng::AnimProperties::Find("color");
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(color, nullptr);

    const std::array<float, 4> tint{0.2f, 0.4f, 0.6f, 0.8f};
    color->set(*go, tint);
    std::array<float, 1> a{0.25f};
    alpha->set(*go, a);
    EXPECT_FLOAT_EQ(g->color().r, 0.2f);
    EXPECT_FLOAT_EQ(g->color().a, 0.25f);

    std::array<float, 4> read{};
    ASSERT_TRUE(color->get(*go, read));
    EXPECT_FLOAT_EQ(read[2], 0.6f);
    // An object without a graphic is not a target, and writing to it is harmless.
    EXPECT_FALSE(alpha->get(*plain, a));
    alpha->set(*plain, a);
}
