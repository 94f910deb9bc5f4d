#pragma once
// Immediate-mode GUI. Components draw in OnGui, which the GUI runs several
// times a frame: a layout pass, one pass per input event (mouse moves and
// drags coalesced to one per frame with the summed delta), then a repaint
// pass; only repaint draws reach the screen. GUI::event() is the pass's event.
//
//   void OnGui() override {
//       if (eng::GUI::Button({10, 10, 150, 40}, "Start")) StartGame();
//   }
#include "engine/core/Types.h"
#include "engine/gui/GuiEvent.h"
#include "engine/gui/GuiRecorder.h"
#include "engine/gui/GuiStyle.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class GuiContext;
class World;

// A style given by name (looked up in the current skin) or directly.
class StyleArg {
public:
    StyleArg(const char* name) : m_name(name) {}
    StyleArg(std::string_view name) : m_name(name) {}
    StyleArg(const std::string& name) : m_name(name) {}
    StyleArg(const GuiStyle& style) : m_style(&style) {}
    const GuiStyle& Resolve() const;
private:
    const GuiStyle* m_style = nullptr;
    std::string_view m_name;
};

class GUI {
public:
    // Sets up the passes for a world (done on first use otherwise).
    static GuiContext& Install(World& world);
    static GuiContext& context();

    static GuiEvent& event();

    static const GuiSkin& skin();
    // Null restores the default skin. Skin, tint, enabled state and matrix
    // reset before each component's OnGui.
    static void SetSkin(std::shared_ptr<const GuiSkin> skin);

    // Tint of everything the component draws after it.
    static Color color();
    static void SetColor(Color c);
    static bool enabled();
    static void SetEnabled(bool on);
    // Set by controls whose value changed in this pass; reset every pass.
    static bool changed();
    static void SetChanged(bool on);

    static Mat4 matrix();
    static void SetMatrix(const Mat4& m);
    // Rotates (degrees, clockwise on screen) or scales what follows about a point.
    static void RotateAroundPivot(float degrees, Vec2 pivot);
    static void ScaleAroundPivot(Vec2 scale, Vec2 pivot);

    static void Box(Rect r, std::string_view text = {}, StyleArg style = "box");
    static void Label(Rect r, std::string_view text, StyleArg style = "label");
    // True in the pass where a click on it ends (once per click).
    static bool Button(Rect r, std::string_view text, StyleArg style = "button");
    static std::string TextField(Rect r, std::string_view text, int maxLength = -1, StyleArg style = "textfield");
    static void DrawTexture(Rect r, const Texture2D* texture, ScaleMode mode = ScaleMode::StretchToFill,
                            bool alphaBlend = true, float imageAspect = 0);

    // A clipping group: what follows is relative to r's corner and cut at its edges.
    static void BeginGroup(Rect r);
    static void EndGroup();
    // A group of size `position` that shows `view` scrolled by the returned offset.
    static Vec2 BeginScrollView(Rect position, Vec2 scroll, Rect view);
    static void EndScrollView();

    static Vec2 CalcSize(std::string_view text, StyleArg style = "label");
    static int GetControlID();
    static int hotControl();
    static int keyboardControl();
    // Whether the mouse (in the current group and matrix) is over r.
    static bool MouseOver(Rect r);
};

struct LayoutOption {
    enum Kind { Width, Height, MinWidth, MinHeight, ExpandWidth, ExpandHeight } kind;
    float value;
};

using LayoutOptions = std::initializer_list<LayoutOption>;

// Automatic layout: rectangles come from the layout pass.
class GUILayout {
public:
    static LayoutOption Width(float w) { return {LayoutOption::Width, w}; }
    static LayoutOption Height(float h) { return {LayoutOption::Height, h}; }
    static LayoutOption MinWidth(float w) { return {LayoutOption::MinWidth, w}; }
    static LayoutOption MinHeight(float h) { return {LayoutOption::MinHeight, h}; }
    static LayoutOption ExpandWidth(bool on) { return {LayoutOption::ExpandWidth, on ? 1.0f : 0.0f}; }
    static LayoutOption ExpandHeight(bool on) { return {LayoutOption::ExpandHeight, on ? 1.0f : 0.0f}; }

    static void BeginArea(Rect r);
    static void EndArea();
    static void BeginHorizontal(LayoutOptions options = {});
    static void BeginHorizontal(StyleArg style, LayoutOptions options = {});
    static void EndHorizontal();
    static void BeginVertical(LayoutOptions options = {});
    static void BeginVertical(StyleArg style, LayoutOptions options = {});
    static void EndVertical();
    static Vec2 BeginScrollView(Vec2 scroll, LayoutOptions options = {});
    static void EndScrollView();

    static void Space(float pixels);
    static void FlexibleSpace();
    static void Label(std::string_view text, LayoutOptions options = {});
    static void Label(std::string_view text, StyleArg style, LayoutOptions options = {});
    static void Box(std::string_view text, LayoutOptions options = {});
    static void Box(std::string_view text, StyleArg style, LayoutOptions options = {});
    static bool Button(std::string_view text, LayoutOptions options = {});
    static bool Button(std::string_view text, StyleArg style, LayoutOptions options = {});
    static std::string TextField(std::string_view text, LayoutOptions options = {});
    static std::string TextField(std::string_view text, int maxLength, StyleArg style, LayoutOptions options = {});
    // A rectangle for custom drawing of the given content size.
    static Rect GetRect(Vec2 size, StyleArg style = "label", LayoutOptions options = {});
};

}  // namespace eng
