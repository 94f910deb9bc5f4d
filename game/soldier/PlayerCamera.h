#pragma once
// The grey-scale switch on a remote online soldier's camera, used when that
// soldier's camera becomes the killer camera.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GreyscaleFilter;
}

class PlayerCamera : public eng::Component {
public:
    void OnCreate() override;
    void OnGrayScale(bool bEnable);
    eng::Ref<eng::GreyscaleFilter> m_GrayScale;
};
