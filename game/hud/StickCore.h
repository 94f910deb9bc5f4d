#pragma once
// The floating move stick of the left half of the screen, shared by the
// online stick (GameStick) and the campaign stick (GameStickS). A finger that
// lands there becomes the stick; its offset from the centre, clamped to the
// radius, steers the soldier every frame. On the desktop the keyboard steers
// and the mouse only moves the drawn knob. What differs is StickPolicy data.
//
// Soldier needs UpdateStick(Vec2, float, bool); with aimKey also
// OnAim(bool, bool); with rollByFarPush also OnRollByStick(bool).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/input/Platform.h"
#include "game/gui/GameHolder.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

struct StickPolicy {
    bool joystickFromHolder = false;  // a gamepad drives the stick when one was attached at start
    bool matchStateSilence = false;   // quiet while the match is in its room or result
    bool aimKey = false;              // Q enters and leaves aim
    bool rollByFarPush = false;       // pushing far up rolls or sprints
};

inline constexpr StickPolicy kOnlineStick{.joystickFromHolder = true, .matchStateSilence = true, .aimKey = false, .rollByFarPush = true};
inline constexpr StickPolicy kCampaignStick{.joystickFromHolder = false, .matchStateSilence = false, .aimKey = true, .rollByFarPush = false};

template <class Soldier, const StickPolicy& P>
class StickCore : public eng::Component {
public:
    static constexpr const StickPolicy& policy() { return P; }

    // Lengths are screen pixels; vectors are screen coordinates (origin bottom-left, y up).
    std::shared_ptr<eng::Texture2D> areaTexture;
    std::shared_ptr<eng::Texture2D> touchTexture;
    eng::Vec2 joystickPosition{135, 135};  // the centre the stick starts with
    eng::Vec2 speed{2, 100};
    float zoneRadius = 100;   // R
    float touchSize = 30;     // T, half the knob's side
    float idleRadius = 20;
    float touchSizeCoef = 0;  // K: clamp at R - K, reach R + K/2
    eng::Vec2 joystickAxis{0}, joystickValue{0};
    eng::Vec2 joyTouch{0};     // knob offset, clamped
    eng::Vec2 joyMaxTouch{0};  // the same before clamping
    bool m_bMaxTouch = false;  // the unclamped offset is far above the centre
    eng::Ref<Soldier> m_PlayerNode;
    eng::Vec2 _joystickCenter{0};
    int _joystickIndex = -1;  // finger that drives the stick; 1 is the mouse
    bool _enaReset = false;
    bool _enaZoom = false;
    float m_fAngle = 0;  // kept 135 degrees below the angle the soldier gets
    bool m_bJoyStick = true;

    static constexpr int kMouseFinger = 1;
    static constexpr float kGamepadReach = 200;

    eng::Vec2 Smoothing() const { return _smoothing; }
    void SetSmoothing(eng::Vec2 v) { _smoothing = glm::max(v, eng::Vec2(0.1f)); }

    void OnStart() override {
        const bool pad = GameHolder::inst().IsJoystick();
        m_bJoyStick = P.joystickFromHolder && pad;
        m_PlayerNode = GetComponent<Soldier>();
        _joystickCenter = joystickPosition;
        _enaReset = false;
        const float H = ScreenH();
        zoneRadius = 0.156f * H;
        touchSize = 0.078f * H;
        areaTexture = world().resources().Load<eng::Texture2D>("UI/Play/ui_stick_handler_bg");
        touchTexture = world().resources().Load<eng::Texture2D>("UI/Play/ui_stick_handler");
    }

    void OnUpdate() override {
        if (Silent(false)) return;
        auto& in = world().Service<eng::Input>();
        if (world().Service<eng::Platform>().isPhone()) {
            for (const eng::Touch& t : in.touches()) {
                const bool gone = t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled;
                if (gone && t.fingerId == _joystickIndex) {
                    _joystickIndex = -1;
                    _enaReset = true;
                }
                if (t.fingerId == _joystickIndex) OnTouchDown(t.position);
                if (t.phase == eng::TouchPhase::Began && _joystickIndex == -1 && t.position.y >= 0.1f * ScreenH())
                    Capture(t.position, t.fingerId);
            }
            UpdateJoystick();
            if (_enaReset) ResetJoystick();
        } else {
            if (in.GetButtonUp("Fire1")) {
                _joystickIndex = -1;
                _enaReset = true;
            } else if (_joystickIndex == kMouseFinger) {
                OnTouchDown(in.mousePosition());
            }
            // A press released in the same frame takes nothing: it would keep the stick.
            if (in.GetButtonDown("Fire1") && in.GetButton("Fire1")) Capture(in.mousePosition(), kMouseFinger);
            if (_enaReset) ResetJoystick();
            UpdateJoystick();
        }
    }

