#pragma once
// Component types: registered once with the fields data may set (under the
// game's field names) and the operations scene data may bind.
//
//   ENG_COMPONENT(NPCManager) {
//       r.Field("m_fSpeed", &NPCManager::m_fSpeed);
//       r.Method("SelectStage", &NPCManager::SelectStage);
//   }
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Types.h"

#include <nlohmann/json.hpp>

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
class Transform;
class World;
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>, Ref<Transform>>;

// Context of reading one data file: error reporting and object references
// resolved once the whole tree exists.
class LoadContext {
public:
    std::string file;                 // for messages
    World* world = nullptr;
    GameObject* root = nullptr;       // root of the file's tree (templates)
    std::vector<GameObject*> roots;   // scene roots
    GameObject* current = nullptr;    // object whose fields are being read
    std::vector<std::function<void()>> deferred;

    // "A/B" from the file's roots; "./C" and "../D" relative to current.
    GameObject* ResolvePath(std::string_view path) const;
    void Warn(std::string_view field, std::string_view what) const;
};

// Writing fields back (for copies of live objects).
class SaveContext {
public:
    const GameObject* root = nullptr;
    std::string PathOf(const GameObject* obj) const;   // relative to root, or "#<id>" when outside
};

GameObject* ResolveSavedPath(const std::string& path, LoadContext& ctx);

template <class T, class = void>
struct FieldCodec;  // specialise for new field types: Read(json, T&, LoadContext&) -> bool, Write(const T&, SaveContext&) -> json

namespace detail {
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using type = T; };
template <class T> struct IsSharedRes : std::false_type {};
template <class T> struct IsSharedRes<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<Resource, T>> { using type = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using type = T; };
Component* FirstComponentOfType(GameObject* go, const std::function<Component*(Component*)>& cast);
std::shared_ptr<Resource> LoadResourceFor(World* w, std::type_index t, const std::string& path);
}  // namespace detail

