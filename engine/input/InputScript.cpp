/*
 * Turns a JSON list of timed input events into Inject* calls on Input. LoadFile reads the whole
 * file and passes it to Parse, which checks each entry with ReadEvent and keeps the good ones in
 * m_events. ApplyDue then walks that list, feeds what has come due and sets each event's applied
 * flag, which finished() reads. InputScriptPlayer drives this from a hook in the world's Input
 * step, passing the world's frame count and unscaled time.
 */
#include "engine/input/InputScript.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace eng {

namespace {

// Matching is case-sensitive, and `out` is left untouched when the name is unknown.
bool ParsePhase(const std::string& s, TouchPhase& out) {
    if (s == "began") out = TouchPhase::Began;
    else if (s == "moved") out = TouchPhase::Moved;
    else if (s == "stationary") out = TouchPhase::Stationary;
    else if (s == "ended") out = TouchPhase::Ended;
    else if (s == "canceled" || s == "cancelled") out = TouchPhase::Canceled;
    else return false;
    return true;
}

// Type names as written in the JSON, matched exactly. A new kind needs a row here, a case in
// ReadEvent and a case in ApplyDue.
const std::pair<const char*, InputScript::Kind> kKinds[] = {
    {"mouseMove", InputScript::Kind::MouseMove}, {"mouseButton", InputScript::Kind::MouseButton},
    {"scroll", InputScript::Kind::Scroll},       {"key", InputScript::Kind::Key},
    {"text", InputScript::Kind::Text},           {"touch", InputScript::Kind::Touch},
    {"button", InputScript::Kind::Button},       {"axis", InputScript::Kind::Axis},
    {"gamepad", InputScript::Kind::Gamepad},     {"gamepadButton", InputScript::Kind::GamepadButton},
    {"gamepadAxis", InputScript::Kind::GamepadAxis},
};

// Reads one entry; returns an empty string on success, else what is wrong.
std::string ReadEvent(const nlohmann::json& e, InputScript::Event& ev) {
    // On failure `ev` may already be partly filled, so the caller has to drop it, as Parse does.
    if (!e.is_object()) return "not an object";
    // A missing optional key succeeds and leaves the default in place, but a key of the wrong type
    // fails even when optional. The value is converted to the type of `out`, so 1.7 read into an
    // int index becomes 1. The contains test comes first because operator[] on a const object must
    // not be given a missing key.
    auto num = [&](const char* k, auto& out, bool required) -> bool {
        if (!e.contains(k)) return !required;
        if (!e[k].is_number()) return false;
        out = e[k].get<std::remove_reference_t<decltype(out)>>();
        return true;
    };
    // An empty string counts as missing, so names, keys and phases read through here are
    // non-empty.
    auto str = [&](const char* k, std::string& out) -> bool {
        if (!e.contains(k) || !e[k].is_string()) return false;
        out = e[k].get<std::string>();
        return !out.empty();
    };
    auto flag = [&](const char* k, bool& out) -> bool {
        if (!e.contains(k)) return false;
        if (!e[k].is_boolean()) return false;
        out = e[k].get<bool>();
        return true;
    };
    // "frame" wins when both keys are present, and "time" is then not even checked. With "time"
    // alone ev.frame stays -1, which is how ApplyDue knows to compare times. A frame must be a
    // JSON integer: 3 is accepted, 3.0 is not.
    if (e.contains("frame")) {
        if (!e["frame"].is_number_integer() || e["frame"].get<long>() < 0) return "bad frame";
        ev.frame = e["frame"].get<long>();
    } else if (e.contains("time")) {
        if (!e["time"].is_number() || e["time"].get<double>() < 0) return "bad time";
        ev.time = e["time"].get<double>();
    } else {
        return "no frame or time";
    }
    std::string type;
    if (!str("type", type)) return "no type";
    bool known = false;
    for (const auto& [n, k] : kKinds)
        if (type == n) { ev.kind = k; known = true; }
    if (!known) return "unknown type '" + type + "'";
    using K = InputScript::Kind;
    switch (ev.kind) {
        case K::MouseMove:
        case K::Scroll:
            if (!num("x", ev.position.x, true) || !num("y", ev.position.y, true)) return "needs numbers x and y";
            break;
        case K::MouseButton:
            if (!num("button", ev.index, true) || ev.index < 0 || ev.index > 2 || !flag("down", ev.down)) return "needs button 0..2 and down";
            break;
        case K::Key:
            if (!str("key", ev.name) || !flag("down", ev.down)) return "needs key and down";
            break;
        // Read without str() because empty text is allowed here.
        case K::Text:
            if (!e.contains("text") || !e["text"].is_string()) return "needs text";
            ev.name = e["text"].get<std::string>();
            break;
        case K::Touch: {
            std::string phase;
            if (!num("finger", ev.index, true) || !str("phase", phase) || !ParsePhase(phase, ev.phase)) return "needs finger and phase";
            if (!num("x", ev.position.x, true) || !num("y", ev.position.y, true)) return "needs numbers x and y";
            break;
        }
        case K::Button:
            if (!str("name", ev.name) || !flag("down", ev.down)) return "needs name and down";
            break;
        case K::Axis:
            if (!str("name", ev.name) || !num("value", ev.value, true)) return "needs name and value";
            break;
        // The index is optional and stays 0 when left out. "connected" is required and travels in
        // ev.down.
        case K::Gamepad:
            if (!num("index", ev.index, false) || ev.index < 0 || !flag("connected", ev.down)) return "needs connected";
            if (e.contains("name") && e["name"].is_string()) ev.name = e["name"].get<std::string>();
            else ev.name = "Gamepad";
            break;
        case K::GamepadButton:
            if (!num("index", ev.index, false) || ev.index < 0 || !str("button", ev.name) || !flag("down", ev.down)) return "needs button and down";
            break;
        case K::GamepadAxis:
            if (!num("index", ev.index, false) || ev.index < 0 || !str("axis", ev.name) || !num("value", ev.value, true)) return "needs axis and value";
            break;
    }
    return {};
}

}  // namespace

