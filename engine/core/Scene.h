#pragma once
// Loaded scenes and the scene manager: single, asynchronous and additive loads.
#include "engine/core/Seq.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;
class World;

class Scene {
public:
    const std::string& name() const { return m_name; }
    int buildIndex() const { return m_buildIndex; }
    bool isLoaded() const { return m_loaded; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return m_roots; }
    int rootCount() const { return static_cast<int>(m_roots.size()); }
    // The "settings" object of the scene file (lights, fog, navigation...), or null.
    const nlohmann::json* settings() const;

private:
    friend class SceneManager;
    friend class World;
    friend class GameObject;
    friend class Transform;
    friend class SceneLoader;
    std::string m_name;
    int m_buildIndex = -1;
    bool m_loaded = false;
    bool m_persistent = false;  // the don't-destroy-on-load scene
    std::vector<GameObject*> m_roots;
    std::shared_ptr<nlohmann::json> m_settings;
};

enum class LoadMode { Single, Additive };

class SceneLoadOp : public AsyncOpState {
public:
    std::string sceneName;
    LoadMode mode = LoadMode::Single;
    int framesLoaded = 0;
    // A single load requested after this one replaced the scenes first: the
    // op is done without loading anything.
    bool cancelled = false;
    std::uint64_t request = 0;   // request order among all loads
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    // Build list from data/build.json.
    const std::vector<std::string>& buildList() const { return m_build; }
    int BuildIndexOf(std::string_view name) const;
    bool HasScene(std::string_view name) const;

    // Takes effect at the end of the current frame (at once outside a frame).
    // Returns false (and logs) when the scene is unknown. A single load, when
    // it takes effect, cancels the loads requested before it that are still
    // pending (held asynchronous ops, queued additive loads): they belonged to
    // the scenes it replaces.
    bool LoadScene(std::string_view name, LoadMode mode = LoadMode::Single);
    bool LoadScene(int buildIndex, LoadMode mode = LoadMode::Single);
    // Progress rises over several frames to 0.9, stays 0.9 while
    // allowSceneActivation is false, then the scene loads and the op is done.
    std::shared_ptr<SceneLoadOp> LoadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single);
    std::shared_ptr<SceneLoadOp> LoadSceneAsync(int buildIndex, LoadMode mode = LoadMode::Single);
    bool UnloadScene(std::string_view name);

    Scene* activeScene() const { return m_active; }
    void SetActiveScene(Scene* s) { if (s) m_active = s; }
    Scene* GetSceneByName(std::string_view name) const;
    int sceneCount() const;                 // loaded scenes, persistent one excluded
    Scene* GetSceneAt(int index) const;
    // Loaded scenes in load order, the persistent one last.
    std::vector<Scene*> loadedScenes() const;
    Scene& persistentScene();

    // Runs after a scene's objects exist and their OnCreate ran (modules
    // build per-scene data here: navigation meshes, lighting).
    int AddSceneLoadedHandler(std::function<void(Scene&)> fn);
    void RemoveSceneLoadedHandler(int id);

    // Called once per frame at the end (by World::Step).
    void EndOfFrame();
    // Destroys every object of every scene (world shutdown).
    void DestroyAll();
    // Test hook: an empty scene made active at once.
    Scene& CreateScene(std::string name);

private:
    friend class World;
    void LoadNow(const std::string& name, LoadMode mode, std::uint64_t request);
    void CancelRequestsBefore(std::uint64_t request, const std::string& replacing);
    World& m_world;
    std::vector<std::string> m_build;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    Scene* m_active = nullptr;
    std::unique_ptr<Scene> m_persistent;
    struct Pending { std::string name; LoadMode mode; std::uint64_t request; };
    std::vector<Pending> m_pending;
    std::uint64_t m_requests = 0;
    std::uint64_t m_cancelBefore = 0;   // requests older than this were cancelled
    std::vector<std::shared_ptr<SceneLoadOp>> m_async;
    std::vector<std::pair<int, std::function<void(Scene&)>>> m_loadedHandlers;
    int m_nextHandler = 1;
};

}  // namespace eng
