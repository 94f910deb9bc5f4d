/*
 * Turns scene files, templates and existing objects into live object trees. BuildNode and
 * CloneNode walk their source from the top down, create objects through NewObject and collect the
 * new components in m_created without running their callbacks. Once the tree stands, Finish runs
 * the deferred work, settles which objects are active and only then calls OnCreate and OnEnable,
 * so these callbacks see a complete tree. The object count, node depth, template stack and
 * m_created live in the loader and are shared by all nested templates of one load, which is why a
 * nested instantiate uses a loader of its own.
 */
#include "engine/core/SceneLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternal.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace eng {

using nlohmann::json;

namespace {
// Counts templates nested in templates, not child levels. The first one has depth 0 and depth 16
// still passes, so a chain of 17 builds and the 18th is refused.
constexpr int kMaxTemplateDepth = 16;

// Layer numbers by name for data that names them.
int LayerFromJson(const json& j, bool& ok) {
    // Whole numbers from 0 to 31 are taken as they are, even those without a name in the table,
    // such as 3. Other numbers and unknown names clear ok, and the caller then ignores the
    // returned 0.
    ok = true;
    if (j.is_number_integer()) {
        const int v = j.get<int>();
        if (v >= 0 && v < 32) return v;
    }
    if (j.is_string()) {
        static const std::pair<const char*, int> names[] = {
            {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
        for (auto& [n, v] : names)
            if (j.get<std::string>() == n) return v;
    }
    ok = false;
    return 0;
}
}  // namespace

// The world's object map owns the object; the returned pointer is borrowed. With a parent, the
// object joins the parent's scene and the scene argument is not used; without one, scene must not
// be null. The active state in the hierarchy is not worked out here but in Finish.
GameObject* SceneLoader::NewObject(std::string name, Transform* parent, Scene* scene) {
    ++m_objects;
    auto owned = std::make_unique<GameObject>(m_world, std::move(name));
    GameObject* go = owned.get();
    go->m_id = m_world.internal().nextId++;
    m_world.internal().objects.emplace(go, std::move(owned));
    if (parent) {
        go->m_scene = parent->gameObject().scene();
        go->m_transform->m_parent = parent;
        parent->m_children.push_back(go->m_transform);
    } else {
        go->m_scene = scene;
        scene->m_roots.push_back(go);
    }
    m_world.internal().TouchStructure();
    return go;
}

void SceneLoader::ReadComponent(const json& cj, GameObject& go, LoadContext& ctx) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        ctx.Warn("components", "entry without a \"type\" skipped");
        return;
    }
    const std::string typeName = cj["type"].get<std::string>();
    const ComponentType* type = ComponentType::Find(typeName);
    if (!type) {
        LogWarning(ctx.file + ": object '" + go.path() + "': unknown component type '" + typeName + "' skipped");
        return;
    }
    Component* c = nullptr;
    // A template override names a component the template already has: merge.
    for (auto& existing : go.components())
        if (&existing->type() == type) { c = existing.get(); break; }
    // A merged component is already in m_created from the template's own pass, so only new ones
    // are added and OnCreate runs once. The match is by type alone: a second entry of the same
    // type changes the first component instead of adding another.
    if (!c) {
        if (!type->create) {
            LogWarning(ctx.file + ": object '" + go.path() + "': component type '" + typeName + "' cannot be created from data");
            return;
        }
        c = go.Attach(type->create(), *type, false);
        m_created.push_back(c);
    }
    // Field readers learn from ctx.current which object they are filling. The old value is put
    // back at the end, since ApplyNodeFields and CloneNode set it too.
    GameObject* saved = ctx.current;
    ctx.current = &go;
    // nlohmann::json keeps object keys sorted, so fields are read in alphabetical order, not in
    // the order of the file. A reader must not count on another field having been read first
    // because it is written above it.
    for (auto it = cj.begin(); it != cj.end(); ++it) {
        if (it.key() == "type") continue;
        const FieldInfo* f = type->FindField(it.key());
        // Any component may start switched off; types with an "enabled" field of their own keep it.
        if (!f && it.key() == "enabled" && it.value().is_boolean()) {
            c->SetEnabled(it.value().get<bool>());
            continue;
        }
        if (!f) {
            ctx.Warn(typeName + "." + it.key(), "unknown field ignored");
            continue;
        }
        bool ok = false;
        // A JSON type error thrown by a reader ends in the same warning as a false return, so one
        // bad field does not stop the rest of the load.
        try {
            ok = f->read(*c, it.value(), ctx);
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok) ctx.Warn(typeName + "." + it.key(), "wrong type, kept the default");
    }
    ctx.current = saved;
}

