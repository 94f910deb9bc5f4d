#include "engine/widgets/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/WidgetSystem.h"

#include <algorithm>
#include <cmath>

namespace eng {

void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 max = offsetMax();
    sizeDelta = max - v;
    anchoredPosition = v + sizeDelta * pivot;
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 min = offsetMin();
    sizeDelta = v - min;
    anchoredPosition = min + sizeDelta * pivot;
}

WidgetSpace ComputeWidgetSpace(const GameObject& go) {
    if (auto* canvas = go.GetComponent<Canvas>()) {
        WidgetSpace s;
        const float f = canvas->scaleFactor();
        s.canvas = canvas;
        s.min = {0, 0};
        s.size = canvas->size();
        s.scale = {f, f};
        s.valid = true;
        return s;
    }
    Transform* parent = go.transform().parent();
    if (!parent) return {};
    const WidgetSpace p = ComputeWidgetSpace(parent->gameObject());
    if (!p.valid) return p;
    const auto* rt = go.GetComponent<RectTransform>();
    if (!rt) return p;  // a plain object passes its parent's rectangle on
    const Vec2 span = (rt->anchorMax - rt->anchorMin) * p.size;
    const Vec2 size = span + rt->sizeDelta;
    const Vec2 pivotLocal = rt->anchorMin * p.size + span * rt->pivot + rt->anchoredPosition;
    const Vec3 ls = go.transform().localScale();
    WidgetSpace s;
    s.canvas = p.canvas;
    s.valid = true;
    s.size = size;
    s.scale = p.scale * Vec2(ls.x, ls.y);
    const Vec2 pivotWorld = p.min + p.scale * pivotLocal;
    s.min = pivotWorld - s.scale * size * rt->pivot;
    return s;
}

void Canvas::OnCreate() { world().Service<WidgetSystem>(); }

float Canvas::ScaleFactorFor(Vec2 screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScale > 0 ? constantScale : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float lw = std::log2(screen.x / referenceResolution.x);
    const float lh = std::log2(screen.y / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * m);
}

Vec2 Canvas::screenSize() const {
    const Screen& s = world().Service<Screen>();
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

float Canvas::scaleFactor() const { return ScaleFactorFor(screenSize()); }
Vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

ENG_COMPONENT(RectTransform) {
    r.Field("anchorMin", &RectTransform::anchorMin);
    r.Field("anchorMax", &RectTransform::anchorMax);
    r.Field("anchoredPosition", &RectTransform::anchoredPosition);
    r.Field("sizeDelta", &RectTransform::sizeDelta);
    r.Field("pivot", &RectTransform::pivot);
}

ENG_COMPONENT(Canvas) {
    r.Field("scaleMode", &Canvas::scaleMode);
    r.Field("referenceResolution", &Canvas::referenceResolution);
    r.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    r.Field("constantScale", &Canvas::constantScale);
    r.Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace eng
