#pragma once
// Interactive widgets: button, toggle, slider. The event system hands them
// the pointer (frame step "widgets"); test hooks can press them directly.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/widgets/WidgetEvent.h"

namespace eng {

class Graphic;
class RectTransform;

struct PointerData {
    Vec2 position{0};       // screen pixels, origin bottom-left
    Vec2 delta{0};
    Vec2 pressPosition{0};
    Vec2 scroll{0};
};

// Receives the pointer from the event system.
class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    virtual bool Interactable() const { return true; }
    virtual void WidgetDown(const PointerData&) {}
    virtual void WidgetDrag(const PointerData&) {}
    virtual void WidgetUp(const PointerData&) {}
    virtual void WidgetClick(const PointerData&) {}
    virtual void WidgetScroll(const PointerData&) {}
    virtual bool handlesDrag() const { return false; }
    virtual bool handlesScroll() const { return false; }
};

// Shared by the interactive widgets: interactable flag and a press tint of
// the graphic on the same object.
class Selectable : public Component, public PointerTarget {
public:
    bool interactable = true;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    bool Interactable() const override;
    void WidgetDown(const PointerData&) override { m_pressed = true; }
    void WidgetUp(const PointerData&) override { m_pressed = false; }
    bool pressed() const { return m_pressed; }
    // The tint the event system applies to this object's graphic.
    Color tint() const;

private:
    bool m_pressed = false;
};

class Button : public Selectable {
public:
    WidgetEvent onClick;
    void WidgetClick(const PointerData&) override { Press(); }
    // Runs the click handlers as a click would; false when not interactable.
    bool Press();
};

class Toggle : public Selectable {
public:
    WidgetEvent onValueChanged;   // bool value
    Ref<Graphic> graphic;         // shown while on

    bool isOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void WidgetClick(const PointerData&) override { if (Interactable()) SetIsOn(!m_isOn); }
    void OnCreate() override { SetIsOnWithoutNotify(m_isOn); }

    bool m_isOn = false;          // data field "isOn"
};

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    WidgetEvent onValueChanged;   // float value

    float value() const { return m_value; }
    float normalizedValue() const;
    // Clamped (and rounded for whole numbers); handlers run when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

    void OnCreate() override { SetValueWithoutNotify(m_value); }
    void WidgetDown(const PointerData& p) override;
    void WidgetDrag(const PointerData& p) override;
    bool handlesDrag() const override { return true; }

    float m_value = 0;            // data field "value"

private:
    float Clean(float v) const;
    void UpdateVisuals();
    void FromPointer(Vec2 screen);
};

}  // namespace eng
