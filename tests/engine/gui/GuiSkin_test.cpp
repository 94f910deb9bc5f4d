/*
 * Covers skins at three levels: parsing JSON into styles, using a skin within a GUI pass, and the
 * two skin files the game loads. Parsing is forgiving, so the file test has to search the log to
 * learn whether a field was refused. The basic and HD files are compared style by style, since
 * both must answer to the same names.
 */
#include "GuiFixture.h"

#include <nlohmann/json.hpp>

namespace {

using eng::GuiSkin;
using eng::TextAnchor;
using guitest::GuiTest;

// A style that names a base takes over all it does not set itself: Text16Invert stays bold like
// Text16 and changes only its colour. A bad field costs a warning, while the skin still loads.
TEST(GuiSkin, ReadsStylesWithBasesAndReportsBadFields) {
    const auto j = nlohmann::json::parse(R"({
        "kind": "guiskin",
        "styles": {
            "button": {"fontSize": 18},
            "Text16": {"fontSize": 16, "bold": true, "textColor": [1, 0.5, 0, 1], "alignment": "MiddleCenter",
                       "wordWrap": true, "clipping": "clip", "padding": [1, 2, 3, 4]},
            "Text16Invert": {"base": "Text16", "textColor": "#000000"},
            "Bad": {"fontSize": "big", "glow": 3, "alignment": "Sideways"}
        }
    })");
    std::string warnings;
    auto skin = GuiSkin::FromJson(j, &warnings);
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->button.fontSize, 18);
    EXPECT_EQ(skin->button.alignment, TextAnchor::MiddleCenter);  // the rest of the built-in style stays
    const auto* t16 = skin->FindStyle("Text16");
    ASSERT_NE(t16, nullptr);
    EXPECT_TRUE(t16->bold);
    EXPECT_TRUE(t16->wordWrap);
    EXPECT_EQ(t16->clipping, eng::TextClipping::Clip);
    EXPECT_EQ(t16->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(t16->normal.textColor, eng::Color(1, 0.5f, 0, 1));
    EXPECT_EQ(t16->hover.textColor, eng::Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(t16->padding.bottom, 4);
    const auto* inv = skin->FindStyle("Text16Invert");
    ASSERT_NE(inv, nullptr);
    EXPECT_TRUE(inv->bold);
    EXPECT_EQ(inv->normal.textColor, eng::Color(0, 0, 0, 1));
    // FindStyle reports an unknown name with null; GetStyle gives the label style instead, so its
    // result can be used without a check.
    EXPECT_EQ(skin->FindStyle("Missing"), nullptr);
    EXPECT_EQ(&skin->GetStyle("Missing"), &skin->label);
    EXPECT_NE(warnings.find("Bad.fontSize"), std::string::npos);
    EXPECT_NE(warnings.find("glow"), std::string::npos);
    EXPECT_NE(warnings.find("Bad.alignment"), std::string::npos);
}

TEST_F(GuiTest, SkinStylesByNameAndResetEachPass) {
    auto skin = std::make_shared<GuiSkin>();
    eng::GuiStyle big = eng::GuiStyle::Named("Text64");
    big.fontSize = 64;
    skin->AddStyle(big);
    std::vector<std::string> styleSeen;
    probe->fn = [&] {
        // Runs before SetSkin in both passes of the frame, so a skin carried over from the first
        // would be seen as "custom" in the second.
        styleSeen.push_back(eng::GUI::skin().FindStyle("Text64") ? "custom" : "default");
        eng::GUI::SetSkin(skin);
        eng::GUI::Label({0, 0, 500, 100}, "big", "Text64");
    };
    Frame();
    EXPECT_EQ(Cmd("big").style, "Text64");
    for (const auto& s : styleSeen) EXPECT_EQ(s, "default");
}

}  // namespace

namespace {

// The two skins must be interchangeable: the same style names and slant, with larger fonts in the
// HD one.
TEST(GuiSkinFiles, BothSkinsHoldEveryNamedStyleSizedForTheirScreens) {
    eng::World world;
    // Switched on before the loads so that their warnings can be searched below.
    world.log().SetCapture(true);
    auto basic = world.resources().Load<eng::GuiSkin>("UI/Skin/ui_skin_basic");
    auto hd = world.resources().Load<eng::GuiSkin>("UI/Skin/ui_skin_basicHD");
    ASSERT_TRUE(basic);
    ASSERT_TRUE(hd);
    EXPECT_FALSE(world.log().Contains("Skin UI/Skin/")) << "the skin files have unknown or bad fields";
    const char* names[] = {"Text8", "Text8Middle", "Text10", "Text10Invert", "Text12", "Text16",
                           "Text18Italic", "Text28Italic", "Text32", "Text64"};
    for (const char* n : names) {
        const eng::GuiStyle* b = basic->FindStyle(n);
        const eng::GuiStyle* h = hd->FindStyle(n);
        // These stop the test, because the comparisons below dereference both pointers.
        ASSERT_NE(b, nullptr) << n;
        ASSERT_NE(h, nullptr) << n;
        EXPECT_GT(h->fontSize, b->fontSize) << n;
        EXPECT_EQ(h->italic, b->italic) << n;
    }
    EXPECT_TRUE(basic->FindStyle("Text18Italic")->italic);
    EXPECT_EQ(basic->FindStyle("Text16")->fontSize, 16);
    // 24 / 16 = 1.5, the ratio that the measured widths below must also show.
    EXPECT_EQ(hd->FindStyle("Text16")->fontSize, 24);
    // Measured text follows: 1.5 times as wide on the HD skin.
    const float b = basic->FindStyle("Text16")->CalcSize("Join Random").x;
    const float h = hd->FindStyle("Text16")->CalcSize("Join Random").x;
    // The tolerance allows for glyph widths that do not grow exactly with the font size.
    EXPECT_NEAR(h / b, 1.5f, 0.1f);
    // The state colours of a button survive the colours given for every state.
    EXPECT_NE(basic->button.active.background, basic->button.normal.background);
    EXPECT_EQ(basic->textField.focused.textColor, eng::Color(1, 1, 0.85f, 1));
    // A JSON file of another kind is no skin.
    EXPECT_EQ(world.resources().TryLoad<eng::GuiSkin>("UI/Skin/missing"), nullptr);
}

}  // namespace
