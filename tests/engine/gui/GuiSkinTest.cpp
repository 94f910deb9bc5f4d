/*
 * Checks how a skin is built from JSON and how it is used in GUI calls. Parsing turns each entry
 * into a style, starting from a built-in or named base, and collects bad fields as warnings
 * instead of failing. The pass test then sets a skin and draws with one of its styles by name,
 * while watching that the next pass starts with the default skin again.
 */
#include "GuiFixture.h"

#include <nlohmann/json.hpp>

namespace {

using eng::GuiSkin;
using eng::TextAnchor;
using guitest::GuiTest;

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
    // Collects the complaints about all the fields, so one string can be searched for each of
    // them.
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
    // A single textColor in the JSON reaches the hover state as well as the normal one.
    EXPECT_EQ(t16->hover.textColor, eng::Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(t16->padding.bottom, 4);
    const auto* inv = skin->FindStyle("Text16Invert");
    ASSERT_NE(inv, nullptr);
    EXPECT_TRUE(inv->bold);
    EXPECT_EQ(inv->normal.textColor, eng::Color(0, 0, 0, 1));
    EXPECT_EQ(skin->FindStyle("Missing"), nullptr);
    // Addresses are compared: the fallback is the skin's own label style, not a copy of it.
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
        // Looked up before SetSkin, so it sees the skin the pass began with. The frame has two
        // passes, and a skin left over from Layout would show up in Repaint.
        styleSeen.push_back(eng::GUI::skin().FindStyle("Text64") ? "custom" : "default");
        eng::GUI::SetSkin(skin);
        eng::GUI::Label({0, 0, 500, 100}, "big", "Text64");
    };
    Frame();
    EXPECT_EQ(Cmd("big").style, "Text64");
    for (const auto& s : styleSeen) EXPECT_EQ(s, "default");
}

}  // namespace
