#pragma once
// Detour-side state of the navigation service (never included by users).
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

namespace eng {

struct NavMeshWorld::Impl {
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    };
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
    };

    World& world;
    NavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    dtQueryFilter filter;
    float meshHalfSize[3] = {1, 1, 1};  // half extents of the whole mesh, for far look-ups
    std::vector<NavMeshAgent*> agents;   // enabled agents, in order of enabling

    explicit Impl(World& w);
    // Nearest polygon point to p: near the point first, then anywhere on the mesh.
    bool Nearest(Vec3 p, const float* halfExtents, dtPolyRef* ref, Vec3* out, bool anywhere) const;
    bool Place(NavMeshAgent& a, Vec3 at);   // into the crowd at the mesh point nearest to `at`
    void Unplace(NavMeshAgent& a);
    // Slides a placed agent to a nearby point; false when it cannot get there.
    bool Follow(NavMeshAgent& a, Vec3 to);
    bool RequestTarget(NavMeshAgent& a, Vec3 target);
    const dtCrowdAgent* AgentOf(const NavMeshAgent& a) const;
    float Remaining(const NavMeshAgent& a) const;
    void ApplyParams(NavMeshAgent& a);
    dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) const;
};

}  // namespace eng
