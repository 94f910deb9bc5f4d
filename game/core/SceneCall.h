#pragma once
// Calls into scene components of modules built on top of this one (lobby
// menus, store, match state): the component is found by its registered type
// name and the operation by its registered method name, so this module needs
// no link to them. A missing component logs the scene singleton's message.
#include "engine/core/Registry.h"

#include <string>
#include <string_view>

namespace eng {
class Component;
class GameObject;
}

// The first component of that type in the loaded scenes (null when none).
eng::Component* FindSceneComponent(std::string_view type);
// Runs type::method(arg) on the scene's component; false (and the "Could not
// locate" line) when the scene has none, false when the method is unknown.
bool CallSceneMethod(std::string_view type, std::string_view method, const eng::MethodArg& arg = {});
// The same on a component of one object; false when it lacks either.
bool CallObjectMethod(eng::GameObject* go, std::string_view type, std::string_view method,
                      const eng::MethodArg& arg = {});

