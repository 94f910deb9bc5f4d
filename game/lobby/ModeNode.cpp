/*
 * Switches on a mode button's marks and writes its progress, skipping widgets that are not set.
 * The calls are independent of each other and need no order.
 */
#include "game/lobby/ModeNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/RectTransform.h"
#include "game/lobby/NumberText.h"

ENG_COMPONENT(ModeNode) {
    r.Field("m_RTCover", &ModeNode::m_RTCover);
    r.Field("m_RTCircle", &ModeNode::m_RTCircle);
    r.Field("m_imgGauge", &ModeNode::m_imgGauge);
    r.Field("m_RatioText", &ModeNode::m_RatioText);
}

// Only switches a mark on: the other mark is not hidden, and NONE or MAX changes nothing.
void ModeNode::SetState(STATE state) {
    eng::GameObject* mark = state == PLAY ? m_RTCover.get() : state == OPEN ? m_RTCircle.get() : nullptr;
    if (mark) mark->SetActive(true);
}

void ModeNode::AddPlayNode(eng::Transform* parent) {
    eng::GameObject* badge = world().Instantiate(kPlayNode, parent);
    if (!badge) return;
    // A badge without a RectTransform skips the offsets but is still scaled down.
    if (auto* rect = badge->GetComponent<eng::RectTransform>()) {
        rect->SetOffsetMin({0, 20});
        rect->SetOffsetMax({0, 5});
    }
    badge->transform().SetLocalScale({0.35f, 0.35f, 1.0f});
}

void ModeNode::UpdateFillGauge(float fAlpha) {
    if (eng::Image* gauge = m_imgGauge.get()) gauge->SetFillAmount(fAlpha);
}

void ModeNode::UpdateFillText(int nRatio) {
    if (eng::Text* t = m_RatioText.get()) t->text = std::to_string(nRatio) + "%";
}

// Takes a percentage, whereas UpdateFillGauge takes a fraction: 25.5 fills 0.255 of the gauge and
// shows "25.5", without the percent sign UpdateFillText adds.
void ModeNode::SetModeRatio(float fRatio) {
    UpdateFillGauge(fRatio / 100.0f);
    if (eng::Text* t = m_RatioText.get()) t->text = number_text::Plain(fRatio);
}
