/*
 * Connects names in data to live types and objects. Component types are found by name or interface
 * in one process-wide index, object paths are resolved through a LoadContext and written through a
 * SaveContext, and JSON values are turned into field values and method arguments. PathOf and
 * ResolveSavedPath are a pair: what the first writes, as a path below the root or as an id, the
 * second reads back. Readers report bad input by returning false or null, leaving the message to
 * their caller.
 */
#include "engine/core/Registry.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace eng {

namespace {
// Built on first use, because registrations run during static initialization, when a plain global
// might not be constructed yet. The transparent std::less<> lets Find search with a string_view
// without building a string.
std::map<std::string, ComponentType*, std::less<>>& Index() {
    static std::map<std::string, ComponentType*, std::less<>> index;
    return index;
}
}  // namespace

// Keeps the address, so the type must outlive the index. A second type with the same name replaces
// the first.
void ComponentType::AddToIndex(ComponentType& t) { Index()[t.name] = &t; }

const ComponentType* ComponentType::Find(std::string_view name) {
    auto& idx = Index();
    auto it = idx.find(name);
    return it == idx.end() ? nullptr : it->second;
}

// Answers only when exactly one registered type stands for the interface; none or several both
// give null, so a caller never gets an arbitrary choice.
const ComponentType* ComponentType::FindImplementing(std::type_index iface) {
    const ComponentType* found = nullptr;
    for (const auto& [name, t] : Index()) {
        if (std::find(t->interfaces.begin(), t->interfaces.end(), iface) == t->interfaces.end()) continue;
        if (found) return nullptr;
        found = t;
    }
    return found;
}

const FieldInfo* ComponentType::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

std::string DemangledName(const std::type_info& t) {
    int status = 0;
    // The returned buffer comes from malloc and is released with free below, which also accepts
    // the null of a failed call.
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string n = (status == 0 && d) ? d : t.name();
    std::free(d);
    // Unqualified: "game::NPCManager" -> "NPCManager"; keep template arguments.
    const auto lt = n.find('<');
    // Searching back from the first '<' keeps the cut out of the template arguments:
    // "eng::Box<game::Item>" becomes "Box<game::Item>", not "Item>".
    const auto colon = n.rfind("::", lt == std::string::npos ? std::string::npos : lt);
    if (colon != std::string::npos) n = n.substr(colon + 2);
    return n;
}

// ---- paths --------------------------------------------------------------------

namespace {
GameObject* FindFrom(GameObject* start, std::string_view rest) {
    if (!start) return nullptr;
    Transform* t = start->transform().Find(rest);
    return t ? &t->gameObject() : nullptr;
}
}  // namespace

// Dot paths start at the current object, template paths at the template root, and other paths at a
// scene root named by the first segment. A template path that fails is not retried against the
// scene roots.
GameObject* LoadContext::ResolvePath(std::string_view path) const {
    if (path.starts_with("./") || path.starts_with("../") || path == "." || path == "..")
        return FindFrom(current, path);
    if (root) {
        // Template files: paths are relative to the template's root object.
        if (path.empty()) return root;
        return FindFrom(root, path);
    }
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots)
        if (r->name() == first) {
            // Root names may repeat. A bare name takes the first match, but "Stage/Door" moves on
            // to the next "Stage" if the first has no "Door".
            if (slash == std::string_view::npos) return r;
            if (GameObject* g = FindFrom(r, path.substr(slash + 1))) return g;
        }
    return nullptr;
}

void LoadContext::Warn(std::string_view field, std::string_view what) const {
    LogWarning(file + ": object '" + (current ? current->path() : std::string("?")) + "', field '" + std::string(field) +
               "': " + std::string(what));
}

std::string SaveContext::PathOf(const GameObject* obj) const {
    if (!obj) return {};
    if (root) {
        std::string p;
        // Climbs from the object to the root, putting each name in front: a Hand under Arm gives
        // "Arm/Hand". The root itself gives an empty path, which ResolvePath turns back into the
        // root.
        for (const Transform* t = &obj->transform(); t; t = t->parent()) {
            if (&t->gameObject() == root) return p;
            p = p.empty() ? t->gameObject().name() : t->gameObject().name() + "/" + p;
        }
    }
    // With no root, or for an object outside it, the instance id stands in, as in "#42".
    return "#" + std::to_string(obj->InstanceId());
}

