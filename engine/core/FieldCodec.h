#pragma once
// Field readers and writers: how a registered field's value is read from a
// data file (JSON) and written back for copies of live objects.
#include "engine/core/ComponentType.h"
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
#include <vector>

namespace eng {

class GameObject;
class Transform;
class World;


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
// The object itself, or a component's object; null for anything else.
const GameObject* OwnerObjectOf(const Object* o);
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
            // A plain object reference names the object itself.
            if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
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
        if constexpr (std::is_same_v<T, GameObject>) {
            return ctx.PathOf(p);
        } else if constexpr (std::is_same_v<T, Object>) {
            const GameObject* go = detail::OwnerObjectOf(p);
            return go ? nlohmann::json(ctx.PathOf(go)) : nlohmann::json(nullptr);
        } else {
            return ctx.PathOf(&p->gameObject());
        }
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

// Converts a data value to a method argument of the given kind (object and
// transform arguments are paths resolved through ctx). False when it does not fit.
bool ParseMethodArg(ArgKind kind, const nlohmann::json& j, LoadContext& ctx, MethodArg& out);

}  // namespace eng
