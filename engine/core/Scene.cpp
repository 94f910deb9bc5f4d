/*
 * Keeps the list of open scenes and decides when a requested load takes place. Both kinds of
 * request check the name and take a number from the shared counter m_requests; a plain load runs
 * at once outside a step and otherwise waits in m_pending, while an asynchronous one waits in
 * m_async. EndOfFrame works through both queues and calls LoadNow, which replaces or adds scenes,
 * has SceneLoader fill the new one and then runs the handlers. The request numbers let a single
 * load drop older requests from either queue. The persistent scene is held outside m_scenes, so
 * single loads leave it alone.
 */
#include "engine/core/WorldInternal.h"
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace eng {

namespace {
// A scene is named, never reached by a path: data/scenes/<name>.json stays in data/scenes.
bool IsSceneName(std::string_view name) {
    // Two dots are refused anywhere in the name, so "a..b" fails just like "..", while "a.b"
    // passes.
    return !name.empty() && name.find("..") == std::string_view::npos && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}
}  // namespace

const nlohmann::json* Scene::settings() const { return m_settings.get(); }

// The world must already answer dataDir() and internal(), because the build list is read and the
// first scene made here. Without a build.json the list stays empty and scenes load by file name
// alone.
SceneManager::SceneManager(World& world) : m_world(world) {
    std::string err;
    const std::string buildFile = world.dataDir() + "/build.json";
    if (std::filesystem::exists(buildFile)) {
        auto asset = Resources::ParseJsonFile(buildFile, &err);
        if (!asset)
            LogError(err);
        else if (asset->json().contains("scenes") && asset->json()["scenes"].is_array())
            for (auto& s : asset->json()["scenes"]) {
                // Entries that are not strings take no index: ["a", 5, "b"] gives "b" index 1.
                if (!s.is_string()) continue;
                // Kept in place (build indexes stay as listed) but never loaded.
                if (!IsSceneName(s.get<std::string>()))
                    LogError(buildFile + ": entry '" + s.get<std::string>() + "' is not a scene name; it cannot be loaded");
                m_build.push_back(s.get<std::string>());
            }
    }
    m_persistent = std::make_unique<Scene>();
    m_persistent->m_name = "DontDestroyOnLoad";
    m_persistent->m_loaded = true;
    m_persistent->m_persistent = true;
    CreateScene("");  // objects made before any load live here
}

SceneManager::~SceneManager() = default;

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < m_build.size(); ++i)
        if (m_build[i] == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::HasScene(std::string_view name) const {
    if (!IsSceneName(name)) return false;
    // A listed name counts as present without a look at the disk; if its file is missing, that
    // shows only once LoadNow tries to read it.
    if (BuildIndexOf(name) >= 0) return true;
    // Scenes outside the build list still load by name (tests, tools).
    std::error_code ec;
    return std::filesystem::is_regular_file(m_world.dataDir() + "/scenes/" + std::string(name) + ".json", ec);
}

bool SceneManager::LoadScene(std::string_view name, LoadMode mode) {
    if (!HasScene(name)) {
        LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list or data/scenes");
        return false;
    }
    // The number is taken when the load is asked for, not when it runs, so the order of the calls
    // decides what a single load cancels.
    const std::uint64_t request = ++m_requests;
    if (m_world.stepping())
        m_pending.push_back({std::string(name), mode, request});
    else
        LoadNow(std::string(name), mode, request);
    return true;
}

bool SceneManager::LoadScene(int buildIndex, LoadMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_build.size())) {
        LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: out of range");
        return false;
    }
    // A listed entry that is no scene name passes the range check above and is refused by the
    // overload taking a name.
    return LoadScene(m_build[static_cast<std::size_t>(buildIndex)], mode);
}

std::shared_ptr<SceneLoadOp> SceneManager::LoadSceneAsync(std::string_view name, LoadMode mode) {
    if (!HasScene(name)) {
        LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list or data/scenes");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOp>();
    op->sceneName = std::string(name);
    op->mode = mode;
    op->request = ++m_requests;
    m_async.push_back(op);
    return op;
}

std::shared_ptr<SceneLoadOp> SceneManager::LoadSceneAsync(int buildIndex, LoadMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_build.size())) {
        LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: out of range");
        return nullptr;
    }
    return LoadSceneAsync(m_build[static_cast<std::size_t>(buildIndex)], mode);
}

void SceneManager::EndOfFrame() {
    // Asynchronous loads advance one step a frame: 0.3, 0.6, 0.9, then they
    // wait for activation; only the oldest one may activate.
    for (std::size_t i = 0; i < m_async.size(); ++i) {
        auto& op = m_async[i];
        if (op->progress < 0.9f) {
            op->framesLoaded++;
            op->progress = std::min(0.9f, 0.3f * static_cast<float>(op->framesLoaded));
            // Sets the exact value on the third step, so the comparison with 0.9f below does not
            // hang on how 0.3f * 3 rounds.
            if (op->framesLoaded >= 3) op->progress = 0.9f;
        }
    }
    if (!m_async.empty() && m_async.front()->progress >= 0.9f && m_async.front()->allowSceneActivation) {
        // The copied pointer keeps the op alive after the erase, and the op leaves the list before
        // LoadNow because a single load erases from m_async as well. At most one op activates per
        // call, and a front op with activation switched off holds back those behind it.
        auto op = m_async.front();
        m_async.erase(m_async.begin());
        LoadNow(op->sceneName, op->mode, op->request);
        op->progress = 1.0f;
        op->isDone = true;
    }
    // Moved out first, so a load requested by a callback while stepping lands in the emptied
    // m_pending and waits for the next call instead of changing the list being walked.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& p : pending) {
        // If an asynchronous single load with request 5 activated above, m_cancelBefore is 5: a
        // queued load with request 3 is dropped, one with request 6 still runs.
        if (p.request < m_cancelBefore) {
            Log("Scene load of '" + p.name + "' cancelled: a single load replaced its scenes");
            continue;
        }
        LoadNow(p.name, p.mode, p.request);
    }
}

