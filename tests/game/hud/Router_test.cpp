// The button routers: which touches, mouse events and look axes reach the
// display on their object, for the campaign and the online policy.
#include "game/core/GameStateS.h"
#include "game/hud/GameButton.h"
#include "game/hud/GameButtonS.h"
#include "game/hud/IHudTouch.h"
#include "HudRig.h"

#include <algorithm>

namespace {

using eng::TouchPhase;
using eng::Vec2;

std::string P(Vec2 v) { return std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y)); }

// Records what the router hands over; holds the finger of a press when asked.
struct FakeHud : eng::Component, IHudTouch {
    std::vector<std::string> calls;
    bool grab = false;  // a press takes the finger, as on a button
    int held = -1;
    void OnTouchDown(Vec2 p, int id) override {
        calls.push_back("Down " + P(p) + " #" + std::to_string(id));
        if (grab && id >= 0) held = id;
    }
    void OnTouchUp(Vec2 p, int id) override {
        calls.push_back("Up " + P(p) + " #" + std::to_string(id));
        if (id == held) held = -1;
    }
    void OnTouchMove(Vec2 d) override { calls.push_back("Move " + P(d)); }
    int GetTouchID() const override { return held; }
    // The calls of the last frame, repeats of one pass in the next pass folded.
    std::vector<std::string> Take() {
        std::vector<std::string> out = calls;
        out.erase(std::unique(out.begin(), out.end()), out.end());
        calls.clear();
        return out;
    }
};

template <class Router>
struct RouterRig : HudWorld {
    explicit RouterRig(const char* platform) : HudWorld(platform) {
        hud = soldierObject->AddComponent<FakeHud>();
        router = soldierObject->AddComponent<Router>();
        Step();
        hud->calls.clear();
    }
    // The touch path reads the engine's touches once per GUI pass, so a frame
    // hands them over twice or more; these tests step with the router off and
    // run one pass of it by hand.
    void Frame() {
        router->SetEnabled(false);
        Step();
        router->ProcessingTouch();
    }
    FakeHud* hud;
    Router* router;
};

using V = std::vector<std::string>;

TEST(RouterTouch, MiddleColumnBelongsToTheLeftHalf) {
    for (const char* platform : {"android", "ios"}) {
        RouterRig<GameButtonS> r(platform);
        r.Touch(0, TouchPhase::Began, {640, 300});
        r.Step();
        EXPECT_EQ(r.hud->Take(), V{}) << platform;
        r.Touch(1, TouchPhase::Began, {641, 300});
        r.Step();
        EXPECT_EQ(r.hud->Take(), V{"Down 641,300 #1"}) << platform;
    }
}

TEST(RouterTouch, CampaignDragsOnlyWhileAViewTouchIsMarked) {
    RouterRig<GameButtonS> r("android");
    r.Touch(0, TouchPhase::Began, {900, 300});
    r.Frame();
    EXPECT_EQ(r.hud->Take(), V{"Down 900,300 #0"});
    r.Touch(0, TouchPhase::Moved, {910, 280});  // 20 px up on the screen: y up +20
    r.Frame();
    EXPECT_EQ(r.hud->Take(), V{"Move -10,20"});
    r.Frame();
    EXPECT_EQ(r.hud->Take(), V{"Move 0,0"}) << "a finger resting after a move keeps sending zero drags";
    // The view finger lifts: no zero drag for it.
    r.Touch(0, TouchPhase::Ended, {910, 280});
    r.Frame();
    EXPECT_EQ(r.hud->Take(), V{"Up 910,280 #0"});
    EXPECT_FALSE(r.router->m_bTouchView);
    EXPECT_EQ(r.router->m_TouchViewID, -1);
}

