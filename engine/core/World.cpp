/*
 * Owns the objects, services and clock of one running world and drives them frame by frame. Step
 * advances the time, then runs hooks, starts, fixed steps, updates, sequences and late updates in
 * a set order, and carries out requested destroys at the end. Destroying happens in two stages:
 * callbacks run and the object is marked and unlinked at once, but its memory moves to a graveyard
 * that FreeGraveyard empties at the start and end of a frame, so pointers held by running code
 * stay readable. Engine code finds its world through a per-thread current pointer, which Scope
 * sets and restores.
 */
#include "engine/core/World.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/WorldInternal.h"

#include <algorithm>
#include <cstdlib>

namespace eng {

namespace {
thread_local World* t_current = nullptr;
// Worlds alive on this thread: a world to fall back to may have gone meanwhile.
thread_local std::vector<World*> t_alive;
// Compares the pointer without following it, so it may be asked about a world that is already
// freed.
World* IfAlive(World* w) { return std::find(t_alive.begin(), t_alive.end(), w) != t_alive.end() ? w : nullptr; }
}

// ---- Internal ---------------------------------------------------------------

void World::Internal::Register(Component* c) {
    // A component joins the lists of just those callbacks its type declares; the order of
    // registration becomes the order of dispatch.
    const unsigned m = c->type().callbacks;
    if (m & kCbFixed) fixed.push_back(c);
    if (m & kCbUpdate) update.push_back(c);
    if (m & kCbLate) late.push_back(c);
    if (m & kCbGui) gui.push_back(c);
    if (m & kCbPause) pause.push_back(c);
}

void World::Internal::Compact() {
    auto dead = [](Component* c) { return c->isDestroying(); };
    std::erase_if(fixed, dead);
    std::erase_if(update, dead);
    std::erase_if(late, dead);
    std::erase_if(gui, dead);
    std::erase_if(pause, dead);
    std::erase_if(seqHosts, [](const Ref<Component>& r) { return !r; });
}

// ---- construction -----------------------------------------------------------

World::World(WorldOptions options) : m_options(std::move(options)) {
    t_alive.push_back(this);
    m_prevCurrent = t_current;
    t_current = this;
    m_dataDir = m_options.dataDir;
    // The data folder comes from the first source that is not empty: the options, the environment,
    // the build's definition, then "data".
    if (m_dataDir.empty()) {
        if (const char* env = std::getenv("MURKVALE_ASSETS")) m_dataDir = env;
    }
#ifdef MURK_SOURCE_DATA_DIR
    if (m_dataDir.empty()) m_dataDir = MURK_SOURCE_DATA_DIR;
#endif
    if (m_dataDir.empty()) m_dataDir = "data";
    m_log = std::make_unique<Logger>();
    m_log->SetEcho(m_options.echoLog);
    m_internal = std::make_unique<Internal>();
    m_resources = std::make_unique<Resources>(*this);
    m_scenes = std::make_unique<SceneManager>(*this);
    // Made with m_options already in place, because Screen takes its first size from them.
    Service<Screen>();
}

World::~World() {
    {
        // Makes this world current for the teardown callbacks, even if another world was current
        // when the destructor was called.
        Scope scope(*this);
        // Objects first (their OnDestroy may still reach services), then services
        // in reverse order of creation.
        m_scenes->DestroyAll();
        // Destroyed objects are freed here, while the services and m_internal still exist.
        FreeGraveyard();
        m_refSlots.clear();
        for (auto it = m_serviceOrder.rbegin(); it != m_serviceOrder.rend(); ++it) m_services.erase(*it);
        m_scenes.reset();
        m_resources.reset();
        m_internal.reset();
    }
    // Log lines written after this point must not reach the freed world.
    std::erase(t_alive, this);
    // Leaving the block above may have made this world current again, so the thread falls back to
    // the world that was current before it, or to none if that one is gone.
    if (t_current == this) t_current = IfAlive(m_prevCurrent);
}

World& World::current() {
    if (!t_current) {
        std::fprintf(stderr, "eng::World::current(): no world on this thread\n");
        std::abort();
    }
    return *t_current;
}
World* World::currentOrNull() { return t_current; }
std::uint64_t World::poseCounter() const { return m_internal->poseCounter; }
void World::MakeCurrent() { t_current = this; }

World::Scope::Scope(World& w) : m_prev(t_current) { t_current = &w; }
World::Scope::~Scope() { t_current = IfAlive(m_prev); }

// ---- services -----------------------------------------------------------------

void* World::FindServiceRaw(std::type_index t) const {
    auto it = m_services.find(t);
    return it == m_services.end() ? nullptr : it->second->ptr;
}

void* World::AddServiceRaw(std::type_index t, std::unique_ptr<ServiceHolder> holder) {
    // The pointer is read first, since the moves below leave holder empty.
    void* p = holder->ptr;
    auto it = m_services.find(t);
    if (it != m_services.end()) {
        // A replaced service keeps its type's first place in m_serviceOrder, so each type is
        // listed once for the teardown.
        it->second = std::move(holder);
    } else {
        m_services.emplace(t, std::move(holder));
        m_serviceOrder.push_back(t);
    }
    return p;
}


// ---- hooks --------------------------------------------------------------------

int World::AddHook(FrameStep step, HookFn fn, int order) {
    auto& list = m_hooks[static_cast<int>(step)];
    const int id = m_nextHookId++;
    Hook h{id, order, std::move(fn)};
    // upper_bound places a hook behind those of equal order, so equal hooks run in the order they
    // were added: a new 0 in the orders 0, 0, 5 lands at index 2.
    auto pos = std::upper_bound(list.begin(), list.end(), h, [](const Hook& a, const Hook& b) { return a.order < b.order; });
    list.insert(pos, std::move(h));
    return id;
}

void World::RemoveHook(int id) {
    for (auto& list : m_hooks) std::erase_if(list, [id](const Hook& h) { return h.id == id; });
}

bool World::HasHook(FrameStep step) const { return !m_hooks[static_cast<int>(step)].empty(); }

void World::RunHooks(FrameStep step) {
    auto& list = m_hooks[static_cast<int>(step)];
    // Index loop: a hook may add hooks.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Works on a copy, because a hook that adds another may reallocate the list and move the
        // function being run.
        HookFn fn = list[i].fn;
        try {
            fn();
        } catch (const std::exception& e) {
            LogError(std::string("Frame hook threw: ") + e.what());
        }
    }
}

