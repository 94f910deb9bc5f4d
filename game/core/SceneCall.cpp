/*
 * Calls component methods by name: a lookup by type name, in the scene or on one object, yields
 * the component, and Invoke then finds the method in its type and runs it.
 */
#include "game/core/SceneCall.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

eng::Component* FindSceneComponent(std::string_view type) {
    eng::Component* found = nullptr;
    // Returning false ends the walk at the first match; going on would let a later match replace
    // it.
    eng::detail::ForEachComponentRaw(eng::World::current(), false, [&](eng::Component* c) {
        if (c->type().name == type) { found = c; return false; }
        return true;
    });
    return found;
}

namespace {
bool Invoke(eng::Component& c, std::string_view method, const eng::MethodArg& arg) {
    const eng::MethodInfo* m = c.type().FindMethod(method);
    // An unknown method returns false without a log line, unlike a missing scene component.
    if (!m) return false;
    m->call(c, arg);
    return true;
}
}  // namespace

bool CallSceneMethod(std::string_view type, std::string_view method, const eng::MethodArg& arg) {
    eng::Component* c = FindSceneComponent(type);
    if (!c) {
        const std::string n(type);
        eng::Log("Could not locate a " + n + " object. You have to have exactly one " + n + " in the scene.");
        return false;
    }
    return Invoke(*c, method, arg);
}

// A null object, a missing component and an unknown method all give the same silent false.
bool CallObjectMethod(eng::GameObject* go, std::string_view type, std::string_view method, const eng::MethodArg& arg) {
    if (!go) return false;
    eng::Component* c = go->GetComponent(type);
    return c && Invoke(*c, method, arg);
}
