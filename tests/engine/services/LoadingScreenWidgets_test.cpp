/*
 * Checks what LoadingScreen does to real widgets: texts, progress bar, key hint, background
 * picture and panel. The scene load is faked by an operation whose progress the test moves by
 * hand, and each change is followed by a step so the component can react. The key is faked the
 * same way, through a flag.
 */
#include "engine/core/GameObject.h"
#include "engine/services/LoadingScreen.h"
#include "engine/widgets/Graphic.h"
#include "ServicesFixture.h"

using namespace eng;

namespace {
struct Loader {
    World world;
    LoadingScreen* ls = nullptr;
    // Replaced whenever the component starts a load, so it is null until then.
    std::shared_ptr<AsyncOpState> op;
    bool key = false;
    explicit Loader(LoadingSkipKind kind) {
        ls = world.CreateObject("loader")->AddComponent<LoadingScreen>();
        ls->fadeInTime = 0.1f;
        ls->scenes.push_back(LoadingSceneEntry{"KX_01_G", "City", "Survive", kind, LoadingKind::Async, 1.0f, {}});
        // The assignment's value is returned, so test and component share one operation and
        // progress set here is seen there.
        ls->SetSceneLoadFunction([this](const std::string&) { return op = std::make_shared<AsyncOpState>(); });
        ls->SetAnyKeyFunction([this] { return key; });
        // One frame lets the component start before a test uses it.
        world.Step(0.02f);
    }
    void Step(int n = 1) { for (int i = 0; i < n; ++i) world.Step(0.02f); }
};
}  // namespace


TEST(LoadingScreen, DrivesTextProgressAndKeyHintWidgets) {
    Loader l(LoadingSkipKind::AnyKey);
    auto* title = l.world.CreateObject("title")->AddComponent<Text>();
    auto* desc = l.world.CreateObject("desc")->AddComponent<Text>();
    auto* bar = l.world.CreateObject("bar")->AddComponent<Image>();
    GameObject* hint = l.world.CreateObject("hint");
    bar->type = ImageType::Filled;
    l.ls->titleText = &title->gameObject();
    l.ls->descriptionText = &desc->gameObject();
    l.ls->progressBar = &bar->gameObject();
    l.ls->keyHint = hint;
    l.Step();
    EXPECT_FALSE(hint->activeSelf());  // no load waits for a key
    ASSERT_TRUE(l.ls->LoadLevel("KX_01_G"));
    // The texts are in place as soon as LoadLevel returns, without a step.
    EXPECT_EQ(title->text, "City");
    EXPECT_EQ(desc->text, "Survive");
    // Six frames make 0.12 s, just past the 0.1 s fade-in.
    l.Step(6);
    // Progress is shown relative to 0.9, where a held load stops: 0.45 / 0.9 = 0.5. At 0.9 the bar
    // is full and the key hint appears.
    l.op->progress = 0.45f;
    l.Step();
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 1e-5f);
    EXPECT_FALSE(hint->activeSelf());
    l.op->progress = 0.9f;
    l.Step();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    EXPECT_TRUE(hint->activeSelf());
    l.key = true;
    l.Step();
    EXPECT_FALSE(hint->activeSelf());
}

TEST(LoadingScreen, ShowsTheEntrysBackgroundPicture) {
    Loader l(LoadingSkipKind::None);
    auto* bg = l.world.CreateObject("bg")->AddComponent<Image>();
    l.ls->backgroundImage = &bg->gameObject();
    // Added after the component started, so entries must be looked up when the load is requested.
    l.ls->scenes.push_back(LoadingSceneEntry{"KX_02_G", "Port", "", LoadingSkipKind::None, LoadingKind::Async, 1.0f,
                                             {"UI/Control/ui_dot_white"}});
    ASSERT_TRUE(l.ls->LoadLevel("KX_02_G"));
    ASSERT_NE(bg->sprite, nullptr);
    EXPECT_EQ(bg->sprite->path(), "UI/Control/ui_dot_white");
}

TEST(LoadingScreen, PanelShowsOnlyWhileALoadRuns) {
    Loader l(LoadingSkipKind::Button);
    GameObject* panel = l.world.CreateObject("panel");
    l.ls->panel = panel;
    l.Step();
    EXPECT_FALSE(panel->activeSelf());  // idle: the scene below shows
    ASSERT_TRUE(l.ls->LoadLevel("KX_01_G"));
    l.Step();
    EXPECT_TRUE(panel->activeSelf());
    l.Step(6);
    l.op->progress = 0.9f;
    l.Step();
    // A button entry waits at ready until Continue is called. The panel has to stay up beyond
    // that, or the old scene would flash through.
    l.ls->Continue();
    l.Step();
    EXPECT_TRUE(panel->activeSelf());  // until the new scene replaces it
}
