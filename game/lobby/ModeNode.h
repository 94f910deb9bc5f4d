#pragma once
// A mission-mode button's marks: the cover of a playable mode, the circle
// and progress gauge of a mode whose level is reached, and the blinking
// badge a playable mode gets.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string_view>

namespace eng {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace eng

class ModeNode : public eng::Component {
public:
    enum STATE : int { NONE = 0, OPEN = 1, PLAY = 2, MAX = 3 };
    static constexpr std::string_view kPlayNode = "UI/Models/prefPlayNode";

    void SetState(STATE state);
    void AddPlayNode(eng::Transform* parent);
    void UpdateFillGauge(float fAlpha);
    void UpdateFillText(int nRatio);
    void SetModeRatio(float fRatio);

    eng::Ref<eng::GameObject> m_RTCover;
    eng::Ref<eng::GameObject> m_RTCircle;
    eng::Ref<eng::Image> m_imgGauge;
    eng::Ref<eng::Text> m_RatioText;
    int m_StageState = 0;
};
