/*
 * Turns queued input events into per-frame state that callers poll by key, button, axis or touch.
 * The Inject methods only append to a queue, so nothing they report is visible until the next
 * Input step. In that step one hook clears the previous frame's edges and deltas, and a later one
 * applies held-back touches, then the queue, and last resolves named buttons and eased axes from
 * the device state. The getters read that shared state and change none of it, apart from noting
 * which unknown names were already warned about. Bindings loaded from JSON link names to controls,
 * and can be replaced at run time.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/Platform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <variant>

namespace eng {

namespace {

std::string Lower(std::string_view s) {
    std::string t(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return t;
}

// One control a binding reads: a key, a mouse button ("mouse 0"), or a
// gamepad button ("joystick button a" / {"gamepad": "a"}).
struct ButtonBinding {
    // Kept in the case given, unlike the control names below, so lookups by button name are
    // case-sensitive. Entries may share a name; their controls are then combined.
    std::string name;
    std::vector<std::string> keys;
    std::vector<int> mouse;
    std::vector<std::string> gamepad;
};

// One binding can mix keys, a stick axis and a mouse axis. Axis() works out each source separately
// and keeps the strongest.
struct AxisBinding {
    std::string name;
    std::vector<std::string> negative, positive;             // keys (and "mouse N")
    std::vector<std::string> gamepadNegative, gamepadPositive;  // gamepad buttons
    std::string gamepadAxis;                                  // "leftx"...
    std::string mouse;                                        // "x", "y", "wheel"
    // Stick values with a magnitude below this read as 0. Keys and mouse movement ignore it.
    float dead = 0.19f;
    // For keys and gamepad buttons this is the easing speed in units per second; for the mouse it
    // is a plain multiplier. Stick values do not use it.
    float sensitivity = 3.0f;
    // Speed in units per second at which a key-driven value returns to 0 once nothing is pressed.
    float gravity = 3.0f;
    // When the direction reverses, the eased value restarts from 0 instead of first travelling
    // back through the old side.
    bool snap = true;
    bool invert = false;
};

// State of one pad slot. Held buttons and axes count only while connected is true, and unplugging
// clears both.
struct Gamepad {
    std::string name;
    bool connected = false;
    std::set<std::string, std::less<>> held;
    std::map<std::string, float, std::less<>> axes;
};

// held lasts across frames, while down and up last for one. A press and release within the same
// frame leaves down and up both set and held false.
struct Edge {
    bool held = false, down = false, up = false;
};

// The event records below are stored by value in one variant queue, which keeps events of
// different kinds in the order they were injected.
struct MouseMove { Vec2 pos; };
struct MouseButton { int button; bool down; };
struct Scroll { Vec2 delta; };
struct Key { std::string key; bool down; };
struct Text { std::string text; };
struct TouchEv { int finger; TouchPhase phase; Vec2 pos; };
struct AxisEv { std::string name; float value; };
struct ButtonEv { std::string name; bool down; };
struct PadEv { int index; std::string name; bool connected; };
struct PadButtonEv { int index; std::string button; bool down; };
struct PadAxisEv { int index; std::string axis; float value; };
using Event = std::variant<MouseMove, MouseButton, Scroll, Key, Text, TouchEv, AxisEv, ButtonEv, PadEv, PadButtonEv, PadAxisEv>;

}  // namespace

// All mutable state lives here on the heap, so the hooks can capture a plain pointer to it that
// stays valid until ~Input removes them.
struct Input::Impl {
    World* world = nullptr;
    std::vector<Event> queue;
    std::vector<int> hooks;

    Vec2 mouse{0}, mouseDelta{0}, scroll{0};
    Edge mouseButtons[3];
    std::map<std::string, Edge, std::less<>> keys;
    bool anyKeyDown = false;
    std::vector<KeyChange> keyChanges;
    std::string text;
    std::vector<Touch> touches;
    std::vector<TouchEv> carriedTouches;   // wait for the next frame, in order
    // Fingers with at least one event waiting. Later events of such a finger must wait too, or
    // they would overtake the earlier ones.
    std::set<int> carriedFingers;
    // Overrides by axis name. An entry stays in force across frames until a value of 0 is injected
    // for it.
    std::map<std::string, float, std::less<>> injectedAxes;
    std::map<std::string, Edge, std::less<>> injectedButtons;
    std::vector<Gamepad> pads;

    std::vector<ButtonBinding> buttons;
    std::vector<AxisBinding> axes;
    // Outlives the frame on purpose: the held flag from the last pass is what ResolveNamed
    // compares against to find edges.
    std::map<std::string, Edge, std::less<>> named;          // resolved named buttons
    // Keyed by axis name, "#" and the binding's index in axes, so the entries are only meaningful
    // for the current bindings.
    std::map<std::string, float, std::less<>> smooth;        // key-driven axis values
    // Mutable because const lookups record names here. Axes and buttons share the set, so a name
    // is warned about once in total.
    mutable std::set<std::string, std::less<>> warned;

    bool phone() const { return world->Service<Platform>().isPhone(); }

    // Sets an edge only on a real change, so a repeated press of a held key gives no second down.
    // It never clears flags; BeginFrame does that.
    static void Press(Edge& e, bool down) {
        if (down && !e.held) e.down = true;
        if (!down && e.held) e.up = true;
        e.held = down;
    }

    // Drops what belongs to one frame and keeps what lasts: held flags, the mouse position and the
    // injected axes. It has to run before events are applied, or their fresh edges would be wiped.
    void BeginFrame() {
        mouseDelta = Vec2(0);
        scroll = Vec2(0);
        for (auto& b : mouseButtons) b.down = b.up = false;
        for (auto& [k, e] : keys) e.down = e.up = false;
        for (auto& [k, e] : injectedButtons) e.down = e.up = false;
        anyKeyDown = false;
        keyChanges.clear();
        text.clear();
        // Ended touches stay listed for the frame in which they ended and are removed here. The
        // survivors become Stationary until an event says otherwise.
        std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
        for (auto& t : touches) {
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = Vec2(0);
        }
    }

    // The pointer refers into the touches vector, so adding or erasing a touch can invalidate it.
    Touch* FindTouch(int id) {
        for (auto& t : touches)
            if (t.fingerId == id) return &t;
        return nullptr;
    }

    static bool IsEnd(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

    // An end in the frame its touch began, or a start in the frame the last
    // touch of that finger ended, would hide a phase: it moves to the next
    // frame, and so does everything after it for that finger.
    void FeedTouch(int id, TouchPhase phase, Vec2 pos) {
        const Touch* t = FindTouch(id);
        const bool hides = t && ((t->phase == TouchPhase::Began && IsEnd(phase)) || (IsEnd(t->phase) && phase == TouchPhase::Began));
        // Example: Began, Ended, Began, Ended for one finger in a single frame. Only the first
        // Began is applied and three events wait. The next frame shows Ended, the one after Began,
        // and the fourth the last Ended, so each phase is seen for a frame.
        if (carriedFingers.count(id) || hides) {
            carriedFingers.insert(id);
            carriedTouches.push_back({id, phase, pos});
            return;
        }
        ApplyTouch(id, phase, pos);
    }

    void ApplyCarriedTouches() {
        // The list is moved out and both containers are emptied before replaying, because
        // FeedTouch may put events back into them. Clearing the fingers first also lets the first
        // waiting event through.
        auto carried = std::move(carriedTouches);
        carriedTouches.clear();
        carriedFingers.clear();
        for (const auto& e : carried) FeedTouch(e.finger, e.phase, e.pos);
    }

    void ApplyTouch(int id, TouchPhase phase, Vec2 pos) {
        Touch* t = FindTouch(id);
        if (phase == TouchPhase::Began) {
            // A Began for a finger that is still listed restarts that entry in place, so a finger
            // id never appears twice.
            if (!t) { touches.push_back({}); t = &touches.back(); }
            *t = Touch{id, pos, Vec2(0), TouchPhase::Began};
            return;
        }
        if (!t) return;   // a move or end of a finger that never began
        // Adds up over several moves in one frame: from x 10 to 14 and then to 20 gives a delta of
        // 10. BeginFrame resets it.
        t->deltaPosition += pos - t->position;
        t->position = pos;
        if (phase == TouchPhase::Moved) {
            // A finger that began this frame keeps the phase Began even if it also moved; the
            // movement still shows in position and deltaPosition.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        } else if (phase == TouchPhase::Stationary) {
            // A Stationary event must not hide a Began or Moved already recorded for this frame.
            if (t->phase != TouchPhase::Began && t->phase != TouchPhase::Moved) t->phase = TouchPhase::Stationary;
        } else {
            t->phase = phase;   // ended or cancelled: shown for this frame, gone the next
        }
    }

    Gamepad& Pad(int index) {
        // Negative indices share slot 0. A higher index grows the list, so index 2 on an empty
        // list creates three slots, the first two unconnected. Growing can move the slots, so
        // don't keep a returned reference across calls.
        if (index < 0) index = 0;
        if (static_cast<int>(pads.size()) <= index) pads.resize(index + 1);
        return pads[index];
    }

    void Apply(const Event& ev) {
        std::visit([this](const auto& e) { ApplyOne(e); }, ev);
    }
    void ApplyOne(const MouseMove& e) {
        // The delta is the sum of all moves since BeginFrame, so it must be taken before the
        // stored position is overwritten.
        mouseDelta += e.pos - mouse;
        mouse = e.pos;
        // Without a held button there is no finger on the screen, so plain pointer movement makes
        // no touch event.
        if (phone() && mouseButtons[0].held) FeedTouch(0, TouchPhase::Moved, mouse);
    }
    void ApplyOne(const MouseButton& e) {
        // Guards the three-element array below; events for other buttons are dropped.
        if (e.button < 0 || e.button > 2) return;
        Press(mouseButtons[e.button], e.down);
        if (e.down) anyKeyDown = true;
        // Phones have no mouse: there the first button acts as finger 0.
        if (e.button == 0 && phone()) FeedTouch(0, e.down ? TouchPhase::Began : TouchPhase::Ended, mouse);
    }
    void ApplyOne(const Scroll& e) { scroll += e.delta; }
    void ApplyOne(const Key& e) {
        auto& k = keys[e.key];
        // Both tests need the held state from before this event, so Press has to come last. Key
        // repeats therefore add neither a key change nor an anyKeyDown.
        if (e.down && !k.held) anyKeyDown = true;
        if (e.down != k.held) keyChanges.push_back({e.key, e.down});
        Press(k, e.down);
    }
    void ApplyOne(const Text& e) { text += e.text; }
    void ApplyOne(const TouchEv& e) { FeedTouch(e.finger, e.phase, e.pos); }
    void ApplyOne(const AxisEv& e) {
        // Zero removes the override and hands the axis back to its bindings, rather than pinning
        // it at 0.
        if (e.value == 0) injectedAxes.erase(e.name);
        else injectedAxes[e.name] = e.value;
    }
    void ApplyOne(const ButtonEv& e) { Press(injectedButtons[e.name], e.down); }
    void ApplyOne(const PadEv& e) {
        Gamepad& p = Pad(e.index);
        p.name = e.name;
        p.connected = e.connected;
        // Otherwise a button held while unplugging would still count as held after the pad is
        // connected again.
        if (!e.connected) { p.held.clear(); p.axes.clear(); }
    }
    void ApplyOne(const PadButtonEv& e) {
        Gamepad& p = Pad(e.index);
        if (e.down) { p.held.insert(e.button); anyKeyDown = true; }
        else p.held.erase(e.button);
    }
    void ApplyOne(const PadAxisEv& e) { Pad(e.index).axes[e.axis] = std::clamp(e.value, -1.0f, 1.0f); }

    bool KeyHeld(std::string_view k) const {
        // Lets key lists name mouse buttons: "mouse 1" is seven characters long and its last digit
        // gives button 1. A digit above 2 reads as not held.
        if (k.size() == 7 && k.substr(0, 6) == "mouse ") {
            const int b = k[6] - '0';
            return b >= 0 && b < 3 && mouseButtons[b].held;
        }
        auto it = keys.find(k);
        return it != keys.end() && it->second.held;
    }
    bool PadHeld(std::string_view b) const {
        // Bindings name no pad, so a button held on any connected one counts.
        for (const auto& p : pads)
            if (p.connected && p.held.count(b)) return true;
        return false;
    }
    float PadAxis(std::string_view a) const {
        float best = 0;
        for (const auto& p : pads) {
            if (!p.connected) continue;
            auto it = p.axes.find(a);
            // The stick pushed furthest wins with its sign kept: -0.8 on one pad and 0.5 on
            // another gives -0.8.
            if (it != p.axes.end() && std::abs(it->second) > std::abs(best)) best = it->second;
        }
        return best;
    }

    void ResolveNamed() {
        // Collecting names in a set makes each one resolve once per frame. A second pass over the
        // same name would compare against the held flag just written and lose the edge.
        std::set<std::string, std::less<>> names;
        for (const auto& b : buttons) names.insert(b.name);
        for (const auto& [n, e] : injectedButtons) names.insert(n);
        for (const auto& n : names) {
            bool held = false, down = false, up = false;
            for (const auto& b : buttons) {
                if (b.name != n) continue;
                for (const auto& k : b.keys) held = held || KeyHeld(k);
                for (int m : b.mouse) held = held || (m >= 0 && m < 3 && mouseButtons[m].held);
                for (const auto& g : b.gamepad) held = held || PadHeld(g);
            }
            if (auto it = injectedButtons.find(n); it != injectedButtons.end()) {
                held = held || it->second.held;
                // Injected edges are taken over directly, so a press and release queued in the
                // same frame still shows as both down and up although held ends false.
                down = it->second.down;
                up = it->second.up;
            }
            Edge& e = named[n];
            // Read before held is overwritten below; the change between the two frames is what
            // makes an edge.
            const bool was = e.held;
            e.down = down || (held && !was);
            e.up = up || (!held && was);
            e.held = held;
        }
        // Key-driven axes ease towards their target.
        const float dt = world->time().unscaledDeltaTime;
        for (const auto& a : axes) {
            // Bindings with only a stick or the mouse have nothing to ease, and Axis() reads those
            // devices directly.
            if (a.negative.empty() && a.positive.empty() && a.gamepadNegative.empty() && a.gamepadPositive.empty()) continue;
            const float target = RawKeys(a);
            // The index keeps two bindings of the same name from sharing one eased value. Axis()
            // builds the same key, so both places must change together.
            float& v = smooth[a.name + "#" + std::to_string(&a - axes.data())];
            if (a.snap && target != 0 && v * target < 0) v = 0;
            // With sensitivity 3 and a frame of 0.1 s the step is 0.3, so a held key gives 0.3,
            // 0.6, 0.9 and then exactly 1.
            if (target != 0) v = MoveTo(v, target, a.sensitivity * dt);
            else v = MoveTo(v, 0, a.gravity * dt);
        }
    }
    static float MoveTo(float v, float t, float d) {
        // Without a positive step the value goes straight to its target, so a sensitivity of 0
        // turns easing off for a press.
        if (d <= 0) return t;
        // Landing on the target when it is within one step prevents overshooting and swinging
        // around it.
        return std::abs(t - v) <= d ? t : v + (t > v ? d : -d);
    }
    float RawKeys(const AxisBinding& a) const {
        float v = 0;
        // The break makes several held keys on one side count once, while opposite sides cancel.
        // Keys and gamepad buttons are then added, and the clamp keeps a key plus a button at 1
        // instead of 2.
        for (const auto& k : a.positive) if (KeyHeld(k)) { v += 1; break; }
        for (const auto& k : a.negative) if (KeyHeld(k)) { v -= 1; break; }
        for (const auto& g : a.gamepadPositive) if (PadHeld(g)) { v += 1; break; }
        for (const auto& g : a.gamepadNegative) if (PadHeld(g)) { v -= 1; break; }
        return std::clamp(v, -1.0f, 1.0f) * (a.invert ? -1.0f : 1.0f);
    }
    // raw: -1/0/1 for keys; otherwise the device value.
    float Axis(std::string_view name, bool raw) const {
        // An injected value wins over every binding and is returned as given, without dead zone,
        // easing or inversion. It also works for names that have no binding.
        if (auto it = injectedAxes.find(name); it != injectedAxes.end()) return it->second;
        bool known = false;
        float best = 0;
        // Sources compete instead of adding up: 0.4 from a stick and -1 from a key give -1. On a
        // tie the earlier source stays.
        auto take = [&](float v) { if (std::abs(v) > std::abs(best)) best = v; };
        for (std::size_t i = 0; i < axes.size(); ++i) {
            const AxisBinding& a = axes[i];
            if (a.name != name) continue;
            known = true;
            if (!a.gamepadAxis.empty()) {
                float v = PadAxis(a.gamepadAxis);
                // The remaining range is not rescaled: with the default of 0.19, a value of 0.18
                // becomes 0 and 0.2 stays 0.2.
                if (std::abs(v) < a.dead) v = 0;
                take(v * (a.invert ? -1.0f : 1.0f));
            }
            if (!a.mouse.empty()) {
                // LoadBindings accepts only "x", "y" and "wheel", so the last case is the wheel.
                // The delta is already a per-frame amount, so no frame time is applied, and
                // results can exceed 1.
                const float d = a.mouse == "x" ? mouseDelta.x : a.mouse == "y" ? mouseDelta.y : scroll.y;
                take(d * a.sensitivity * (a.invert ? -1.0f : 1.0f));
            }
            if (!a.negative.empty() || !a.positive.empty() || !a.gamepadNegative.empty() || !a.gamepadPositive.empty()) {
                if (raw) take(RawKeys(a));
                else if (auto it = smooth.find(a.name + "#" + std::to_string(i)); it != smooth.end()) take(it->second);
            }
        }
        if (!known && warned.insert(std::string(name)).second) LogWarning("Input axis '" + std::string(name) + "' is not set up");
        return best;
    }
    // Finds only what ResolveNamed has stored, which covers bound and injected names. The pointer
    // is good until LoadBindings clears the map, so use it at once.
    const Edge* Named(std::string_view name) const {
        auto it = named.find(name);
        if (it != named.end()) return &it->second;
        if (warned.insert(std::string(name)).second) LogWarning("Input button '" + std::string(name) + "' is not set up");
        return nullptr;
    }
};

Input::Input(World& world) : m_impl(std::make_unique<Impl>()) {
    m_impl->world = &world;
    Impl* d = m_impl.get();
    // Edges of the last frame end first; queued events (tests, scripts, the
    // window's pump, all earlier in the Input step) apply last.
    d->hooks.push_back(world.AddHook(FrameStep::Input, [d] { d->BeginFrame(); }, -1000));
    d->hooks.push_back(world.AddHook(FrameStep::Input, [d] {
        // Swapping first means that anything queued from here on belongs to the next frame.
        std::vector<Event> q;
        q.swap(d->queue);
        // Held-back touches are older than the queued events, so they go first to keep each
        // finger's order.
        d->ApplyCarriedTouches();
        for (const auto& e : q) d->Apply(e);
        // Must follow all events, since it derives names and edges from the final held state of
        // the devices.
        d->ResolveNamed();
    }, 1000));
    const std::string path = world.dataDir() + "/input.json";
    std::ifstream f(path);
    // A missing file is not an error: the game then starts without bindings, and raw keys, mouse
    // and touches still work.
    if (f) {
        std::stringstream ss;
        ss << f.rdbuf();
        LoadBindings(ss.str(), path);
    }
    if (!world.options().inputScript.empty()) {
        auto script = std::make_unique<InputScript>();
        std::string err;
        // The player takes ownership of the loaded script. If loading fails, the error is logged
        // and the game runs on without it.
        if (script->LoadFile(world.options().inputScript, &err)) InputScriptPlayer::Start(world, std::move(script));
        else LogError("Input script " + world.options().inputScript + ": " + err);
    }
}

Input::~Input() {
    // The hooks hold a plain pointer to Impl, so they must be gone before it is destroyed.
    for (int id : m_impl->hooks) m_impl->world->RemoveHook(id);
}

// Replaces all bindings and returns how many buttons and axes were accepted. Text that is not a
// JSON object returns 0 and leaves the old bindings untouched. A bad entry is skipped with a
// warning while the others load.
int Input::LoadBindings(const std::string& text, std::string_view source) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    const std::string src(source);
    if (j.is_discarded() || !j.is_object()) {
        LogError("Input map " + src + ": not a JSON object");
        return 0;
    }
    auto& d = *m_impl;
    d.buttons.clear();
    d.axes.clear();
    // These hold results of the old bindings; eased values in particular are keyed by indices that
    // are about to change.
    d.named.clear();
    d.smooth.clear();
    int taken = 0;
    // Accepts one string or an array of strings, and an absent key counts as valid and empty.
    // Lowercasing matches what the Inject methods queue. On failure out may be partly filled,
    // which does no harm because the caller drops the whole entry.
    auto strings = [&](const nlohmann::json& e, const char* key, std::vector<std::string>& out) {
        if (!e.contains(key)) return true;
        const auto& v = e[key];
        if (v.is_string()) { out.push_back(Lower(v.get<std::string>())); return true; }
        if (!v.is_array()) return false;
        for (const auto& s : v) {
            if (!s.is_string()) return false;
            out.push_back(Lower(s.get<std::string>()));
        }
        return true;
    };
    if (j.contains("buttons") && j["buttons"].is_array()) {
        for (const auto& e : j["buttons"]) {
            ButtonBinding b;
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
                LogWarning("Input map " + src + ": button entry without a name skipped");
                continue;
            }
            b.name = e["name"].get<std::string>();
            bool ok = strings(e, "keys", b.keys) && strings(e, "gamepad", b.gamepad);
            if (e.contains("mouse")) {
                const auto& m = e["mouse"];
                auto add = [&](const nlohmann::json& x) {
                    // The range check keeps every stored index valid for the three mouse buttons.
                    if (x.is_number_integer() && x.get<int>() >= 0 && x.get<int>() < 3) b.mouse.push_back(x.get<int>());
                    else ok = false;
                };
                if (m.is_array()) for (const auto& x : m) add(x);
                else add(m);
            }
            if (!ok) {
                LogWarning("Input map " + src + ": button '" + b.name + "' has a bad binding, skipped");
                continue;
            }
            d.buttons.push_back(std::move(b));
            ++taken;
        }
    }
    if (j.contains("axes") && j["axes"].is_array()) {
        for (const auto& e : j["axes"]) {
            AxisBinding a;
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
                LogWarning("Input map " + src + ": axis entry without a name skipped");
                continue;
            }
            a.name = e["name"].get<std::string>();
            bool ok = strings(e, "negative", a.negative) && strings(e, "positive", a.positive) &&
                      strings(e, "gamepadNegative", a.gamepadNegative) && strings(e, "gamepadPositive", a.gamepadPositive);
            // An absent field keeps the default from AxisBinding; one of the wrong type rejects
            // the whole axis.
            auto num = [&](const char* k, float& out) {
                if (!e.contains(k)) return;
                if (e[k].is_number()) out = e[k].get<float>();
                else ok = false;
            };
            num("dead", a.dead);
            num("sensitivity", a.sensitivity);
            num("gravity", a.gravity);
            if (e.contains("snap")) { if (e["snap"].is_boolean()) a.snap = e["snap"].get<bool>(); else ok = false; }
            if (e.contains("invert")) { if (e["invert"].is_boolean()) a.invert = e["invert"].get<bool>(); else ok = false; }
            if (e.contains("gamepadAxis")) {
                if (e["gamepadAxis"].is_string()) a.gamepadAxis = Lower(e["gamepadAxis"].get<std::string>());
                else ok = false;
            }
            if (e.contains("mouse")) {
                if (e["mouse"].is_string()) a.mouse = Lower(e["mouse"].get<std::string>());
                else ok = false;
                if (a.mouse != "x" && a.mouse != "y" && a.mouse != "wheel") ok = false;
            }
            if (!ok) {
                LogWarning("Input map " + src + ": axis '" + a.name + "' has a bad field, skipped");
                continue;
            }
            d.axes.push_back(std::move(a));
            ++taken;
        }
    }
    return taken;
}

// Looks at loaded bindings only, and never warns. A name known just from InjectButton gives false
// here even though GetButton can report it.
bool Input::HasButton(std::string_view name) const {
    return std::any_of(m_impl->buttons.begin(), m_impl->buttons.end(), [&](const ButtonBinding& b) { return b.name == name; });
}
bool Input::HasAxis(std::string_view name) const {
    return std::any_of(m_impl->axes.begin(), m_impl->axes.end(), [&](const AxisBinding& a) { return a.name == name; });
}

Vec2 Input::mousePosition() const { return m_impl->mouse; }
Vec2 Input::mouseDelta() const { return m_impl->mouseDelta; }
Vec2 Input::mouseScrollDelta() const { return m_impl->scroll; }
bool Input::GetMouseButton(int b) const { return b >= 0 && b < 3 && m_impl->mouseButtons[b].held; }
bool Input::GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && m_impl->mouseButtons[b].down; }
bool Input::GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && m_impl->mouseButtons[b].up; }

bool Input::GetKey(KeyName key) const {
    // Uses find so that asking about a key never seen adds no entry to the map.
    auto it = m_impl->keys.find(Lower(key));
    return it != m_impl->keys.end() && it->second.held;
}
bool Input::GetKeyDown(KeyName key) const {
    auto it = m_impl->keys.find(Lower(key));
    return it != m_impl->keys.end() && it->second.down;
}
bool Input::GetKeyUp(KeyName key) const {
    auto it = m_impl->keys.find(Lower(key));
    return it != m_impl->keys.end() && it->second.up;
}
// Covers keys, mouse buttons and connected pads. Touches and injected named buttons are not
// counted.
bool Input::anyKey() const {
    for (const auto& [k, e] : m_impl->keys)
        if (e.held) return true;
    for (const auto& b : m_impl->mouseButtons)
        if (b.held) return true;
    for (const auto& p : m_impl->pads)
        if (p.connected && !p.held.empty()) return true;
    return false;
}
// Set while events are applied, so it also catches a key pressed and released within one frame.
bool Input::anyKeyDown() const { return m_impl->anyKeyDown; }
const std::string& Input::inputString() const { return m_impl->text; }
const std::vector<KeyChange>& Input::keyChanges() const { return m_impl->keyChanges; }

int Input::touchCount() const { return static_cast<int>(m_impl->touches.size()); }
// The index is a position in this frame's list, not a finger id, and can change when other touches
// end. Out of range gives a default Touch.
Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) return {};
    return m_impl->touches[index];
}
const std::vector<Touch>& Input::touches() const { return m_impl->touches; }

float Input::GetAxis(std::string_view name) const { return m_impl->Axis(name, false); }
float Input::GetAxisRaw(std::string_view name) const { return m_impl->Axis(name, true); }
bool Input::GetButton(std::string_view name) const {
    const Edge* e = m_impl->Named(name);
    return e && e->held;
}
bool Input::GetButtonDown(std::string_view name) const {
    const Edge* e = m_impl->Named(name);
    return e && e->down;
}
bool Input::GetButtonUp(std::string_view name) const {
    const Edge* e = m_impl->Named(name);
    return e && e->up;
}

// Empty names at the end are dropped: with four slots and pads 0 and 2 connected, the result has
// three entries and the middle one is empty.
std::vector<std::string> Input::GetJoystickNames() const {
    std::vector<std::string> out;
    // Slots of unplugged pads read as empty names, as their index stays taken.
    for (const auto& p : m_impl->pads) out.push_back(p.connected ? p.name : std::string());
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

void Input::InjectMouseMove(Vec2 p) { m_impl->queue.emplace_back(MouseMove{p}); }
void Input::InjectMouseButton(int b, bool down) { m_impl->queue.emplace_back(MouseButton{b, down}); }
void Input::InjectScroll(Vec2 d) { m_impl->queue.emplace_back(Scroll{d}); }
// Lowercased here because bindings and GetKey look keys up in lower case. Axis and button names
// passed to InjectAxis and InjectButton keep their case.
void Input::InjectKey(KeyName key, bool down) { m_impl->queue.emplace_back(Key{Lower(key), down}); }
void Input::InjectText(std::string_view t) { m_impl->queue.emplace_back(Text{std::string(t)}); }
void Input::InjectTouch(int id, TouchPhase phase, Vec2 p) { m_impl->queue.emplace_back(TouchEv{id, phase, p}); }
void Input::InjectAxis(std::string_view name, float v) { m_impl->queue.emplace_back(AxisEv{std::string(name), v}); }
void Input::InjectButton(std::string_view name, bool down) { m_impl->queue.emplace_back(ButtonEv{std::string(name), down}); }
void Input::InjectGamepad(int index, std::string name, bool connected) { m_impl->queue.emplace_back(PadEv{index, std::move(name), connected}); }
void Input::InjectGamepadButton(int index, std::string_view b, bool down) { m_impl->queue.emplace_back(PadButtonEv{index, Lower(b), down}); }
void Input::InjectGamepadAxis(int index, std::string_view a, float v) { m_impl->queue.emplace_back(PadAxisEv{index, Lower(a), v}); }

}  // namespace eng
