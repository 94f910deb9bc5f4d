// Input state across frames: mouse and key edges, touches, mouse-as-touch on
// phones, named buttons and axes from the input map, gamepads.
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/Platform.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

using eng::TouchPhase;
using eng::Vec2;

// Options for a world on the named platform with the game's data directory, which holds the
// input.json that the map tests rely on. An empty name behaves as a desktop: the mouse makes no
// touches.
eng::WorldOptions On(const char* platform) {
    eng::WorldOptions o;
    o.platform = platform;
    o.dataDir = MURK_DATA_DIR;
    return o;
}

// Injected changes become visible with the next Step, and the down and up edges last for that one
// frame. A press and release within one frame shows both edges but no held button, so a fast click
// is not lost.
TEST(Input, MouseButtonEdgesLastOneFrame) {
    eng::World w(On(""));
    auto& in = w.Service<eng::Input>();
    struct Frame {
        int inject;   // -1 none, 0 up, 1 down, 2 down and up in one frame
        bool held, down, up;
    } frames[] = {
        {1, true, true, false}, {-1, true, false, false}, {0, false, false, true},
        {-1, false, false, false}, {2, false, true, true}, {-1, false, false, false},
    };
    int i = 0;
    for (const auto& f : frames) {
        // Down goes in before up, so that value 2 is a click and not a release followed by a
        // press.
        if (f.inject == 1 || f.inject == 2) in.InjectMouseButton(0, true);
        if (f.inject == 0 || f.inject == 2) in.InjectMouseButton(0, false);
        w.Step(0.02f);
        EXPECT_EQ(in.GetMouseButton(0), f.held) << "frame " << i;
        EXPECT_EQ(in.GetMouseButtonDown(0), f.down) << "frame " << i;
        EXPECT_EQ(in.GetMouseButtonUp(0), f.up) << "frame " << i;
        // Button 1 is never injected and must not react to button 0.
        EXPECT_FALSE(in.GetMouseButton(1));
        ++i;
    }
    EXPECT_FALSE(in.GetMouseButton(7)) << "out of range buttons read as up";
}

// Several moves in one frame leave the last position and a delta measured from the previous frame.
// From (0, 0) to (10, 20) to (15, 18) the delta is (15, 18), not the last hop of (5, -2).
TEST(Input, MousePositionDeltaScrollAndKeys) {
    eng::World w(On(""));
    auto& in = w.Service<eng::Input>();
    in.InjectMouseMove({10, 20});
    in.InjectMouseMove({15, 18});
    in.InjectScroll({0, 1});
    in.InjectKey("W", true);
    in.InjectText("hé");
    w.Step(0.02f);
    EXPECT_EQ(in.mousePosition(), Vec2(15, 18));
    EXPECT_EQ(in.mouseDelta(), Vec2(15, 18));
    EXPECT_EQ(in.mouseScrollDelta(), Vec2(0, 1));
    EXPECT_TRUE(in.GetKey("w")) << "key names are case-insensitive";
    EXPECT_TRUE(in.GetKeyDown("w"));
    EXPECT_TRUE(in.anyKey());
    EXPECT_TRUE(in.anyKeyDown());
    EXPECT_EQ(in.inputString(), "hé");
    // One more pixel to the right. The delta is now (1, 0), and the scroll, the typed text and the
    // down edge of the last frame are gone, while the held key stays.
    in.InjectMouseMove({16, 18});
    w.Step(0.02f);
    EXPECT_EQ(in.mouseDelta(), Vec2(1, 0));
    EXPECT_EQ(in.mouseScrollDelta(), Vec2(0, 0));
    EXPECT_TRUE(in.GetKey("w"));
    EXPECT_FALSE(in.GetKeyDown("w"));
    EXPECT_FALSE(in.anyKeyDown());
    EXPECT_TRUE(in.inputString().empty());
    in.InjectKey("w", false);
    w.Step(0.02f);
    EXPECT_TRUE(in.GetKeyUp("w"));
    EXPECT_FALSE(in.anyKey());
}

