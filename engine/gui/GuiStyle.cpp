/*
 * Measures text for a style, provides the built-in skin and reads skins from JSON. A skin file
 * passes from the registered resource loader to GuiSkin::FromJson, which picks a starting style
 * for each entry and lets ReadGuiStyle and ReadState overwrite the fields that are given. Bad or
 * unknown fields add a line to the warning text and leave the previous value, so a faulty field
 * does not cost the rest of the skin.
 */
#include "engine/gui/GuiStyle.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/text/TextSystem.h"

#include <nlohmann/json.hpp>

#include <array>

namespace eng {
namespace {

// Returns null when there is no current world, so styles can be measured without one; MeasureText
// then receives a null font.
FontAtlas* WorldFont() {
    World* w = World::currentOrNull();
    return w ? w->Service<TextSystem>().font() : nullptr;
}

// The position in this list is cast straight to TextAnchor, so the order must stay in step with
// that enum.
constexpr std::array<std::string_view, 9> kAnchors = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                      "LowerLeft",  "LowerCenter",  "LowerRight"};

// A null target means the caller does not want warnings, and the message is dropped.
void Warn(std::string* w, const std::string& msg) {
    if (w) *w += msg + "\n";
}

// Accepts three or four numbers, or a # followed by six or eight hex digits; alpha is 1 when left
// out. On failure out keeps its old value.
bool ReadColor(const nlohmann::json& j, Color& out) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (auto& v : j) if (!v.is_number()) return false;
        out = Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f);
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        // Reads the two digits at i and scales them to 0..1: in #FF8000 the pairs give 255, 128
        // and 0, so about 1.0, 0.5 and 0.0.
        auto hex = [&](std::size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
        try {
            // std::stoi throws when a pair does not begin with a number; the colour is assigned
            // only after all pairs were read.
            out = Color(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f);
        } catch (...) {
            return false;
        }
        return true;
    }
    return false;
}

// A single number sets all four sides; an array is read as left, right, top, bottom.
bool ReadOffset(const nlohmann::json& j, RectOffset& out) {
    if (j.is_number()) { const float v = j.get<float>(); out = {v, v, v, v}; return true; }
    if (j.is_array() && j.size() == 4) {
        for (auto& v : j) if (!v.is_number()) return false;
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
        return true;
    }
    return false;
}

// Changes only the fields present in j, so the state keeps what it inherited for the others.
void ReadState(const nlohmann::json& j, GuiStyleState& st, const std::string& where, std::string* warn) {
    if (!j.is_object()) { Warn(warn, where + ": expected an object"); return; }
    for (auto& [k, v] : j.items()) {
        if (k == "textColor") { if (!ReadColor(v, st.textColor)) Warn(warn, where + ".textColor: bad colour"); }
        else if (k == "background") {
            if (v.is_string()) {
                st.backgroundPath = v.get<std::string>();
                // A picture without a colour shows as it is.
                if (st.background.a == 0 && !j.contains("backgroundColor")) st.background = Color::White();
            }
            else if (v.is_null()) st.backgroundPath.clear();
            else Warn(warn, where + ".background: expected a texture path");
        } else if (k == "backgroundColor") { if (!ReadColor(v, st.background)) Warn(warn, where + ".backgroundColor: bad colour"); }
        else Warn(warn, where + ": unknown field " + k);
    }
}

// All four states start as copies of normal. A colour for a single state must therefore be set
// after this call, as the GuiSkin constructor does for hover and active.
GuiStyle Make(std::string name, int size, TextAnchor anchor, Color bg, std::string bgPath) {
    GuiStyle s;
    s.name = std::move(name);
    s.fontSize = size;
    s.alignment = anchor;
    s.normal.background = bg;
    s.normal.backgroundPath = bgPath;
    s.hover = s.normal;
    s.active = s.normal;
    s.focused = s.normal;
    return s;
}

}  // namespace

TextStyle GuiStyle::textStyle() const {
    TextStyle t;
    // A size of 0 or less falls back to 14.
    t.size = fontSize > 0 ? fontSize : 14;
    t.bold = bold;
    t.italic = italic;
    t.wrap = wordWrap;
    t.anchor = alignment;
    return t;
}

// Size of the text without wrapping, padding included. Text of 30 by 16 with padding 6, 6, 3, 3
// gives 42 by 22.
Vec2 GuiStyle::CalcSize(std::string_view text) const {
    TextStyle t = textStyle();
    t.wrap = false;
    Vec2 s = MeasureText(WorldFont(), text, t);
    // Empty text takes the height of a space, so an empty control is still one line high.
    if (text.empty()) s.y = MeasureText(WorldFont(), " ", t).y;
    s.x += padding.horizontal();
    s.y += padding.vertical();
    // A fixed size replaces the whole sum, so padding is not added on top of it.
    if (fixedWidth > 0) s.x = fixedWidth;
    if (fixedHeight > 0) s.y = fixedHeight;
    return s;
}

