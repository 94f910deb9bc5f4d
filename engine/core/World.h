#pragma once
// One device's whole state: objects, scenes, clock, services and singletons.
// World::current() is the world in use on this thread.
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

class GameObject;
class Component;
class Transform;
class Scene;
class SceneManager;
class Resources;
class Logger;
struct ComponentType;

// Module hooks run at these points of World::Step, in the frame order of the
// engine: input, start queue, network and service callbacks, widget events,
// fixed steps (OnFixedStep then FixedStep hooks), OnUpdate and sequences,
// Animate, OnLateUpdate, Render, Gui, NetSend, EndOfFrame (destroys, loads).
enum class FrameStep { Input, Network, Widgets, FixedStep, Animate, Render, Gui, NetSend, EndOfFrame, Count };

struct WorldOptions {
    std::string dataDir;        // empty: $MURKVALE_DATA (tests) or the compiled-in data folder
    std::uint32_t seed = 12345;
    bool headless = true;
    int width = 1280;
    int height = 720;
    std::string platform;       // empty: the desktop platform
    bool echoLog = false;       // also print log lines to stderr
    std::string server;         // "host:port" of the room server; empty: settings
    std::string inputScript;    // scripted input file replayed by the input module
};

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double fixedTime = 0;
    long frameCount = 0;
    bool inFixedStep = false;
};

class World {
public:
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
    static constexpr int kMaxFixedSteps = 16;

    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world in use on this thread. A world makes itself current when
    // created (if none is) and while it steps.
    static World& current();
    static World* currentOrNull();
    void MakeCurrent();

    // Makes a world current for a scope, restoring the previous one after.
    class Scope {
    public:
        explicit Scope(World& w);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    private:
        World* m_prev;
    };

    const WorldOptions& options() const { return m_options; }
    const std::string& dataDir() const { return m_dataDir; }

    // ---- frame -------------------------------------------------------------
    // Advances one frame by dt seconds (capped at 1/3 s).
    void Step(float dt);
    bool stepping() const { return m_stepping; }
    TimeState& time() { return m_time; }
    const TimeState& time() const { return m_time; }
    // Rises on every transform write in this world (see Transform::poseStamp).
    std::uint64_t poseCounter() const;
    void Quit() { m_quit = true; }
    bool quitRequested() const { return m_quit; }
    // Whether the game asked to keep running while it is not in front. The
    // desktop build always keeps running; the wish is only recorded.
    void SetRunInBackground(bool on) { m_runInBackground = on; }
    bool runInBackground() const { return m_runInBackground; }
    // Raises OnAppPause on every started component (the window does on minimise).
    void RaiseAppPause(bool paused);

    using HookFn = std::function<void()>;
    int AddHook(FrameStep step, HookFn fn, int order = 0);
    void RemoveHook(int id);
    bool HasHook(FrameStep step) const;

    // ---- services and singletons -------------------------------------------
    // A per-world instance of T, made on first use (T(World&) or T()).
    template <class T> T& Service();
    template <class T> T* FindService() const;
    template <class T> T& SetService(std::unique_ptr<T> value);
    // Per-world slot of a class's "last created instance".
    template <class T> Ref<T>& LastInstance() { return TypedSlot<LastTag<T>, T>(); }
    // Cache slot scene singletons use.
    template <class T> Ref<T>& SingletonSlot() { return TypedSlot<SlotTag<T>, T>(); }

    Logger& log() { return *m_log; }
    SceneManager& scenes() { return *m_scenes; }
    Resources& resources() { return *m_resources; }

    // ---- objects -----------------------------------------------------------
    // A new empty object in the active scene (or under parent).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // A primitive with mesh data and a matching collider (when physics is linked).
    GameObject* CreatePrimitive(std::string_view kind, std::string name = {});
    // Instantiate a template by resource path, or copy a live object.
    GameObject* Instantiate(std::string_view templatePath, Vec3 position, Quat rotation, Transform* parent = nullptr);
    GameObject* Instantiate(std::string_view templatePath, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& source, Vec3 position, Quat rotation, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& source, Transform* parent = nullptr);

    // Destroys at the end of the frame (or after delay seconds of scaled time).
    void Destroy(Object* object, float delay = 0.0f);
    void DestroyNow(Object* object);
    void DontDestroyOnLoad(GameObject* object);

    // Finds walk the loaded scenes in hierarchy order; only active objects
    // unless includeInactive.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    void ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive = false) const;
    // The object and all its descendants, parents first.
    static void CollectTree(GameObject* go, std::vector<GameObject*>& out);
    // Hierarchy-order walk that stops when fn returns false.
    void VisitObjects(bool includeInactive, const std::function<bool(GameObject&)>& fn) const;
    // The same walk for callbacks that only look (finds, render passes): fn
    // must not add, remove, move or (de)activate objects. It spares the copy
    // of every child list that VisitObjects makes so that fn may.
    void ScanObjects(bool includeInactive, const std::function<bool(GameObject&)>& fn) const;