// Where the edge queries tell only that a key changed, this list keeps the order and both halves
// of a quick tap. Key names come out in lower case, so "F" is listed as "f".
TEST(Input, KeyChangesListEachPressAndReleaseOnceInOrder) {
    eng::World w(On(""));
    auto& in = w.Service<eng::Input>();
    in.InjectKey("1", true);
    in.InjectKey("1", false);
    in.InjectKey("F", true);
    in.InjectKey("F", true);   // a repeat while held is no new press
    w.Step(0.02f);
    std::vector<std::pair<std::string, bool>> got;
    for (const auto& k : in.keyChanges()) got.emplace_back(k.key, k.down);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{{"1", true}, {"1", false}, {"f", true}}));
    // The list belongs to one frame; F is still held, but nothing changed.
    w.Step(0.02f);
    EXPECT_TRUE(in.keyChanges().empty());
    in.InjectKey("f", false);
    w.Step(0.02f);
    ASSERT_EQ(in.keyChanges().size(), 1u);
    EXPECT_FALSE(in.keyChanges()[0].down);
}

// A finger shows one phase per frame, so phases that arrive together are spread over the following
// frames. Moves are merged instead: finger 3 going from (100, 50) through (110, 55) to (120, 60)
// gives one Moved with delta (20, 10). After Ended or Canceled the finger is gone in the next
// frame.
TEST(Input, TouchPhasesOverFrames) {
    eng::World w(On("android"));
    auto& in = w.Service<eng::Input>();
    struct Step {
        // Finger, phase and position, injected in this order before the step.
        std::vector<std::tuple<int, TouchPhase, Vec2>> inject;
        std::vector<std::tuple<int, TouchPhase, Vec2>> expect;   // finger, phase, delta
    } steps[] = {
        {{{3, TouchPhase::Began, {100, 50}}, {7, TouchPhase::Began, {600, 40}}},
         {{3, TouchPhase::Began, {0, 0}}, {7, TouchPhase::Began, {0, 0}}}},
        {{}, {{3, TouchPhase::Stationary, {0, 0}}, {7, TouchPhase::Stationary, {0, 0}}}},
        {{{3, TouchPhase::Moved, {110, 55}}, {3, TouchPhase::Moved, {120, 60}}, {7, TouchPhase::Canceled, {600, 40}}},
         {{3, TouchPhase::Moved, {20, 10}}, {7, TouchPhase::Canceled, {0, 0}}}},
        {{{3, TouchPhase::Ended, {120, 60}}}, {{3, TouchPhase::Ended, {0, 0}}}},
        {{{9, TouchPhase::Moved, {1, 1}}}, {}},   // a finger that never began is ignored
        // A tap within one frame: began now, ended next frame.
        {{{4, TouchPhase::Began, {10, 10}}, {4, TouchPhase::Ended, {12, 10}}}, {{4, TouchPhase::Began, {0, 0}}}},
        {{}, {{4, TouchPhase::Ended, {2, 0}}}},
        {{}, {}},
        // An end and a new tap of the same finger in one frame: each phase gets its frame.
        {{{5, TouchPhase::Began, {0, 0}}}, {{5, TouchPhase::Began, {0, 0}}}},
        {{{5, TouchPhase::Ended, {1, 1}}, {5, TouchPhase::Began, {50, 50}}, {5, TouchPhase::Ended, {50, 50}}},
         {{5, TouchPhase::Ended, {1, 1}}}},
        {{}, {{5, TouchPhase::Began, {0, 0}}}},
        {{}, {{5, TouchPhase::Ended, {0, 0}}}},
        {{}, {}},
    };
    int n = 0;
    for (const auto& s : steps) {
        // When finger 5 ends, begins and ends again in one step, the three phases take three
        // frames. The new touch starts with delta (0, 0) although it is far from where the old one
        // ended.
        for (const auto& [f, p, pos] : s.inject) in.InjectTouch(f, p, pos);
        w.Step(0.02f);
        // Stops the test on a wrong count, since the loop below reads that many touches by index.
        ASSERT_EQ(in.touchCount(), static_cast<int>(s.expect.size())) << "step " << n;
        for (std::size_t k = 0; k < s.expect.size(); ++k) {
            const auto& [f, p, d] = s.expect[k];
            // Touches are compared by index, so fingers 3 and 7 must also keep the order in which
            // they began.
            EXPECT_EQ(in.GetTouch(static_cast<int>(k)).fingerId, f) << "step " << n;
            EXPECT_EQ(in.GetTouch(static_cast<int>(k)).phase, p) << "step " << n << " finger " << f;
            EXPECT_EQ(in.GetTouch(static_cast<int>(k)).deltaPosition, d) << "step " << n;
        }
        ++n;
    }
}

