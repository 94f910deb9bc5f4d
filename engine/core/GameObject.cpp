/*
 * Builds objects, attaches components and turns changes of the active flag into component
 * callbacks. SetActive first updates the flags of the whole subtree and gathers the objects that
 * flipped, and only then runs callbacks, so a callback sees the tree in its new state. RunCreate,
 * RunEnable and RunDeactivate check the component's own flags and may be called again without
 * repeating a callback.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternal.h"

namespace eng {

GameObject::GameObject(World& world, std::string name) : m_world(&world), m_name(std::move(name)) {
    // The Transform is set up by hand instead of through Attach. Being marked created and started,
    // it is skipped by RunCreate and not put in the start queue by RunEnable.
    auto t = std::make_unique<Transform>();
    t->m_object = this;
    t->m_type = &ComponentType::Of<Transform>();
    t->m_created = true;
    t->m_started = true;
    t->m_id = world.internal().nextId++;
    m_transform = t.get();
    m_components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

Component* GameObject::AddComponent(const ComponentType& type) {
    if (!type.create) {
        LogError("AddComponent: type '" + type.name + "' cannot be created from data");
        return nullptr;
    }
    return Attach(type.create(), type, true);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, const ComponentType& type, bool runCallbacks) {
    Component* p = c.get();
    // The object, type and id must be in place before Register and the callbacks, which may use
    // them.
    p->m_object = this;
    p->m_type = &type;
    p->m_id = m_world->internal().nextId++;
    m_components.push_back(std::move(c));
    m_world->internal().Register(p);
    m_world->internal().TouchStructure();
    // On an inactive object the callbacks wait until ApplyActivation runs for it.
    if (runCallbacks && m_activeInHierarchy) {
        World::Scope scope(*m_world);
        RunCreate(p);
        RunEnable(p);
    }
    return p;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (auto& c : m_components)
        if (!c->m_destroying && c->type().name == typeName) return c.get();
    return nullptr;
}

void GameObject::UpdateActiveInHierarchy(bool parentActive, std::vector<GameObject*>& changed) {
    const bool now = parentActive && m_activeSelf;
    if (now != m_activeInHierarchy) {
        m_activeInHierarchy = now;
        m_world->internal().TouchStructure();
        changed.push_back(this);
    }
    // Children are visited after their parent, so changed lists parents first. A child with its
    // own flag off stays inactive whatever is passed down.
    for (Transform* child : m_transform->m_children) child->gameObject().UpdateActiveInHierarchy(now, changed);
}

void GameObject::RunCreate(Component* c) {
    if (c->m_created || c->m_destroying) return;
    c->m_created = true;
    Guarded(c, "OnCreate", [&] { c->OnCreate(); });
}

void GameObject::RunEnable(Component* c) {
    if (c->m_destroying || !c->m_created || !c->m_enabled || c->m_onEnabled) return;
    if (!c->m_object->m_activeInHierarchy) return;
    // Set before the callback, so code that deactivates the object from inside OnEnable still gets
    // the matching OnDisable.
    c->m_onEnabled = true;
    Guarded(c, "OnEnable", [&] { c->OnEnable(); });
    if (!c->m_started && !c->m_startQueued && !c->m_destroying) {
        c->m_startQueued = true;
        c->world().internal().startQueue.push_back(Ref<Component>(c));
    }
}

void GameObject::RunDeactivate(Component* c) {
    if (c->m_destroying) return;
    if (c->m_onEnabled) {
        c->m_onEnabled = false;
        Guarded(c, "OnDisable", [&] { c->OnDisable(); });
    }
    c->StopAllSequences();
}

void GameObject::ApplyActivation(World& world, const std::vector<GameObject*>& changed) {
    World::Scope scope(world);
    // Callbacks may add components, which can reallocate m_components, so the loops walk a copy of
    // the pointers.
    auto snapshot = [](GameObject* go) {
        std::vector<Component*> v;
        for (auto& c : go->m_components) v.push_back(c.get());
        return v;
    };
    for (GameObject* go : changed)
        if (go->IsAlive() && go->m_activeInHierarchy)
            for (Component* c : snapshot(go)) RunCreate(c);
    // The flags are read again here because a callback may have destroyed or toggled an object
    // since it was listed.
    for (GameObject* go : changed) {
        if (!go->IsAlive()) continue;
        for (Component* c : snapshot(go)) {
            if (go->m_activeInHierarchy) RunEnable(c);
            else RunDeactivate(c);
        }
    }
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active || m_destroying) return;
    m_activeSelf = active;
    // A root counts as having an active parent. Under an inactive parent, switching a child on
    // changes only m_activeSelf: changed stays empty and no callback runs.
    const bool parentActive = !m_transform->m_parent || m_transform->m_parent->gameObject().activeInHierarchy();
    std::vector<GameObject*> changed;
    UpdateActiveInHierarchy(parentActive, changed);
    ApplyActivation(*m_world, changed);
}

int GameObject::Send(std::string_view name, const MethodArg& arg) {
    int n = 0;
    // References instead of pointers, because a called method may destroy a component later in the
    // list; those read as null and are skipped.
    std::vector<Ref<Component>> comps;
    for (auto& c : m_components) comps.emplace_back(c.get());
    World::Scope scope(*m_world);
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c) continue;
        if (const MethodInfo* m = c->type().FindMethod(name)) {
            Guarded(c, "Send", [&] { m->call(*c, arg); });
            ++n;
        }
    }
    return n;
}

std::string GameObject::path() const {
    std::string p = m_name;
    // Built from the leaf up: "Leaf", then "Child/Leaf", then "Root/Child/Leaf".
    for (Transform* t = m_transform->parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

}  // namespace eng
