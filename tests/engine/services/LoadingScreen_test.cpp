/*
 * Tests the loading screen's state machine: a load passes through FadeIn, Loading, Ready and
 * Continuing, and the scene may activate only in the last. Most tests replace the scene load and
 * key query with fakes, then move the operation's progress and step frames of 0.02 s, so times
 * turn into exact frame counts. The skip kind decides what leads from Ready to Continuing. Two
 * tests at the end use real scene data and the real input service instead.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/services/LoadingScreen.h"
#include "ServicesFixture.h"

using namespace eng;
using State = LoadingScreen::State;

namespace {

// A loader on its own object whose scene loads are fake operations the test drives.
struct Loader {
    World world;
    LoadingScreen* ls = nullptr;
    std::shared_ptr<AsyncOpState> op;
    // Names in the order requested, which lets a test prove that a scene was loaded once only.
    std::vector<std::string> loads;
    bool key = false;

    // The callbacks below capture this object, so a Loader has to stay where it was built.
    explicit Loader(LoadingSkipKind entryKind, LoadingKind kind = LoadingKind::Async, float fakeTime = 1.0f) {
        ls = world.CreateObject("loader")->AddComponent<LoadingScreen>();
        ls->fadeInTime = 0.1f;
        // Applies to entries whose own kind is Inherit.
        ls->defaultSkipKind = LoadingSkipKind::Button;
        LoadingSceneEntry e;
        e.sceneName = "KX_01_G";
        e.displayName = "City";
        e.description = "Survive";
        e.skipKind = entryKind;
        e.loadingKind = kind;
        e.fakeLoadTime = fakeTime;
        ls->scenes.push_back(e);
        ls->SetSceneLoadFunction([this](const std::string& name) {
            loads.push_back(name);
            // A new operation per load, shared with the component, which holds and later releases
            // its activation.
            op = std::make_shared<AsyncOpState>();
            return op;
        });
        ls->SetAnyKeyFunction([this] { return key; });
        world.Step(0.02f);  // started
    }
    void Step(int n = 1) { for (int i = 0; i < n; ++i) world.Step(0.02f); }
    // Fade-in done and the scene loaded up to its held point.
    void ToReady() {
        // ASSERT macros return from this helper only, not from the test that called it, and they
        // require the helper to return void.
        ASSERT_TRUE(ls->LoadLevel("KX_01_G"));
        EXPECT_EQ(ls->state(), State::FadeIn);
        // Six frames are 0.12 s, enough for the 0.1 s fade.
        Step(6);
        ASSERT_EQ(ls->state(), State::Loading);
        ASSERT_TRUE(op);
        EXPECT_FALSE(op->allowSceneActivation);  // held while loading
        // A load whose activation is held stops at 0.9, so the component treats that value as
        // ready.
        op->progress = 0.9f;
        Step();
    }
    // False as well when no load has created an operation yet.
    bool activated() const { return op && op->allowSceneActivation; }
};

}  // namespace

TEST(LoadingScreen, SkipKindsDecideHowAReadyLoadContinues) {
    struct Case {
        LoadingSkipKind kind;
        int framesToActivation;  // after reaching ready; -1: never by itself
        bool keyHint;
    };
    const Case cases[] = {
        {LoadingSkipKind::Instant, 0, false},
        {LoadingSkipKind::InstantComplete, 1, false},
        {LoadingSkipKind::Button, -1, false},
        {LoadingSkipKind::Inherit, -1, false},  // the loader's default: button
        {LoadingSkipKind::AnyKey, 50, true},    // 1 s of 0.02 s frames
        {LoadingSkipKind::None, 50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Loader l(c.kind);
        l.ToReady();
        EXPECT_EQ(l.ls->showKeyHint(), c.keyHint);
        EXPECT_FLOAT_EQ(l.ls->displayedProgress(), 1.0f);
        int frames = 0;
        // The cap of 200 frames, or four seconds, ends the loop for kinds that wait for a button.
        // An Instant load was already released by the last step of ToReady, so it counts 0 frames.
        while (!l.activated() && frames < 200) { l.Step(); ++frames; }
        if (c.framesToActivation < 0) {
            EXPECT_FALSE(l.activated());
            EXPECT_EQ(l.ls->state(), State::Ready);
            l.ls->Continue();
            EXPECT_TRUE(l.activated());
        } else {
            // One frame of tolerance absorbs rounding when 0.02 s steps are summed up to a second.
            EXPECT_NEAR(frames, c.framesToActivation, 1);
        }
        EXPECT_EQ(l.ls->state(), State::Continuing);
        EXPECT_EQ(l.loads, std::vector<std::string>{"KX_01_G"});
    }
}

TEST(LoadingScreen, AKeyContinuesAtOnceAndTheAutomaticContinueHappensOnce) {
    Loader l(LoadingSkipKind::AnyKey);
    l.ToReady();
    l.Step(10);
    EXPECT_FALSE(l.activated());
    l.key = true;
    l.Step();
    EXPECT_TRUE(l.activated());
    l.key = false;
    // The test clears the flag by hand to make a second release visible. The 100 frames that
    // follow are two seconds, well past the one-second automatic continue.
    l.op->allowSceneActivation = false;  // nothing may re-activate it later
    l.Step(100);
    EXPECT_FALSE(l.activated());
}

TEST(LoadingScreen, KeysBeforeTheLoadIsReadyDoNotContinue) {
    Loader l(LoadingSkipKind::AnyKey);
    ASSERT_TRUE(l.ls->LoadLevel("KX_01_G"));
    // The key is down from the first frame, through the fade and into loading. Since progress
    // stays at 0, it must have no effect.
    l.key = true;
    l.Step(10);
    EXPECT_EQ(l.ls->state(), State::Loading);
    EXPECT_FALSE(l.activated());
}

TEST(LoadingScreen, ProgressShowsTheHeldLoadAsFull) {
    Loader l(LoadingSkipKind::Button);
    ASSERT_TRUE(l.ls->LoadLevel("KX_01_G"));
    l.Step(6);
    struct Case { float progress; float shown; State state; };
    // The shown value is progress / 0.9: 0.3 gives a third, 0.6 two thirds, and 0.9 gives 1 and
    // the Ready state.
    for (auto [progress, shown, state] : {Case{0.3f, 0.3f / 0.9f, State::Loading}, Case{0.6f, 0.6f / 0.9f, State::Loading},
                                          Case{0.9f, 1.0f, State::Ready}}) {
        l.op->progress = progress;
        l.Step();
        EXPECT_NEAR(l.ls->displayedProgress(), shown, 1e-5f);
        EXPECT_EQ(l.ls->state(), state);
    }
}

TEST(LoadingScreen, FakeLoadingShowsFixedTimeProgressAndWaitsForBoth) {
    Loader l(LoadingSkipKind::Instant, LoadingKind::Fake, 1.0f);
    ASSERT_TRUE(l.ls->LoadLevel("KX_01_G"));
    l.Step(6);
    ASSERT_EQ(l.ls->state(), State::Loading);
    l.op->progress = 0.9f;  // the real load is ready at once
    // 24 frames are 0.48 s of the one-second fake time. The tolerance of 0.03 covers the frame in
    // which the fade ends.
    l.Step(24);
    EXPECT_NEAR(l.ls->displayedProgress(), 0.5f, 0.03f);
    EXPECT_EQ(l.ls->state(), State::Loading);
    // Together with the 24 before, 51 frames make 1.02 s, so the fake time has run out.
    l.Step(27);
    EXPECT_TRUE(l.activated());

    Loader slow(LoadingSkipKind::Instant, LoadingKind::Fake, 0.2f);
    ASSERT_TRUE(slow.ls->LoadLevel("KX_01_G"));
    slow.Step(6);
    slow.op->progress = 0.3f;
    // 0.4 s is twice this entry's fake time: the bar is full, yet the real operation at 0.3 still
    // holds the load back.
    slow.Step(20);
    EXPECT_FLOAT_EQ(slow.ls->displayedProgress(), 1.0f);
    EXPECT_EQ(slow.ls->state(), State::Loading);  // the real load is not ready yet
    slow.op->progress = 0.9f;
    slow.Step();
    EXPECT_TRUE(slow.activated());
}

TEST(LoadingScreen, ASecondLoadAndUnknownScenesAreRefused) {
    Loader l(LoadingSkipKind::Button);
    // A refused name leaves no trace: loadStarted stays false and the next LoadLevel works.
    EXPECT_FALSE(l.ls->LoadLevel("Nowhere"));
    EXPECT_FALSE(l.ls->loadStarted());
    ASSERT_TRUE(l.ls->LoadLevel("KX_01_G"));
    EXPECT_TRUE(l.ls->loadStarted());
    EXPECT_FALSE(l.ls->LoadLevel("KX_01_G"));
    EXPECT_FALSE(l.ls->BeginLoad());
    // Runs past the fade-in, so a second load queued by the refused calls would have shown up.
    l.Step(10);
    EXPECT_EQ(l.loads.size(), 1u);
}

TEST(LoadingScreen, EntryTextsReachTheWidgetsThroughTheWriter) {
    Loader l(LoadingSkipKind::Button);
    auto* title = l.world.CreateObject("title");
    l.ls->titleText = title;
    std::vector<std::string> written;
    // The writer replaces the direct widget update and is called only for texts that have a widget
    // object.
    l.ls->SetTextWriter([&](GameObject& go, const std::string& text) { written.push_back(go.name() + "=" + text); });
    l.ls->SetCurrentEntry(*l.ls->FindEntry("KX_01_G"));
    EXPECT_EQ(l.ls->title(), "City");
    EXPECT_EQ(l.ls->description(), "Survive");
    EXPECT_EQ(written, std::vector<std::string>{"title=City"});  // no description widget: stored only
    // With descriptions off, the stored text is cleared as well, although the entry still has one.
    l.ls->showDescriptions = false;
    l.ls->SetCurrentEntry(*l.ls->FindEntry("KX_01_G"));
    EXPECT_EQ(l.ls->description(), "");
    l.ls->SetTitleText("破滅の都市");
    EXPECT_EQ(written.back(), "title=破滅の都市");
}

TEST(LoadingScreen, LoadsARealSceneFromSceneData) {
    WorldOptions opt;
    opt.dataDir = std::string(MURK_TEST_DATA_DIR);
    World world(opt);
    ASSERT_TRUE(world.scenes().LoadScene("LoaderFrom"));
    // The loader comes from the scene data here, so it is found through the static lookup and not
    // created by the test. No fake load function is set.
    auto* ls = LoadingScreen::find();
    ASSERT_NE(ls, nullptr);
    ASSERT_EQ(ls->scenes.size(), 1u);
    EXPECT_TRUE(ls->hasTitleWidget());
    EXPECT_EQ(ls->scenes[0].backgrounds, std::vector<std::string>{"UI/Loading/bg_01"});
    world.Step(0.02f);
    ASSERT_TRUE(ls->LoadLevel("LoaderTo"));
    EXPECT_EQ(ls->title(), "City of Ruin");
    EXPECT_EQ(ls->background(), "UI/Loading/bg_01");
    // Stops as soon as the object appears, or after 100 frames; the check after it then reports
    // the failure.
    svc_test::StepUntil(world, [&] { return world.Find("arrived") != nullptr; }, 100);
    EXPECT_NE(world.Find("arrived"), nullptr);
    // The old scene's loader is gone, so ls must not be used from here on.
    EXPECT_EQ(world.Find("Loader"), nullptr);
}

TEST(LoadingScreen, AnyKeyFromTheInputModule) {
    World world;
    auto* ls = world.CreateObject("loader")->AddComponent<LoadingScreen>();
    // Without a fade the operation already exists when LoadLevel returns, so progress can be set
    // at once and one step reaches Ready.
    ls->fadeInTime = 0;
    ls->scenes.push_back(LoadingSceneEntry{"S", "", "", LoadingSkipKind::AnyKey, LoadingKind::Async, 1.0f, {}});
    std::shared_ptr<AsyncOpState> op;
    ls->SetSceneLoadFunction([&](const std::string&) { return op = std::make_shared<AsyncOpState>(); });
    world.Step(0.02f);
    ASSERT_TRUE(ls->LoadLevel("S"));
    op->progress = 0.9f;
    world.Step(0.02f);
    ASSERT_EQ(ls->state(), LoadingScreen::State::Ready);
    // No key function was set, so the component asks the input service itself. The key is injected
    // before the step that should see it.
    world.Service<Input>().InjectKey("space", true);
    world.Step(0.02f);
    EXPECT_TRUE(op->allowSceneActivation);
}

