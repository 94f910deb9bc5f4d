// Draws a canvas with a label in each of the game's eight languages through
// the real GL path and checks every label's rectangle got its glyphs.
#include "WidgetFixture.h"

#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "engine/render/RenderService.h"
#include "engine/text/TextSystem.h"
#include "engine/text/Utf8.h"
#include "engine/window/Window.h"

#include <cstdlib>

namespace {

using eng::Rect;

// An immediate-mode label drawn over the canvas in the same frame.
struct GuiLabel : eng::Component {
    std::shared_ptr<eng::GuiSkin> skin;
    void OnGui() override {
        eng::GUI::SetSkin(skin);
        eng::GUI::Box({960, 600, 280, 80}, {});
        eng::GUI::Label({960, 600, 280, 80}, "GUI 확인 OK", "Text32");
    }
};

struct Sample {
    const char* language;
    const char* text;
};

constexpr Sample kSamples[] = {
    {"english", "Mission complete"},
    {"italian", "Missione compiuta, più tardi"},
    {"german", "Auftrag erfüllt, Grüße"},
    {"spanish", "¡Misión cumplida, señor!"},
    {"korean", "임무 완료 확인"},
    {"japanese", "任務完了 ミッション"},
    {"simplified chinese", "任务完成 确定"},
    {"traditional chinese", "任務完成 確認"},
};

TEST(EightLanguagesGl, EveryScriptIsDrawnInItsLabel) {
    // SDL picks its drivers from these variables when it starts up, so they are set before the
    // window opens. The final 1 overwrites a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::World world;
    // Without a font the bright-pixel counts below could not be reached, so the test is skipped
    // instead of failing.
    if (!world.Service<eng::TextSystem>().font()) GTEST_SKIP() << "no font installed (fonts-wqy-microhei)";
    eng::WindowOptions opts;
    opts.hidden = true;
    opts.vsync = false;
    std::string error;
    auto window = eng::Window::Open(world, opts, &error);
    ASSERT_TRUE(window) << "GL window: " << error;
    world.Service<eng::WidgetSystem>().SetPollInput(false);

    eng::GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>()->referenceResolution = {1280, 720};
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < std::size(kSamples); ++i) {
        eng::GameObject* go = world.CreateObject("Label" + std::to_string(i), &canvas->transform());
        auto* rt = go->AddComponent<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        // Anchor and pivot are the top-left corner and y counts upwards, so lower labels need more
        // negative values. Label i starts 20 + 85 * i pixels from the top: the last, i = 7, covers
        // 615 to 685 and still fits in 720.
        rt->anchoredPosition = {40, -20.0f - 85.0f * static_cast<float>(i)};
        rt->sizeDelta = {900, 70};
        auto* t = go->AddComponent<eng::Text>();
        t->text = kSamples[i].text;
        t->fontSize = 40;
        t->wrap = false;
        t->alignment = eng::TextAnchor::MiddleLeft;
        paths.push_back("Canvas/Label" + std::to_string(i));
        // The font has every glyph of the string: nothing is drawn as a box.
        eng::TextStyle st;
        st.size = 40;
        EXPECT_EQ(world.Service<eng::TextSystem>().Layout(t->text, st, Rect(0, 0, 900, 70)).missingGlyphs, 0)
            << kSamples[i].language;
    }
    eng::GUI::Install(world).SetPollInput(false);
    auto* gui = world.CreateObject("Gui")->AddComponent<GuiLabel>();
    gui->skin = world.resources().Load<eng::GuiSkin>("UI/Skin/ui_skin_basic");
    ASSERT_TRUE(gui->skin);
    for (int f = 0; f < 3; ++f) world.Step(1.0f / 60);

    eng::Texture2D shot;
    ASSERT_TRUE(world.Service<eng::RenderService>().ReadScreen(shot));
    // The fixed pixel ranges below hold only when the image has the canvas's 1280 x 720 reference
    // size, one unit to a pixel.
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    eng::WritePng(std::string(MURK_BINARY_DIR) + "/eight-languages.png", shot);

    std::vector<int> lit;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const Rect r = *eng::WidgetProbe::ScreenRect(world, paths[i]);
        int count = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                const eng::Color c = shot.GetPixel(x, y);
                // The channel sum runs from 0 to 3, so a pixel counts when its mean channel is
                // above one half.
                if (c.r + c.g + c.b > 1.5f) ++count;
            }
        // The floor below is 15 bright pixels per code point. "Mission complete" has 16 code
        // points, so its label needs more than 60 * 16 / 4 = 240.
        lit.push_back(count);
        // Each glyph of a 40-pixel line covers some dozens of pixels.
        EXPECT_GT(count, 60 * static_cast<int>(eng::CountCodepoints(kSamples[i].text)) / 4) << kSamples[i].language;
    }
    int guiLit = 0;
    // These ranges are the rectangle used in GuiLabel::OnGui, 960 + 280 and 600 + 80. The boxes of
    // the language labels end at x 940, left of it.
    for (int y = 600; y < 680; ++y)
        for (int x = 960; x < 1240; ++x) {
            const eng::Color c = shot.GetPixel(x, y);
            guiLit += c.r + c.g + c.b > 1.5f ? 1 : 0;
        }
    EXPECT_GT(guiLit, 200) << "the immediate-mode label";
    // Between the labels the screen stays dark.
    const int gapY = static_cast<int>(eng::WidgetProbe::ScreenRect(world, paths[0])->yMax()) + 5;
    // Label 0 ends at y 90 and label 1 starts at 105, so gapY is 95, inside the gap.
    for (int x = 0; x < 1280; ++x) {
        const eng::Color c = shot.GetPixel(x, gapY);
        EXPECT_LT(c.r + c.g + c.b, 1.5f) << "x " << x;
        // One bright pixel is enough; stopping here avoids up to 1280 repeats of the same failure.
        if (c.r + c.g + c.b >= 1.5f) break;
    }
}

}  // namespace