// ---- the frame ----------------------------------------------------------------

namespace {
// Tested right before each callback, so a component that an earlier one in the same pass disabled
// or destroyed is skipped.
inline bool Runnable(const Component* c) {
    return !c->isDestroying() && c->started() && c->enabled() && c->gameObject().activeInHierarchy();
}

template <class Fn>
void Dispatch(std::vector<Component*>& list, const char* what, Fn&& fn) {
    const std::size_t n = list.size();  // those added now have not started
    for (std::size_t i = 0; i < n; ++i) {
        // Read by index, since a callback may register components and reallocate the list.
        // Destroyed ones keep their entry until Compact runs, outside the dispatch.
        Component* c = list[i];
        if (Runnable(c)) Guarded(c, what, [&] { fn(c); });
    }
}
}  // namespace

void World::Step(float dt) {
    Scope scope(*this);
    m_stepping = true;
    FreeGraveyard();

    if (!(dt >= 0)) dt = 0;  // NaN and negatives
    // Caps the step after a long stall; unscaled time advances by the capped value too, so it can
    // lag behind the wall clock.
    dt = std::min(dt, kMaxDeltaTime);
    m_time.frameCount++;
    m_time.unscaledDeltaTime = dt;
    m_time.unscaledTime += dt;
    m_time.deltaTime = dt * m_time.timeScale;
    m_time.time += m_time.deltaTime;

    RunHooks(FrameStep::Input);
    // Comes before the fixed steps and updates, so that a queued component gets OnStart ahead of
    // its first OnFixedStep or OnUpdate.
    RunStartQueue();
    RunHooks(FrameStep::Network);
    RunHooks(FrameStep::Widgets);
    RunFixedSteps();

    Dispatch(m_internal->update, "OnUpdate", [](Component* c) { c->OnUpdate(); });
    // Timed sequences resume after the updates.
    {
        auto& hosts = m_internal->seqHosts;
        // Both loops go by index and reread the size, because a resumed body may start further
        // sequences, on this host or another.
        for (std::size_t i = 0; i < hosts.size(); ++i) {
            Component* host = hosts[i].get();
            if (!host || host->m_destroying) continue;
            auto& seqs = host->m_seqs;
            for (std::size_t k = 0; k < seqs.size(); ++k) {
                seqs[k].Tick();
                if (host->m_destroying || host->m_seqs.empty()) break;  // ended by its own body
            }
            // Finished sequences are removed after the inner loop, so that indices do not shift
            // under it.
            if (!host->m_destroying)
                std::erase_if(host->m_seqs, [](const Seq& s) { return s.done(); });
        }
    }
    RunHooks(FrameStep::Animate);
    Dispatch(m_internal->late, "OnLateUpdate", [](Component* c) { c->OnLateUpdate(); });
    RunHooks(FrameStep::Render);
    // If a Gui hook is present, Step leaves OnGui to it; otherwise the components are called
    // directly.
    if (HasHook(FrameStep::Gui))
        RunHooks(FrameStep::Gui);
    else
        DispatchGui();
    RunHooks(FrameStep::NetSend);
    RunHooks(FrameStep::EndOfFrame);
    ProcessDestroys(true);
    m_scenes->EndOfFrame();
    // Second pass for destroys requested while the scenes finished their frame. Passing false
    // leaves the delayed list alone, as it was already checked above.
    ProcessDestroys(false);
    m_internal->Compact();
    FreeGraveyard();
    m_stepping = false;
}

