#pragma once
// Frame time and rate in the top-left corner, smoothed and independent of
// the time scale.
#include "engine/core/Component.h"

#include <string>

class FPSDisplay : public eng::Component {
public:
    void OnUpdate() override;
    void OnGui() override;
    // "16.7 ms (60 fps)"; a zero frame time shows 0 fps, not infinity.
    static std::string FormatText(float deltaTime);

    float deltaTime = 0;
};