// On a phone the left mouse button drives a touch with finger id 0, so touch code can be tried
// with a mouse. On the other platforms the same input leaves the touch list empty.
TEST(Input, MouseActsAsOneTouchOnlyOnAPhone) {
    struct Case {
        const char* platform;
        bool touches;
    } cases[] = {{"", false}, {"desktop", false}, {"windows", false}, {"android", true}, {"ios", true}};
    for (const auto& c : cases) {
        eng::World w(On(c.platform));
        auto& in = w.Service<eng::Input>();
        EXPECT_EQ(w.Service<eng::Platform>().isPhone(), c.touches) << c.platform;
        in.InjectMouseMove({30, 40});
        in.InjectMouseButton(0, true);
        // The press needs a frame of its own as Began; the move in the next frame can then show as
        // Moved.
        w.Step(0.02f);
        in.InjectMouseMove({35, 42});
        w.Step(0.02f);
        ASSERT_EQ(in.touchCount(), c.touches ? 1 : 0) << c.platform;
        if (c.touches) {
            EXPECT_EQ(in.GetTouch(0).fingerId, 0);
            EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
            EXPECT_EQ(in.GetTouch(0).position, Vec2(35, 42));
            // From (30, 40) to (35, 42).
            EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(5, 2));
            in.InjectMouseButton(0, false);
            w.Step(0.02f);
            EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
            // Ended lasts one frame, then the touch leaves the list.
            w.Step(0.02f);
            EXPECT_EQ(in.touchCount(), 0);
            // A click within one frame is a tap seen over two frames.
            in.InjectMouseButton(0, true);
            in.InjectMouseButton(0, false);
            w.Step(0.02f);
            ASSERT_EQ(in.touchCount(), 1);
            EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
            w.Step(0.02f);
            ASSERT_EQ(in.touchCount(), 1);
            EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
        }
        // By now the phone cases have released the button, so only the others are checked for a
        // button that is still held.
        EXPECT_TRUE(in.GetMouseButton(0) || c.touches) << "the mouse still reads as a mouse";
    }
}

// Parse ignores case and takes several names for one kind, such as "ios" and "iphone". It reports
// an unknown name through its result.
TEST(Platform, ParsesKindsAndFallsBackToDesktop) {
    struct Case {
        const char* text;
        bool ok;
        eng::PlatformKind kind;
    } cases[] = {{"android", true, eng::PlatformKind::Android}, {"Android", true, eng::PlatformKind::Android},
                 {"ios", true, eng::PlatformKind::IPhone},      {"iphone", true, eng::PlatformKind::IPhone},
                 {"linux", true, eng::PlatformKind::Desktop},   {"windows", true, eng::PlatformKind::Desktop},
                 {"toaster", false, eng::PlatformKind::Desktop}};
    for (const auto& c : cases) {
        eng::PlatformKind k = eng::PlatformKind::Desktop;
        EXPECT_EQ(eng::Platform::Parse(c.text, k), c.ok) << c.text;
        // After a failed parse the output value is not looked at.
        if (c.ok) {
            EXPECT_EQ(k, c.kind) << c.text;
        }
    }
    // A world given an unknown platform name still starts, as a desktop.
    eng::World w(On("toaster"));
    w.log().SetCapture(true);
    EXPECT_TRUE(w.Service<eng::Platform>().isDesktop());
}

