#pragma once
// The root of a tree of retained widgets. It covers the screen and scales
// its units from a reference resolution: match 0 follows the width, 1 the
// height, values between blend the two in log space.
#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class Canvas : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    float constantScale = 1.0f;
    int sortingOrder = 0;

    // Makes sure the world's widget service runs (dispatch and painting).
    void OnCreate() override;

    // Pixels per canvas unit on a screen of this size.
    float ScaleFactorFor(Vec2 screen) const;
    float scaleFactor() const;
    // The canvas's size in its own units.
    Vec2 size() const;
    Vec2 screenSize() const;
};

}  // namespace eng
