#pragma once
// A shake for a camera transform; nothing attaches it, it acts where a scene
// carries it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace eng {
class Transform;
}

class CameraShake : public eng::Component {
public:
    void OnCreate() override;
    void OnUpdate() override;
    void OnShake();
    void ClearShake();

    eng::Ref<eng::Transform> camTransform;
    float shake = 0;
    float shakeAmount = 0.3f;
    float decreaseFactor = 1;
    eng::Vec3 originalPos{0};
    bool m_bShake = false;
};
