#pragma once
// Per-world input state: mouse, keys, touches, named buttons and axes,
// gamepads. Positions are pixels with the origin bottom-left, y up.
// The window backend (or an input script, or a test) feeds it through the
// Inject* calls; edges (down/up) last one frame.
#include "engine/core/Types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class World;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};
    Vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

// Key names follow SDL's key names in lower case: "a".."z", "0".."9",
// "space", "return", "escape", "left shift", "up", "down", "left", "right",
// "tab", "backspace", "f1".. (see data/input.json).
using KeyName = std::string_view;

// A key going down or up, in the order they arrived within the frame.
struct KeyChange {
    std::string key;
    bool down = false;
};

class Input {
public:
    explicit Input(World& world);
    ~Input();

    Vec2 mousePosition() const;
    Vec2 mouseDelta() const;            // this frame's movement
    Vec2 mouseScrollDelta() const;
    bool GetMouseButton(int button) const;      // 0 left, 1 right, 2 middle
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

    bool GetKey(KeyName key) const;
    bool GetKeyDown(KeyName key) const;
    bool GetKeyUp(KeyName key) const;
    bool anyKey() const;
    bool anyKeyDown() const;
    const std::string& inputString() const;     // text typed this frame (UTF-8)
    // Every key press and release of this frame, once each (no key repeat).
    const std::vector<KeyChange>& keyChanges() const;

    // A finger shows at most one start and one end per frame: a touch that
    // begins and ends within one frame reads Began in it and Ended in the next.
    int touchCount() const;
    Touch GetTouch(int index) const;
    const std::vector<Touch>& touches() const;

    // Named buttons and axes from data/input.json.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

    std::vector<std::string> GetJoystickNames() const;

    // ---- feeding (window backend, input scripts, tests) ----
    void InjectMouseMove(Vec2 position);
    void InjectMouseButton(int button, bool down);
    void InjectScroll(Vec2 delta);
    void InjectKey(KeyName key, bool down);
    void InjectText(std::string_view utf8);
    void InjectTouch(int fingerId, TouchPhase phase, Vec2 position);
    void InjectAxis(std::string_view name, float value);       // overrides the bindings while non-zero
    void InjectButton(std::string_view name, bool down);
    void InjectGamepad(int index, std::string name, bool connected);
    // Gamepad controls by SDL game-controller name ("a", "start", "dpup";
    // axes "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger" in -1..1).
    void InjectGamepadButton(int index, std::string_view button, bool down);
    void InjectGamepadAxis(int index, std::string_view axis, float value);

    // Replaces the named buttons and axes (the JSON form of data/input.json).
    // Bad entries are logged and skipped; returns how many were taken.
    int LoadBindings(const std::string& jsonText, std::string_view source = "input map");
    bool HasButton(std::string_view name) const;
    bool HasAxis(std::string_view name) const;

    struct Impl;
private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace eng