void World::RunStartQueue() {
    auto& q = m_internal->startQueue;
    while (!q.empty()) {
        Ref<Component> r = q.front();
        // Taken off the queue before anything runs, so OnStart may queue more components; the loop
        // starts those in the same pass.
        q.pop_front();
        Component* c = r.get();
        if (!c || c->m_destroying) continue;
        // Cleared even when the component is skipped below as disabled or inactive, so that it can
        // be queued again later.
        c->m_startQueued = false;
        if (c->m_started || !c->m_enabled || !c->gameObject().activeInHierarchy()) continue;
        // Set before the call, so that OnStart already sees the component as started.
        c->m_started = true;
        Guarded(c, "OnStart", [&] { c->OnStart(); });
    }
}

// Turns variable frame time into equal steps and carries the rest over. With a fixed step of 0.02,
// a frame of 0.05 runs two steps and leaves 0.01 for the next frame. At time scale 0 nothing runs.
void World::RunFixedSteps() {
    if (m_time.timeScale <= 0) return;
    m_fixedAccumulator += m_time.deltaTime;
    int steps = 0;
    // A small tolerance so that dt == fixed step gives exactly one step.
    const double eps = 1e-6;
    while (m_fixedAccumulator + eps >= m_time.fixedDeltaTime && steps < kMaxFixedSteps) {
        m_fixedAccumulator -= m_time.fixedDeltaTime;
        ++steps;
        // Makes Time::deltaTime() return the fixed step for the callbacks and hooks below.
        m_time.inFixedStep = true;
        m_time.fixedTime += m_time.fixedDeltaTime;
        Dispatch(m_internal->fixed, "OnFixedStep", [](Component* c) { c->OnFixedStep(); });
        RunHooks(FrameStep::FixedStep);
        m_time.inFixedStep = false;
    }
    // At the step limit a backlog of more than one step is dropped; otherwise one slow frame would
    // burden the following ones with catching up.
    if (steps == kMaxFixedSteps && m_fixedAccumulator > m_time.fixedDeltaTime) m_fixedAccumulator = 0;
    // The tolerance can allow a step slightly early and leave a tiny negative rest, which is set
    // to zero.
    if (m_fixedAccumulator < 0) m_fixedAccumulator = 0;
}

void World::DispatchGui(const std::function<void()>& beforeEach) {
    Dispatch(m_internal->gui, "OnGui", [&](Component* c) {
        if (beforeEach) beforeEach();
        c->OnGui();
    });
}

