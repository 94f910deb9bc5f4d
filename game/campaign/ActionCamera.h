#pragma once
// The cut-in of a wave's first enemy: a second camera flies from the
// soldier's camera towards the enemy (0.5 s), holds (2.5 s), flies back
// (1/3 s), tells the director and removes itself.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace eng {
class Camera;
class Transform;
}  // namespace eng

class ActionCamera : public eng::Component {
public:
    enum CAMERASTATE { ZOOMIN = 0, IDLE = 1, ZOOMOUT = 2, MAX = 3 };

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void SetAction(eng::Camera* camera, eng::Transform* target, float fZoom);

    eng::Ref<eng::Transform> m_Target;
    eng::Ref<eng::Camera> m_ActionCamera;
    eng::Ref<eng::Camera> m_UserCamera;
    bool m_bDirection = true;
    float m_fMoveTime = 0;
    float m_fMaxAlpha = 0.7f;
    CAMERASTATE m_CameraState = ZOOMIN;
};