// No bindings are loaded here, so the names must come from the map in the data directory.
TEST(InputMap, DefinesEveryNameTheGameReads) {
    eng::World w(On(""));
    auto& in = w.Service<eng::Input>();
    for (const char* b : {"Fire1", "Fire2", "Fire3", "Aim", "Run", "RankInfo", "Reload", "Submit", "Weapon", "Cancel", "Sprint", "Up",
                          "Down", "Left", "Right"})
        EXPECT_TRUE(in.HasButton(b)) << b;
    for (const char* a : {"Horizontal", "Vertical", "Horizontal2", "Vertical2", "Mouse X", "Mouse Y"}) EXPECT_TRUE(in.HasAxis(a)) << a;
}

// Every control of the shipped map, one at a time, holds at most one of the
// HUD's buttons; the move stick's keys hold none, and the mouse's first button
// stays "Fire1", which the desktop stick reads.
TEST(InputMap, NoControlDrivesTwoHudButtons) {
    eng::World w(On(""));
    auto& in = w.Service<eng::Input>();
    // The controls to try are taken from the map file itself, so a binding added there is tested
    // with no change here.
    std::ifstream f(std::string(MURK_DATA_DIR) + "/input.json");
    ASSERT_TRUE(f);
    const nlohmann::json map = nlohmann::json::parse(f);
    const std::vector<std::string> hud = {"Fire1", "Fire2",  "Fire3",  "Aim",    "Run", "RankInfo", "Reload", "Submit",
                                          "Weapon", "Cancel", "Sprint", "Up", "Down", "Left",     "Right"};
    struct Control {
        // Used in failure messages, and its prefix "stick" also marks the controls that may hold
        // no button at all.
        std::string what;
        std::function<void(bool)> press;
    };
    std::vector<Control> controls;
    // A button may leave out any of the three lists, and value() then gives an empty one. The
    // lambdas copy the key, number or pad name because they run after these loops have ended,
    // while the input service outlives them and is taken by reference.
    for (const auto& b : map["buttons"]) {
        for (const auto& k : b.value("keys", std::vector<std::string>{}))
            controls.push_back({"key " + k, [&in, k](bool d) { in.InjectKey(k, d); }});
        for (int m : b.value("mouse", std::vector<int>{}))
            controls.push_back({"mouse " + std::to_string(m), [&in, m](bool d) { in.InjectMouseButton(m, d); }});
        for (const auto& g : b.value("gamepad", std::vector<std::string>{}))
            controls.push_back({"pad " + g, [&in, g](bool d) { in.InjectGamepadButton(0, g, d); }});
    }
    for (const char* k : {"w", "a", "s", "d", "q"}) controls.push_back({std::string("stick key ") + k, [&in, k](bool d) { in.InjectKey(k, d); }});
    // One pad stays plugged into slot 0 for the whole loop, the slot the pad controls above inject
    // into.
    in.InjectGamepad(0, "Pad", true);
    for (const auto& c : controls) {
        c.press(true);
        w.Step(0.02f);
        std::vector<std::string> held;
        for (const auto& name : hud)
            if (in.GetButton(name)) held.push_back(name);
        // rfind with position 0 matches at the start only, so it is a prefix test: stick keys may
        // hold 0 buttons, the others at most 1. A key bound to both Reload and Submit, for
        // example, would hold two and fail.
        EXPECT_LE(held.size(), c.what.rfind("stick", 0) == 0 ? 0u : 1u) << c.what << " holds " << testing::PrintToString(held);
        // Released and stepped before the next control, so that no two are held together and
        // blamed on each other.
        c.press(false);
        w.Step(0.02f);
    }
    in.InjectMouseButton(0, true);
    w.Step(0.02f);
    EXPECT_TRUE(in.GetButton("Fire1"));
}

