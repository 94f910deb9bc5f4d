/*
 * Runs the boot scenes frame by frame in a headless world and checks which scene is active, what
 * the popup shows and what was asked of the scripted services. A test first sets the device's
 * answers, then loads a scene and steps the world, since the scenes move on by frames and elapsed
 * time. Popups are answered through the node's own handler or by mouse events queued on a drawn
 * button. Drawn labels are looked up in the GUI recorder, and logo alpha is read from the
 * materials.
 */
#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/services/ServiceScript.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/WidgetProbe.h"
#include "game/core/GameInfoS.h"
#include "game/lobby/IntroManager.h"
#include "game/lobby/PermissionNode.h"
#include "game/lobby/TitleManagerS.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The shipped boot scenes in a fresh headless world.
class BootScreensTest : public ::testing::Test {
protected:
    // Input polling is off, so clicks come from the events a test queues. The recorder and the log
    // capture are on because the tests search drawn labels and logged lines afterwards.
    void SetUp() override {
        eng::UseMemoryPrefs(world);
        world.log().SetCapture(true);
        world.Service<eng::Screen>().SetSize(1280, 720);
        gui = &eng::GUI::Install(world);
        gui->SetPollInput(false);
        gui->recorder().SetEnabled(true);
    }
    // A frame is 0.02 s, so 50 frames make a second. The frame counts and time marks below are
    // worked out from this step.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(0.02f);
    }
    // Gives an empty string when no scene is active, so a comparison with a scene name fails
    // instead of crashing. The const_cast lets this const helper call scenes().
    std::string Active() const {
        const eng::Scene* s = const_cast<eng::World&>(world).scenes().activeScene();
        return s ? s->name() : "";
    }
    eng::ServiceScript& script() { return world.Service<eng::ServiceScript>(); }

    eng::World world;
    eng::GuiContext* gui = nullptr;
};

TEST_F(BootScreensTest, GrantedPermissionGoesToTheTitleOnTheNextFrame) {
    ASSERT_TRUE(world.scenes().LoadScene("Permission"));  // the stand-in grants the storage permission
    Step();  // first frame: the node starts and waits a frame
    EXPECT_EQ(Active(), "Permission");
    auto* node = world.FindObjectOfType<PermissionNode>();
    ASSERT_NE(node, nullptr);
    // With the permission already granted, no popup may open on the way to the title.
    EXPECT_EQ(node->m_idxPopupType, PermissionNode::TYPE_NONE);
    Step();
    Step();
    EXPECT_EQ(Active(), "Title");
    // The script keeps the calls made to a service; an empty list shows that the player was not
    // asked at all.
    EXPECT_TRUE(script().Requests("permissions", "request").empty());
}

// The desktop starts at build index 0, where the stand-in grants at once.
TEST_F(BootScreensTest, FromTheBootSceneToTheLobby) {
    ASSERT_FALSE(world.scenes().buildList().empty());
    EXPECT_EQ(world.scenes().buildList().front(), "Permission");
    // Loads by index rather than by name, so the order of the build list is part of what is
    // tested.
    ASSERT_TRUE(world.scenes().LoadScene(0));
    int frames = 0;
    // The cap turns a boot that hangs into a failed check instead of an endless loop.
    while (frames < 100 && Active() != "Lobby") {
        Step();
        ++frames;
    }
    EXPECT_EQ(Active(), "Lobby");
    // Half a second is 25 frames of 0.02 s, so about 2 + 25 + 3 = 30 frames are expected and the
    // limit leaves ten to spare.
    EXPECT_LT(frames, 40);  // two frames of permission, half a second of title, three of loading
    for (const auto& line : world.log().Captured()) EXPECT_EQ(line.level, eng::LogLevel::Info) << line.message;
}

TEST_F(BootScreensTest, RefusalsAskAgainUntilGranted) {
    // With nothing granted the node has to ask. The three scripted answers are used up in order,
    // one for each OK on the request popup.
    script().SetSetting("permissions", "granted", nlohmann::json::array());
    script().Set("permissions", "request", nlohmann::json::array({"denied", "denied", "granted"}));
    ASSERT_TRUE(world.scenes().LoadScene("Permission"));
    Step(2);
    auto* node = world.FindObjectOfType<PermissionNode>();
    ASSERT_NE(node, nullptr);
    int requestPopups = 0, deniedPopups = 0;
    // Called once at each popup the loop confirms: three requests, and two refusals because the
    // last answer grants.
    auto seen = [&] {
        if (node->m_idxPopupState == PermissionNode::PERMISSION_REQUEST) ++requestPopups;
        if (node->m_idxPopupState == PermissionNode::PERMISSION_DENIED) ++deniedPopups;
    };
    // Rounds 0 and 1 go request, OK, refusal, OK. The second OK brings the request popup back at
    // once, which is why the next round can check it without a step in between.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(node->m_idxPopupState, PermissionNode::PERMISSION_REQUEST);
        EXPECT_EQ(node->m_idxPopupType, PermissionNode::OK);
        seen();
        node->OnPopupOK();  // asks: the popup closes until the answer arrives
        EXPECT_EQ(node->m_idxPopupType, PermissionNode::TYPE_NONE);
        EXPECT_EQ(script().Requests("permissions", "request").size(), static_cast<std::size_t>(round + 1));
        Step();
        // The third answer is the grant, so no refusal popup follows and the loop must stop before
        // looking for one.
        if (round == 2) break;
        // The refusal popup stays up until it is answered.
        Step(10);
        ASSERT_EQ(node->m_idxPopupState, PermissionNode::PERMISSION_DENIED);
        EXPECT_EQ(node->m_idxPopupType, PermissionNode::OK);
        seen();
        EXPECT_EQ(node->m_strPopupSubText, PermissionNode::TextsOf(0).denied);
        node->OnPopupOK();
    }
    Step();
    EXPECT_EQ(Active(), "Title");
    EXPECT_EQ(requestPopups, 3);
    EXPECT_EQ(deniedPopups, 2);
    EXPECT_TRUE(world.log().Contains("m_idxLanguage = 0"));
}