    // Calls OnGui of every started, enabled component once (the GUI module
    // drives passes through this), running beforeEach ahead of each call.
    void DispatchGui(const std::function<void()>& beforeEach = {});

    // ---- internals used by GameObject / Component / scene loading ----------
    struct Internal;
    Internal& internal() { return *m_internal; }

private:
    template <class T> struct LastTag {};
    template <class T> struct SlotTag {};
    struct ServiceHolder {
        virtual ~ServiceHolder() = default;
        void* ptr = nullptr;
    };
    template <class T> struct ServiceHolderT : ServiceHolder {
        explicit ServiceHolderT(std::unique_ptr<T> v) : value(std::move(v)) { ptr = value.get(); }
        std::unique_ptr<T> value;
    };
    void* FindServiceRaw(std::type_index t) const;
    void* AddServiceRaw(std::type_index t, std::unique_ptr<ServiceHolder> holder);
    // A Ref<T> per tag type, each stored as its own type.
    struct RefSlotBase {
        virtual ~RefSlotBase() = default;
    };
    template <class T> struct RefSlotT : RefSlotBase {
        Ref<T> ref;
    };
    template <class Tag, class T> Ref<T>& TypedSlot() {
        std::unique_ptr<RefSlotBase>& slot = m_refSlots[typeid(Tag)];
        if (!slot) slot = std::make_unique<RefSlotT<T>>();
        return static_cast<RefSlotT<T>&>(*slot).ref;
    }

    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class SceneLoader;

    void RunStartQueue();
    void RunFixedSteps();
    void RunHooks(FrameStep step);
    void ProcessDestroys(bool endOfFrame);
    void FreeGraveyard();
    void DestroyComponent(Component* c);
    void DestroyObjectTree(GameObject* root);
    static std::vector<Component*> ComponentPtrs(const GameObject& go);

    World* m_prevCurrent = nullptr;
    WorldOptions m_options;
    std::string m_dataDir;
    TimeState m_time;
    bool m_stepping = false;
    bool m_quit = false;
    bool m_runInBackground = false;
    double m_fixedAccumulator = 0;

    std::unique_ptr<Logger> m_log;
    std::unique_ptr<Resources> m_resources;
    std::unique_ptr<SceneManager> m_scenes;
    std::unique_ptr<Internal> m_internal;

    std::unordered_map<std::type_index, std::unique_ptr<ServiceHolder>> m_services;
    std::vector<std::type_index> m_serviceOrder;
    std::unordered_map<std::type_index, std::unique_ptr<RefSlotBase>> m_refSlots;

    struct Hook {
        int id;
        int order;
        HookFn fn;
    };
    std::vector<Hook> m_hooks[static_cast<int>(FrameStep::Count)];
    int m_nextHookId = 1;
};

template <class T>
T& World::Service() {
    if (void* p = FindServiceRaw(typeid(T))) return *static_cast<T*>(p);
    std::unique_ptr<T> value;
    if constexpr (std::is_constructible_v<T, World&>)
        value = std::make_unique<T>(*this);
    else
        value = std::make_unique<T>();
    return SetService<T>(std::move(value));
}

template <class T>
T* World::FindService() const {
    return static_cast<T*>(FindServiceRaw(typeid(T)));
}

template <class T>
T& World::SetService(std::unique_ptr<T> value) {
    return *static_cast<T*>(AddServiceRaw(typeid(T), std::make_unique<ServiceHolderT<T>>(std::move(value))));
}

}  // namespace eng

// ---- template finds (need only the polymorphic base at instantiation) ----
namespace eng {
namespace detail {
void ForEachComponentRaw(const World& w, bool includeInactive, const std::function<bool(Component*)>& fn);
// Every component of the loaded scenes that casts to the asked type, in
// hierarchy order, as cast(component); kept until the hierarchy changes.
const std::vector<void*>& FindAllOfType(const World& w, std::type_index type, bool includeInactive,
                                        void* (*cast)(Component*));
template <class T>
const std::vector<void*>& FindAllOfType(const World& w, bool includeInactive) {
    return FindAllOfType(w, typeid(T), includeInactive, [](Component* c) -> void* { return dynamic_cast<T*>(c); });
}
}  // namespace detail
template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    const auto& all = detail::FindAllOfType<T>(*this, includeInactive);
    return all.empty() ? nullptr : static_cast<T*>(all.front());
}
template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    const auto& all = detail::FindAllOfType<T>(*this, includeInactive);
    std::vector<T*> out;
    out.reserve(all.size());
    for (void* p : all) out.push_back(static_cast<T*>(p));
    return out;
}
}  // namespace eng
