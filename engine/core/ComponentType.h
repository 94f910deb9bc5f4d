#pragma once
// A component type as the registry knows it: its name, the fields data may
// set and the operations scene data may bind, and the interfaces it stands
// for. Field readers (JSON) live in FieldCodec.h; registering a type takes
// Registry.h.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

namespace eng {

class GameObject;
class LoadContext;
class SaveContext;
class Transform;
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>, Ref<Transform>>;

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<nlohmann::json(const Component&, SaveContext&)> write;
};

enum class ArgKind { None, Int, Float, Bool, String, Object, Transform };

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const MethodArg&)> call;
};

enum CallbackBit : unsigned {
    kCbFixed = 1u << 0, kCbUpdate = 1u << 1, kCbLate = 1u << 2, kCbGui = 1u << 3,
    kCbImage = 1u << 4, kCbPause = 1u << 5,
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    unsigned callbacks = 0;
    bool registered = false;
    std::function<std::unique_ptr<Component>()> create;  // null when not default-constructible
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<std::type_index> interfaces;  // the interfaces it is registered to stand for

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;

    static const ComponentType* Find(std::string_view name);
    // The one registered type that stands for the interface; null when no
    // type or more than one does.
    static const ComponentType* FindImplementing(std::type_index iface);
    template <class T> static ComponentType& Of();
    static void AddToIndex(ComponentType& t);
};

std::string DemangledName(const std::type_info& t);

namespace detail {
template <class T>
unsigned CallbackMask() {
    unsigned m = 0;
    // A member pointer of type void (Component::*)() means T did not override it.
    if constexpr (!std::is_same_v<decltype(&T::OnFixedStep), void (Component::*)()>) m |= kCbFixed;
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) m |= kCbUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>) m |= kCbLate;
    if constexpr (!std::is_same_v<decltype(&T::OnGui), void (Component::*)()>) m |= kCbGui;
    if constexpr (!std::is_same_v<decltype(&T::OnImage), void (Component::*)(RenderTexture*, RenderTexture*)>) m |= kCbImage;
    if constexpr (!std::is_same_v<decltype(&T::OnAppPause), void (Component::*)(bool)>) m |= kCbPause;
    return m;
}
}  // namespace detail

template <class T>
ComponentType& ComponentType::Of() {
    static ComponentType t = [] {
        ComponentType x;
        x.name = DemangledName(typeid(T));
        x.type = typeid(T);
        x.callbacks = detail::CallbackMask<T>();
        if constexpr (std::is_default_constructible_v<T>) x.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        return x;
    }();
    return t;
}

}  // namespace eng
