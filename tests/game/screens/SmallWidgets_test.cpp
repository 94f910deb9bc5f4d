/*
 * Checks the small screen pieces one at a time in an otherwise empty world: the network panel, the
 * event text, the image effects, the immediate-mode dialog and the analytics calls. Components are
 * built in code, given their widgets and then stepped in frames of 0.02 s, so durations are
 * checked to within a frame or two. The dialog is drawn from a probe component and operated with
 * queued mouse events.
 */
#include "engine/core/Core.h"
#include "engine/core/Screen.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/Analytics.h"
#include "engine/widgets/Graphic.h"
#include "game/core/UserDataS.h"
#include "game/gui/GameHolder.h"
#include "game/screens/FBManager.h"
#include "game/screens/ImageNode.h"
#include "game/screens/PopupNode.h"
#include "game/screens/TextNode.h"
#include "game/screens/UX_Dialog.h"
#include "game/screens/UX_PopupS.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class SmallWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::UseMemoryPrefs(world);
        world.log().SetCapture(true);
    }
    void Step(float seconds) {
        for (float t = 0; t < seconds - 1e-6f; t += 0.02f) world.Step(0.02f);
    }
    eng::World world;
};

TEST_F(SmallWidgetsTest, NetworkPanelSpeaksTheCampaignLanguage) {
    struct Case {
        int language;
        const char* main;
        const char* sub;
    };
    // 9 and -1 lie outside the known languages and must give the English texts.
    const Case cases[] = {
        {6, "Connessione non riuscita!", "Controlla la connessione e riprova"},
        {1, "네트워크가 연결되어 있지 않습니다!", "확인 후 이용해 주시기 바랍니다"},
        {9, "Network is not connected!", "Please check the network and try again"},
        {-1, "Network is not connected!", "Please check the network and try again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        UserDataS::inst().SetPropertyByIndex(UserDataS::COUNTRY, c.language);
        auto* go = world.CreateObject("Panel");
        auto* main = world.CreateObject("Main")->AddComponent<eng::Text>();
        auto* sub = world.CreateObject("Sub")->AddComponent<eng::Text>();
        auto* node = go->AddComponent<PopupNode>();
        node->m_MainText = main;
        node->m_SubText = sub;
        // The language and both widgets have to be in place before this step, because the node
        // fills the texts while it runs.
        world.Step(0.02f);
        EXPECT_EQ(main->text, c.main);
        EXPECT_EQ(sub->text, c.sub);
    }
    // Without widgets it only starts.
    world.CreateObject("Bare")->AddComponent<PopupNode>();
    world.Step(0.02f);
}

TEST_F(SmallWidgetsTest, EventTextLivesFourSeconds) {
    auto* go = world.CreateObject("EventText");
    auto* text = go->AddComponent<eng::Text>();
    auto* node = go->AddComponent<TextNode>();
    node->m_Text = text;
    node->SetText("HEAD SHOT");
    EXPECT_EQ(text->text, "HEAD SHOT");
    // A Ref turns false once its object is destroyed, whereas the plain pointer would dangle and
    // could not be tested.
    eng::Ref<eng::GameObject> ref(go);
    // 3.98 s is one frame short of the four seconds and the next 0.06 s ends at 4.04, so the check
    // brackets the limit.
    Step(3.98f);
    EXPECT_TRUE(ref);
    Step(0.06f);
    EXPECT_FALSE(ref);
    // Without a widget the text goes nowhere.
    auto* bare = world.CreateObject("Bare")->AddComponent<TextNode>();
    bare->SetText("x");
}

TEST_F(SmallWidgetsTest, ImageNodeGlowsBlinksAndTurns) {
    auto* go = world.CreateObject("Glow");
    auto* image = go->AddComponent<eng::Image>();
    image->SetColor({0.2f, 0.4f, 0.6f, 1});
    auto* node = go->AddComponent<ImageNode>();
    node->m_idxState = ImageNode::GLOW;
    // GLOW raises the alpha from 0 by 1 per second, so half a second gives 0.5.
    Step(0.5f);
    EXPECT_NEAR(image->color().a, 0.5f, 1e-4f);
    EXPECT_NEAR(image->color().g, 0.4f, 1e-6f);  // the colour stays
    Step(0.52f);  // a second, give or take a frame of float sums
    // Exact equality works because the alpha is clamped at 1, not left at the last sum. The state
    // then moves to MAX, and the extra second below shows that nothing changes any more.
    EXPECT_EQ(node->m_fAlpha, 1.0f);
    EXPECT_EQ(node->m_idxState, ImageNode::MAX);
    Step(1.0f);
    EXPECT_EQ(image->color().a, 1.0f);

    node->m_idxState = ImageNode::BLINK;
    // GLOW left the alpha at 1, so the blink is put back to its lower end, with true meaning
    // upwards.
    node->m_fAlpha = 0;
    node->m_bDirection = true;
    Step(1.02f);  // up over a second (one frame of rounding)
    EXPECT_FALSE(node->m_bDirection);
    EXPECT_EQ(node->m_fAlpha, 1.0f);
    Step(0.5f);
    EXPECT_NEAR(node->m_fAlpha, 0.5f, 1e-4f);
    Step(0.52f);
    EXPECT_TRUE(node->m_bDirection);
    // Not compared with 0, because the direction may have flipped a frame earlier and the alpha
    // already be rising again.
    EXPECT_LE(node->m_fAlpha, 0.02f);

    // Turning at 200 degrees a second: 1.8 s makes a full turn, the
    // remainder is dropped and the angle starts at 0 again.
    node->m_idxState = ImageNode::NONE;
    // Turning does not depend on the state, which is NONE here.
    node->m_bRotation = true;
    // X and y are given values of their own to show that only z is turned and the others are kept.
    go->transform().SetLocalEulerAngles({10, 20, 0});
    Step(0.9f);
    EXPECT_NEAR(node->m_fAngle, 180.0f, 1e-2f);
    Step(0.9f);
    EXPECT_EQ(node->m_fAngle, 0.0f);
    const eng::Vec3 e = go->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3f);
    EXPECT_NEAR(e.y, 20, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);

    // No image widget: the alpha runs all the same.
    auto* bare = world.CreateObject("Bare")->AddComponent<ImageNode>();
    bare->m_idxState = ImageNode::GLOW;
    Step(0.1f);
    EXPECT_GT(bare->m_fAlpha, 0.0f);
}

