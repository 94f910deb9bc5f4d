// Scripted input: parsing with bad entries skipped and replay at the right frames.
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// The list has 18 entries, numbered from 0. The first 11 cover the valid kinds; entries 11 to 17
// each have one fault: an unknown type, no frame or time, a negative frame, an unknown phase,
// mouse button 9, no key name, and a plain number. Parse still succeeds, as a bad entry costs only
// itself.
TEST(InputScript, ParsesEveryKindAndSkipsBadEntries) {
    eng::World w;
    w.log().SetCapture(true);
    eng::InputScript s;
    ASSERT_TRUE(s.Parse(R"({"events": [
        {"frame": 1, "type": "mouseMove", "x": 10, "y": 20},
        {"frame": 1, "type": "mouseButton", "button": 0, "down": true},
        {"frame": 2, "type": "key", "key": "w", "down": true},
        {"frame": 2, "type": "touch", "finger": 1, "phase": "cancelled", "x": 1, "y": 2},
        {"time": 0.5, "type": "button", "name": "Fire1", "down": true},
        {"frame": 3, "type": "axis", "name": "Horizontal", "value": -1},
        {"frame": 3, "type": "text", "text": "ok"},
        {"frame": 3, "type": "scroll", "x": 0, "y": -1},
        {"frame": 3, "type": "gamepad", "index": 0, "name": "Pad", "connected": true},
        {"frame": 3, "type": "gamepadButton", "button": "a", "down": true},
        {"frame": 3, "type": "gamepadAxis", "axis": "leftx", "value": 0.5},
        {"frame": 4, "type": "jump"},
        {"type": "key", "key": "x", "down": true},
        {"frame": -2, "type": "key", "key": "x", "down": true},
        {"frame": 4, "type": "touch", "finger": 0, "phase": "wiggle", "x": 0, "y": 0},
        {"frame": 4, "type": "mouseButton", "button": 9, "down": true},
        {"frame": 4, "type": "key", "down": true},
        17
    ]})"));
    EXPECT_EQ(s.events().size(), 11u);
    // The script spells the phase with two l's, and it is still understood.
    EXPECT_EQ(s.events()[3].phase, eng::TouchPhase::Canceled);
    EXPECT_DOUBLE_EQ(s.events()[4].time, 0.5);
    // The log names a skipped entry by its position in the script, which helps to find it in a
    // long file.
    for (const char* why : {"event 11", "event 12", "event 13", "event 14", "event 15", "event 16", "event 17"})
        EXPECT_TRUE(w.log().Contains(why)) << why;
    EXPECT_FALSE(s.Parse("{nope"));
    // Unlike a bad entry, an "events" value that is not a list makes the whole script fail.
    EXPECT_FALSE(s.Parse(R"({"events": 3})"));
    EXPECT_TRUE(s.Parse("[]")) << "a bare list is a script too";
}

// Frames count from 1 and time adds up by 0.025 a step. The mouse move set for 0.11 therefore
// waits for frame 5 at 0.125, since frame 4 is only at 0.1. It comes after the touch of frame 4
// although it is listed before it.
TEST(InputScript, ReplaysEventsAtTheirFrameAndTime) {
    const std::string path = std::string(MURK_BINARY_DIR) + "/input_script_replay.json";
    {
        // The stream lives in its own block so that the file is flushed and closed before the
        // world reads it.
        std::ofstream f(path);
        f << R"([
            {"frame": 2, "type": "key", "key": "space", "down": true},
            {"frame": 3, "type": "key", "key": "space", "down": false},
            {"time": 0.11, "type": "mouseMove", "x": 5, "y": 6},
            {"frame": 4, "type": "touch", "finger": 2, "phase": "began", "x": 50, "y": 60}
        ])";
    }
    eng::WorldOptions o;
    o.inputScript = path;
    eng::World w(o);
    auto& in = w.Service<eng::Input>();
    struct Expect {
        bool spaceDown, spaceUp;
        eng::Vec2 mouse;
        // One row for each frame. Key edges last a single frame, while the touch that began in
        // frame 4 is still counted in frame 5.
        int touches;
    } frames[] = {
        {false, false, {0, 0}, 0}, {true, false, {0, 0}, 0}, {false, true, {0, 0}, 0},
        {false, false, {0, 0}, 1}, {false, false, {5, 6}, 1},
    };
    int n = 1;
    for (const auto& e : frames) {
        w.Step(0.025f);
        EXPECT_EQ(in.GetKeyDown("space"), e.spaceDown) << "frame " << n;
        EXPECT_EQ(in.GetKeyUp("space"), e.spaceUp) << "frame " << n;
        EXPECT_EQ(in.mousePosition(), e.mouse) << "frame " << n;
        EXPECT_EQ(in.touchCount(), e.touches) << "frame " << n;
        ++n;
    }
    // All four events have been played by the fifth frame, so the script has nothing left.
    EXPECT_TRUE(w.Service<eng::InputScriptPlayer>().script()->finished());
    std::remove(path.c_str());
}

// Asking for the input service is enough to get the path into the log; no frame has to run.
TEST(InputScript, MissingFileIsLogged) {
    eng::WorldOptions o;
    o.inputScript = "/nonexistent/script.json";
    eng::World w(o);
    w.log().SetCapture(true);
    w.Service<eng::Input>();
    EXPECT_TRUE(w.log().Contains("/nonexistent/script.json"));
}

}  // namespace
