/*
 * Declares the state that the stick step and the camera step share: input changes joyTouch, which
 * turns the target, and the camera is placed from the target afterwards.
 */
#pragma once
// A follow camera turned by an on-screen stick; nothing attaches it, it acts
// where a scene carries it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace eng {
class Transform;
}

class PivotFollow : public eng::Component {
public:
    void OnCreate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    void SetTarget(eng::Transform* pTarget);
    // Adds up over repeated calls until ResetTargetHeight; it raises the point looked at, not the
    // camera.
    void AddTargetHeight(float fHeight) { m_fModifyHeight += fHeight; }
    void ResetTargetHeight() { m_fModifyHeight = 0; }
    void OnShake(float fAmount);
    void ClearShake();
    eng::Vec2 Smoothing() const { return _smoothing; }
    void SetSmoothing(eng::Vec2 v);
    void OnTouchDown(eng::Vec2 p);

    // A weak reference, so a target that is destroyed reads as null and the camera stays where it
    // is.
    eng::Ref<eng::Transform> target;
    float distance = 10;
    float height = 5;
    float heightDamping = 2;
    float rotationDamping = 3;
    float m_fModifyHeight = 0;
    // Time left in the shake; at a decreaseFactor of 1 it is in seconds.
    float shake = 0;
    float shakeAmount = 0.3f;
    float decreaseFactor = 1;
    eng::Vec3 m_bShakePos{0};
    bool m_bShake = false;
    eng::Vec2 joystickPosition{135, 135};
    eng::Vec2 speed{2, 100};
    eng::Vec2 joystickAxis{0};
    eng::Vec2 joystickValue{0};
    // OnCreate replaces this and touchSize with values taken from the screen height.
    float zoneRadius = 100;
    float touchSize = 30;
    float touchSizeCoef = 0;
    eng::Vec2 joyTouch{0};
    eng::Vec2 _joystickCenter{0};
    eng::Vec2 _smoothing{20, 20};
    // The finger holding the stick, 1 for the mouse, or -1 while it is free.
    int _joystickIndex = -1;
    // Asks the current OnUpdate to zero the offset once.
    bool _enaReset = false;
    bool _enaZoom = false;

    static constexpr float kThreshold = 20;  // pixels

private:
    void StickStep();
    void Release();
    void TryCapture(eng::Vec2 p);
    void ShakeStep();
};
