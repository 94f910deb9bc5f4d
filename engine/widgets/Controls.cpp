/*
 * Holds the behaviour of button, toggle and slider and registers their data fields. SetIsOn and
 * SetValue store the state and update the visuals first, then run the handlers if the value
 * changed, so a handler sees the new state. A slider turns the pointer's place in its rectangle
 * into a fraction, the fraction into a value, and the cleaned value back into anchors for the fill
 * and handle.
 */
#include "engine/widgets/Controls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace eng {

bool Selectable::Interactable() const { return interactable && isActiveAndEnabled(); }

Color Selectable::tint() const {
    if (!interactable) return disabledTint;
    return m_pressed ? pressedTint : Color::White();
}

bool Button::Press() {
    if (!Interactable()) return false;
    onClick.Invoke();
    return true;
}

void Toggle::SetIsOn(bool on) {
    const bool was = m_isOn;
    SetIsOnWithoutNotify(on);
    if (was != on) onValueChanged.Invoke(MethodArg(on));
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_isOn = on;
    if (Graphic* g = graphic.get()) g->gameObject().SetActive(on);
}

// The bounds are sorted because std::clamp needs lo <= hi, while minValue may be the larger one.
// NaN is replaced first, as it would pass through the clamp.
float Slider::Clean(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

// Also works for a reversed range: minValue 10, maxValue 0 and value 2.5 give (2.5 - 10) / (0 -
// 10) = 0.75. Equal bounds would divide by zero.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((m_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValue(float v) {
    const float clean = Clean(v);
    // Compared after cleaning and before storing, so a drag that rounds to the same whole number
    // runs no handler.
    const bool changed = clean != m_value;
    SetValueWithoutNotify(clean);
    if (changed) onValueChanged.Invoke(MethodArg(m_value));
}

void Slider::SetValueWithoutNotify(float v) {
    m_value = Clean(v);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin = {0, 0};
        f->anchorMax = {1, 1};
        float& lo = horizontal ? f->anchorMin.x : f->anchorMin.y;
        float& hi = horizontal ? f->anchorMax.x : f->anchorMax.y;
        // The edge where filling starts stays put: for n = 0.3, left to right spans 0 to 0.3 and
        // right to left spans 0.7 to 1.
        if (reversed) lo = 1 - n; else hi = n;
    }
    if (RectTransform* h = handleRect.get()) {
        const float at = reversed ? 1 - n : n;
        if (horizontal) { h->anchorMin = {at, 0}; h->anchorMax = {at, 1}; }
        else { h->anchorMin = {0, at}; h->anchorMax = {1, at}; }
    }
}

void Slider::FromPointer(Vec2 screen) {
    const Rect r = ComputeWidgetSpace(gameObject()).screenRect();
    float n = 0;
    switch (direction) {
    case SliderDirection::LeftToRight: n = r.width > 0 ? (screen.x - r.x) / r.width : 0; break;
    case SliderDirection::RightToLeft: n = r.width > 0 ? (r.xMax() - screen.x) / r.width : 0; break;
    case SliderDirection::BottomToTop: n = r.height > 0 ? (screen.y - r.y) / r.height : 0; break;
    case SliderDirection::TopToBottom: n = r.height > 0 ? (r.yMax() - screen.y) / r.height : 0; break;
    }
    SetNormalizedValue(std::clamp(n, 0.0f, 1.0f));
}

void Slider::WidgetDown(const PointerData& p) {
    // The press is recorded even when the slider is not interactable; the check below guards just
    // the value.
    Selectable::WidgetDown(p);
    if (Interactable()) FromPointer(p.position);
}

void Slider::WidgetDrag(const PointerData& p) {
    if (Interactable()) FromPointer(p.position);
}

ENG_COMPONENT(Button) {
    // interactable is declared in Selectable, so the plain member pointer has the base class's
    // type; the cast makes it one of Button.
    r.Field("interactable", static_cast<bool Button::*>(&Button::interactable));
    r.Field("onClick", &Button::onClick);
    r.Method("Press", ArgKind::None, [](Button& b, const MethodArg&) { b.Press(); });
}

ENG_COMPONENT(Toggle) {
    r.Field("interactable", static_cast<bool Toggle::*>(&Toggle::interactable));
    r.Field("isOn", &Toggle::m_isOn);
    r.Field("graphic", &Toggle::graphic);
    r.Field("onValueChanged", &Toggle::onValueChanged);
}

ENG_COMPONENT(Slider) {
    r.Field("interactable", static_cast<bool Slider::*>(&Slider::interactable));
    r.Field("minValue", &Slider::minValue);
    r.Field("maxValue", &Slider::maxValue);
    r.Field("wholeNumbers", &Slider::wholeNumbers);
    r.Field("direction", &Slider::direction);
    // Bound to the member itself, without cleaning or handlers; OnCreate passes it through
    // SetValueWithoutNotify.
    r.Field("value", &Slider::m_value);
    r.Field("fillRect", &Slider::fillRect);
    r.Field("handleRect", &Slider::handleRect);
    r.Field("onValueChanged", &Slider::onValueChanged);
}

}  // namespace eng
