#pragma once
// The widget on every stage and chapter button: the picture locked, filling
// up or highlighted, the play marker of the reached stage and the clear mark.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string_view>

namespace eng {
class Image;
}

class StageNode : public eng::Component {
public:
    enum STATE : int { NONE = 0, FILL = 1, HIGHLIGHT = 2, PLAY = 3, MAX = 4 };
    static constexpr std::string_view kPlayNode = "UI/Models/prefPlayNode";

    void OnUpdate() override;

    void SetState(STATE state);
    STATE GetState() const { return m_StageState; }
    void SetClear(bool bClear);
    void UpdateFillGauge();
    void UpdateBlink(float fAlpha);

    eng::Ref<eng::Image> m_imgStage;
    eng::Ref<eng::Image> m_imgClear;
    float m_fFillTime = 0;
    float m_fBlinkTime = 0;
    STATE m_StageState = NONE;
    bool m_bActive = false;

private:
    void AddPlayNode();
};
