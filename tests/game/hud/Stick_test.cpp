// The move stick: touch capture and clamping, the angles it hands the
// soldier, the keyboard on the desktop, the far push, gamepad and drawing.
#include "game/hud/GameStick.h"
#include "game/hud/StickCore.h"
#include "game/gui/IGameState.h"
#include "HudRig.h"

#include <glm/geometric.hpp>

namespace {

using eng::TouchPhase;
using eng::Vec2;

using CampaignStick = StickCore<FakeSoldier, kCampaignStick>;

// Feeds the match state from a plain field, so a test can switch it between frames with no match
// object in the scene. The default of -1 lets the stick run, as the far push test relies on.
struct OnlineStick : StickCore<FakeSoldier, kOnlineStick> {
    int state = -1;
    int MatchState() const override { return state; }
};

// Builds a world with one stick on the soldier's object. A test injects a finger or key, calls
// Step() to let the stick react, then reads the stick's fields or what the fake soldier logged.
template <class Stick = CampaignStick>
struct StickRig : HudWorld {
    explicit StickRig(const char* platform) : HudWorld(platform) {
        stick = soldierObject->AddComponent<Stick>();
        Step();
        // The stick sends a value on idle frames too, so the log is emptied after the starting
        // step. Tests that count entries then see just their own frames.
        soldier->sticks.clear();
    }
    // Screen coordinates here (y up), as the stick keeps them.
    void Finger(int id, TouchPhase phase, Vec2 screen) { input().InjectTouch(id, phase, screen); }
    // Needs at least one Step() that sent a value since the rig was built: back() on an empty
    // vector is undefined.
    FakeSoldier::Stick Last() const { return soldier->sticks.back(); }
    Stick* stick;
};

TEST(Stick, StartsFromTheScreenHeight) {
    StickRig<> r("android");
    // At a height of 720 the zone radius is 112.32 px and the knob size 56.16 px, half of it.
    // Later tests take their distances from these.
    EXPECT_FLOAT_EQ(r.stick->zoneRadius, 0.156f * 720);
    EXPECT_FLOAT_EQ(r.stick->touchSize, 0.078f * 720);
    EXPECT_EQ(r.stick->_joystickCenter, Vec2(135, 135));
    EXPECT_FALSE(r.stick->m_bJoyStick);
    EXPECT_TRUE(r.stick->areaTexture && r.stick->touchTexture);
}

// Angle zero points left, up is negative and down positive, so right comes out as 180 and up-right
// as -135.
TEST(Stick, EightDirections) {
    struct Case {
        Vec2 dir;
        float angle;
    } cases[] = {
        {{0, 1}, -90}, {{0, -1}, 90}, {{-1, 0}, 0}, {{1, 0}, 180},
        {{-1, 1}, -45}, {{1, 1}, -135}, {{-1, -1}, 45}, {{1, -1}, 135},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dir.x << "," << c.dir.y);
        // A new rig for each case, so no finger or centre carries over from the direction before.
        StickRig<> r("android");
        const Vec2 centre(300, 300);
        // The press needs a frame of its own, because it sets the centre the later move is
        // measured from. The point lies above the bottom tenth (72 px) and further from the left
        // edge than the radius, so the centre lands exactly on it.
        r.Finger(0, TouchPhase::Began, centre);
        r.Step();
        // Normalizing makes diagonals 50 px long too: (-1, 1) becomes about (-35.4, 35.4). That is
        // inside the radius of 112.32, so nothing is clamped and the delta's length is 50 /
        // 112.32, about 0.445.
        r.Finger(0, TouchPhase::Moved, centre + glm::normalize(c.dir) * 50.0f);
        r.Step();
        EXPECT_NEAR(r.Last().angle, c.angle, 1e-3);
        EXPECT_NEAR(glm::length(r.Last().delta), 50.0f / r.stick->zoneRadius, 1e-4);
        // The cross product of parallel vectors is zero. It cannot tell a direction from its
        // opposite; the angle check above does that.
        EXPECT_NEAR(r.Last().delta.x * c.dir.y, r.Last().delta.y * c.dir.x, 1e-4) << "same direction";
    }
}