// Only keys present in the node are written, and that is what makes overrides work: a node with
// just "name" and a "position" keeps the template's tag, layer, rotation and scale. The values go
// straight into the members, and "active" changes only the object's own flag until Finish works
// out the hierarchy.
void SceneLoader::ApplyNodeFields(const json& node, GameObject& go, LoadContext& ctx, bool isOverride) {
    GameObject* saved = ctx.current;
    ctx.current = &go;
    if (auto it = node.find("name"); it != node.end()) {
        if (it->is_string()) go.m_name = it->get<std::string>(); else ctx.Warn("name", "not a string");
    }
    if (auto it = node.find("tag"); it != node.end()) {
        if (it->is_string()) go.m_tag = it->get<std::string>(); else ctx.Warn("tag", "not a string");
    }
    if (auto it = node.find("layer"); it != node.end()) {
        bool ok = false;
        const int layer = LayerFromJson(*it, ok);
        if (ok) go.m_layer = layer; else ctx.Warn("layer", "unknown layer, kept the default");
    }
    if (auto it = node.find("active"); it != node.end()) {
        if (it->is_boolean()) go.m_activeSelf = it->get<bool>(); else ctx.Warn("active", "not a bool");
    }
    if (auto it = node.find("transform"); it != node.end() && it->is_object()) {
        Transform& t = go.transform();
        // One buffer serves all three vectors. It is copied into the transform only after a
        // successful read, so a failed one leaves the old value in place.
        Vec3 v;
        if (auto p = it->find("position"); p != it->end()) {
            if (ReadFloats(*p, &v.x, 3)) t.m_localPosition = v; else ctx.Warn("transform.position", "expected [x, y, z]");
        }
        if (auto p = it->find("rotation"); p != it->end()) {
            if (ReadFloats(*p, &v.x, 3)) t.m_localRotation = QuatFromEuler(v); else ctx.Warn("transform.rotation", "expected Euler degrees [x, y, z]");
        }
        if (auto p = it->find("scale"); p != it->end()) {
            // A single number scales evenly: 2 becomes (2, 2, 2).
            if (ReadFloats(*p, &v.x, 3)) t.m_localScale = v;
            else if (p->is_number()) t.m_localScale = Vec3(p->get<float>());
            else ctx.Warn("transform.scale", "expected [x, y, z]");
        }
    }
    if (auto it = node.find("components"); it != node.end()) {
        if (it->is_array())
            for (auto& cj : *it) ReadComponent(cj, go, ctx);
        else
            ctx.Warn("components", "expected a list");
    }
    (void)isOverride;
    ctx.current = saved;
}

bool SceneLoader::BuildTemplateInto(std::string_view path, Transform* parent, Scene* scene, LoadContext& outer,
                                    GameObject*& out, int depth) {
    out = nullptr;
    if (depth > kMaxTemplateDepth) {
        LogError(outer.file + ": templates nest deeper than " + std::to_string(kMaxTemplateDepth) + " at '" + std::string(path) + "'");
        return false;
    }
    // A template inside itself, directly or through others, would never end.
    if (std::find(m_templates.begin(), m_templates.end(), path) != m_templates.end()) {
        std::string chain;
        for (const auto& t : m_templates) chain += t + " -> ";
        LogError(outer.file + ": template '" + std::string(path) + "' includes itself (" + chain + std::string(path) +
                 "); skipped");
        return false;
    }
    auto asset = m_world.resources().Load<JsonAsset>(path);
    if (!asset) {
        LogError(outer.file + ": template '" + std::string(path) + "' could not be loaded");
        return false;
    }
    const json& j = asset->json();
    if (!j.is_object()) {
        LogError(std::string(path) + ": a template must be one object node");
        return false;
    }
    // The template gets a context of its own, so warnings name its file and its deferred work runs
    // with its own root, not that of the tree around it. Fields of the node that uses the template
    // are read later, with the outer context.
    LoadContext inner;
    inner.file = std::string(path);
    inner.world = &m_world;
    // The path stays on the stack only while its own tree is built, so the same template may
    // appear many times side by side but not inside itself.
    m_templates.emplace_back(path);
    out = BuildNode(j, parent, scene, inner, depth + 1);
    m_templates.pop_back();
    // The root must be set before the deferred functions run, as it is known only once BuildNode
    // has returned.
    inner.root = out;
    for (auto& fn : inner.deferred) fn();
    return out != nullptr;
}

