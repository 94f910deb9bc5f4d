#pragma once
// The fly-in camera of a campaign stage intro ("Models/FX/prefPlayerCamera"):
// it looks at the soldier for a set time, then flies into the soldier's own
// camera and removes itself.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Camera;
class Transform;
}  // namespace eng

class PlayerCam : public eng::Component {
public:
    enum class CAMERASTATE { IDLE = 0, ZOOMOUT = 1, MAX = 2 };

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

    void SetAction(eng::Camera* cam, eng::Transform* target);
    // fTime 0 (or less) ends the look phase at once.
    void SetTime(float fTime);
    void UpdateCameraByAlhpa(float fAlpha);

    eng::Ref<eng::Transform> m_Target;
    eng::Ref<eng::Camera> m_ActionCamera;
    eng::Ref<eng::Camera> m_UserCamera;
    bool m_bDirection = true;
    float m_fMoveTime = 0;
    float m_fMaxAlpha = 0.8f;
    float m_fSpeed = 0.3f;
    CAMERASTATE m_CameraState = CAMERASTATE::IDLE;
};
