/*
 * Moves a camera transform to random offsets around a stored local position while a countdown
 * runs. OnShake stores the position and starts the countdown, OnUpdate applies an offset and
 * counts down, and ClearShake puts the stored position back.
 */
#include "game/soldier/CameraShake.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void CameraShake::OnCreate() {
    if (!camTransform) camTransform = &transform();
    originalPos = camTransform->localPosition();
}

void CameraShake::OnShake() {
    if (eng::Transform* t = camTransform.get()) originalPos = t->localPosition();
    m_bShake = true;
    shake = 0.12f;
}

void CameraShake::OnUpdate() {
    if (!m_bShake) return;
    eng::Transform* t = camTransform.get();
    if (shake <= 0 || !t) {
        ClearShake();
        return;
    }
    eng::Log(std::to_string(shake));
    // Each offset starts from originalPos, not from the current position, so the offsets do not
    // add up over the frames.
    t->SetLocalPosition(originalPos + eng::Rand::InsideUnitSphere() * shakeAmount);
    shake -= eng::Time::deltaTime() * decreaseFactor;
    if (shake <= 0) {
        shake = 0;
        ClearShake();
    }
}

void CameraShake::ClearShake() {
    shake = 0;
    if (eng::Transform* t = camTransform.get()) t->SetLocalPosition(originalPos);
}
