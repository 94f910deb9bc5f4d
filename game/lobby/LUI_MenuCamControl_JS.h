#pragma once
// A second menu camera glide that the lobby does not use: it chases its mount
// and widens the view by the distance it moved in the frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace eng {
class Camera;
class Transform;
}

class LUI_MenuCamControl_JS : public eng::Component {
public:
    static constexpr float kGlide = 0.1f;

    void OnUpdate() override;
    void setMount(eng::Transform* newMount) { currentMount = newMount; }
    void Main() {}

    eng::Ref<eng::Transform> currentMount;
    float speed = 0.1f;
    float zoom = 1.0f;
    eng::Ref<eng::Camera> cameraComponent;
    eng::Vec3 lastPosition{0};
};
