/*
 * Plays a camera move once: toward a target, a hold while turning to it, then back to the user's
 * camera, after which it destroys its own object. SetAction supplies the user's camera and the
 * target, and OnUpdate does nothing until both exist. m_fMoveTime runs from 0 to 1 in each state
 * and restarts for the next.
 */
#include "game/campaign/ActionCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/campaign/NPCManager.h"

ENG_COMPONENT(ActionCamera) {
    r.Field("m_ActionCamera", &ActionCamera::m_ActionCamera);
    r.Field("m_fMaxAlpha", &ActionCamera::m_fMaxAlpha);
}

void ActionCamera::OnCreate() {
    // A camera already set in the field wins over the one on this object.
    if (!m_ActionCamera) m_ActionCamera = GetComponent<eng::Camera>();
}

void ActionCamera::SetAction(eng::Camera* camera, eng::Transform* target, float fZoom) {
    eng::Log("SetAction = " + (camera ? camera->gameObject().name() : std::string("null")) + "/" +
             (m_ActionCamera ? m_ActionCamera->gameObject().name() : std::string("null")));
    m_UserCamera = camera;
    // Equal fields of view keep the picture from jumping where the two cameras meet.
    if (camera && m_ActionCamera) m_ActionCamera->fieldOfView = camera->fieldOfView;
    m_fMaxAlpha = fZoom;
    m_Target = target;
}

void ActionCamera::OnUpdate() {
    eng::Transform* target = m_Target.get();
    eng::Camera* own = m_ActionCamera.get();
    eng::Camera* user = m_UserCamera.get();
    if (!target || !own || !user || m_CameraState == MAX) return;
    const float dt = eng::Time::deltaTime();
    eng::Transform& a = own->transform();
    const eng::Transform& u = user->transform();
    const eng::Vec3 p = target->position() + eng::Vec3(0, 1, 0);
    const eng::Quat q = eng::LookRotation(target->position() - a.position());
    const float z = m_fMaxAlpha;
    switch (m_CameraState) {
        case ZOOMIN:
            // Rates are per second: 2 makes this state last 0.5 s, 0.4 makes IDLE 2.5 s and 3
            // makes ZOOMOUT a third of a second.
            m_fMoveTime += 2.0f * dt;
            if (m_fMoveTime >= 1.0f) {
                m_fMoveTime = 0;
                m_CameraState = IDLE;
                return;
            }
            // m_fMaxAlpha limits how far the move goes: at 0.8 and half time, the camera is 40% of
            // the way.
            a.SetPosition(eng::Lerp(u.position(), p, m_fMoveTime * z));
            a.SetRotation(eng::Slerp(u.rotation(), q, m_fMoveTime * z));
            break;
        case IDLE:
            m_fMoveTime += 0.4f * dt;
            if (m_fMoveTime >= 1.0f) {
                m_fMoveTime = 0;
                m_CameraState = ZOOMOUT;
                return;
            }
            // Starts from the current rotation, so the turn builds up frame by frame.
            a.SetRotation(eng::Slerp(a.rotation(), q, m_fMoveTime * z));
            break;
        case ZOOMOUT: {
            m_fMoveTime += 3.0f * dt;
            bool ended = false;
            if (m_fMoveTime >= 1.0f) {
                // Clamped so the blend below is exactly 0 and the last frame matches the user's
                // camera.
                m_fMoveTime = 1.0f;
                m_CameraState = MAX;
                ended = true;
                if (NPCManager* director = NPCManager::inst()) director->ActionCameraFinish();
            }
            a.SetPosition(eng::Lerp(u.position(), p, (1.0f - m_fMoveTime) * z));
            a.SetRotation(eng::Slerp(u.rotation(), q, (1.0f - m_fMoveTime) * z));
            if (ended) world().Destroy(&gameObject());
            break;
        }
        default: break;
    }
}

void ActionCamera::OnDestroy() {
    if (gameObject().IsAlive()) world().Destroy(&gameObject());
}
