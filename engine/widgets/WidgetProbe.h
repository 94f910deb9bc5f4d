#pragma once
// Test hooks for retained widgets: find by path, press, set a slider, and
// read text, activity, fill and colour, all without rendering. Paths start
// at a scene root ("Canvas/Panel/OK") and include inactive objects.
#include "engine/core/Types.h"

#include <optional>
#include <string>
#include <string_view>

namespace eng {

class GameObject;
class World;

class WidgetProbe {
public:
    static GameObject* Find(World& world, std::string_view path);
    // Presses a button or toggle as a click would: false when it is missing,
    // inactive, not interactable or under a modal panel.
    static bool Press(World& world, std::string_view path);
    // Moves a slider as a drag would (its handlers run when the value changes).
    static bool SetSlider(World& world, std::string_view path, float value);
    static std::optional<float> SliderValue(World& world, std::string_view path);
    static std::optional<std::string> ReadText(World& world, std::string_view path);
    static bool IsActive(World& world, std::string_view path);
    static std::optional<float> ReadFill(World& world, std::string_view path);
    static std::optional<Color> ReadColor(World& world, std::string_view path);
    // Where the widget lies on screen, GUI pixels (origin top-left).
    static std::optional<Rect> ScreenRect(World& world, std::string_view path);
};

}  // namespace eng