template <> struct FieldCodec<bool> {
    static bool Read(const nlohmann::json& j, bool& v, LoadContext&) { if (!j.is_boolean() && !j.is_number_integer()) return false; v = j.is_boolean() ? j.get<bool>() : j.get<int>() != 0; return true; }
    static nlohmann::json Write(const bool& v, SaveContext&) { return v; }
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const nlohmann::json& j, T& v, LoadContext&) { if (!j.is_number()) return false; v = static_cast<T>(j.get<double>()); return true; }
    static nlohmann::json Write(const T& v, SaveContext&) { return v; }
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const nlohmann::json& j, T& v, LoadContext&) { if (!j.is_number()) return false; v = j.get<T>(); return true; }
    static nlohmann::json Write(const T& v, SaveContext&) { return v; }
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool Read(const nlohmann::json& j, T& v, LoadContext&) { if (!j.is_number_integer()) return false; v = static_cast<T>(j.get<int>()); return true; }
    static nlohmann::json Write(const T& v, SaveContext&) { return static_cast<int>(v); }
};
template <> struct FieldCodec<std::string> {
    static bool Read(const nlohmann::json& j, std::string& v, LoadContext&) { if (!j.is_string()) return false; v = j.get<std::string>(); return true; }
    static nlohmann::json Write(const std::string& v, SaveContext&) { return v; }
};
bool ReadFloats(const nlohmann::json& j, float* out, int n);
template <> struct FieldCodec<Vec2> {
    static bool Read(const nlohmann::json& j, Vec2& v, LoadContext&) { return ReadFloats(j, &v.x, 2); }
    static nlohmann::json Write(const Vec2& v, SaveContext&) { return {v.x, v.y}; }
};
template <> struct FieldCodec<Vec3> {
    static bool Read(const nlohmann::json& j, Vec3& v, LoadContext&) { return ReadFloats(j, &v.x, 3); }
    static nlohmann::json Write(const Vec3& v, SaveContext&) { return {v.x, v.y, v.z}; }
};
template <> struct FieldCodec<Vec4> {
    static bool Read(const nlohmann::json& j, Vec4& v, LoadContext&) { return ReadFloats(j, &v.x, 4); }
    static nlohmann::json Write(const Vec4& v, SaveContext&) { return {v.x, v.y, v.z, v.w}; }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <> struct FieldCodec<Color> {
    static bool Read(const nlohmann::json& j, Color& v, LoadContext&);
    static nlohmann::json Write(const Color& v, SaveContext&) { return {v.r, v.g, v.b, v.a}; }
};
template <> struct FieldCodec<Rect> {
    static bool Read(const nlohmann::json& j, Rect& v, LoadContext&) { return ReadFloats(j, &v.x, 4); }
    static nlohmann::json Write(const Rect& v, SaveContext&) { return {v.x, v.y, v.width, v.height}; }
};
// Rotations as Euler degrees [x, y, z].
template <> struct FieldCodec<Quat> {
    static bool Read(const nlohmann::json& j, Quat& v, LoadContext&);
    static nlohmann::json Write(const Quat& v, SaveContext&);
};
// Object and component references: a path string (see LoadContext::ResolvePath), or null.
template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) { v = nullptr; return true; }
        if (!j.is_string()) return false;
        std::string path = j.get<std::string>();
        GameObject* from = ctx.current;
        Ref<T>* slot = &v;
        LoadContext* c = &ctx;
        ctx.deferred.push_back([slot, path, from, c] {
            GameObject* saved = c->current;
            c->current = from;
            GameObject* go = ResolveSavedPath(path, *c);
            c->current = saved;
            if (!go) { c->Warn(path, "reference not found"); return; }
            if constexpr (std::is_same_v<T, GameObject>) {
                *slot = go;
            } else {
                auto* comp = detail::FirstComponentOfType(go, [](Component* x) -> Component* { return dynamic_cast<T*>(x); });
                if (!comp) { c->Warn(path, "referenced object lacks the component"); return; }
                *slot = static_cast<T*>(comp);
            }
        });
        return true;
    }
    static nlohmann::json Write(const Ref<T>& v, SaveContext& ctx) {
        const T* p = v.get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return ctx.PathOf(p);
        else
            return ctx.PathOf(&p->gameObject());
    }
};
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Resource, T>>> {
    static bool Read(const nlohmann::json& j, std::shared_ptr<T>& v, LoadContext& ctx) {
        if (j.is_null()) { v.reset(); return true; }
        if (!j.is_string()) return false;
        v = std::dynamic_pointer_cast<T>(detail::LoadResourceFor(ctx.world, typeid(T), j.get<std::string>()));
        return true;
    }
    static nlohmann::json Write(const std::shared_ptr<T>& v, SaveContext&) { return v ? nlohmann::json(v->path()) : nlohmann::json(nullptr); }
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) return false;
        v.clear();
        v.resize(j.size());  // stable addresses for deferred references
        for (std::size_t i = 0; i < j.size(); ++i)
            if (!FieldCodec<T>::Read(j[i], v[i], ctx)) { ctx.Warn("[" + std::to_string(i) + "]", "wrong element type, kept default"); }
        return true;
    }
    static nlohmann::json Write(const std::vector<T>& v, SaveContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v) a.push_back(FieldCodec<T>::Write(e, ctx));
        return a;
    }
};
// std::vector<bool> packs its elements: read and write them by value.
template <>
struct FieldCodec<std::vector<bool>> {
    static bool Read(const nlohmann::json& j, std::vector<bool>& v, LoadContext& ctx) {
        if (!j.is_array()) return false;
        v.assign(j.size(), false);
        for (std::size_t i = 0; i < j.size(); ++i) {
            bool b = false;
            if (FieldCodec<bool>::Read(j[i], b, ctx)) v[i] = b;
            else ctx.Warn("[" + std::to_string(i) + "]", "wrong element type, kept default");
        }
        return true;
    }
    static nlohmann::json Write(const std::vector<bool>& v, SaveContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (bool e : v) a.push_back(e);
        return a;
    }
};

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

// Converts a data value to a method argument of the given kind (object and
// transform arguments are paths resolved through ctx). False when it does not fit.
bool ParseMethodArg(ArgKind kind, const nlohmann::json& j, LoadContext& ctx, MethodArg& out);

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

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;

    static const ComponentType* Find(std::string_view name);
    template <class T> static ComponentType& Of();
    static void AddToIndex(ComponentType& t);
};

std::string DemangledName(const std::type_info& t);

template <class T>
class TypeRegistrar {
public:
    explicit TypeRegistrar(ComponentType& t) : m_t(t) {}

