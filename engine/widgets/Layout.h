#pragma once
// Arrangement and clipping of widgets: a vertical list, a scroll view, a
// mask, and a modal panel that keeps the pointer from what lies under it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/Controls.h"
#include "engine/widgets/WidgetPadding.h"

namespace eng {

class RectTransform;

// Stacks the active children top-down across the full width (less padding);
// each keeps its own height. fitHeight sizes this object to its children.
class VerticalLayoutGroup : public Component {
public:
    float spacing = 0;
    WidgetPadding padding;
    bool fitHeight = false;

    void Apply();
};

// Scrolls a content rectangle (anchored at the top) inside a viewport.
class ScrollRect : public Component, public PointerTarget {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this object
    bool vertical = true;
    bool horizontal = false;
    float scrollSensitivity = 20;

    // 1 at the top, 0 at the bottom.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    // How far the content can move.
    float scrollRange() const;

    void WidgetDrag(const PointerData& p) override;
    void WidgetScroll(const PointerData& p) override;
    bool handlesDrag() const override { return true; }
    bool handlesScroll() const override { return true; }

private:
    void MoveBy(float canvasUnits);
};

// Children are drawn and hit only inside this object's rectangle.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

// While active, the pointer reaches only this panel's own widgets and what
// is drawn above it.
class ModalPanel : public Component {};

}  // namespace eng
