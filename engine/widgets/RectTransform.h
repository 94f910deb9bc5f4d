#pragma once
// Placement of a retained widget inside its parent's rectangle: anchors
// (fractions of the parent), the pivot's position from the anchors, the size
// beyond the anchors, and the object's local scale. Widget space is y up.
#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng {

class Canvas;
class GameObject;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    // Edges relative to the anchor corners (lower-left and upper-right).
    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1) - pivot); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Stretches over the whole parent.
    void Stretch() { anchorMin = {0, 0}; anchorMax = {1, 1}; sizeDelta = {0, 0}; anchoredPosition = {0, 0}; }
};

// Where a widget lies on screen: its rectangle in canvas units (min corner,
// unscaled size) times the accumulated scale, in screen pixels with y up.
struct WidgetSpace {
    Vec2 min{0};
    Vec2 size{0};
    Vec2 scale{1};
    Canvas* canvas = nullptr;
    bool valid = false;
    // Screen pixels, origin bottom-left.
    Rect screenRect() const { return {min.x, min.y, size.x * scale.x, size.y * scale.y}; }
    // GUI pixels, origin top-left, for a screen of this height.
    Rect guiRect(float screenHeight) const {
        const Rect r = screenRect();
        return {r.x, screenHeight - r.yMax(), r.width, r.height};
    }
};

// Walks up to the nearest canvas; invalid when the object is under none.
WidgetSpace ComputeWidgetSpace(const GameObject& go);
// The same one step at a time, for walks down a canvas's tree: the canvas's
// own space, and a child's space from its parent's.
WidgetSpace CanvasWidgetSpace(Canvas& canvas);
WidgetSpace ChildWidgetSpace(const WidgetSpace& parent, const GameObject& go);

}  // namespace eng