    template <class M>
    TypeRegistrar& Field(std::string name, M T::*member) {
        m_t.fields.push_back(FieldInfo{
            std::move(name),
            [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                return FieldCodec<M>::Read(j, static_cast<T&>(c).*member, ctx);
            },
            [member](const Component& c, SaveContext& ctx) {
                return FieldCodec<M>::Write(static_cast<const T&>(c).*member, ctx);
            }});
        return *this;
    }

    TypeRegistrar& Method(std::string name, void (T::*fn)()) {
        m_t.methods.push_back({std::move(name), ArgKind::None, [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class A>
    TypeRegistrar& Method(std::string name, void (T::*fn)(A)) {
        using D = std::remove_cvref_t<A>;
        ArgKind kind;
        if constexpr (std::is_same_v<D, bool>) kind = ArgKind::Bool;
        else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) kind = ArgKind::Int;
        else if constexpr (std::is_floating_point_v<D>) kind = ArgKind::Float;
        else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) kind = ArgKind::String;
        else if constexpr (std::is_same_v<D, GameObject*>) kind = ArgKind::Object;
        else if constexpr (std::is_same_v<D, Transform*>) kind = ArgKind::Transform;
        else static_assert(sizeof(D) == 0, "unsupported method argument type");
        m_t.methods.push_back({std::move(name), kind, [fn](Component& c, const MethodArg& a) {
            T& self = static_cast<T&>(c);
            if constexpr (std::is_same_v<D, bool>) { if (auto* v = std::get_if<bool>(&a)) (self.*fn)(*v); else if (auto* i = std::get_if<int>(&a)) (self.*fn)(*i != 0); else (self.*fn)(false); }
            else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) { int v = 0; if (auto* i = std::get_if<int>(&a)) v = *i; else if (auto* f = std::get_if<float>(&a)) v = static_cast<int>(*f); (self.*fn)(static_cast<D>(v)); }
            else if constexpr (std::is_floating_point_v<D>) { float v = 0; if (auto* f = std::get_if<float>(&a)) v = *f; else if (auto* i = std::get_if<int>(&a)) v = static_cast<float>(*i); (self.*fn)(v); }
            else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) { std::string v; if (auto* s = std::get_if<std::string>(&a)) v = *s; (self.*fn)(v); }
            else if constexpr (std::is_same_v<D, GameObject*>) { GameObject* v = nullptr; if (auto* r = std::get_if<Ref<GameObject>>(&a)) v = r->get(); (self.*fn)(v); }
            else if constexpr (std::is_same_v<D, Transform*>) { Transform* v = nullptr; if (auto* r = std::get_if<Ref<Transform>>(&a)) v = r->get(); (self.*fn)(v); }
        }});
        return *this;
    }
    TypeRegistrar& Method(std::string name, ArgKind kind, std::function<void(T&, const MethodArg&)> fn) {
        m_t.methods.push_back({std::move(name), kind, [fn = std::move(fn)](Component& c, const MethodArg& a) { fn(static_cast<T&>(c), a); }});
        return *this;
    }

private:
    ComponentType& m_t;
};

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

template <class T>
struct AutoRegister {
    AutoRegister(const char* name, void (*fn)(TypeRegistrar<T>&)) {
        ComponentType& t = ComponentType::Of<T>();
        t.name = name;
        t.registered = true;
        TypeRegistrar<T> r(t);
        fn(r);
        ComponentType::AddToIndex(t);
    }
};

}  // namespace eng

#define ENG_COMPONENT_CAT2(a, b) a##b
#define ENG_COMPONENT_CAT(a, b) ENG_COMPONENT_CAT2(a, b)
// Registers T by its unqualified name; the body receives `r`, a TypeRegistrar<T>.
#define ENG_COMPONENT(T)                                                                        \
    static void ENG_COMPONENT_CAT(eng_register_, __LINE__)(::eng::TypeRegistrar<T> & r);          \
    static const ::eng::AutoRegister<T> ENG_COMPONENT_CAT(eng_autoreg_, __LINE__){              \
        #T, &ENG_COMPONENT_CAT(eng_register_, __LINE__)};                                       \
    static void ENG_COMPONENT_CAT(eng_register_, __LINE__)([[maybe_unused]] ::eng::TypeRegistrar<T> & r)