// A leading '#' means an instance id, looked up among the world's objects; without a world, or
// with no such id, the result is null. Anything else is an ordinary path.
GameObject* ResolveSavedPath(const std::string& path, LoadContext& ctx) {
    if (!path.empty() && path[0] == '#') {
        const std::uint64_t id = std::strtoull(path.c_str() + 1, nullptr, 10);
        GameObject* found = nullptr;
        if (ctx.world)
            ctx.world->VisitObjects(true, [&](GameObject& go) {
                if (go.InstanceId() == id) { found = &go; return false; }
                return true;
            });
        return found;
    }
    return ctx.ResolvePath(path);
}

namespace detail {
// Null input gives null, as dynamic_cast passes it through both tests.
const GameObject* OwnerObjectOf(const Object* o) {
    if (auto* go = dynamic_cast<const GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<const Component*>(o)) return &c->gameObject();
    return nullptr;
}

// The caller's cast decides what matches, so this code needs no knowledge of the type; component
// order settles ties.
Component* FirstComponentOfType(GameObject* go, const std::function<Component*(Component*)>& cast) {
    for (auto& c : go->components())
        if (Component* x = cast(c.get())) return x;
    return nullptr;
}

std::shared_ptr<Resource> LoadResourceFor(World* w, std::type_index t, const std::string& path) {
    World* world = w ? w : World::currentOrNull();
    if (!world) return nullptr;
    return world->resources().LoadTyped(t, path);
}
}  // namespace detail

// ---- codecs -------------------------------------------------------------------

bool ReadFloats(const nlohmann::json& j, float* out, int n) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
    // Every element is checked before the first write, so a failed read leaves the output as it
    // was.
    for (int i = 0; i < n; ++i)
        if (!j[static_cast<std::size_t>(i)].is_number()) return false;
    for (int i = 0; i < n; ++i) out[i] = j[static_cast<std::size_t>(i)].get<float>();
    return true;
}

bool FieldCodec<Color>::Read(const nlohmann::json& j, Color& v, LoadContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        auto hex = [&](std::size_t at) { return static_cast<float>(std::strtoul(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f; };
        // "#FF8000" gives red 1, green 128/255 or about 0.502, blue 0, and alpha 1 because the
        // last pair is absent.
        v = Color(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f);
        return true;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    v = Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f);
    return true;
}

bool FieldCodec<Quat>::Read(const nlohmann::json& j, Quat& v, LoadContext&) {
    Vec3 e;
    // Writes three floats from e.x onward, relying on x, y and z lying side by side in Vec3.
    if (!ReadFloats(j, &e.x, 3)) return false;
    v = QuatFromEuler(e);
    return true;
}

nlohmann::json FieldCodec<Quat>::Write(const Quat& v, SaveContext&) {
    const Vec3 e = EulerFromQuat(v);
    return {e.x, e.y, e.z};
}

// On false, out keeps its previous value: the JSON had the wrong type or the object path led
// nowhere.
bool ParseMethodArg(ArgKind kind, const nlohmann::json& j, LoadContext& ctx, MethodArg& out) {
    switch (kind) {
        case ArgKind::None: out = std::monostate{}; return true;
        case ArgKind::Int:
            if (!j.is_number()) return false;
            // Fractions are accepted and cut toward zero, so 2.9 becomes 2.
            out = static_cast<int>(j.get<double>());
            return true;
        case ArgKind::Float:
            if (!j.is_number()) return false;
            out = j.get<float>();
            return true;
        case ArgKind::Bool:
            if (j.is_boolean()) { out = j.get<bool>(); return true; }
            if (j.is_number_integer()) { out = j.get<int>() != 0; return true; }
            return false;
        case ArgKind::String:
            if (!j.is_string()) return false;
            out = j.get<std::string>();
            return true;
        case ArgKind::Object:
        case ArgKind::Transform: {
            // An explicit null is a valid empty reference, unlike a path that finds nothing, which
            // fails below.
            if (j.is_null()) {
                if (kind == ArgKind::Object) out = Ref<GameObject>(); else out = Ref<Transform>();
                return true;
            }
            if (!j.is_string()) return false;
            GameObject* go = ResolveSavedPath(j.get<std::string>(), ctx);
            if (!go) return false;
            if (kind == ArgKind::Object) out = Ref<GameObject>(go); else out = Ref<Transform>(&go->transform());
            return true;
        }
    }
    return false;
}

}  // namespace eng