// Each device language gets a world of its own, so no scene or preference carries over. Korean
// gives 1 with or without a region suffix; the other languages tried, German included, fall back
// to 0.
TEST_F(BootScreensTest, PermissionTextsFollowTheDeviceLanguage) {
    struct Case {
        const char* device;
        int language;
        const char* button;
    };
    const Case cases[] = {{"ko", 1, "다음"}, {"ko-KR", 1, "다음"}, {"ja", 0, "OK"}, {"en", 0, "OK"}, {"de", 0, "OK"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        eng::World w;
        eng::UseMemoryPrefs(w);
        w.Service<eng::Screen>().SetSize(1280, 720);
        auto& g = eng::GUI::Install(w);
        g.SetPollInput(false);
        g.recorder().SetEnabled(true);
        w.Service<eng::ServiceScript>().SetSetting("device", "language", c.device);
        w.Service<eng::ServiceScript>().SetSetting("permissions", "granted", nlohmann::json::array());
        ASSERT_TRUE(w.scenes().LoadScene("Permission"));
        // The popup is up after two frames; the third leaves it a frame to be drawn in, so that
        // the recorder can find its labels.
        for (int i = 0; i < 3; ++i) w.Step(0.02f);
        auto* node = w.FindObjectOfType<PermissionNode>();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_idxLanguage, c.language);
        const auto& texts = PermissionNode::TextsOf(c.language);
        EXPECT_EQ(node->m_strPopupText, texts.title);
        EXPECT_EQ(node->m_strPopupSubText, texts.request);
        const eng::DrawCommand* title = g.recorder().Find(texts.title);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->style, "Text16");
        const eng::DrawCommand* button = g.recorder().Find(c.button);
        ASSERT_NE(button, nullptr);
        // The box of 0.57 W by 0.65 H and the button's 3 u by 0.9 u, u = 0.09 H.
        EXPECT_NEAR(node->m_rtPopupBox.width, 0.57f * 1280, 1e-2f);
        EXPECT_NEAR(node->m_rtPopupBox.height, 0.65f * 720, 1e-2f);
        // For 720 lines u is 64.8, so the button must be 194.4 wide.
        EXPECT_NEAR(button->rect.width, 3 * 0.09f * 720, 1e-2f);
    }
}

TEST_F(BootScreensTest, PressingTheDrawnButtonAsks) {
    script().SetSetting("permissions", "granted", nlohmann::json::array());
    // A grant would change the scene and a refusal would open the next popup. With this answer the
    // popup stays closed, which the last check relies on.
    script().Set("permissions", "request", "none");
    ASSERT_TRUE(world.scenes().LoadScene("Permission"));
    Step(3);
    const eng::DrawCommand* ok = gui->recorder().Find("OK");
    ASSERT_NE(ok, nullptr);
    // Five units in from the drawn corner lies inside the button, wherever the layout has put it.
    const eng::Vec2 at{ok->rect.x + 5, ok->rect.y + 5};
    gui->QueueEvent(eng::GuiEvent::Of(eng::EventType::MouseDown, at));
    gui->QueueEvent(eng::GuiEvent::Of(eng::EventType::MouseUp, at));
    Step();
    EXPECT_EQ(script().Requests("permissions", "request").size(), 1u);
    EXPECT_EQ(world.FindObjectOfType<PermissionNode>()->m_idxPopupType, PermissionNode::TYPE_NONE);
}

TEST_F(BootScreensTest, AnAnswerAfterTheScreenIsGoneIsIgnored) {
    script().SetSetting("permissions", "granted", nlohmann::json::array());
    // The delay keeps the answer pending while the next scene loads, so it comes back when the
    // node that asked is gone.
    script().Set("permissions", "request", nlohmann::json::object({{"result", "denied"}, {"delay", 3}}));
    ASSERT_TRUE(world.scenes().LoadScene("Permission"));
    Step(2);
    world.FindObjectOfType<PermissionNode>()->OnPopupOK();
    ASSERT_TRUE(world.scenes().LoadScene("Demo"));
    Step(5);  // the refusal arrives with no screen to show it
    EXPECT_EQ(Active(), "Demo");
}