// Returns null when the node itself is skipped, and its children are then skipped with it; a child
// that fails does not undo its parent. Callers must expect null.
GameObject* SceneLoader::BuildNode(const json& node, Transform* parent, Scene* scene, LoadContext& ctx, int depth) {
    if (!node.is_object()) {
        LogWarning(ctx.file + ": an object node must be a JSON object; skipped");
        return nullptr;
    }
    // Checked before each node against the count for the whole load, templates included, so
    // templates that multiply each other stop here even when they nest only a little. Objects
    // built before the limit stay, and the error is logged once.
    if (m_objects >= kMaxObjects) {
        if (!m_capLogged) LogError(ctx.file + ": one load builds at most " + std::to_string(kMaxObjects) + " objects; the rest is skipped");
        m_capLogged = true;
        return nullptr;
    }
    GameObject* go = nullptr;
    if (auto t = node.find("template"); t != node.end()) {
        if (!t->is_string()) {
            LogWarning(ctx.file + ": \"template\" must be a resource path; node skipped");
            return nullptr;
        }
        // The template is built completely before the node's own fields go on top, so the node
        // wins where both set a value. Its "children" below are added after those of the template.
        if (!BuildTemplateInto(t->get<std::string>(), parent, scene, ctx, go, depth)) return nullptr;
        ApplyNodeFields(node, *go, ctx, true);
    } else {
        std::string name = "GameObject";
        if (auto n = node.find("name"); n != node.end() && n->is_string()) name = n->get<std::string>();
        go = NewObject(std::move(name), parent, scene);
        ApplyNodeFields(node, *go, ctx, false);
    }
    if (auto ch = node.find("children"); ch != node.end()) {
        // m_nodeDepth belongs to the loader and keeps counting through templates, which bounds the
        // recursion over the whole tree. At the limit the object itself is kept and only its
        // children are left out.
        if (ch->is_array() && m_nodeDepth >= kMaxNodeDepth) {
            if (!m_depthLogged)
                LogError(ctx.file + ": object '" + go->path() + "': children nest deeper than " +
                         std::to_string(kMaxNodeDepth) + " levels; the deeper ones are skipped");
            m_depthLogged = true;
        } else if (ch->is_array()) {
            ++m_nodeDepth;
            for (auto& c : *ch) BuildNode(c, &go->transform(), scene, ctx, depth);
            --m_nodeDepth;
        } else
            LogWarning(ctx.file + ": object '" + go->path() + "': \"children\" must be a list");
    }
    return go;
}

// The order matters: deferred work completes the fields, then the active state is passed down from
// each root, then callbacks run. With components A and B the calls are create A, create B, enable
// A, enable B, so an OnEnable can rely on its neighbours having been through the create pass.
void SceneLoader::Finish(LoadContext& ctx, const std::vector<GameObject*>& roots) {
    for (auto& fn : ctx.deferred) fn();
    ctx.deferred.clear();
    std::vector<GameObject*> ignored;
    for (GameObject* r : roots) {
        Transform* p = r->transform().parent();
        r->UpdateActiveInHierarchy(!p || p->gameObject().activeInHierarchy(), ignored);
    }
    World::Scope scope(m_world);
    auto created = m_created;  // OnCreate may instantiate more (its own loader)
    // Liveness is tested again in both loops because an earlier callback may have destroyed a
    // component. In an inactive object the create call is left out.
    for (Component* c : created)
        if (c->IsAlive() && c->gameObject().activeInHierarchy()) GameObject::RunCreate(c);
    for (Component* c : created)
        if (c->IsAlive()) GameObject::RunEnable(c);
}