void World::RaiseAppPause(bool paused) {
    // May be called outside Step, so it sets the current world itself.
    Scope scope(*this);
    Dispatch(m_internal->pause, "OnAppPause", [paused](Component* c) { c->OnAppPause(paused); });
}

// ---- objects --------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* go = owned.get();
    go->m_id = m_internal->nextId++;
    // The map owns the object under its raw address; DestroyObjectTree looks it up by the same key
    // to move it to the graveyard.
    m_internal->objects.emplace(go, std::move(owned));
    Scene& scene = parent ? *parent->gameObject().scene() : *m_scenes->activeScene();
    go->m_scene = &scene;
    if (parent) {
        // Linked by hand rather than through SetParent: the local pose stays as it is, and the
        // active state is copied from the parent.
        go->m_transform->m_parent = parent;
        parent->m_children.push_back(go->m_transform);
        go->m_activeInHierarchy = parent->gameObject().activeInHierarchy();
    } else {
        scene.m_roots.push_back(go);
    }
    m_internal->TouchStructure();
    return go;
}

GameObject* World::CreatePrimitive(std::string_view kind, std::string name) {
    if (!IsPrimitiveKind(kind)) {
        LogError("CreatePrimitive: unknown primitive '" + std::string(kind) + "'");
        return nullptr;
    }
    GameObject* go = CreateObject(name.empty() ? std::string(kind) : std::move(name));
    DecoratePrimitive(*go, kind);
    return go;
}

GameObject* World::Instantiate(std::string_view templatePath, Vec3 position, Quat rotation, Transform* parent) {
    // The components being built may ask for World::current(), so it must be this world. The
    // loader is a temporary, so its counters and lists start fresh on each call.
    Scope scope(*this);
    return SceneLoader(*this).InstantiateTemplate(templatePath, &position, &rotation, parent);
}

GameObject* World::Instantiate(std::string_view templatePath, Transform* parent) {
    Scope scope(*this);
    return SceneLoader(*this).InstantiateTemplate(templatePath, nullptr, nullptr, parent);
}

GameObject* World::Instantiate(const GameObject& source, Vec3 position, Quat rotation, Transform* parent) {
    Scope scope(*this);
    return SceneLoader(*this).Clone(source, &position, &rotation, parent);
}

GameObject* World::Instantiate(const GameObject& source, Transform* parent) {
    Scope scope(*this);
    return SceneLoader(*this).Clone(source, nullptr, nullptr, parent);
}

// Only files a request; the work is done by ProcessDestroys at the end of the frame. A delay
// counts scaled time, so it stands still while the time scale is 0. Null and dead objects are
// ignored.
void World::Destroy(Object* object, float delay) {
    if (!object || !object->IsAlive()) return;
    if (delay > 0)
        m_internal->delayed.push_back({Ref<Object>(object), m_time.time + delay});
    else
        m_internal->pending.push_back(Ref<Object>(object));
}

// Runs the callbacks and unlinks at once, but the memory stays until FreeGraveyard.
void World::DestroyNow(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(object))
        DestroyObjectTree(go);
    else if (auto* c = dynamic_cast<Component*>(object))
        DestroyComponent(c);
}

void World::ProcessDestroys(bool endOfFrame) {
    auto& in = *m_internal;
    if (endOfFrame) {
        for (auto& d : in.delayed)
            if (d.object && m_time.time >= d.at) {
                in.pending.push_back(d.object);
                // An emptied reference marks the entry for removal below, which also drops entries
                // whose object died before its time came.
                d.object = nullptr;
            }
        std::erase_if(in.delayed, [](const Internal::Delayed& d) { return !d.object; });
    }
    // Destroys may request more destroys (OnDestroy); loop until quiet.
    while (!in.pending.empty()) {
        // Moved out first, because OnDestroy may add to pending while the batch is being walked.
        // An object requested twice is handled once: its second reference is empty by then.
        auto batch = std::move(in.pending);
        in.pending.clear();
        for (auto& r : batch)
            if (Object* o = r.get()) DestroyNow(o);
    }
}