// Alpha of a logo as its material holds it.
float Phase(eng::World& w, const char* object) {
    // A missing logo gives -1, which lies outside the alpha range and so fails the checks against
    // 0 to 1.
    eng::GameObject* go = w.Find(object);
    return go ? go->GetComponent<eng::Renderer>()->sharedMaterial()->GetFloat("_Phase") : -1;
}

TEST_F(BootScreensTest, IntroFadesBothLogosThenLoadsTheTitle) {
    ASSERT_TRUE(world.scenes().LoadScene("Intro"));
    // (seconds, publisher alpha, developer alpha): up 2 s, held 2.5 s, down
    // about 1.43 s, an empty second, then the developer logo without it.
    struct Mark {
        // Seconds since the scene was loaded. The marks must ascend, because the test's clock runs
        // forward through them.
        float at;
        float publisher, developer;
    };
    // The value at 5.2 s, for example: the fall starts at 4.5 s and lasts 1.43 s, so 0.7 s into it
    // the alpha is 1 - 0.7 / 1.43 = 0.51.
    const Mark marks[] = {{1.0f, 0.5f, 0}, {2.0f, 1, 0}, {4.4f, 1, 0}, {5.2f, 0.51f, 0}, {6.5f, 0, 0},
                          {7.94f, 0, 0.5f}, {9.0f, 0, 1}, {11.4f, 0, 1}, {12.2f, 0, 0.5f}};
    float t = 0;
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.at);
        // The small slack absorbs the rounding of the summed 0.02 steps, which could otherwise
        // cost an extra frame at a mark.
        while (t < m.at - 1e-4f) {
            Step();
            t += 0.02f;
        }
        // A frame moves the rising alpha by 0.01, so the tolerance allows for about three frames
        // of offset.
        EXPECT_NEAR(Phase(world, "LogoPublisher"), m.publisher, 0.03f);
        EXPECT_NEAR(Phase(world, "LogoDeveloper"), m.developer, 0.03f);
        EXPECT_EQ(Active(), "Intro");
    }
    while (t < 13.0f) {
        Step();
        t += 0.02f;
    }
    EXPECT_EQ(Active(), "Title");
    for (const auto& line : world.log().Captured()) EXPECT_EQ(line.level, eng::LogLevel::Info) << line.message;
}

TEST_F(BootScreensTest, IntroWithoutRenderersStillEnds) {
    world.scenes().CreateScene("Bare");
    // No logo objects exist here, so the intro has to run on its timing alone.
    world.CreateObject("Intro")->AddComponent<IntroManager>();
    int frames = 0;
    while (frames < 700 && Active() != "Title") {
        Step();
        ++frames;
    }
    EXPECT_EQ(Active(), "Title");
    // Each logo takes 2 + 2.5 + 1.43 = 5.93 s; two of them and the empty second between make 12.86
    // s, or 643 frames.
    EXPECT_NEAR(frames * 0.02f, 12.86f, 0.1f);
}

TEST_F(BootScreensTest, TitleRecordsTheVersionAndLoadsTheLobbyBehindItsGauge) {
    // Below 0.9 the gauge shows the progress unchanged; from 0.9 on it is full.
    for (auto [progress, fill] : {std::pair{0.0f, 0.0f}, {0.3f, 0.3f}, {0.85f, 0.85f}, {0.9f, 1.0f}, {1.0f, 1.0f}})
        EXPECT_FLOAT_EQ(TitleManagerS::GaugeFill(progress), fill) << progress;

    // A different version is put in first, so the check proves that the title scene wrote it.
    GameInfoS::inst().SetVersion("old");
    ASSERT_TRUE(world.scenes().LoadScene("Title"));
    Step();
    EXPECT_EQ(GameInfoS::inst().GetVersion(), "V1.0.0");
    EXPECT_EQ(eng::WidgetProbe::ReadText(world, "Canvas/Version").value_or(""), "V1.0.0");
    std::vector<float> fills;
    for (int i = 0; i < 40 && Active() == "Title"; ++i) {
        Step();
        // The scene is checked again after the step, because the gauge goes away with the title
        // and there would be no fill to read.
        if (Active() == "Title") fills.push_back(*eng::WidgetProbe::ReadFill(world, "Canvas/Gauge/Fill"));
    }
    EXPECT_EQ(Active(), "Lobby");
    // Empty for half a second, then the load's progress. The engine lets the
    // scene in at the end of the frame in which its load reaches 0.9, so here
    // the gauge's last picture is 0.6 (full at 0.9 is the rule above).
    ASSERT_EQ(fills.size(), 26u);
    // The 25th reading, which ends half a second of 0.02 s frames; the next one is the first to
    // show progress.
    EXPECT_EQ(fills[24], 0.0f);
    EXPECT_NEAR(fills[25], 0.3f, 1e-5f);
}

}  // namespace
