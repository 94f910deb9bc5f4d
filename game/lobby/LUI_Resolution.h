#pragma once
// Shrinks the lobby's menus on screens narrower than 16:10.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace eng {
class RectTransform;
}

class LUI_Resolution : public eng::Component {
public:
    // 0.8 below aspect 1.4 (4:3), 0.9 below 1.51 (3:2), else 1.
    static float ScaleOf(float aspect);

    void OnStart() override;

    float GetAspectRatio() const;
    void UpdateResolution(float fRatio);
    float GetRatio() const { return m_ffRatio; }

    std::vector<eng::Ref<eng::RectTransform>> m_RTCanvasList;
    float m_ffRatio = 1.0f;
};