TEST(RouterTouch, SecondFingerTakesOverTheViewMark) {
    RouterRig<GameButtonS> r("android");
    r.Touch(0, TouchPhase::Began, {900, 300});
    r.Frame();
    r.Touch(1, TouchPhase::Began, {1000, 400});
    r.Frame();
    EXPECT_EQ(r.router->m_TouchViewID, 1);
    r.hud->Take();
    r.Touch(0, TouchPhase::Ended, {900, 300});  // no longer the marked finger
    r.Frame();
    EXPECT_EQ(r.hud->Take(), (V{"Up 900,300 #0", "Move 0,0"}));
    r.Touch(1, TouchPhase::Moved, {1010, 400});
    r.Frame();
    EXPECT_EQ(r.hud->Take().front(), "Move -10,0");
}

TEST(RouterTouch, HeldFingerLocksOutOthers) {
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "campaign");
        auto run = [](auto& r) {
            r.hud->grab = true;
            r.Touch(0, TouchPhase::Began, {900, 300});
            r.Frame();
            r.hud->Take();
            r.Touch(1, TouchPhase::Began, {1000, 300});
            r.Frame();
            r.Touch(1, TouchPhase::Moved, {1100, 300});
            r.Frame();
            r.Touch(1, TouchPhase::Ended, {1100, 300});
            r.Frame();
            EXPECT_EQ(r.hud->Take(), V{});
        };
        if (online) {
            RouterRig<GameButton> r("android");
            run(r);
        } else {
            RouterRig<GameButtonS> r("android");
            run(r);
        }
    }
}

// A cancelled finger ends like a lifted one, and the finger on a button is
// released wherever it lifts; before, either left the button held for good
// and every other finger locked out.
TEST(RouterTouch, HeldFingerIsReleasedByCancelOrAnywhere) {
    struct Case {
        const char* what;
        TouchPhase end;
        Vec2 where;
    } cases[] = {
        {"cancelled on the right", TouchPhase::Canceled, {900, 300}},
        {"lifted on the left", TouchPhase::Ended, {200, 300}},
        {"cancelled on the left", TouchPhase::Canceled, {200, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RouterRig<GameButtonS> r("android");
        r.hud->grab = true;
        r.Touch(0, TouchPhase::Began, {900, 300});
        r.Frame();
        r.Touch(0, TouchPhase::Moved, c.where);
        r.Frame();
        r.hud->Take();
        r.Touch(0, c.end, c.where);
        r.Frame();
        const V got = r.hud->Take();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.front(), "Up " + P(c.where) + " #0");
        EXPECT_EQ(r.hud->held, -1);
        r.Touch(1, TouchPhase::Began, {1000, 300});
        r.Frame();
        EXPECT_EQ(r.hud->Take(), V{"Down 1000,300 #1"}) << "another finger presses again";
    }
}

TEST(RouterTouch, EndsOfLeftHalfTouches) {
    // Online: the stick finger's end reaches the display as a release; the
    // campaign only sends it a zero drag.
    RouterRig<GameButton> online("android");
    online.Touch(3, TouchPhase::Began, {200, 400});
    online.Frame();
    online.Touch(3, TouchPhase::Ended, {220, 400});
    online.Frame();
    EXPECT_EQ(online.hud->Take(), (V{"Up 220,400 #3", "Move 0,0"}));

    RouterRig<GameButtonS> campaign("android");
    campaign.Touch(3, TouchPhase::Began, {200, 400});
    campaign.Frame();
    campaign.Touch(3, TouchPhase::Ended, {220, 400});
    campaign.Frame();
    EXPECT_EQ(campaign.hud->Take(), V{"Move 0,0"});
}

TEST(RouterTouch, OnlineDragsFromAnyRightHalfTouch) {
    RouterRig<GameButton> r("android");
    r.Touch(0, TouchPhase::Began, {200, 300});  // left half: no press
    r.Frame();
    r.Touch(0, TouchPhase::Moved, {700, 300});
    r.Frame();
    EXPECT_EQ(r.hud->Take().front(), "Move -500,0");
}

TEST(RouterCampaign, SilentWhileTheResultIsUp) {
    RouterRig<GameButtonS> r("android");
    r.hud->grab = true;
    r.Touch(0, TouchPhase::Began, {900, 300});
    r.Step();
    r.hud->Take();
    GameStateS::inst().SetGameState(GameStateS::RESULT);
    r.Touch(0, TouchPhase::Ended, {900, 300});
    r.Touch(1, TouchPhase::Began, {1000, 300});
    r.Step();
    EXPECT_EQ(r.hud->Take(), V{}) << "not even releases";
}

TEST(RouterMouse, PressDragRelease) {
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "campaign");
        auto run = [](auto& r) {
            r.MouseTo({900, 300});
            r.Mouse(true);
            r.Step();
            EXPECT_EQ(r.hud->Take(), V{"Down 900,300 #-1"});
            r.MouseTo({920, 290});
            r.Step();
            EXPECT_EQ(r.hud->Take(), (V{"Move 20,-10", "Move 0,0"})) << "GUI frame, y down";
            r.Mouse(false);
            r.Step();
            EXPECT_EQ(r.hud->Take(), (V{"Move 0,0", "Up 920,290 #-1", "Move 0,0"}));
            EXPECT_FALSE(r.router->m_bTouch);
            EXPECT_FALSE(r.router->m_bTouchView);
            // Left half and the other buttons press nothing.
            r.MouseTo({300, 300});
            r.Mouse(true);
            r.Step();
            r.Mouse(false);
            r.MouseTo({900, 300});
            r.input().InjectMouseButton(1, true);
            r.Step();
            r.input().InjectMouseButton(1, false);
            r.Step();
            EXPECT_EQ(r.hud->Take(), V{});
        };
        if (online) {
            RouterRig<GameButton> r("");
            run(r);
        } else {
            RouterRig<GameButtonS> r("");
            run(r);
        }
    }
}

