/*
 * Checks the on-screen diagnostics and the trigger that switches an object on, using components
 * created in code in a headless world. The frame-time display is read back through the GUI
 * recorder. The log mirror is read from the text widgets it writes to, and the same mirror runs
 * while the save store works, to look for secrets in the captured log. The trigger's handlers are
 * called directly, so no physics step is needed.
 */
#include "engine/core/Core.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsSettings.h"
#include "engine/services/DeviceServices.h"
#include "engine/widgets/Graphic.h"
#include "game/core/GameConfig.h"
#include "game/core/UserDataS.h"
#include "game/core/UserSaveDataS.h"
#include "game/lobby/FPSDisplay.h"
#include "game/lobby/LogCallback.h"
#include "game/lobby/TriggerUI.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DiagnosticsTest : public ::testing::Test {
protected:
    // The recorder makes the display's drawn text searchable, and the captured log is what the
    // search for secrets goes through.
    void SetUp() override {
        eng::UseMemoryPrefs(world);
        world.log().SetCapture(true);
        world.Service<eng::Screen>().SetSize(1280, 720);
        gui = &eng::GUI::Install(world);
        gui->SetPollInput(false);
        gui->recorder().SetEnabled(true);
    }
    eng::World world;
    eng::GuiContext* gui = nullptr;
};

TEST_F(DiagnosticsTest, FrameTimeSettlesIgnoresTimeScaleAndNeverShowsInfinity) {
    // A frame time of zero must give 0 fps, since dividing one by it would give infinity. The next
    // line rounds 16.67 ms to 16.7.
    EXPECT_EQ(FPSDisplay::FormatText(0), "0.0 ms (0 fps)");
    EXPECT_EQ(FPSDisplay::FormatText(1.0f / 60), "16.7 ms (60 fps)");
    EXPECT_EQ(FPSDisplay::FormatText(0.0333f), "33.3 ms (30 fps)");

    auto* fps = world.CreateObject("FPS")->AddComponent<FPSDisplay>();
    world.Step(0);  // a first frame of no time
    const eng::DrawCommand* first = gui->recorder().Find("0.0 ms (0 fps)");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->style, "FPSDisplay");
    EXPECT_NEAR(first->rect.height, 14, 1e-4f);  // 2 % of 720 lines, in whole pixels
    EXPECT_EQ(first->rect.width, 1280);

    eng::Time::SetTimeScale(0);  // a paused stage: the display still runs
    // The reading starts from 0 after the empty frame, so it gets over three seconds of frames to
    // settle on 1/60 s.
    for (int i = 0; i < 200; ++i) world.Step(1.0f / 60);
    EXPECT_NEAR(fps->deltaTime, 1.0f / 60, 1e-5f);
    EXPECT_NE(gui->recorder().Find("16.7 ms (60 fps)"), nullptr);
}

TEST_F(DiagnosticsTest, LogMirrorShowsTheLatestLineWhileEnabled) {
    auto* output = world.CreateObject("Output")->AddComponent<eng::Text>();
    auto* stack = world.CreateObject("Stack")->AddComponent<eng::Text>();
    auto* mirror = world.CreateObject("Log")->AddComponent<LogCallback>();
    // No step has run yet: the mirror must work as soon as it has been added and given its texts.
    mirror->output = output;
    mirror->stack = stack;
    eng::Log("first");
    eng::LogWarning("second");  // the kind does not matter
    EXPECT_EQ(output->text, "second");
    EXPECT_EQ(stack->text, "");
    // Switching the mirror off leaves the last line standing; it is not cleared.
    mirror->SetEnabled(false);
    eng::Log("while off");
    EXPECT_EQ(output->text, "second");
    mirror->SetEnabled(true);
    eng::Log("back");
    EXPECT_EQ(output->text, "back");
    // The text widgets sit on objects of their own, so the output can still be read after the
    // mirror is gone. The step lets the destruction take effect.
    world.Destroy(&mirror->gameObject());
    world.Step(0.02f);
    eng::Log("after it is gone");  // no mirror left to write to
    EXPECT_EQ(output->text, "back");
}