void World::DestroyComponent(Component* c) {
    if (c->m_destroying) return;
    if (dynamic_cast<Transform*>(c)) {
        LogError("Cannot destroy the Transform of '" + c->gameObject().path() + "'; destroy the object instead");
        return;
    }
    Scope scope(*this);
    if (c->m_onEnabled) {
        // Cleared before the callback, so that OnDisable is not sent a second time for the same
        // enabling.
        c->m_onEnabled = false;
        Guarded(c, "OnDisable", [&] { c->OnDisable(); });
    }
    if (c->m_created) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
    // Marked after the callbacks, so references to the component still resolve during OnDisable
    // and OnDestroy.
    c->m_destroying = true;
    c->MarkDestroyed();
    // Sequences are moved, not destroyed, because one of them may be the very code asking for this
    // destroy; freeing a coroutine while it runs is undefined behaviour.
    for (auto& s : c->m_seqs) m_internal->deadSeqs.push_back(std::move(s));
    c->m_seqs.clear();
    auto& comps = c->m_object->m_components;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            m_internal->deadComponents.push_back(std::move(*it));
            comps.erase(it);
            break;
        }
    m_internal->TouchStructure();
    m_internal->anyDead = true;
}

void World::DestroyObjectTree(GameObject* root) {
    if (root->m_destroying) return;
    Scope scope(*this);
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // The whole tree is marked before any callback, so a callback that destroys an object inside
    // it returns at the check above instead of starting a second teardown.
    for (GameObject* go : tree) go->m_destroying = true;
    // OnDisable reaches the whole tree before the first OnDestroy. The loops walk copies of the
    // component lists, since callbacks may change the originals.
    for (GameObject* go : tree)
        for (auto& c : std::vector<Component*>(ComponentPtrs(*go)))
            if (c->m_onEnabled) {
                c->m_onEnabled = false;
                Guarded(c, "OnDisable", [&] { c->OnDisable(); });
            }
    for (GameObject* go : tree)
        for (auto& c : std::vector<Component*>(ComponentPtrs(*go)))
            if (c->m_created) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
    // Detach the root from its parent or scene.
    if (Transform* p = root->m_transform->m_parent) {
        std::erase(p->m_children, root->m_transform);
        root->m_transform->m_parent = nullptr;
    } else if (root->m_scene) {
        std::erase(root->m_scene->m_roots, root);
    }
    m_internal->TouchStructure();
    for (GameObject* go : tree) {
        for (auto& c : go->m_components) {
            c->m_destroying = true;
            c->MarkDestroyed();
            for (auto& s : c->m_seqs) m_internal->deadSeqs.push_back(std::move(s));
            c->m_seqs.clear();
        }
        go->MarkDestroyed();
        auto it = m_internal->objects.find(go);
        if (it != m_internal->objects.end()) {
            m_internal->deadObjects.push_back(std::move(it->second));
            m_internal->objects.erase(it);
        }
    }
    m_internal->anyDead = true;
}

// Lists a parent before its children, which also sets the order of the teardown callbacks.
void World::CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* child : go->m_transform->m_children) CollectTree(&child->gameObject(), out);
}

std::vector<Component*> World::ComponentPtrs(const GameObject& go) {
    std::vector<Component*> out;
    out.reserve(go.m_components.size());
    for (auto& c : go.m_components) out.push_back(c.get());
    return out;
}

void World::FreeGraveyard() {
    auto& in = *m_internal;
    if (!in.anyDead && in.deadSeqs.empty()) return;
    // Compact and the queue cleanup must come before the deletes: the lists still hold raw
    // pointers to dead components, and Compact reads their flags.
    in.Compact();
    std::erase_if(in.startQueue, [](const Ref<Component>& r) { return !r; });
    // Coroutines go before the components, because destroying one runs the destructors of its
    // locals, which may still refer to the host.
    in.deadSeqs.clear();
    in.deadComponents.clear();
    in.deadObjects.clear();
    in.anyDead = false;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The whole tree moves, even when a child is passed, since a scene lists only roots.
    GameObject* root = &object->m_transform->root()->gameObject();
    Scene& persistent = m_scenes->persistentScene();
    if (root->m_scene == &persistent) return;
    if (root->m_scene) std::erase(root->m_scene->m_roots, root);
    persistent.m_roots.push_back(root);
    m_internal->TouchStructure();
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    for (GameObject* go : tree) go->m_scene = &persistent;
}