// Lets a test run its own drawing inside the GUI pass by setting fn; while fn is empty nothing is
// drawn.
struct GuiProbe : eng::Component {
    std::function<void()> fn;
    void OnGui() override {
        if (fn) fn();
    }
};

TEST_F(SmallWidgetsTest, DialogDrawsOnlyWhenOpenAndItsButtonsClose) {
    world.Service<eng::Screen>().SetSize(1280, 720);
    // Has to follow SetSize, since the button and box positions checked below belong to a 1280 x
    // 720 screen.
    GameHolder::inst().UpdateScreen();
    auto& gui = eng::GUI::Install(world);
    // With polling off, only the events queued below reach the GUI, whatever the real mouse does.
    gui.SetPollInput(false);
    gui.recorder().SetEnabled(true);
    auto* probe = world.CreateObject("gui")->AddComponent<GuiProbe>();
    auto& dialog = UX_Dialog::inst();
    probe->fn = [&] { dialog.Render(); };
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_TRUE(gui.recorder().commands().empty());  // nothing opens it in the game

    // The state says what the dialog is about and the type in OnPopup opens it, so a caller sets
    // both.
    dialog.OnPopupState(UX_Dialog::JOIN);
    dialog.OnPopup(UX_Dialog::OK, "Joining", "Please wait");
    world.Step(0.02f);
    ASSERT_NE(gui.recorder().Find("Joining"), nullptr);
    ASSERT_NE(gui.recorder().Find("UI/Common/ui_common_sign"), nullptr);
    const eng::DrawCommand* ok = gui.recorder().Find("OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_NEAR(ok->rect.x, 559, 1e-3f);  // the centre button
    EXPECT_NEAR(dialog.m_rtPopupBox.x, 352, 1e-3f);
    // Ten units in from the corner, so the click lands inside the button and not on its edge.
    const eng::Vec2 centre{ok->rect.x + 10, ok->rect.y + 10};
    // Press and release are queued together and both are handled within the one step below.
    gui.QueueEvent(eng::GuiEvent::Of(eng::EventType::MouseDown, centre));
    gui.QueueEvent(eng::GuiEvent::Of(eng::EventType::MouseUp, centre));
    world.Step(0.02f);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.GetPopupState(), UX_Dialog::NONE);
    // The state is NONE again by now, so the log line shows that the OK handler still saw JOIN
    // before it was reset.
    EXPECT_TRUE(world.log().Contains("OnPopupOK = JOIN"));

    dialog.OnPopupState(UX_Dialog::NOTCONNECT);
    dialog.OnPopup(UX_Dialog::YESNO, "Retry?", "");
    world.Step(0.02f);
    const eng::DrawCommand* cancel = gui.recorder().Find("CANCEL");
    ASSERT_NE(cancel, nullptr);
    const eng::Vec2 at{cancel->rect.x + 10, cancel->rect.y + 10};
    gui.QueueEvent(eng::GuiEvent::Of(eng::EventType::MouseDown, at));
    gui.QueueEvent(eng::GuiEvent::Of(eng::EventType::MouseUp, at));
    world.Step(0.02f);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.GetPopupState(), UX_Dialog::NONE);

    dialog.OnPopup(UX_Dialog::OK, "a", "b");
    // Opening with TYPE_NONE is a way to close: it shuts the dialog opened on the line above.
    dialog.OnPopup(UX_Dialog::TYPE_NONE, "", "");
    EXPECT_FALSE(dialog.IsOpen());
}

TEST_F(SmallWidgetsTest, AnalyticsCallsHaveNoEffect) {
    std::vector<std::string> seen;
    world.Service<eng::Analytics>().observers.Add([&](const eng::AnalyticsEvent& e) { seen.push_back(e.name); });
    auto& fb = FBManager::inst();
    // Start and Init must not report anything, because the list below holds just the three logged
    // events.
    fb.Start();
    fb.Init();
    fb.OnEventLog(FBManager::BUY_WEAPON, 3, true);
    fb.OnEventLogByStage(80, false);
    // 42 is no known event type; it is reported under the name "MAX" instead of being dropped.
    fb.OnEventLog(static_cast<FBManager::EVENTTYPE>(42), 0, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"BUY_WEAPON", "STAGE", "MAX"}));
    UX_PopupS::inst().SetPopup(true);
    EXPECT_TRUE(UX_PopupS::inst().GetPopup());
}

}  // namespace