// The old events go first, so after a failed parse the script is empty and finished() returns
// true.
bool InputScript::Parse(std::string_view text, std::string* error) {
    m_events.clear();
    // With exceptions turned off, malformed text yields a discarded value instead of throwing.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "not valid JSON";
        return false;
    }
    const nlohmann::json* list = &j;
    // Both a bare array and an object holding the array under "events" are accepted.
    if (j.is_object() && j.contains("events")) list = &j["events"];
    if (!list->is_array()) {
        if (error) *error = "expected a list of events";
        return false;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        Event ev;
        const std::string why = ReadEvent((*list)[i], ev);
        if (!why.empty()) {
            // The index is the zero-based position in the JSON list. Once an entry has been
            // skipped it no longer matches positions in m_events.
            LogWarning("Input script: event " + std::to_string(i) + " skipped: " + why);
            continue;
        }
        m_events.push_back(std::move(ev));
    }
    return true;
}

// If the file cannot be opened, Parse is not reached and the events loaded earlier remain.
bool InputScript::LoadFile(const std::string& path, std::string* error) {
    std::ifstream f(path);
    if (!f) {
        if (error) *error = "cannot open";
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return Parse(ss.str(), error);
}

// Events due in the same call are fed in list order, not sorted by frame or time, so a press must
// be listed before its release. Returns how many were fed by this call.
int InputScript::ApplyDue(Input& in, long frame, double time) {
    int n = 0;
    for (Event& ev : m_events) {
        if (ev.applied) continue;
        // "At or before" lets an event whose exact frame was missed still be fed later. The small
        // tolerance absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, and an event
        // at time 1.0 is still due then.
        const bool due = ev.frame >= 0 ? ev.frame <= frame : ev.time <= time + 1e-9;
        if (!due) continue;
        // Applied events stay in the list, so this flag is what keeps them from being fed again on
        // the next frame.
        ev.applied = true;
        ++n;
        switch (ev.kind) {
            case Kind::MouseMove: in.InjectMouseMove(ev.position); break;
            case Kind::MouseButton: in.InjectMouseButton(ev.index, ev.down); break;
            case Kind::Scroll: in.InjectScroll(ev.position); break;
            case Kind::Key: in.InjectKey(ev.name, ev.down); break;
            case Kind::Text: in.InjectText(ev.name); break;
            case Kind::Touch: in.InjectTouch(ev.index, ev.phase, ev.position); break;
            case Kind::Button: in.InjectButton(ev.name, ev.down); break;
            case Kind::Axis: in.InjectAxis(ev.name, ev.value); break;
            case Kind::Gamepad: in.InjectGamepad(ev.index, ev.name, ev.down); break;
            case Kind::GamepadButton: in.InjectGamepadButton(ev.index, ev.name, ev.down); break;
            case Kind::GamepadAxis: in.InjectGamepadAxis(ev.index, ev.name, ev.value); break;
        }
    }
    return n;
}

bool InputScript::finished() const {
    for (const auto& e : m_events)
        if (!e.applied) return false;
    return true;
}

InputScriptPlayer::InputScriptPlayer(World& world) : m_world(world) {
    // The hook captures `this`, so the destructor has to remove it before the player goes away. It
    // does nothing until Start has supplied a script.
    m_hook = world.AddHook(FrameStep::Input, [this] {
        if (!m_script) return;
        const auto& t = m_world.time();
        m_script->ApplyDue(m_world.Service<Input>(), t.frameCount, t.unscaledTime);
    }, -400);
}

InputScriptPlayer::~InputScriptPlayer() { m_world.RemoveHook(m_hook); }

// Replaces and destroys any script already playing, including its unfed events. Frames and times
// count from the world's clock, not from this call: started at frame 100, a script with events at
// frames 1 to 50 feeds them all the next time the hook runs.
InputScriptPlayer& InputScriptPlayer::Start(World& world, std::unique_ptr<InputScript> script) {
    auto& p = world.Service<InputScriptPlayer>();
    p.m_script = std::move(script);
    return p;
}

}  // namespace eng