// A push of 0.3 * 720 = 216 px passes the radius of 112.32. joyTouch is cut to the radius, which
// gives a delta of length 1, while joyMaxTouch keeps the full 216 for the far push.
TEST(Stick, ClampsTheKnobButNotTheFarPushOffset) {
    StickRig<OnlineStick> r("android");
    const float R = r.stick->zoneRadius;
    r.Finger(0, TouchPhase::Began, {300, 300});
    r.Step();
    r.Finger(0, TouchPhase::Moved, {300, 300 + 0.3f * 720});
    r.Step();
    EXPECT_NEAR(glm::length(r.stick->joyTouch), R, 1e-3);
    EXPECT_NEAR(r.stick->joyMaxTouch.y, 0.3f * 720, 1e-3);
    EXPECT_NEAR(glm::length(r.Last().delta), 1.0f, 1e-5);
    EXPECT_EQ(r.soldier->Take(), std::vector<std::string>{"RollByStick1"}) << "online: pushed far up rolls";
    // Back to 20 px above the centre, which ends the far push and sends the matching 0.
    r.Finger(0, TouchPhase::Moved, {300, 320});
    r.Step();
    EXPECT_EQ(r.soldier->Take(), std::vector<std::string>{"RollByStick0"});

    StickRig<> c("android");
    c.Finger(0, TouchPhase::Began, {300, 300});
    c.Step();
    c.Finger(0, TouchPhase::Moved, {300, 300 + 0.3f * 720});
    c.Step();
    EXPECT_TRUE(c.stick->m_bMaxTouch);
    EXPECT_TRUE(c.soldier->Take().empty()) << "campaign: the flag only";
}

TEST(Stick, CaptureRules) {
    {
        SCOPED_TRACE("bottom tenth");
        StickRig<> r("android");
        // One pixel under the limit: 0.1 * 720 - 1 = 71. The press is ignored and the centre stays
        // at its starting place.
        r.Finger(0, TouchPhase::Began, {300, 0.1f * 720 - 1});
        r.Step();
        EXPECT_EQ(r.stick->_joystickIndex, -1);
        EXPECT_EQ(r.stick->_joystickCenter, Vec2(135, 135));
    }
    {
        SCOPED_TRACE("near the left edge");
        StickRig<> r("android");
        // x = 20 is less than the radius, so the centre is moved right to 112.32 to keep the whole
        // zone on the screen. The finger stays at 20, which puts the knob at about -92.
        r.Finger(0, TouchPhase::Began, {20, 300});
        r.Step(2);  // taken in its first frame, tracked from the next
        EXPECT_EQ(r.stick->_joystickCenter, Vec2(r.stick->zoneRadius, 300));
        EXPECT_EQ(r.stick->_joystickIndex, 0);
        EXPECT_LT(r.stick->joyTouch.x, 0) << "the knob starts towards the edge";
    }
    {
        SCOPED_TRACE("second finger");
        StickRig<> r("android");
        r.Finger(0, TouchPhase::Began, {300, 300});
        r.Step();
        // While finger 0 is held, a new press changes neither the owner nor the centre. Once
        // finger 0 ends, the next press can take the stick under its own id.
        r.Finger(1, TouchPhase::Began, {400, 400});
        r.Step();
        EXPECT_EQ(r.stick->_joystickIndex, 0);
        EXPECT_EQ(r.stick->_joystickCenter, Vec2(300, 300));
        r.Finger(0, TouchPhase::Ended, {300, 300});
        r.Step();
        EXPECT_EQ(r.stick->_joystickIndex, -1);
        EXPECT_EQ(r.stick->joyTouch, Vec2(0)) << "reset at the end of the frame";
        r.Finger(2, TouchPhase::Began, {350, 350});
        r.Step();
        EXPECT_EQ(r.stick->_joystickIndex, 2);
    }
    {
        SCOPED_TRACE("right of the middle, near the last centre");
        StickRig<> r("android");
        // This press, left of the middle, leaves a centre at x = 600. The second press at 660 is
        // past the middle column of 640 but only 60 px from that centre, so it is accepted.
        r.Finger(0, TouchPhase::Began, {600, 300});
        r.Step();
        r.Finger(0, TouchPhase::Canceled, {600, 300});
        r.Step();
        EXPECT_EQ(r.stick->_joystickIndex, -1) << "a cancelled finger frees the stick";
        r.Finger(1, TouchPhase::Began, {660, 300});
        r.Step();
        EXPECT_EQ(r.stick->_joystickIndex, 1);
        EXPECT_EQ(r.stick->_joystickCenter, Vec2(600, 300)) << "the centre stays";
    }
}

