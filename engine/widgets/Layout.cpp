/*
 * Places list children and moves scroll content by writing RectTransform fields, reading sizes
 * back through ComputeWidgetSpace. Apply hangs each active child from the top edge while a cursor
 * steps down. The scroll methods all act on one number, the content's anchoredPosition.y, and drag
 * and wheel input both reach it through MoveBy. The range is measured afresh on each call, so a
 * resized content or viewport needs no notification.
 */
#include "engine/widgets/Layout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/widgets/RectTransform.h"

#include <algorithm>

namespace eng {

void VerticalLayoutGroup::Apply() {
    float cursor = padding.top;
    bool any = false;
    for (Transform* child : transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeSelf()) continue;
        auto* rt = go.GetComponent<RectTransform>();
        if (!rt) continue;
        // Measured before the anchors change below: a child stretched vertically has a sizeDelta.y
        // that is not its height. Under no canvas, sizeDelta.y is the fallback.
        const float h = ComputeWidgetSpace(go).valid ? ComputeWidgetSpace(go).size.y : rt->sizeDelta.y;
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {-(padding.left + padding.right), h};
        // With padding left 10 and right 30 the width is the parent's less 40 and the centre
        // shifts by -10, which leaves exactly 10 and 30 at the sides.
        rt->anchoredPosition = {(padding.left - padding.right) * 0.5f, -cursor};
        cursor += h + spacing;
        any = true;
    }
    // Drops the gap after the last child: top 5, heights 20 and 30 and spacing 4 give 63, then 59.
    if (any) cursor -= spacing;
    if (fitHeight) {
        // Only with equal vertical anchors is sizeDelta.y the height itself.
        if (auto* own = GetComponent<RectTransform>(); own && own->anchorMin.y == own->anchorMax.y)
            own->sizeDelta.y = cursor + padding.bottom;
    }
}

float ScrollRect::scrollRange() const {
    RectTransform* c = content.get();
    if (!c) return 0;
    const GameObject& viewObj = viewport ? viewport->gameObject() : gameObject();
    const WidgetSpace vs = ComputeWidgetSpace(viewObj);
    const WidgetSpace cs = ComputeWidgetSpace(c->gameObject());
    if (!vs.valid || !cs.valid) return 0;
    Transform* parent = c->transform().parent();
    const float parentScale = parent ? ComputeWidgetSpace(parent->gameObject()).scale.y : 1.0f;
    // Screen pixels, divided by the parent's scale to get the units of anchoredPosition: 600
    // against 400 pixels at scale 2 leaves 100 units.
    const float px = cs.screenRect().height - vs.screenRect().height;
    return parentScale > 0 ? std::max(0.0f, px / parentScale) : 0.0f;
}

float ScrollRect::verticalNormalizedPosition() const {
    const float range = scrollRange();
    if (!content || range <= 0) return 1;
    // Raising the content shows its lower part, so y 50 in a range of 200 reads 0.75.
    return 1 - std::clamp(content->anchoredPosition.y / range, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    if (!content) return;
    content->anchoredPosition.y = (1 - std::clamp(v, 0.0f, 1.0f)) * scrollRange();
}

void ScrollRect::MoveBy(float units) {
    if (!content) return;
    content->anchoredPosition.y = std::clamp(content->anchoredPosition.y + units, 0.0f, scrollRange());
}

void ScrollRect::WidgetDrag(const PointerData& p) {
    if (!vertical || !content) return;
    Transform* parent = content->transform().parent();
    const float scale = parent ? ComputeWidgetSpace(parent->gameObject()).scale.y : 1.0f;
    MoveBy(scale > 0 ? p.delta.y / scale : 0);
}

void ScrollRect::WidgetScroll(const PointerData& p) {
    if (vertical) MoveBy(-p.scroll.y * scrollSensitivity);
}

ENG_COMPONENT(VerticalLayoutGroup) {
    r.Field("spacing", &VerticalLayoutGroup::spacing);
    r.Field("padding", &VerticalLayoutGroup::padding);
    r.Field("fitHeight", &VerticalLayoutGroup::fitHeight);
}

ENG_COMPONENT(ScrollRect) {
    r.Field("content", &ScrollRect::content);
    r.Field("viewport", &ScrollRect::viewport);
    r.Field("vertical", &ScrollRect::vertical);
    r.Field("horizontal", &ScrollRect::horizontal);
    r.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

ENG_COMPONENT(Mask) { r.Field("showMaskGraphic", &Mask::showMaskGraphic); }

ENG_COMPONENT(ModalPanel) {}

}  // namespace eng
