#pragma once
// Drawn widgets: an image (sprite, colour, simple or filled) and a text.
#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "engine/core/Types.h"
#include "engine/text/TextLayout.h"

#include <memory>
#include <string>

namespace eng {

class WidgetPainter;

// Base of everything drawn; raycastTarget makes it catch the pointer.
class Graphic : public Component {
public:
    bool raycastTarget = true;

    Color color() const { return m_color; }
    // Components are clamped to 0..1 (alpha included).
    void SetColor(Color c);
    void SetAlpha(float a) { Color c = m_color; c.a = a; SetColor(c); }

    void OnCreate() override { SetColor(m_color); }
    // Draws into gui pixels; tint multiplies the colour (pressed or disabled looks).
    virtual void Paint(WidgetPainter& painter, Rect gui, float scale, Color tint) = 0;

    Color m_color = Color::White();  // data field "color"
};

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image : public Graphic {
public:
    std::shared_ptr<Texture2D> sprite;   // null draws a plain fill
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom,
    // 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float f);
    void OnCreate() override;
    void Paint(WidgetPainter& painter, Rect gui, float scale, Color tint) override;

    float m_fillAmount = 1.0f;  // data field "fillAmount"
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    bool bold = false;
    bool italic = false;
    bool wrap = true;
    TextAnchor alignment = TextAnchor::UpperLeft;

    void Paint(WidgetPainter& painter, Rect gui, float scale, Color tint) override;
};

}  // namespace eng
