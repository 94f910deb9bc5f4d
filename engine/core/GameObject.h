/*
 * Owns an object's components and answers searches for them on the object, below it or above it.
 * The object and its Transform refer to each other, and the searches through the tree follow the
 * Transform's parent and children. The lookups skip components that are being destroyed, and the
 * downward searches also skip inactive branches unless asked not to. The template bodies stand at
 * the end, after Transform.h, because they need the full Transform type.
 */
#pragma once
// A named object in a scene: tag, layer, active flag, a Transform and components.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class Scene;
class World;
class Transform;

// The argument of Send and of scene-bound method calls.
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>, Ref<Transform>>;

class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return *m_world; }
    Scene* scene() const { return m_scene; }

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    Transform& transform() const { return *m_transform; }

    template <class T> T* AddComponent();
    // Returns null, after logging an error, when the type has no create function.
    Component* AddComponent(const ComponentType& type);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    // Matches the type's exact name, so the name of a base class does not find a derived
    // component. The template version does find it.
    Component* GetComponent(std::string_view typeName) const;
    // Includes components that are being destroyed, unlike the lookups above.
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Calls the registered method `name` on every component that has one.
    // Returns how many received it; none is no error.
    int Send(std::string_view name, const MethodArg& arg = {});

    // "Root/Child/Leaf" path from the scene root (for logs and tests).
    std::string path() const;

private:
    friend class World;
    friend class Transform;
    friend class SceneLoader;
    friend class SceneManager;
    // Takes ownership and returns the plain pointer. With runCallbacks false, OnCreate and
    // OnEnable are left to the caller.
    Component* Attach(std::unique_ptr<Component> c, const ComponentType& type, bool runCallbacks);
    // Only sets flags and appends the objects that flipped. The caller must pass changed to
    // ApplyActivation, or their components miss the callbacks.
    void UpdateActiveInHierarchy(bool parentActive, std::vector<GameObject*>& changed);
    // Callbacks for objects whose activeInHierarchy flipped: every OnCreate
    // of the newly active ones first, then OnEnable / OnDisable.
    static void ApplyActivation(World& world, const std::vector<GameObject*>& changed);
    static void RunCreate(Component* c);
    static void RunEnable(Component* c);
    static void RunDeactivate(Component* c);

    World* m_world;
    Scene* m_scene = nullptr;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    // Cached result of m_activeSelf combined with the parent's value, so reading it needs no walk
    // up the tree. It must be recomputed whenever either input changes.
    bool m_activeInHierarchy = true;
    bool m_destroying = false;
    // Points at the component the constructor puts first in m_components, which owns it.
    Transform* m_transform = nullptr;
    // Held by unique_ptr, so a component keeps its address when the vector grows and pointers
    // handed out earlier stay valid.
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace eng

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
T* GameObject::AddComponent() {
    // T must be default-constructible. The cast needs no check because the object attached is the
    // T made here.
    return static_cast<T*>(Attach(std::make_unique<T>(), ComponentType::Of<T>(), true));
}

template <class T>
T* GameObject::GetComponent() const {
    // The dynamic_cast lets T be a base class or an interface. With several matches, the one
    // attached first wins.
    for (auto& c : m_components)
        if (!c->m_destroying)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : m_components)
        if (!c->m_destroying)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object has no active descendants, so the search can stop here.
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    // Depth first: a match deep under the first child comes before a match directly on the second.
    for (Transform* child : m_transform->children())
        if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !m_activeInHierarchy) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    // Results keep the same depth-first order, so the first element is what GetComponentInChildren
    // returns for the same flag.
    for (Transform* child : m_transform->children()) {
        auto sub = child->gameObject().GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // Starts at this object's own Transform, so a component here wins over one on a parent. Active
    // flags are not checked.
    for (Transform* t = m_transform; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const { return m_object->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const { return m_object->GetComponentInChildren<T>(includeInactive); }

}  // namespace eng
