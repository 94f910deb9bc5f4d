/*
 * Moves a camera around the vertical axis and keeps it facing a centre. Input adds to angleSpeed
 * and moveVector; OnUpdate damps both, applies them to angle and height, then places the camera.
 * OnStart must run first to build the height curves.
 */
#include "game/effects/ViewCore.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace {
eng::AnimationCurve Flat3(float t0, float v0, float t1, float v1, float t2, float v2) {
    // Zero slope at every key: a smoothstep between neighbouring keys.
    return eng::AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}, {t2, v2, 0, 0}});
}
}  // namespace

void ViewCore::OnStart() {
    // With heights 0.5 and 3 this is 1.75, putting the middle keys at 1.25 and 2.25. maxHeight
    // must exceed three times minHeight, or the keys are out of order.
    capRate = (maxHeight + minHeight) * 0.5f;
    heightCapCurve = Flat3(minHeight, 1, maxHeight - capRate, 1, maxHeight, 0);
    lowerHeightCapCurve = Flat3(minHeight, 0, minHeight + capRate, 1, maxHeight, 1);
    if (m_policy.ownOrbit) {
        radius = 15;
        angle = 50;
    }
}

void ViewCore::OnTargetAngle(float fAngle) {
    targetAngle = fAngle;
    m_bTargetCamera = true;
}

void ViewCore::ProcessingCamera() {
    if (!m_bTargetCamera) return;
    // A fixed 1.5 degrees per call, whatever the frame time, then a snap: 60 to 64 goes 61.5, 63,
    // 64.
    const float step = targetAngle >= angle ? 1.5f : -1.5f;
    angle += step;
    if ((step > 0 && angle >= targetAngle) || (step < 0 && angle <= targetAngle)) {
        angle = targetAngle;
        m_bTargetCamera = false;
    }
}

float ViewCore::HeightFactor(float d, float y) const {
    return d < 0 ? heightCapCurve.Evaluate(y) : lowerHeightCapCurve.Evaluate(y);
}

void ViewCore::OnUpdate() {
    const float dt = eng::Time::deltaTime();
    eng::Transform& t = transform();
    if (eng::Transform* c = centerTransform.get()) {
        const eng::Vec3 target = c->position();
        center = eng::Lerp(center, target, std::min(dt * glm::length(target - center) * 0.1f, 1.0f));
    }
    if (m_policy.inputInFrame) ProcessingMouse();

    const float y = t.position().y;
    const float h = heightCapCurve.Evaluate(y);
    angleSpeed = eng::Lerp(angleSpeed, 0.0f, dt * 5);
    angle += angleSpeed * dt;
    if (m_policy.clampArc) {
        angle = std::fmod(angle, 360.0f);
        angle = std::clamp(angle, 50.0f, 90.0f);
    }
    AfterTurn();

    // The orbit tightens towards the top: at full height the radius shrinks to a fifth.
    const float r = eng::Lerp(0.2f * radius, radius, h);
    moveVector = eng::Lerp(moveVector, eng::Vec3(0), dt * 5);
    if (moveVector.y > 0 && y > maxHeight - capRate) moveVector.y = eng::Lerp(moveVector.y, 0.0f, 1 - h);
    t.Translate(moveVector * dt, eng::Space::World);

    const float rad = glm::radians(angle);
    const float ny = std::clamp(t.position().y, minHeight, maxHeight);
    // Replaces x and z, so only the vertical part of the Translate above survives.
    t.SetPosition({r * std::cos(rad), ny, r * std::sin(rad)});
    t.LookAt(center);
}
