/*
 * Turns touches or the mouse into a stick offset, turns the target by it and keeps the camera
 * behind the target. OnUpdate works on joyTouch, the offset from the stick's centre: OnTouchDown
 * sets it, StickStep applies it as yaw and Release zeroes it. OnLateUpdate then reads the target's
 * new yaw, so the camera follows a turn in the same frame. Without a target the stick is still
 * tracked, but nothing turns or moves.
 */
#include "game/soldier/PivotFollow.h"

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Platform.h"

#include <algorithm>

void PivotFollow::OnCreate() {
    _joystickCenter = joystickPosition;
    _enaReset = false;
    // The stick's sizes scale with the screen height: at 1080 pixels the zone radius is about 168
    // and the touch size about 84.
    const float h = static_cast<float>(world().Service<eng::Screen>().height());
    joystickPosition = eng::Vec2(0.21f * h, 0.21f * h);
    zoneRadius = 0.156f * h;
    touchSize = 0.078f * h;
}

void PivotFollow::SetTarget(eng::Transform* pTarget) { target = pTarget; }

// Both parts are held at 0.1 or more, so zero or a negative value is never stored through here.
void PivotFollow::SetSmoothing(eng::Vec2 v) { _smoothing = eng::Vec2(std::max(v.x, 0.1f), std::max(v.y, 0.1f)); }

void PivotFollow::OnTouchDown(eng::Vec2 p) {
    joyTouch = p - _joystickCenter;
    const float limit = zoneRadius - touchSizeCoef;
    // Keeps the direction and cuts the length: with a limit of 168, a touch 300 pixels from the
    // centre counts as 168.
    if (glm::length(joyTouch) > limit) joyTouch = eng::ClampMagnitude(joyTouch, limit);
}

void PivotFollow::TryCapture(eng::Vec2 p) {
    const int halfWidth = world().Service<eng::Screen>().width() / 2;
    // A press on the left half moves the centre under it, but no nearer to the left edge than one
    // zone radius. A press on the right half leaves the centre alone, so it takes the stick only
    // if it lands near the old one.
    if (p.x < static_cast<float>(halfWidth)) _joystickCenter = eng::Vec2(std::max(p.x, zoneRadius), p.y);
}

void PivotFollow::OnUpdate() {
    const eng::Input& input = world().Service<eng::Input>();
    if (world().Service<eng::Platform>().isPhone()) {
        for (const eng::Touch& t : input.touches()) {
            const bool ended = t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled;
            if (ended && t.fingerId == _joystickIndex) {
                // The finger is let go before the Began test below, so another touch later in the
                // same list can take the stick in this frame.
                _joystickIndex = -1;
                _enaReset = true;
            }
            if (t.fingerId == _joystickIndex) OnTouchDown(t.position);
            if (t.phase == eng::TouchPhase::Began && _joystickIndex == -1) {
                TryCapture(t.position);
                if (glm::length(t.position - _joystickCenter) < zoneRadius + touchSizeCoef * 0.5f)
                    _joystickIndex = t.fingerId;
            }
        }
        // The step runs before the release here, so the last offset still turns the target in the
        // frame the finger lifts; the mouse path releases first.
        StickStep();
        if (_enaReset) Release();
        return;
    }
    const eng::Vec2 mouse = input.mousePosition();
    if (input.GetButtonUp("Fire1")) {
        _joystickIndex = -1;
        _enaReset = true;
    } else if (_joystickIndex == 1) {
        OnTouchDown(mouse);
    }
    // The mouse holds the stick as index 1. The offset is first set on the next frame, by the
    // branch above.
    if (input.GetButtonDown("Fire1") && _joystickIndex == -1) {
        TryCapture(mouse);
        if (glm::length(mouse - _joystickCenter) < zoneRadius + touchSizeCoef * 0.5f) _joystickIndex = 1;
    }
    if (_enaReset) Release();
    StickStep();
}

void PivotFollow::StickStep() {
    // The axis and value follow the offset; nothing reads them.
    joystickAxis = eng::Vec2(std::abs(joyTouch.x) > kThreshold ? joyTouch.x / zoneRadius : 0,
                             std::abs(joyTouch.y) > kThreshold ? joyTouch.y / zoneRadius : 0);
    joystickValue = joystickAxis * speed;
    eng::Transform* t = target.get();
    if (!t) return;
    const eng::Vec3 e = t->eulerAngles();
    // The offset in pixels is the turn rate in degrees per second: 100 pixels over a 0.02 s frame
    // add 2 degrees. The threshold above does not apply to it.
    t->SetEulerAngles(eng::Vec3(e.x, e.y + joyTouch.x * eng::Time::deltaTime(), e.z));
}

void PivotFollow::Release() {
    joyTouch = eng::Vec2(0);
    _enaReset = false;
}

void PivotFollow::OnShake(float fAmount) {
    m_bShakePos = eng::Vec3(0);
    m_bShake = true;
    shakeAmount = fAmount;
    shake = 0.12f;
}

void PivotFollow::ClearShake() {
    shake = 0;
    m_bShakePos = eng::Vec3(0);
}

// Draws a new random offset of at most shakeAmount each frame until the timer runs out, then
// zeroes it so that the view settles back on the target.
void PivotFollow::ShakeStep() {
    if (!m_bShake) return;
    if (shake > 0) {
        m_bShakePos = eng::Rand::InsideUnitSphere() * shakeAmount;
        shake -= eng::Time::deltaTime() * decreaseFactor;
        if (shake <= 0) {
            shake = 0;
            ClearShake();
        }
    } else {
        ClearShake();
    }
}

void PivotFollow::OnLateUpdate() {
    eng::Transform* t = target.get();
    if (!t) return;
    ShakeStep();
    const float yaw = t->eulerAngles().y;
    eng::Vec3 p = t->position() - distance * (eng::QuatFromEuler(eng::Vec3(0, yaw, 0)) * eng::Vec3(0, 0, 1));
    // Only the height is eased: with a damping of 2 and a 0.02 s frame the camera covers 4% of the
    // remaining gap. It starts from the camera's present height, so it must be read before
    // SetPosition.
    p.y = eng::Lerp(transform().position().y, t->position().y + height, heightDamping * eng::Time::deltaTime());
    transform().SetPosition(p);
    // The look is set after the move because its direction depends on where the camera now stands.
    // The shake shifts the point looked at, not the camera.
    transform().LookAt(t->position() + eng::Vec3(0, m_fModifyHeight, 0) + m_bShakePos);
}
