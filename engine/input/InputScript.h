#pragma once
// Scripted input: a JSON list of timed events replayed into eng::Input at
// their frame (or at the first frame whose unscaled time reaches "time").
// The format is documented in docs/input-script.md.
#include "engine/core/Types.h"
#include "engine/input/Input.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class World;

class InputScript {
public:
    enum class Kind { MouseMove, MouseButton, Scroll, Key, Text, Touch, Button, Axis, Gamepad, GamepadButton, GamepadAxis };
    struct Event {
        long frame = -1;       // 1 = the first Step
        double time = -1;      // used when frame < 0
        Kind kind = Kind::Key;
        std::string name;      // key, named button/axis, text, gamepad name/control
        int index = 0;         // mouse button, finger id, gamepad index
        bool down = false;     // also "connected" for gamepads
        TouchPhase phase = TouchPhase::Began;
        Vec2 position{0};      // pixels, bottom-left origin; scroll delta
        float value = 0;
        bool applied = false;
    };

    // Parses the JSON text; bad entries are logged and skipped. False only
    // when the text is not a script at all.
    bool Parse(std::string_view text, std::string* error = nullptr);
    bool LoadFile(const std::string& path, std::string* error = nullptr);

    // Feeds every event due at this frame and time that has not been fed.
    int ApplyDue(Input& input, long frame, double time);
    bool finished() const;
    const std::vector<Event>& events() const { return m_events; }

private:
    std::vector<Event> m_events;
};

// Replays a script in a world from its Input step.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(World& world);
    ~InputScriptPlayer();
    static InputScriptPlayer& Start(World& world, std::unique_ptr<InputScript> script);
    InputScript* script() { return m_script.get(); }

private:
    World& m_world;
    std::unique_ptr<InputScript> m_script;
    int m_hook = 0;
};

}  // namespace eng
