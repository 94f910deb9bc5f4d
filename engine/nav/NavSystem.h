#pragma once
// The per-world navigation service: a navigation mesh built from the
// NavMeshSource geometry of the loaded scenes (settings from the scene's
// "settings": {"navigation": {...}}) and a crowd that moves every enabled
// NavMeshAgent at the Animate hook.
#include "engine/core/Types.h"
#include "engine/nav/NavMeshBuilder.h"

#include <memory>
#include <vector>

namespace eng {

class World;
class Scene;
class NavMeshAgent;

class NavMeshWorld {
public:
    static constexpr int kMaxAgents = 256;
    static constexpr float kMaxAgentRadius = 2.0f;

    explicit NavMeshWorld(World& world);
    ~NavMeshWorld();
    NavMeshWorld(const NavMeshWorld&) = delete;
    NavMeshWorld& operator=(const NavMeshWorld&) = delete;

    // Rebuilds from every enabled NavMeshSource in the loaded scenes. False
    // (and a log line) when there is nothing walkable.
    bool Build(const NavMeshBuildSettings& settings);
    bool Build() { return Build(m_settings); }
    bool Build(const NavGeometry& geometry, const NavMeshBuildSettings& settings);
    bool hasNavMesh() const;
    // Drops the mesh; agents wait off-mesh until the next build.
    void Clear();
    const NavMeshBuildSettings& settings() const { return m_settings; }
    NavGeometry CollectGeometry() const;

    // Nearest point of the mesh within maxDistance of p.
    bool SamplePosition(Vec3 p, float maxDistance, Vec3* out) const;
    // Straight path corners from one point to another (partial toward the
    // nearest reachable point when the goal is cut off).
    bool CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;

    // Advances the crowd by dt and moves the agents' transforms.
    void Update(float dt);
    int agentCount() const;

    // ---- used by NavMeshAgent ----
    void Add(NavMeshAgent& agent);
    void Remove(NavMeshAgent& agent);

    struct Impl;

private:
    friend class NavMeshAgent;
    void OnSceneLoaded(Scene& scene);
    World& m_world;
    NavMeshBuildSettings m_settings;
    std::unique_ptr<Impl> m;
    int m_hook = 0;
    int m_sceneHandler = 0;
};

}  // namespace eng