// The width is the outer one: at 100 with side padding of 6 the text wraps at 88. The vertical
// padding is added to the measured height, but a fixed height is returned as it is.
float GuiStyle::CalcHeight(std::string_view text, float width) const {
    if (fixedHeight > 0) return fixedHeight;
    TextStyle t = textStyle();
    float h = MeasureText(WorldFont(), text.empty() ? std::string_view(" ") : text, t, width - padding.horizontal()).y;
    return h + padding.vertical();
}

GuiSkin::GuiSkin() {
    const Color panel(0.1f, 0.1f, 0.12f, 0.8f);
    const Color knob(0.25f, 0.25f, 0.28f, 0.9f);
    box = Make("box", 14, TextAnchor::UpperCenter, panel, "");
    box.padding = {4, 4, 4, 4};
    box.margin = {4, 4, 4, 4};
    label = Make("label", 14, TextAnchor::UpperLeft, Color::Clear(), "");
    label.padding = {2, 2, 3, 3};
    label.wordWrap = true;
    // The hover and active colours below replace the copies made by Make; focused keeps the normal
    // look.
    button = Make("button", 14, TextAnchor::MiddleCenter, knob, "");
    button.hover.background = Color(0.35f, 0.35f, 0.4f, 0.95f);
    button.active.background = Color(0.15f, 0.15f, 0.18f, 1.0f);
    button.padding = {6, 6, 3, 3};
    button.margin = {4, 4, 4, 4};
    textField = Make("textfield", 14, TextAnchor::MiddleLeft, Color(0.05f, 0.05f, 0.05f, 0.9f), "");
    textField.focused.background = Color(0.1f, 0.1f, 0.1f, 1.0f);
    textField.padding = {3, 3, 3, 3};
    textField.margin = {4, 4, 4, 4};
    textField.clipping = TextClipping::Clip;
    scrollView = Make("scrollview", 14, TextAnchor::UpperLeft, Color::Clear(), "");
    scrollView.margin = {4, 4, 4, 4};
}

// Added styles are searched first, so one that shares a built-in name hides the built-in. The
// result points into this skin and must not outlive it.
const GuiStyle* GuiSkin::FindStyle(std::string_view name) const {
    if (auto it = m_custom.find(name); it != m_custom.end()) return &it->second;
    if (name == "box") return &box;
    if (name == "label") return &label;
    if (name == "button") return &button;
    if (name == "textfield") return &textField;
    if (name == "scrollview") return &scrollView;
    return nullptr;
}

const GuiStyle& GuiSkin::GetStyle(std::string_view name) const {
    const GuiStyle* s = FindStyle(name);
    // An unknown name yields the label style, so callers need no null check.
    return s ? *s : label;
}

void GuiSkin::AddStyle(GuiStyle style) {
    // The key is copied before the style is moved into the map. A style with the same name is
    // replaced.
    std::string key = style.name;
    m_custom.insert_or_assign(std::move(key), std::move(style));
}

