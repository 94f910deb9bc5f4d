/*
 * Turns anchors, pivots and local scales into screen rectangles with y up. ComputeWidgetSpace
 * climbs to the nearest canvas, takes that canvas's space, and applies ChildWidgetSpace once per
 * level on the way back down. A canvas supplies a size in its own units and a scale in pixels per
 * unit, from the screen or from the main camera's projection. No result is stored here, so each
 * call reflects the current fields, and an invalid space passes down unchanged.
 */
#include "engine/widgets/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/WidgetSystem.h"

#include <algorithm>
#include <cmath>

namespace eng {

void RectTransform::SetOffsetMin(Vec2 v) {
    // The opposite edge is read before sizeDelta changes, because it is derived from it. With
    // pivot 0.5, position 0 and size 100 the upper edge is 50; moving the lower edge to -20 gives
    // size 70 and position 15, and 15 + 35 is still 50.
    const Vec2 max = offsetMax();
    sizeDelta = max - v;
    anchoredPosition = v + sizeDelta * pivot;
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 min = offsetMin();
    sizeDelta = v - min;
    anchoredPosition = min + sizeDelta * pivot;
}

namespace {

// Where a world canvas lies on screen: its lower-left corner and the pixels
// per unit along its two edges, as the main camera sees them.
WidgetSpace WorldCanvasSpace(Canvas& canvas) {
    // Starts out invalid, and each early return below leaves it so, with only the canvas pointer
    // filled in.
    WidgetSpace s;
    s.canvas = &canvas;
    const Camera* cam = Camera::main(canvas.world());
    if (!cam) return s;
    const Vec2 size = canvas.size();
    if (size.x <= 0 || size.y <= 0) return s;
    const Transform& t = canvas.transform();
    const Vec2 pivot = canvas.GetComponent<RectTransform>() ? canvas.GetComponent<RectTransform>()->pivot : Vec2(0.5f);
    // Puts the pivot at the transform's origin: a width of 200 with pivot 0.5 starts at -100.
    const Vec2 lo = -size * pivot;
    const Vec3 bl = cam->WorldToScreenPoint(t.TransformPoint({lo.x, lo.y, 0}));
    const Vec3 br = cam->WorldToScreenPoint(t.TransformPoint({lo.x + size.x, lo.y, 0}));
    const Vec3 tl = cam->WorldToScreenPoint(t.TransformPoint({lo.x, lo.y + size.y, 0}));
    const Vec3 tr = cam->WorldToScreenPoint(t.TransformPoint({lo.x + size.x, lo.y + size.y, 0}));
    // One corner at or in front of the near plane rejects the whole canvas, since projecting such
    // a point gives no usable screen position.
    if (std::min({bl.z, br.z, tl.z, tr.z}) <= cam->nearClipPlane) return s;
    // The axis-aligned rectangle around the four projected corners.
    const float x0 = std::min({bl.x, br.x, tl.x, tr.x}), x1 = std::max({bl.x, br.x, tl.x, tr.x});
    const float y0 = std::min({bl.y, br.y, tl.y, tr.y}), y1 = std::max({bl.y, br.y, tl.y, tr.y});
    if (br.x <= bl.x || tl.y <= bl.y) return s;  // seen from behind or upside down
    s.min = {x0, y0};
    s.size = size;
    // Pixels per unit of the bounding rectangle, so widgets on a tilted canvas are still placed as
    // upright rectangles.
    s.scale = {(x1 - x0) / size.x, (y1 - y0) / size.y};
    s.valid = true;
    return s;
}

}  // namespace

WidgetSpace CanvasWidgetSpace(Canvas& canvas) {
    if (canvas.worldSpace()) return WorldCanvasSpace(canvas);
    WidgetSpace s;
    const float f = canvas.scaleFactor();
    s.canvas = &canvas;
    s.min = {0, 0};
    s.size = canvas.size();
    s.scale = {f, f};
    s.valid = true;
    return s;
}

// Example at local scale 1: a parent 400 units wide with scale 2 and min 0, anchors 0 to 1,
// sizeDelta -40 and pivot 0.5. The size is 360, the pivot lies at 200 units or 400 pixels, and the
// left edge at 400 - 2 * 360 * 0.5 = 40 pixels.
WidgetSpace ChildWidgetSpace(const WidgetSpace& p, const GameObject& go) {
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
    // The pivot is placed with the parent's scale, and the extent around it uses the object's own,
    // so changing localScale grows the widget about its pivot.
    const Vec2 pivotWorld = p.min + p.scale * pivotLocal;
    s.min = pivotWorld - s.scale * size * rt->pivot;
    return s;
}

WidgetSpace ComputeWidgetSpace(const GameObject& go) {
    // A canvas on the object itself ends the climb, so a nested canvas ignores the ones above it.
    if (auto* canvas = go.GetComponent<Canvas>()) return CanvasWidgetSpace(*canvas);
    Transform* parent = go.transform().parent();
    if (!parent) return {};
    return ChildWidgetSpace(ComputeWidgetSpace(parent->gameObject()), go);
}

void Canvas::OnCreate() { world().Service<WidgetSystem>(); }

float Canvas::ScaleFactorFor(Vec2 screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScale > 0 ? constantScale : 1.0f;
    // Keeps the logarithms below defined and the factor positive, which size() needs for its
    // division.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float lw = std::log2(screen.x / referenceResolution.x);
    const float lh = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms makes opposite ratios cancel: a screen twice as wide and half as tall as
    // the reference gives 1 at m = 0.5, where a plain average would give 1.25.
    return std::exp2(lw + (lh - lw) * m);
}

Vec2 Canvas::screenSize() const {
    const Screen& s = world().Service<Screen>();
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

float Canvas::scaleFactor() const { return ScaleFactorFor(screenSize()); }
Vec2 Canvas::size() const {
    if (worldSpace()) {
        const auto* rt = GetComponent<RectTransform>();
        // A zero size makes WorldCanvasSpace report the canvas as invalid.
        return rt ? rt->sizeDelta : Vec2(0);
    }
    return screenSize() / scaleFactor();
}

ENG_COMPONENT(RectTransform) {
    r.Field("anchorMin", &RectTransform::anchorMin);
    r.Field("anchorMax", &RectTransform::anchorMax);
    r.Field("anchoredPosition", &RectTransform::anchoredPosition);
    r.Field("sizeDelta", &RectTransform::sizeDelta);
    r.Field("pivot", &RectTransform::pivot);
}

ENG_COMPONENT(Canvas) {
    r.Field("renderMode", &Canvas::renderMode);
    r.Field("scaleMode", &Canvas::scaleMode);
    r.Field("referenceResolution", &Canvas::referenceResolution);
    r.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    r.Field("constantScale", &Canvas::constantScale);
    r.Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace eng