    void OnGui() override {
        if (Silent(false) || m_bJoyStick || joyTouch == eng::Vec2(0)) return;
        const float H = ScreenH(), R = zoneRadius, T = touchSize;
        const eng::Vec2 c = _joystickCenter, j = joyTouch;
        eng::GUI::DrawTexture({c.x - R, H - c.y - R, 2 * R, 2 * R}, areaTexture.get(), eng::ScaleMode::ScaleToFit, true);
        eng::GUI::DrawTexture({c.x + j.x - T, H - c.y - (j.y + T), 2 * T, 2 * T}, touchTexture.get(),
                              eng::ScaleMode::ScaleToFit, true);
    }

    // The knob from a position (the tracked finger's or the mouse's).
    void OnTouchDown(eng::Vec2 position) {
        joyTouch = joyMaxTouch = position - _joystickCenter;
        const float reach = zoneRadius - touchSizeCoef;
        const float len = glm::length(joyTouch);
        if (len > reach && len > 0) joyTouch *= reach / len;
    }

    void UpdateJoystick() {
        if (Silent(true)) return;
        if (world().Service<eng::Platform>().isDesktop()) {
            UpdateKeyControl();
            return;
        }
        UpdateAngle();
        UpdateMaxTouch();
    }

    void UpdateAngle() {
        if (m_bJoyStick) {
            const auto& in = world().Service<eng::Input>();
            joyTouch = {in.GetAxis("Horizontal") * kGamepadReach, in.GetAxis("Vertical") * -kGamepadReach};
        }
        m_fAngle = CalcAngle(eng::Vec3(0), joyTouch);
        if (Soldier* s = m_PlayerNode.get()) s->UpdateStick(joyTouch / zoneRadius, m_fAngle + 135, false);
    }

    void UpdateMaxTouch() {
        Soldier* s = m_PlayerNode.get();
        if (!s) return;
        const bool far = joyMaxTouch.y > 0.25f * ScreenH();
        if (far == m_bMaxTouch) return;
        m_bMaxTouch = far;
        if constexpr (P.rollByFarPush) s->OnRollByStick(far);
    }

    void UpdateKeyControl() {
        Soldier* s = m_PlayerNode.get();
        if (!s) return;
        const auto& in = world().Service<eng::Input>();
        const KeyStick k = KeyTable(in.GetKey("w"), in.GetKey("a"), in.GetKey("s"), in.GetKey("d"));
        s->UpdateStick(k.delta, k.angle, false);
        if constexpr (P.aimKey) {
            if (in.GetKeyDown("q")) s->OnAim(true, false);
            if (in.GetKeyUp("q")) s->OnAim(false, false);
        }
    }

    void ResetJoystick() {
        joyTouch = eng::Vec2(0);
        joyMaxTouch = eng::Vec2(0);
        _enaReset = false;
    }

    // atan2(p1 - p2) in degrees, less 135.
    static float CalcAngle(eng::Vec3 p1, eng::Vec2 p2) {
        float a = std::atan2(p1.y - p2.y, p1.x - p2.x) * 57.29578f - 135.0f;
        if (a >= 360.0f) a -= 360.0f;
        return a;
    }

    // The keyboard's stick: vertical keys first, a horizontal key keeps its own angle.
    struct KeyStick {
        eng::Vec2 delta;
        float angle;
    };
    static KeyStick KeyTable(bool w, bool a, bool s, bool d) {
        KeyStick k{{0, 0}, 0};
        if (w) k = {{0, 1}, -90};
        else if (s) k = {{0, -1}, 90};
        if (a) k = {{-1, k.delta.y}, 0};
        else if (d) k = {{1, k.delta.y}, 180};
        return k;
    }

    void SetFacingAngle(float) {}

protected:
    // The online stick's match state (ROOM 3, RESULT 8); -1 when not known.
    virtual int MatchState() const { return -1; }
    static constexpr int kMatchRoom = 3;
    static constexpr int kMatchResult = 8;

private:
    // Input and drawing stop in the room and the result, the output in the result.
    bool Silent(bool output) const {
        if constexpr (!P.matchStateSilence) {
            return false;
        } else {
            const int s = MatchState();
            return s == kMatchResult || (!output && s == kMatchRoom);
        }
    }

    void Capture(eng::Vec2 position, int finger) {
        const float R = zoneRadius;
        if (position.x < static_cast<float>(world().Service<eng::Screen>().width() / 2))
            _joystickCenter = {std::max(position.x, R), position.y};
        if (glm::length(position - _joystickCenter) < R + touchSizeCoef * 0.5f) _joystickIndex = finger;
    }

    float ScreenH() const { return static_cast<float>(world().Service<eng::Screen>().height()); }

    eng::Vec2 _smoothing{20, 20};
};