// Starts from the style passed in and returns the changed copy. A body that is not an object
// returns it unchanged, with a warning.
GuiStyle ReadGuiStyle(const nlohmann::json& j, GuiStyle s, std::string* warn) {
    const std::string where = s.name.empty() ? std::string("style") : s.name;
    if (!j.is_object()) { Warn(warn, where + ": expected an object"); return s; }
    // Background and text colour given at the top level apply to every state.
    for (auto& [k, v] : j.items()) {
        // A fractional size is cut to a whole number, so 14.6 becomes 14.
        if (k == "fontSize") { if (v.is_number()) s.fontSize = v.get<int>(); else Warn(warn, where + ".fontSize: expected a number"); }
        else if (k == "bold") { if (v.is_boolean()) s.bold = v.get<bool>(); else Warn(warn, where + ".bold: expected a bool"); }
        else if (k == "italic") { if (v.is_boolean()) s.italic = v.get<bool>(); else Warn(warn, where + ".italic: expected a bool"); }
        else if (k == "wordWrap") { if (v.is_boolean()) s.wordWrap = v.get<bool>(); else Warn(warn, where + ".wordWrap: expected a bool"); }
        else if (k == "stretchWidth") { if (v.is_boolean()) s.stretchWidth = v.get<bool>(); else Warn(warn, where + ".stretchWidth: expected a bool"); }
        else if (k == "stretchHeight") { if (v.is_boolean()) s.stretchHeight = v.get<bool>(); else Warn(warn, where + ".stretchHeight: expected a bool"); }
        else if (k == "fixedWidth") { if (v.is_number()) s.fixedWidth = v.get<float>(); else Warn(warn, where + ".fixedWidth: expected a number"); }
        else if (k == "fixedHeight") { if (v.is_number()) s.fixedHeight = v.get<float>(); else Warn(warn, where + ".fixedHeight: expected a number"); }
        else if (k == "padding") { if (!ReadOffset(v, s.padding)) Warn(warn, where + ".padding: expected a number or [l, r, t, b]"); }
        else if (k == "margin") { if (!ReadOffset(v, s.margin)) Warn(warn, where + ".margin: expected a number or [l, r, t, b]"); }
        else if (k == "alignment") {
            bool ok = false;
            if (v.is_string())
                for (std::size_t i = 0; i < kAnchors.size(); ++i)
                    if (kAnchors[i] == v.get<std::string>()) { s.alignment = static_cast<TextAnchor>(i); ok = true; }
            if (!ok) Warn(warn, where + ".alignment: expected UpperLeft .. LowerRight");
        } else if (k == "clipping") {
            // Comparing a value that is not a string gives false, so numbers and other types end
            // in the warning too.
            if (v == "clip") s.clipping = TextClipping::Clip;
            else if (v == "overflow") s.clipping = TextClipping::Overflow;
            else Warn(warn, where + ".clipping: expected \"clip\" or \"overflow\"");
        } else if (k == "textColor" || k == "background" || k == "backgroundColor") {
            // Each key is passed on alone, so ReadState cannot see a backgroundColor next to a
            // background here. That still works because nlohmann::json sorts object keys:
            // background comes first and may turn the colour white, then backgroundColor
            // overwrites it.
            nlohmann::json one = nlohmann::json::object();
            one[k] = v;
            for (GuiStyleState* st : {&s.normal, &s.hover, &s.active, &s.focused}) ReadState(one, *st, where, warn);
        } else if (k == "normal" || k == "hover" || k == "active" || k == "focused" || k == "base" || k == "comment") {
        } else {
            Warn(warn, where + ": unknown field " + k);
        }
    }
    // Per-state settings win over the ones given for every state.
    if (j.contains("normal")) ReadState(j["normal"], s.normal, where + ".normal", warn);
    // The three remaining states follow the same rule as normal; a state without its own object
    // keeps the shared values.
    if (j.contains("hover")) ReadState(j["hover"], s.hover, where + ".hover", warn);
    if (j.contains("active")) ReadState(j["active"], s.active, where + ".active", warn);
    if (j.contains("focused")) ReadState(j["focused"], s.focused, where + ".focused", warn);
    return s;
}

// Never returns null: with an unusable document the result is the built-in skin plus a warning.
std::shared_ptr<GuiSkin> GuiSkin::FromJson(const nlohmann::json& j, std::string* warn) {
    auto skin = std::make_shared<GuiSkin>();
    if (!j.is_object() || !j.contains("styles") || !j["styles"].is_object()) {
        Warn(warn, "skin: expected {\"styles\": {...}}");
        return skin;
    }
    // Keys come in sorted order, not in file order. A custom style can thus be the base only of
    // names that sort after it: "panel" can start from "alert", but not the other way round.
    for (auto& [name, body] : j["styles"].items()) {
        // "base" names a style read earlier (or a built-in) to start from.
        GuiStyle base = skin->label;
        if (body.is_object() && body.contains("base") && body["base"].is_string()) {
            if (const GuiStyle* b = skin->FindStyle(body["base"].get<std::string>())) base = *b;
            else Warn(warn, name + ".base: unknown style " + body["base"].get<std::string>());
        } else if (const GuiStyle* same = skin->FindStyle(name)) {
            base = *same;
        }
        // The copied base still carries its own name; setting it first makes the warnings point at
        // the right style.
        base.name = name;
        GuiStyle s = ReadGuiStyle(body, base, warn);
        s.name = name;
        // Built-in names must be written to their members, because code such as
        // GUILayout::BeginScrollView reads those directly and not through FindStyle.
        if (name == "box") skin->box = s;
        else if (name == "label") skin->label = s;
        else if (name == "button") skin->button = s;
        else if (name == "textfield") skin->textField = s;
        else if (name == "scrollview") skin->scrollView = s;
        else skin->AddStyle(std::move(s));
    }
    return skin;
}

const GuiSkin& GuiSkin::Default() {
    // Built on the first call and shared by every caller from then on.
    static const GuiSkin skin;
    return skin;
}

namespace {
// Skins load from JSON files of kind "guiskin".
const bool kSkinLoader = [] {
    // The initialiser of this constant does the registering, so it happens during static
    // initialisation without an explicit call; the bool exists only to give it something to
    // initialise.
    Resources::RegisterLoader<GuiSkin>({".json"}, "guiskin", [](const ResourceFile& f, World& w) -> std::shared_ptr<Resource> {
        const auto& asset = f.json;
        // Unreadable JSON fails the load with null, while a readable file with bad fields still
        // gives a skin and logs its warnings together.
        if (!asset) {
            w.log().Write(LogLevel::Error, "Skin " + f.path + " could not be read: " + f.jsonError);
            return nullptr;
        }
        std::string warnings;
        auto skin = GuiSkin::FromJson(asset->json(), &warnings);
        if (!warnings.empty()) w.log().Write(LogLevel::Warning, "Skin " + f.path + ": " + warnings);
        return skin;
    });
    return true;
}();
}  // namespace

}  // namespace eng
