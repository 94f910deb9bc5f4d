#pragma once
// A blood splash that slowly grows and fades, then removes itself.
#include "engine/core/Component.h"
#include "engine/core/Types.h"

class BloodNode : public eng::Component {
public:
    static constexpr float kGrowth = 0.15f;    // scale factor per second
    static constexpr float kAlphaRate = 0.125f;  // alpha per second of life left

    void OnStart() override;
    void OnUpdate() override;

    float mLiveTime = 5.0f;   // seconds left
    float mScaleTime = 1.0f;  // the scale factor
    eng::Vec3 mOrigScale{1, 1, 1};
};
