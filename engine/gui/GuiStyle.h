#pragma once
// Named looks for immediate-mode controls: font size, bold/italic, text
// colour per state, alignment, word wrap, clipping, padding and a background.
// Skins are JSON resources ("kind": "guiskin") holding named styles.
#include "engine/core/Resources.h"
#include "engine/core/Types.h"
#include "engine/text/TextLayout.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class World;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    constexpr float horizontal() const { return left + right; }
    constexpr float vertical() const { return top + bottom; }
    Rect Remove(Rect r) const { return {r.x + left, r.y + top, r.width - horizontal(), r.height - vertical()}; }
};

enum class TextClipping { Overflow, Clip };

struct GuiStyleState {
    Color textColor = Color::White();
    Color background = Color::Clear();   // multiplies the background texture (or fills when none)
    std::string backgroundPath;          // texture resource path; empty: a plain fill
};

struct GuiStyle {
    std::string name;
    int fontSize = 14;
    bool bold = false;
    bool italic = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    TextClipping clipping = TextClipping::Overflow;
    GuiStyleState normal, hover, active, focused;
    RectOffset padding, margin;
    float fixedWidth = 0, fixedHeight = 0;
    bool stretchWidth = true, stretchHeight = false;

    TextStyle textStyle() const;
    // Size of text in this style, padding included (the world's font).
    Vec2 CalcSize(std::string_view text) const;
    // Height of text wrapped to width (padding included).
    float CalcHeight(std::string_view text, float width) const;

    static GuiStyle Named(std::string name) { GuiStyle s; s.name = std::move(name); return s; }
};

class GuiSkin : public Resource {
public:
    GuiSkin();

    // The built-in control styles: "box", "label", "button", "textfield", "scrollview".
    GuiStyle box, label, button, textField, scrollView;

    // A named style (built-in names included), or null.
    const GuiStyle* FindStyle(std::string_view name) const;
    // FindStyle, falling back to label when absent.
    const GuiStyle& GetStyle(std::string_view name) const;
    void AddStyle(GuiStyle style);
    const std::map<std::string, GuiStyle, std::less<>>& customStyles() const { return m_custom; }

    // Reads {"styles": {name: {...}}}; built-in names override those styles.
    // Unknown fields are reported through warn.
    static std::shared_ptr<GuiSkin> FromJson(const nlohmann::json& j, std::string* warnings = nullptr);

    // The skin used when none is set: grey boxes and buttons, white text.
    static const GuiSkin& Default();

private:
    std::map<std::string, GuiStyle, std::less<>> m_custom;
};

// Reads one style from JSON over base (fields not given keep base's values).
GuiStyle ReadGuiStyle(const nlohmann::json& j, GuiStyle base, std::string* warnings = nullptr);

}  // namespace eng