TEST(RouterMouse, CampaignMarksTheViewEvenWithoutADisplay) {
    HudWorld w("");
    auto* router = w.soldierObject->AddComponent<GameButtonS>();
    w.Step();
    w.MouseTo({900, 300});
    w.Mouse(true);
    w.Step();
    EXPECT_TRUE(router->m_bTouchView);
    EXPECT_TRUE(router->m_bTouch);
    w.Mouse(false);
    w.Step();
    EXPECT_FALSE(router->m_bTouchView);
}

TEST(RouterJoystick, OnlineWithAPadAtStartLooksByTheAxesOnly) {
    HudWorld w("android");
    w.input().InjectGamepad(0, "Pad", true);
    w.Step();
    auto* hud = w.soldierObject->AddComponent<FakeHud>();
    auto* router = w.soldierObject->AddComponent<GameButton>();
    w.Step();
    EXPECT_TRUE(router->m_bJoyStick);
    hud->Take();
    w.Touch(0, TouchPhase::Began, {900, 300});
    w.input().InjectGamepadAxis(0, "rightx", 0.5f);
    w.Step();
    EXPECT_EQ(hud->Take(), V{"Move 7,0"}) << "no touch reaches the display";
    w.input().InjectGamepadAxis(0, "rightx", 0);
    w.Step();
    EXPECT_EQ(hud->Take(), V{"Move 0,0"}) << "resting axes send zero drags";

    // The campaign router never takes the gamepad path.
    HudWorld c("android");
    c.input().InjectGamepad(0, "Pad", true);
    c.Step();
    auto* chud = c.soldierObject->AddComponent<FakeHud>();
    auto* crouter = c.soldierObject->AddComponent<GameButtonS>();
    c.Step();
    EXPECT_FALSE(crouter->m_bJoyStick);
    c.Touch(0, TouchPhase::Began, {900, 300});
    c.Step();
    EXPECT_EQ(chud->Take(), V{"Down 900,300 #0"});
}

}  // namespace
