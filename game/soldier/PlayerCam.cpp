/*
 * Runs the fly-in as a small state machine. SetAction supplies the soldier's camera and the
 * target, and SetTime the length of the look phase. OnUpdate then turns towards the target, flies
 * into the soldier's camera and destroys its own object. While the target or either camera is
 * missing, the phases stand still.
 */
#include "game/soldier/PlayerCam.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

void PlayerCam::OnCreate() { m_ActionCamera = GetComponent<eng::Camera>(); }

void PlayerCam::SetAction(eng::Camera* cam, eng::Transform* target) {
    eng::Log("SetAction = " + (cam ? cam->gameObject().name() : std::string("None")) + "/" +
             (m_ActionCamera ? m_ActionCamera->gameObject().name() : std::string("None")));
    m_UserCamera = cam;
    if (cam) {
        if (eng::Camera* own = m_ActionCamera.get()) own->fieldOfView = cam->fieldOfView;
        transform().SetRotation(cam->transform().rotation());
    }
    m_Target = target;
    // An alpha of 1 turns fully to the target at once, replacing the rotation copied above; that
    // copy remains only when there is no direction to look in.
    UpdateCameraByAlhpa(1);
}

void PlayerCam::SetTime(float fTime) {
    // A zero (or negative) time ends the look phase on the first frame.
    m_fSpeed = fTime > 0 ? 1.0f / fTime : eng::kInfinity;
    eng::Log("PlayerCam m_fSpeed = " + std::to_string(m_fSpeed));
}

void PlayerCam::UpdateCameraByAlhpa(float fAlpha) {
    eng::Transform* target = m_Target.get();
    if (!target) return;
    const eng::Vec3 look = target->position() + eng::Vec3(0, 0.6f, 0);
    const eng::Vec3 d = look - transform().position();
    // At zero distance there is no direction to build a rotation from, so the present one is kept.
    if (glm::length(d) <= 0) return;
    transform().SetRotation(eng::Slerp(transform().rotation(), eng::LookRotation(d), fAlpha));
}

void PlayerCam::OnUpdate() {
    eng::Camera* user = m_UserCamera.get();
    if (!m_Target || !m_ActionCamera || !user) return;
    const float dt = eng::Time::deltaTime();
    switch (m_CameraState) {
        case CAMERASTATE::IDLE:
            // Progress runs from 0 to 1 at 1 / time per second: 2.5 s gives 0.4. The infinite rate
            // is handled apart because infinity times a zero frame time is not a number.
            m_fMoveTime = m_fSpeed == eng::kInfinity ? 1.0f : m_fMoveTime + dt * m_fSpeed;
            if (m_fMoveTime < 1) {
                UpdateCameraByAlhpa(m_fMoveTime);
            } else {
                m_fMoveTime = 0;
                m_CameraState = CAMERASTATE::ZOOMOUT;
            }
            break;
        case CAMERASTATE::ZOOMOUT: {
            // Three per second, so the flight takes about a third of a second.
            m_fMoveTime += 3 * dt;
            if (m_fMoveTime >= 1) {
                // Held at exactly 1 so that the last step lands on the soldier's camera without
                // overshooting.
                m_fMoveTime = 1;
                m_CameraState = CAMERASTATE::MAX;
            }
            const eng::Transform& to = user->transform();
            // Each frame blends from the present position by a growing share, so the flight speeds
            // up and still meets a soldier's camera that moves.
            transform().SetPosition(eng::Lerp(transform().position(), to.position(), m_fMoveTime));
            transform().SetRotation(eng::Slerp(transform().rotation(), to.rotation(), m_fMoveTime));
            if (m_CameraState == CAMERASTATE::MAX) world().Destroy(&gameObject());
            break;
        }
        case CAMERASTATE::MAX: break;
    }
}

void PlayerCam::OnDestroy() {
    // However the component goes, its camera object goes with it.
    world().Destroy(&gameObject());
}