// The log mirror puts log lines on screen: the encrypted store's password
// and salt, the room password and the device id never reach the log, through
// the save store's whole read and its writes.
TEST_F(DiagnosticsTest, NothingSecretReachesTheLog) {
    auto* output = world.CreateObject("Output")->AddComponent<eng::Text>();
    auto* mirror = world.CreateObject("Log")->AddComponent<LogCallback>();
    mirror->output = output;
    std::vector<std::string> shown;
    // Just the number of entries is used below: more than five log lines show that the search had
    // something to look through.
    world.log().Subscribe([&](const eng::LogLine&) { shown.push_back(output->text); });

    auto& store = UserSaveDataS::inst();
    UserDataS::inst().SetPropertyByIndex(UserDataS::GOLD, 1234);
    store.SaveUserGoods();
    store.SaveUserChar();
    store.SaveGameSetting();
    store.Clear();
    const GameConfig config(world);
    const std::string deviceId = world.Service<eng::DeviceServices>().DeviceUniqueIdentifier();
    // The password and salt come from the same settings file the program ships, so the search
    // follows any change to them.
    const auto prefs = eng::PrefsSettings::Load(world.dataDir() + "/config/prefs.json");
    ASSERT_TRUE(prefs);
    std::vector<std::string> secrets{prefs->password, prefs->salt, deviceId};
    // An unset room password is left out, because an empty string is found in every line and would
    // fail the search.
    if (!config.userPassword.empty()) secrets.push_back(config.userPassword);
    ASSERT_GT(shown.size(), 5u);
    for (const auto& line : world.log().Captured())
        for (const auto& secret : secrets) {
            // Guards the search below for the same reason: an empty secret would match at position
            // 0.
            ASSERT_FALSE(secret.empty());
            EXPECT_EQ(line.message.find(secret), std::string::npos) << line.message;
        }
}

TEST_F(DiagnosticsTest, TriggerSwitchesItsObjectOnForTheRightEventAndTag) {
    struct Case {
        bool onExit, onlyTag;
        const char* tag;        // the trigger's objectTag
        const char* otherTag;   // the collider's object
        bool leaving;
        bool switchedOn;
    };
    // The fourth row, for example: a trigger set to act on leaving, with no tag filter, sees a
    // collider leave and switches its object on. With the filter on, the tags must also be equal,
    // so "Respawn" does nothing for "Player".
    const Case cases[] = {
        {false, false, "", "Untagged", false, true},
        {false, false, "", "Untagged", true, false},
        {true, false, "", "Untagged", false, false},  // acts on leaving only
        {true, false, "", "Untagged", true, true},
        {false, true, "Player", "Player", false, true},
        {false, true, "Player", "Respawn", false, false},
        {true, true, "Player", "Player", true, true},
        {true, true, "Player", "Zombie", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.otherTag) + (c.leaving ? " leaving" : " entering"));
        eng::GameObject* target = world.CreateObject("Target");
        // The object starts switched off, so finding it active proves that the handler did it.
        target->SetActive(false);
        auto* trigger = world.CreateObject("Trigger")->AddComponent<TriggerUI>();
        trigger->onTriggerExit = c.onExit;
        trigger->onlyShowWithTag = c.onlyTag;
        trigger->objectTag = c.tag;
        trigger->setActiveObj = target;
        eng::GameObject* other = world.CreateObject("Other");
        other->SetTag(c.otherTag);
        // The handlers take a collider, and the tag they compare belongs to the object that
        // carries it.
        auto* collider = other->AddComponent<eng::BoxCollider>();
        if (c.leaving)
            trigger->OnTriggerExit(*collider);
        else
            trigger->OnTriggerEnter(*collider);
        EXPECT_EQ(target->activeSelf(), c.switchedOn);
        // It never switches the object off.
        target->SetActive(true);
        trigger->OnTriggerEnter(*collider);
        trigger->OnTriggerExit(*collider);
        EXPECT_TRUE(target->activeSelf());
    }
    // Without an object to switch it does nothing.
    auto* bare = world.CreateObject("Bare")->AddComponent<TriggerUI>();
    auto* collider = world.CreateObject("Other")->AddComponent<eng::BoxCollider>();
    // Here the check is that the call returns without touching the unset object.
    bare->OnTriggerEnter(*collider);
}

}  // namespace