// Returns false only before anything has been built, so the scene is then still empty. Bad nodes
// inside a valid file are skipped with a log line and the result stays true.
bool SceneLoader::LoadSceneFile(const std::string& filePath, Scene& scene) {
    std::string err;
    auto asset = Resources::ParseJsonFile(filePath, &err);
    if (!asset) {
        LogError("Scene load failed: " + err);
        return false;
    }
    const json& j = asset->json();
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        LogError("Scene load failed: " + filePath + ": expected an object with an \"objects\" list");
        return false;
    }
    // Copied, because the parsed file is let go when this function returns while the scene keeps
    // its settings. It happens before Finish, so OnCreate can already read them.
    if (j.contains("settings")) scene.m_settings = std::make_shared<json>(j["settings"]);
    LoadContext ctx;
    ctx.file = filePath;
    ctx.world = &m_world;
    for (auto& node : j["objects"])
        if (GameObject* go = BuildNode(node, nullptr, &scene, ctx, 0)) ctx.roots.push_back(go);
    // Set before Finish, so callbacks find the scene marked as loaded.
    scene.m_loaded = true;
    Finish(ctx, ctx.roots);
    return true;
}

GameObject* SceneLoader::InstantiateTemplate(std::string_view path, const Vec3* pos, const Quat* rot, Transform* parent) {
    LoadContext ctx;
    ctx.file = std::string(path);
    ctx.world = &m_world;
    GameObject* go = nullptr;
    Scene* scene = m_world.scenes().activeScene();
    if (!BuildTemplateInto(path, parent, scene, ctx, go, 0) || !go) return nullptr;
    // Placed after the build, so the given values replace those from the template, and before
    // Finish, so OnCreate sees the final place.
    if (pos) go->transform().SetPosition(*pos);
    if (rot) go->transform().SetRotation(*rot);
    ctx.root = go;
    Finish(ctx, {go});
    return go;
}

GameObject* SceneLoader::CloneNode(const GameObject& src, Transform* parent, Scene* scene, LoadContext& ctx) {
    GameObject* go = NewObject(src.name(), parent, scene);
    go->m_tag = src.m_tag;
    go->m_layer = src.m_layer;
    go->m_activeSelf = src.m_activeSelf;
    go->m_transform->m_localPosition = src.m_transform->m_localPosition;
    go->m_transform->m_localRotation = src.m_transform->m_localRotation;
    go->m_transform->m_localScale = src.m_transform->m_localScale;
    for (auto& c : src.components()) {
        // NewObject has already given the copy its own transform, and the values were copied
        // above. Components being destroyed are left behind.
        if (c.get() == src.m_transform || c->isDestroying()) continue;
        const ComponentType& type = c->type();
        if (!type.create) {
            LogWarning("Instantiate: component '" + type.name + "' of '" + src.path() + "' cannot be copied; skipped");
            continue;
        }
        Component* copy = go->Attach(type.create(), type, false);
        copy->SetEnabled(c->enabled());
        m_created.push_back(copy);
        GameObject* saved = ctx.current;
        ctx.current = go;
        // Each field is copied by writing it to JSON and reading it back, so state that is not a
        // registered field does not reach the copy. The save context gets the root of the whole
        // copied tree, not the current node, so that references can be told apart as inside or
        // outside it.
        for (auto& f : type.fields) {
            SaveContext sc;
            sc.root = m_cloneSource;
            f.read(*copy, f.write(*c, sc), ctx);
        }
        ctx.current = saved;
    }
    for (Transform* child : src.m_transform->m_children) CloneNode(child->gameObject(), go->m_transform, scene, ctx);
    return go;
}

GameObject* SceneLoader::Clone(const GameObject& source, const Vec3* pos, const Quat* rot, Transform* parent) {
    LoadContext ctx;
    ctx.file = "copy of " + source.path();
    ctx.world = &m_world;
    // Must be set before CloneNode, which hands it to every field writer at any depth.
    m_cloneSource = &source;
    Scene* scene = parent ? parent->gameObject().scene() : m_world.scenes().activeScene();
    GameObject* go = CloneNode(source, parent, scene, ctx);
    if (pos) go->transform().SetPosition(*pos);
    if (rot) go->transform().SetRotation(*rot);
    // References inside the copied tree point into the copy; others stay.
    ctx.root = go;
    Finish(ctx, {go});
    return go;
}

}  // namespace eng
