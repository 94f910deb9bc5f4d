#pragma once
// The root of a tree of retained widgets. A screen canvas covers the screen
// and scales its units from a reference resolution: match 0 follows the
// width, 1 the height, values between blend the two in log space. A world
// canvas is a board in the scene: its RectTransform's size in canvas units,
// centred on its object, one unit being the object's scale in metres; the
// main camera projects it, and it is drawn and hit over the 3D image as the
// rectangle its corners project to (exact when seen face-on), and not at all
// while any corner lies behind the camera.
#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class CanvasRenderMode { ScreenSpace = 0, WorldSpace = 2 };

class Canvas : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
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
    bool worldSpace() const { return renderMode == CanvasRenderMode::WorldSpace; }
    Vec2 screenSize() const;
};

}  // namespace eng