// Exactly one zero per frame, so the soldier is told to stand still without a separate release
// call.
TEST(Stick, IdleSendsZeroEveryFrame) {
    StickRig<> r("android");
    r.Step(3);
    ASSERT_EQ(r.soldier->sticks.size(), 3u);
    for (const auto& s : r.soldier->sticks) {
        EXPECT_EQ(s.delta, Vec2(0));
        EXPECT_EQ(s.angle, 0);
    }
}

// With opposite keys held, w beats s and a beats d. Diagonals are not normalized, and their angle
// is that of the sideways key alone: "wa" gives 0, where a touch drag would give -45.
TEST(StickDesktop, KeyboardTable) {
    struct Case {
        const char* keys;
        Vec2 delta;
        float angle;
    } cases[] = {
        {"", {0, 0}, 0},       {"w", {0, 1}, -90},   {"s", {0, -1}, 90},    {"a", {-1, 0}, 0},
        {"d", {1, 0}, 180},    {"wa", {-1, 1}, 0},   {"wd", {1, 1}, 180},   {"sa", {-1, -1}, 0},
        {"ws", {0, 1}, -90},   {"ad", {-1, 0}, 0},   {"wsad", {-1, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        StickRig<> r("");
        // All keys go down before the single step, so the stick sees them together in one frame.
        for (const char* k = c.keys; *k; ++k) r.input().InjectKey(std::string(1, *k), true);
        r.Step();
        EXPECT_EQ(r.Last().delta, c.delta);
        EXPECT_EQ(r.Last().angle, c.angle);
    }
}

TEST(StickDesktop, QAimsOnlyInTheCampaign) {
    StickRig<> c("");
    c.input().InjectKey("q", true);
    // Press and release each get a frame, so that both changes are seen.
    c.Step();
    c.input().InjectKey("q", false);
    c.Step();
    EXPECT_EQ(c.soldier->Take(), (std::vector<std::string>{"Aim1", "Aim0"}));

    StickRig<OnlineStick> o("");
    o.input().InjectKey("q", true);
    o.Step();
    EXPECT_TRUE(o.soldier->Take().empty());
}

TEST(StickDesktop, MouseOnlyMovesTheDrawnKnob) {
    StickRig<> r("");
    r.input().InjectMouseMove({300, 300});
    r.input().InjectMouseButton(0, true);
    r.Step();
    r.input().InjectMouseMove({340, 300});
    r.Step();
    EXPECT_EQ(r.stick->_joystickIndex, CampaignStick::kMouseFinger);
    EXPECT_EQ(r.stick->joyTouch, Vec2(40, 0));
    EXPECT_EQ(r.Last().delta, Vec2(0)) << "the keyboard steers";
    const auto& cmds = r.gui->recorder().commands();
    // The background is drawn first and the knob over it. R and T are half sizes, and GUI y runs
    // down, so the top edge is H - y - R: 720 - 300 - 112.32 = 307.68.
    ASSERT_EQ(cmds.size(), 2u);
    const float R = r.stick->zoneRadius, T = r.stick->touchSize, H = 720;
    EXPECT_EQ(cmds[0].texturePath, "UI/Play/ui_stick_handler_bg");
    EXPECT_EQ(cmds[0].rect, eng::Rect(300 - R, H - 300 - R, 2 * R, 2 * R));
    EXPECT_EQ(cmds[0].scaleMode, eng::ScaleMode::ScaleToFit);
    EXPECT_EQ(cmds[1].texturePath, "UI/Play/ui_stick_handler");
    EXPECT_EQ(cmds[1].rect, eng::Rect(340 - T, H - 300 - T, 2 * T, 2 * T));
    r.input().InjectMouseButton(0, false);
    r.Step();
    EXPECT_EQ(r.stick->_joystickIndex, -1);
    EXPECT_TRUE(r.gui->recorder().commands().empty()) << "hidden when centred";
    // A press released within its frame takes nothing.
    r.input().InjectMouseButton(0, true);
    r.input().InjectMouseButton(0, false);
    r.Step();
    EXPECT_EQ(r.stick->_joystickIndex, -1);
}

TEST(StickOnline, GamepadOverwritesTheOffsetAndHidesTheStick) {
    HudWorld w("android");
    // The pad is connected and stepped in before the stick is added, so it is already there when
    // the stick starts.
    w.input().InjectGamepad(0, "Pad", true);
    w.Step();
    auto* stick = w.soldierObject->AddComponent<OnlineStick>();
    w.Step();
    ASSERT_TRUE(stick->m_bJoyStick);
    w.input().InjectTouch(0, TouchPhase::Began, {300, 300});
    w.input().InjectGamepadAxis(0, "leftx", 0.5f);
    w.input().InjectGamepadAxis(0, "lefty", 0.5f);  // SDL's y grows down: pulled back
    w.Step();
    // Half an axis becomes 100 px, with y turned over. The touch has no effect, and the offset is
    // not cut to the radius: (100, -100) is about 141 long.
    EXPECT_EQ(stick->joyTouch, Vec2(100, -100));
    EXPECT_NEAR(w.soldier->sticks.back().delta.x, 100 / stick->zoneRadius, 1e-5);
    EXPECT_TRUE(w.gui->recorder().commands().empty());
}

TEST(StickOnline, QuietInTheRoomAndTheResult) {
    StickRig<OnlineStick> r("android");
    r.stick->state = 3;  // ROOM
    r.Finger(0, TouchPhase::Began, {300, 300});
    r.Step();
    EXPECT_TRUE(r.soldier->sticks.empty());
    EXPECT_EQ(r.stick->_joystickIndex, -1);
    r.stick->state = 6;  // PLAYING
    // A different finger, since the press of finger 0 was spent in the room. From here the count
    // of sent values shows which states are quiet: one while playing, none added by the result.
    r.Finger(1, TouchPhase::Began, {300, 300});
    r.Step();
    EXPECT_EQ(r.soldier->sticks.size(), 1u);
    r.stick->state = 8;  // RESULT
    r.Step();
    EXPECT_EQ(r.soldier->sticks.size(), 1u);
}

// The online stick asks the scene's match state; without one it runs.
struct FakeGameState : eng::Component, IGameState {
    // Starts in the room so that the first press meets a quiet stick.
    GAMESTATE state = ROOM;
    GAMESTATE GetGameState() const override { return state; }
};

TEST(StickOnline, ReadsTheMatchStatePartner) {
    HudWorld w("android");
    w.world.MakeCurrent();
    // Added before the stick, so the match state is in the scene when the stick first runs.
    auto* match = w.world.CreateObject("Scripts")->AddComponent<FakeGameState>();
    auto* stick = w.soldierObject->AddComponent<GameStick>();
    w.Step();
    w.input().InjectTouch(0, TouchPhase::Began, {300, 300});
    w.Step();
    EXPECT_EQ(stick->_joystickIndex, -1) << "no input in the room";
    match->state = IGameState::PLAYING;
    w.input().InjectTouch(1, TouchPhase::Began, {300, 300});
    w.Step();
    EXPECT_EQ(stick->_joystickIndex, 1);
}

}  // namespace
