// The loading screen's steps on one device: fades, the held load, "Ready",
// the hold point and a fresh screen with nothing to load.
#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "game/online/UX_Screen.h"

#include <gtest/gtest.h>

namespace {

// At this step 50 frames make one second, and the frame counts and limits in the tests below are
// written against it.
constexpr float kDt = 0.02f;

// Calls the loading screen's per-frame step `updates` times per frame, as the
// level set-up (once) or the room scene (twice) do.
struct ScreenDriver : eng::Component {
    // Each update advances the screen's timers, so with 2 a phase of one second takes 25 frames
    // instead of 50.
    int updates = 1;
    void OnUpdate() override {
        for (int i = 0; i < updates; ++i) UX_Screen::inst().Update();
    }
};
ENG_COMPONENT(ScreenDriver) {}

class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::UseMemoryPrefs(world);
        world.log().SetCapture(true);
        world.scenes().CreateScene("Boot");
        eng::GameObject* go = world.CreateObject("Driver");
        // The driver has to outlive "Boot": a scene change that destroyed it would stop the
        // screen's updates, and every later wait would run into its limit.
        world.DontDestroyOnLoad(go);
        driver = go->AddComponent<ScreenDriver>();
    }
    UX_Screen& screen() { return UX_Screen::inst(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
    // Frames until the screen type is `type`; the count, or -1 after `limit`.
    int FramesUntil(UX_Screen::SCREENTYPE type, int limit = 400) {
        // The world steps before the type is checked, so the count is at least 1 even if the
        // screen already has the type, and a type that comes and goes within one frame is missed.
        for (int i = 1; i <= limit; ++i) {
            world.Step(kDt);
            if (screen().GetScreenType() == type) return i;
        }
        return -1;
    }

    eng::World world;
    // Declared after the world, so it is built after it and destroyed before it.
    eng::World::Scope scope{world};
    ScreenDriver* driver = nullptr;
};

TEST_F(LoadingScreenTest, AFreshScreenWhoseFirstRequestIsReadyEndsIdleWithoutLoading) {
    EXPECT_EQ(screen().GetScreenType(), UX_Screen::FADEIN);
    EXPECT_TRUE(screen().fading());
    EXPECT_FLOAT_EQ(screen().fadeTime(), 0);
    screen().SetScreenType(UX_Screen::READY);
    // 200 frames are 4 s, room for the fades and the wait between them.
    EXPECT_NE(FramesUntil(UX_Screen::NONE, 200), -1);
    EXPECT_FALSE(screen().hasPendingLoad());
    // A few more frames show that NONE is where the screen rests, not a state it passes through.
    Frames(5);
    EXPECT_EQ(screen().GetScreenType(), UX_Screen::NONE);
    EXPECT_FLOAT_EQ(screen().fadeTime(), 0);
    // "Boot" was made by hand and may still be loaded. Its negative build index tells it from the
    // scenes of the build list, which must not appear here.
    for (eng::Scene* scene : world.scenes().loadedScenes())
        EXPECT_LT(world.scenes().BuildIndexOf(scene->name()), 0) << scene->name();  // no game scene loaded
}

TEST_F(LoadingScreenTest, ASceneChangeFadesLoadsHoldsShowsReadyAndFadesOut) {
    struct Rate {
        int updates;
        int readyFrames;  // the 1 s wait
        int fadeFrames;   // the 1 s fade-out
        const char* scene;
    };
    for (const Rate rate : {Rate{1, 50, 50, "PhysicsDemo"}, Rate{2, 25, 25, "AnimDemo"}}) {
        SCOPED_TRACE(rate.updates);
        driver->updates = rate.updates;
        // The fresh screen of the first round is still in FADEIN, so it is put to idle before the
        // request. The second round starts from the idle state the first one ended in.
        screen().SetScreenType(UX_Screen::NONE);
        screen().LoadLevel(rate.scene);
        EXPECT_EQ(screen().GetScreenType(), UX_Screen::FADEIN);
        EXPECT_FLOAT_EQ(screen().fadeTime(), 1);  // opacity 1 at once
        EXPECT_EQ(screen().text(), "Loading...");
        Frames(1);
        EXPECT_EQ(screen().GetScreenType(), UX_Screen::LOADING);
        ASSERT_TRUE(screen().hasPendingLoad());
        // While this is false the load can make progress but does not bring the scene in, which is
        // why the scene is still absent under READY further down.
        EXPECT_FALSE(screen().pendingLoad()->allowSceneActivation);
        const int toReady = FramesUntil(UX_Screen::READY);
        ASSERT_NE(toReady, -1);
        EXPECT_EQ(screen().process(), 100);
        EXPECT_EQ(screen().text(), "Ready");
        EXPECT_FALSE(world.scenes().GetSceneByName(rate.scene));  // still held
        const int toFadeOut = FramesUntil(UX_Screen::FADEOUT);
        // One frame of tolerance, because summed float steps may cross the full second a frame
        // early or late.
        EXPECT_NEAR(toFadeOut, rate.readyFrames, 1);
        EXPECT_EQ(screen().text(), "Load Complete");
        Frames(1);
        EXPECT_TRUE(world.scenes().GetSceneByName(rate.scene));
        const int toNone = FramesUntil(UX_Screen::NONE);
        // Adds the frame stepped above to let the scene arrive: at one update per frame, 49 frames
        // here plus that one make the 50 of the fade.
        EXPECT_NEAR(toNone + 1, rate.fadeFrames, 1);
        EXPECT_FLOAT_EQ(screen().fadeTime(), 0);
    }
}

TEST_F(LoadingScreenTest, TheLoadHoldsFromTheHoldPointOnNotOnlyAtExactlyIt) {
    struct Case {
        float progress;
        UX_Screen::SCREENTYPE after;
        int percent;
    };
    // The percentages fit a scale on which 0.9 is full: 0.6 / 0.9 is cut to 66, and 0.95, which
    // would be 105, stays at 100.
    for (const Case c : {Case{0.6f, UX_Screen::LOADING, 66}, Case{0.9f, UX_Screen::READY, 100},
                         Case{0.95f, UX_Screen::READY, 100}}) {
        SCOPED_TRACE(c.progress);
        screen().SetScreenType(UX_Screen::NONE);
        screen().LoadLevel("Demo");
        Frames(1);
        ASSERT_EQ(screen().GetScreenType(), UX_Screen::LOADING);
        // Push the load to the progress under test; the scene manager only
        // raises progress that is below the hold point.
        screen().pendingLoad()->progress = c.progress;
        // Called directly instead of stepping the world, so nothing else can change the progress
        // between the write above and the checks.
        screen().Update();
        EXPECT_EQ(screen().GetScreenType(), c.after);
        EXPECT_EQ(screen().process(), c.percent);
    }
}

TEST_F(LoadingScreenTest, ASyncLoadStaysLoadingUntilALevelSetUpSaysReady) {
    screen().SetScreenType(UX_Screen::NONE);
    screen().LoadLevelSync("Demo");
    Frames(2);
    EXPECT_TRUE(world.scenes().GetSceneByName("Demo"));
    // Two seconds with the scene already there, twice the wait that follows READY, so a screen
    // that finished by itself would be caught.
    Frames(100);
    EXPECT_EQ(screen().GetScreenType(), UX_Screen::LOADING);
    screen().SetScreenType(UX_Screen::READY);
    EXPECT_NE(FramesUntil(UX_Screen::FADEOUT, 60), -1);
    EXPECT_NE(FramesUntil(UX_Screen::NONE, 60), -1);
}

TEST_F(LoadingScreenTest, AnAdditiveLoadDuringAFadeIsIgnoredAndShowsTheHelp) {
    screen().LoadLevelAdd("World_03");  // the fresh screen is still fading in
    EXPECT_EQ(screen().scene(), "");
    screen().SetScreenType(UX_Screen::READY);
    ASSERT_NE(FramesUntil(UX_Screen::NONE, 200), -1);
    // If a fade were still running, the next request would be dropped like the first one and the
    // checks below would fail for the wrong reason.
    ASSERT_FALSE(screen().fading());
    screen().LoadLevelAdd("World_01");
    EXPECT_TRUE(screen().help());
    EXPECT_EQ(screen().loadType(), UX_Screen::ASYNCADD);
    screen().LoadLevelAdd("World_03");
    EXPECT_EQ(screen().scene(), "World_01");
    // One entry per help type lets the enum serve as the index, and the assert guards the element
    // accesses below.
    ASSERT_EQ(screen().helpList().size(), static_cast<std::size_t>(UX_Screen::HELPTYPE_MAX));
    EXPECT_EQ(screen().helpList()[0].name, "AIM");
    EXPECT_EQ(screen().helpList()[UX_Screen::SUBMIT].rt.y, -100);
}

TEST(LoadingScreenTexts, ByCountry) {
    // Country 76 gets Japanese texts and 141 Korean ones, while 3 and 23 fall to English. The last
    // argument picks the battlefield wording for the same type and country.
    EXPECT_EQ(UX_Screen::StatusText(UX_Screen::READY, 76, true), "戦場に移動中");
    EXPECT_EQ(UX_Screen::StatusText(UX_Screen::READY, 76, false), "移動中");
    EXPECT_EQ(UX_Screen::StatusText(UX_Screen::FADEIN, 141, false), "로딩중...");
    EXPECT_EQ(UX_Screen::StatusText(UX_Screen::FADEOUT, 3, false), "Load Complete");
    EXPECT_EQ(UX_Screen::HelpLabel(UX_Screen::X, 76), "治療(メディック専用)");
    EXPECT_EQ(UX_Screen::HelpLabel(UX_Screen::B, 141), "은폐 / 구르기");
    EXPECT_EQ(UX_Screen::HelpLabel(UX_Screen::STICK_R, 23), "ROTATE / LOOK");
}

}  // namespace