// Removes only asynchronous ops; queued plain loads are sorted out in EndOfFrame against
// m_cancelBefore, which never goes down. A cancelled op is done but keeps the progress it had, so
// callers tell it from a finished one by its cancelled flag.
void SceneManager::CancelRequestsBefore(std::uint64_t request, const std::string& replacing) {
    m_cancelBefore = std::max(m_cancelBefore, request);
    std::erase_if(m_async, [&](const std::shared_ptr<SceneLoadOp>& op) {
        if (op->request >= request) return false;
        op->cancelled = true;
        op->isDone = true;
        Log("Scene load of '" + op->sceneName + "' cancelled: the single load of '" + replacing + "' replaced its scenes");
        return true;
    });
}

void SceneManager::LoadNow(const std::string& name, LoadMode mode, std::uint64_t request) {
    if (mode == LoadMode::Single) {
        CancelRequestsBefore(request, name);
        // Everything but the persistent scene goes.
        std::vector<Scene*> old;
        for (auto& s : m_scenes) old.push_back(s.get());
        // Walks a copy of the roots, so objects can leave m_roots while the loop runs.
        for (Scene* s : old)
            for (GameObject* r : std::vector<GameObject*>(s->m_roots)) m_world.DestroyNow(r);
        m_scenes.clear();
        m_active = nullptr;
    }
    auto scene = std::make_unique<Scene>();
    scene->m_name = name;
    scene->m_buildIndex = BuildIndexOf(name);
    Scene* s = scene.get();
    m_scenes.push_back(std::move(scene));
    m_world.internal().TouchStructure();
    // Set before the file is read, because a template instantiated without a parent from an
    // OnCreate goes into the active scene. An additive load takes over only when nothing is
    // active.
    if (mode == LoadMode::Single || !m_active) m_active = s;
    SceneLoader loader(m_world);
    if (!loader.LoadSceneFile(m_world.dataDir() + "/scenes/" + name + ".json", *s)) {
        s->m_loaded = true;  // an empty scene stands in for the broken one
    }
    auto handlers = m_loadedHandlers;
    for (auto& [id, fn] : handlers) fn(*s);
}

bool SceneManager::UnloadScene(std::string_view name) {
    for (auto it = m_scenes.begin(); it != m_scenes.end(); ++it) {
        if ((*it)->m_name != name) continue;
        Scene* s = it->get();
        for (GameObject* r : std::vector<GameObject*>(s->m_roots)) m_world.DestroyNow(r);
        m_scenes.erase(it);
        m_world.internal().TouchStructure();
        // Unloading the active scene passes the role to the oldest one left, or to a new empty
        // scene, so objects made afterwards have a place to go.
        if (m_active == s) m_active = m_scenes.empty() ? &CreateScene("") : m_scenes.front().get();
        return true;
    }
    return false;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (auto& s : m_scenes)
        if (s->m_name == name) return s.get();
    return nullptr;
}

int SceneManager::sceneCount() const { return static_cast<int>(m_scenes.size()); }

Scene* SceneManager::GetSceneAt(int index) const {
    if (index < 0 || index >= sceneCount()) return nullptr;
    return m_scenes[static_cast<std::size_t>(index)].get();
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : m_scenes) out.push_back(s.get());
    out.push_back(m_persistent.get());
    return out;
}

Scene& SceneManager::persistentScene() { return *m_persistent; }

// Unlike an additive LoadNow, this makes the new scene active in every case, and it runs no loaded
// handlers.
Scene& SceneManager::CreateScene(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->m_name = std::move(name);
    scene->m_loaded = true;
    Scene* s = scene.get();
    m_scenes.push_back(std::move(scene));
    m_world.internal().TouchStructure();
    m_active = s;
    return *s;
}

// Ids start at 1 and go up by one per handler, so a removed handler's id is not handed out again.
int SceneManager::AddSceneLoadedHandler(std::function<void(Scene&)> fn) {
    m_loadedHandlers.emplace_back(m_nextHandler, std::move(fn));
    return m_nextHandler++;
}

void SceneManager::RemoveSceneLoadedHandler(int id) {
    std::erase_if(m_loadedHandlers, [id](const auto& h) { return h.first == id; });
}

// Empties the scenes but keeps the Scene objects themselves; the persistent scene comes last,
// following the order of loadedScenes().
void SceneManager::DestroyAll() {
    for (Scene* s : loadedScenes())
        for (GameObject* r : std::vector<GameObject*>(s->m_roots)) m_world.DestroyNow(r);
}

}  // namespace eng