// A named button has one state fed by keys, mouse, pad and direct injection. Each source must give
// the same course: down edge, plain hold, up edge.
TEST(InputMap, NamedButtonsFromKeysMouseAndGamepad) {
    eng::World w(On(""));
    auto& in = w.Service<eng::Input>();
    // Only a count above 0 is asked for, as the count is checked exactly elsewhere.
    ASSERT_GT(in.LoadBindings(R"({"buttons": [
        {"name": "Fire1", "keys": ["left ctrl"], "mouse": [0], "gamepad": ["rightshoulder"]},
        {"name": "Submit", "keys": ["return", "space"]}]})"), 0);
    struct Case {
        const char* what;
        std::function<void(bool)> press;
    } cases[] = {
        {"key", [&](bool d) { in.InjectKey("left ctrl", d); }},
        {"mouse", [&](bool d) { in.InjectMouseButton(0, d); }},
        {"gamepad", [&](bool d) { in.InjectGamepadButton(0, "rightshoulder", d); }},
        {"injected", [&](bool d) { in.InjectButton("Fire1", d); }},
    };
    // Plugged in before the cases so that the pad button has a pad to belong to.
    in.InjectGamepad(0, "Pad", true);
    for (const auto& c : cases) {
        c.press(true);
        w.Step(0.02f);
        EXPECT_TRUE(in.GetButton("Fire1")) << c.what;
        EXPECT_TRUE(in.GetButtonDown("Fire1")) << c.what;
        // Submit shares no binding with Fire1 and must stay quiet.
        EXPECT_FALSE(in.GetButton("Submit")) << c.what;
        // A second frame without new input: the button stays held but the edge is over.
        w.Step(0.02f);
        EXPECT_TRUE(in.GetButton("Fire1")) << c.what;
        EXPECT_FALSE(in.GetButtonDown("Fire1")) << c.what;
        c.press(false);
        w.Step(0.02f);
        EXPECT_FALSE(in.GetButton("Fire1")) << c.what;
        EXPECT_TRUE(in.GetButtonUp("Fire1")) << c.what;
    }
    // Two bindings held together: releasing one keeps the button held, no new edge.
    in.InjectKey("return", true);
    in.InjectKey("space", true);
    w.Step(0.02f);
    in.InjectKey("space", false);
    w.Step(0.02f);
    EXPECT_TRUE(in.GetButton("Submit"));
    EXPECT_FALSE(in.GetButtonUp("Submit"));
    EXPECT_FALSE(in.GetButtonDown("Submit"));
}

// Axes from a stick, from keys and from the mouse are read after the same steps. The step length
// matters, because key axes move by sensitivity times time.
TEST(InputMap, AxesFromGamepadKeysAndMouse) {
    eng::World w(On(""));
    auto& in = w.Service<eng::Input>();
    in.LoadBindings(R"({"axes": [
        {"name": "Horizontal", "gamepadAxis": "leftx", "dead": 0.2},
        {"name": "Vertical", "gamepadAxis": "lefty", "dead": 0.2, "invert": true},
        {"name": "Walk", "negative": ["a"], "positive": ["d"], "sensitivity": 5, "gravity": 5},
        {"name": "Mouse X", "mouse": "x", "sensitivity": 0.1}]})");
    in.InjectGamepad(0, "Pad", true);
    in.InjectGamepadAxis(0, "leftx", 0.1f);   // inside the dead zone
    in.InjectGamepadAxis(0, "lefty", 0.5f);   // SDL's y grows downwards
    in.InjectMouseMove({20, 0});
    in.InjectKey("d", true);
    w.Step(0.1f);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0);
    // 0.5 with the sign turned. The value is beyond the dead zone of 0.2 and is passed on as it
    // is, not rescaled to the remaining range.
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), -0.5f);
    // 20 pixels times the sensitivity of 0.1.
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(in.GetAxisRaw("Walk"), 1.0f);
    // The raw value jumps to 1 at once, while the eased one gains 5 * 0.1 = 0.5 in this step and
    // reaches 1 in the next.
    EXPECT_NEAR(in.GetAxis("Walk"), 0.5f, 1e-4) << "key axes ease in at their sensitivity";
    w.Step(0.1f);
    EXPECT_NEAR(in.GetAxis("Walk"), 1.0f, 1e-4);
    // A mouse axis follows the movement of one frame, so it drops to 0 when the mouse rests.
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 0);
    in.InjectKey("d", false);
    in.InjectKey("a", true);
    w.Step(0.1f);
    // Without the snap the axis would only have come down from 1 to 0.5; starting from 0 it
    // reaches -0.5 in the same step.
    EXPECT_NEAR(in.GetAxis("Walk"), -0.5f, 1e-4) << "snap: a reversal starts from zero";
    in.InjectAxis("Horizontal", 0.75f);
    w.Step(0.02f);
    // The stick still sits at 0.1 within its dead zone, so the bindings alone would give 0.
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0.75f) << "an injected value overrides the bindings";
    in.InjectGamepad(0, "Pad", false);
    w.Step(0.02f);
    // The stick was last at 0.5 and was not moved back, so the old value must be dropped with the
    // pad.
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0) << "an unplugged pad reads as centred";
    EXPECT_TRUE(in.GetJoystickNames().empty());
    w.log().SetCapture(true);
    // An unknown name reads as 0 instead of failing, and the name goes to the log, where a typing
    // mistake can be found.
    EXPECT_FLOAT_EQ(in.GetAxis("Nope"), 0);
    EXPECT_TRUE(w.log().Contains("Nope"));
}

