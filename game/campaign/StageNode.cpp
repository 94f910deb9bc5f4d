/*
 * Runs a stage button as a small state machine driven by SetState and OnUpdate. FILL grows the
 * picture until it is full, PLAY lasts until the next update and adds the marker, and HIGHLIGHT is
 * where it rests with a full picture. m_fFillTime is both the seconds spent filling and the fill
 * amount, so a fill from 0 takes one second. The clear mark is switched apart from these states.
 */
#include "game/campaign/StageNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/RectTransform.h"

ENG_COMPONENT(StageNode) {
    r.Field("m_imgStage", &StageNode::m_imgStage);
    r.Field("m_imgClear", &StageNode::m_imgClear);
    r.Field("m_fFillTime", &StageNode::m_fFillTime);
    r.Field("m_fBlinkTime", &StageNode::m_fBlinkTime);
    r.Field("m_bActive", &StageNode::m_bActive);
    // The range check comes before the cast: an argument of -1 or 4, or one that is not an int, is
    // ignored.
    r.Method("SetState", eng::ArgKind::Int, [](StageNode& n, const eng::MethodArg& a) {
        if (const int* s = std::get_if<int>(&a); s && *s >= StageNode::NONE && *s < StageNode::MAX)
            n.SetState(static_cast<StageNode::STATE>(*s));
    });
    r.Method("SetClear", &StageNode::SetClear);
}

void StageNode::SetState(STATE state) {
    // Asking for the current state again changes nothing, so repeated PLAY requests before the
    // next update still give one marker.
    if (state == m_StageState) return;
    if (state == HIGHLIGHT) {
        m_fFillTime = 1;
        UpdateFillGauge();
    }
    m_StageState = state;
    if (state == NONE) {
        if (eng::Image* img = m_imgStage.get()) img->SetEnabled(false);
        return;
    }
    if (!m_bActive)
        if (eng::Image* img = m_imgStage.get()) img->SetEnabled(true);
}

void StageNode::OnUpdate() {
    switch (m_StageState) {
        case FILL:
            m_fFillTime += eng::Time::deltaTime();
            UpdateFillGauge();
            if (m_fFillTime >= 1) {
                // A step from 0.98 to 1.03 is drawn again as exactly 1 before the state moves on.
                m_fFillTime = 1;
                UpdateFillGauge();
                SetState(PLAY);
            }
            break;
        case PLAY:
            AddPlayNode();
            SetState(HIGHLIGHT);
            break;
        default:
            break;
    }
}

// Every entry into PLAY leaves one more marker on the button.
void StageNode::AddPlayNode() {
    eng::GameObject* marker = world().Instantiate(kPlayNode, eng::Vec3(0), eng::Quat(1, 0, 0, 0));
    if (!marker) return;  // logged by the resources
    if (eng::Image* img = m_imgStage.get()) marker->transform().SetParent(&img->transform(), false);
    // Set after parenting, because the anchored position is relative to the parent's rectangle.
    if (auto* rect = marker->GetComponent<eng::RectTransform>()) rect->anchoredPosition = eng::Vec2(0);
}

void StageNode::SetClear(bool bClear) {
    if (eng::Image* img = m_imgClear.get()) img->SetEnabled(bClear);
}

void StageNode::UpdateFillGauge() {
    if (eng::Image* img = m_imgStage.get()) img->SetFillAmount(m_fFillTime);
}

void StageNode::UpdateBlink(float fAlpha) {
    if (eng::Image* img = m_imgStage.get()) img->SetAlpha(fAlpha);
}