// ---- finds ----------------------------------------------------------------------

namespace {
// Returns false to stop the entire search; an inactive object returns true, so just its own branch
// is skipped. The child list is copied, so fn may add or remove children during the walk.
bool Walk(GameObject* go, bool includeInactive, const std::function<bool(GameObject&)>& fn) {
    if (!includeInactive && !go->activeInHierarchy()) return true;
    if (!fn(*go)) return false;
    for (Transform* child : std::vector<Transform*>(go->transform().children()))
        if (!Walk(&child->gameObject(), includeInactive, fn)) return false;
    return true;
}
// Like Walk but over the live child lists, which saves a copy per object; fn must therefore not
// change the hierarchy.
bool Scan(GameObject* go, bool includeInactive, const std::function<bool(GameObject&)>& fn) {
    if (!includeInactive && !go->activeInHierarchy()) return true;
    if (!fn(*go)) return false;
    for (Transform* child : go->transform().children())
        if (!Scan(&child->gameObject(), includeInactive, fn)) return false;
    return true;
}
}  // namespace

void World::VisitObjects(bool includeInactive, const std::function<bool(GameObject&)>& fn) const {
    for (Scene* s : m_scenes->loadedScenes())
        for (GameObject* root : std::vector<GameObject*>(s->GetRootGameObjects()))
            if (!Walk(root, includeInactive, fn)) return;
}

void World::ScanObjects(bool includeInactive, const std::function<bool(GameObject&)>& fn) const {
    for (Scene* s : m_scenes->loadedScenes())
        for (GameObject* root : s->GetRootGameObjects())
            if (!Scan(root, includeInactive, fn)) return;
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
    VisitObjects(includeInactive, [&](GameObject& go) { fn(go); return true; });
}

// Sees active objects only and returns the first match, parents before children, in the order of
// loaded scenes and their roots.
GameObject* World::Find(std::string_view name) const {
    GameObject* found = nullptr;
    ScanObjects(false, [&](GameObject& go) {
        if (go.name() == name) { found = &go; return false; }
        return true;
    });
    return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ScanObjects(false, [&](GameObject& go) {
        if (go.CompareTag(tag)) { found = &go; return false; }
        return true;
    });
    return found;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ScanObjects(false, [&](GameObject& go) {
        if (go.CompareTag(tag)) out.push_back(&go);
        return true;
    });
    return out;
}

namespace detail {
// Caches results per type, separately for active-only and all objects, and rebuilds when the
// structure stamp has moved on. The returned reference is to the cache itself, so a later call for
// the same type may refill it; copy it before changing the hierarchy in a loop.
const std::vector<void*>& FindAllOfType(const World& w, std::type_index type, bool includeInactive,
                                        void* (*cast)(Component*)) {
    World::Internal& in = const_cast<World&>(w).internal();
    World::Internal::TypeFind& entry = in.typeFinds[includeInactive ? 1 : 0][type];
    if (entry.stamp != in.structure) {
        entry.found.clear();
        ForEachComponentRaw(w, includeInactive, [&](Component* c) {
            // Stores the pointer that cast returns, as it can differ from the Component address
            // when a type has several bases.
            if (void* p = cast(c)) entry.found.push_back(p);
            return true;
        });
        entry.stamp = in.structure;
    }
    return entry.found;
}

// Returning false from fn ends the whole scan, not just the current object. It runs over live
// lists, so fn must not add or remove components.
void ForEachComponentRaw(const World& w, bool includeInactive, const std::function<bool(Component*)>& fn) {
    w.ScanObjects(includeInactive, [&](GameObject& go) {
        for (auto& c : go.components())
            if (!fn(c.get())) return false;
        return true;
    });
}
}  // namespace detail

}  // namespace eng