// One bad field drops its whole entry, while the entries around it are still taken. BadDead names
// a valid stick axis, yet its text in place of a number keeps the axis from being defined.
TEST(InputMap, BadEntriesAreLoggedAndSkipped) {
    eng::World w(On(""));
    w.log().SetCapture(true);
    auto& in = w.Service<eng::Input>();
    const int taken = in.LoadBindings(R"({"buttons": [
        {"name": "Good", "keys": ["g"]},
        {"keys": ["x"]},
        {"name": "BadMouse", "mouse": [5]},
        {"name": "BadKeys", "keys": [1, 2]}],
      "axes": [
        {"name": "GoodAxis", "gamepadAxis": "rightx"},
        {"name": "BadDead", "gamepadAxis": "rightx", "dead": "big"},
        {"name": "BadMouseAxis", "mouse": "z"}]})");
    // Good and GoodAxis; the other five of the seven entries are refused.
    EXPECT_EQ(taken, 2);
    EXPECT_TRUE(in.HasButton("Good"));
    EXPECT_FALSE(in.HasButton("BadMouse"));
    EXPECT_FALSE(in.HasButton("BadKeys"));
    EXPECT_TRUE(in.HasAxis("GoodAxis"));
    EXPECT_FALSE(in.HasAxis("BadDead"));
    // The entry with no name cannot be quoted in the log, so it is found by the wording of its
    // message.
    for (const char* name : {"BadMouse", "BadKeys", "BadDead", "BadMouseAxis", "without a name"}) EXPECT_TRUE(w.log().Contains(name)) << name;
    // Text that is no JSON at all takes nothing and returns 0.
    EXPECT_EQ(in.LoadBindings("not json"), 0);
}

// A pad keeps its index while another is unplugged: slot 0 becomes an empty name and Pad B stays
// at 1. Closing the gap would make code that remembers an index read the wrong pad.
TEST(Input, GamepadListKeepsSlots) {
    eng::World w(On(""));
    auto& in = w.Service<eng::Input>();
    in.InjectGamepad(0, "Pad A", true);
    in.InjectGamepad(1, "Pad B", true);
    w.Step(0.02f);
    EXPECT_EQ(in.GetJoystickNames(), (std::vector<std::string>{"Pad A", "Pad B"}));
    in.InjectGamepad(0, "Pad A", false);
    w.Step(0.02f);
    EXPECT_EQ(in.GetJoystickNames(), (std::vector<std::string>{"", "Pad B"}));
}

}  // namespace
