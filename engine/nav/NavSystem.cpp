/*
 * Turns colliders and meshes into triangles, builds the navigation mesh, query and crowd from
 * them, and copies crowd motion back to the agents' transforms. Build clears the old state,
 * creates the three objects in that order, then places the registered agents. Update first
 * reconciles transforms that were moved from outside, then steps the crowd, then writes positions
 * and headings. Two values kept in the agent tie the sides together: a slot index, where -1 means
 * off the mesh, and a pose stamp, where a mismatch means something else moved the transform.
 */
#include "engine/nav/NavSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Mesh.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavInternal.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <DetourCommon.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

// Polygons without this bit do not pass the query filter, so Nearest and CalculatePath cannot see
// them.
constexpr unsigned short kWalkFlag = 1;
constexpr float kArrival = 0.05f;  // metres: closer than this to the end counts as arrived

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
Vec2 Flat(Vec3 v) { return {v.x, v.z}; }

// A box of half extents h around c in local space, faces wound so that
// cross(b - a, c - a) points outward, placed by m.
void AddBox(NavGeometry& g, const Mat4& m, Vec3 c, Vec3 h, bool walkable) {
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            Vec3 n(0), u(0), v(0);
            n[axis] = sign * h[axis];
            u[(axis + 1) % 3] = h[(axis + 1) % 3];
            v[(axis + 2) % 3] = h[(axis + 2) % 3];
            // For axis 0, u lies along y and v along z, so u x v points to +x. The -x face needs
            // the two swapped to turn its triangles outward as well.
            if (sign < 0) std::swap(u, v);
            const Vec3 f = c + n;
            auto P = [&](Vec3 p) { return Vec3(m * Vec4(p, 1)); };
            const Vec3 c0 = P(f - u - v), c1 = P(f + u - v), c2 = P(f + u + v), c3 = P(f - u + v);
            g.AddTriangle(c0, c1, c2, walkable);
            g.AddTriangle(c0, c2, c3, walkable);
        }
    }
}

void AddMesh(NavGeometry& g, const Mat4& m, const Mesh& mesh, bool walkable) {
    // Rounds down to whole triangles: 8 indices give 6, and the last two are ignored.
    const std::size_t n = mesh.indices.size() / 3 * 3;
    for (std::size_t i = 0; i < n; i += 3) {
        const auto a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // A triangle with an index past the vertex array is left out, and the rest of the mesh
        // still goes in.
        if (a >= mesh.vertices.size() || b >= mesh.vertices.size() || c >= mesh.vertices.size()) continue;
        auto P = [&](Vec3 p) { return Vec3(m * Vec4(p, 1)); };
        g.AddTriangle(P(mesh.vertices[a]), P(mesh.vertices[b]), P(mesh.vertices[c]), walkable);
    }
}

// Adds a collider in its own local space, placed by its transform. Spheres and capsules go in as
// their enclosing boxes, which keeps the triangle count low but covers slightly more room than the
// real shape.
void AddCollider(NavGeometry& g, const Collider& c, bool walkable) {
    const Mat4 m = c.transform().localToWorldMatrix();
    switch (c.shape()) {
    case ColliderShape::Box:
        AddBox(g, m, c.center(), static_cast<const BoxCollider&>(c).size() * 0.5f, walkable);
        break;
    case ColliderShape::Sphere: {
        const float r = static_cast<const SphereCollider&>(c).radius();
        AddBox(g, m, c.center(), Vec3(r), walkable);
        break;
    }
    case ColliderShape::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        Vec3 h(cap.radius());
        const int axis = std::clamp(cap.direction(), 0, 2);
        // Height counts the round caps, so radius 0.5 and height 2 give half extents of 1 along
        // the axis and 0.5 across it. A height below the diameter ends up as a cube around a
        // sphere.
        h[axis] = std::max(cap.radius(), cap.height() * 0.5f);
        AddBox(g, m, c.center(), h, walkable);
        break;
    }
    case ColliderShape::Mesh:
        if (const auto& mesh = static_cast<const MeshCollider&>(c).mesh()) AddMesh(g, m, *mesh, walkable);
        break;
    }
}

}  // namespace

// ---- Impl -----------------------------------------------------------------------

NavMeshWorld::Impl::Impl(World& w) : world(w) {
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
}

// Finds the closest point on the mesh within halfExtents of p, or with anywhere set, at whatever
// distance. On false, ref and out are untouched. It also fails before a mesh is built, which is
// what lets SamplePosition and CalculatePath run without a check of their own.
bool NavMeshWorld::Impl::Nearest(Vec3 p, const float* halfExtents, dtPolyRef* ref, Vec3* out, bool anywhere) const {
    if (!query || !Finite(p)) return false;
    float nearest[3];
    dtPolyRef r = 0;
    query->findNearestPoly(&p.x, halfExtents, &filter, &r, nearest);
    if (!r && anywhere) {
        // Far from the mesh: a box that holds the whole mesh from wherever p is.
        const float* bmin = static_cast<const dtNavMesh*>(mesh.get())->getTile(0)->header->bmin;
        const float* bmax = static_cast<const dtNavMesh*>(mesh.get())->getTile(0)->header->bmax;
        float ext[3];
        // The extent reaches the farther side of the mesh on each axis. With p at 50 and the mesh
        // from 0 to 10, it is max(50, 40) + 1 = 51, so the search covers -1 to 101.
        for (int i = 0; i < 3; ++i) ext[i] = std::max(std::fabs(p[i] - bmin[i]), std::fabs(p[i] - bmax[i])) + 1.0f;
        query->findNearestPoly(&p.x, ext, &filter, &r, nearest);
    }
    if (!r) return false;
    *ref = r;
    *out = Vec3(nearest[0], nearest[1], nearest[2]);
    return true;
}

// Translates the agent's fields into crowd parameters and clamps them, since the fields may hold
// any value. The radius stays within the maximum the crowd was initialised with. Both ranges grow
// with it: radius 0.4 looks 4.8 m around for neighbours and walls, and 12 m ahead when shortening
// its path.
dtCrowdAgentParams NavMeshWorld::Impl::ParamsOf(const NavMeshAgent& a) const {
    dtCrowdAgentParams p{};
    p.radius = std::clamp(a.m_radius, 0.01f, kMaxAgentRadius);
    p.height = std::max(a.m_height, 0.01f);
    p.maxAcceleration = std::max(a.m_acceleration, 0.0f);
    p.maxSpeed = std::max(a.m_speed, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Selects avoidance set 0, the one Build adjusts.
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = const_cast<NavMeshAgent*>(&a);
    return p;
}

// Gives an agent without a slot a place in the crowd, at the mesh point nearest to at within 2 m
// sideways and 4 m up or down. On failure m_index stays -1, and Update tries again on each later
// step.
bool NavMeshWorld::Impl::Place(NavMeshAgent& a, Vec3 at) {
    if (!crowd) return false;
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef ref = 0;
    Vec3 p;
    if (!Nearest(at, ext, &ref, &p, false)) return false;
    const dtCrowdAgentParams params = ParamsOf(a);
    const int idx = crowd->addAgent(&p.x, &params);
    if (idx < 0) {
        world.log().Write(LogLevel::Warning, "NavMeshAgent on '" + a.gameObject().path() + "': the crowd is full");
        return false;
    }
    a.m_index = idx;
    a.m_paramsDirty = false;
    if (glm::length(p - a.transform().position()) > 1e-4f) a.transform().SetPosition(p);
    // Taken after the snap above, otherwise the next Update would mistake that snap for an outside
    // move.
    a.m_stamp = a.transform().poseStamp();
    // The new slot knows nothing of an earlier goal, so an unfinished one is requested again.
    // Arrived or stopped agents stay put.
    if (a.m_hasDestination && !a.m_arrived && !a.m_stopped) RequestTarget(a, a.m_destination);
    return true;
}

bool NavMeshWorld::Impl::Follow(NavMeshAgent& a, Vec3 to) {
    // Small moves (root motion, nudges) slide the agent along the mesh and keep
    // its path; a re-plan every frame would leave it waiting for paths.
    dtCrowdAgent* ag = (crowd && a.m_index >= 0) ? crowd->getEditableAgent(a.m_index) : nullptr;
    if (!ag || !ag->active || !Finite(to)) return false;
    const Vec3 from(ag->npos[0], ag->npos[1], ag->npos[2]);
    // Beyond 2 m on the ground plane the move counts as a teleport, and the caller re-places the
    // agent.
    if (glm::length(Flat(to - from)) > 2.0f) return false;
    ag->corridor.movePosition(&to.x, query.get(), &filter);
    const float* p = ag->corridor.getPos();
    // movePosition stops at walls, so ending more than 5 cm from the wanted spot means the mesh
    // blocked the way. The corridor has already moved by then, which is why a false result must be
    // followed by Unplace and Place.
    if (glm::length(Flat(Vec3(p[0], p[1], p[2]) - to)) > 0.05f) return false;
    dtVcopy(ag->npos, p);
    // The cached wall segments belong to the old position; a reset makes the crowd gather them
    // anew.
    ag->boundary.reset();
    a.m_stamp = a.transform().poseStamp();
    return true;
}

// Frees the slot but leaves the destination fields alone, so a later Place can resume the walk.
void NavMeshWorld::Impl::Unplace(NavMeshAgent& a) {
    if (a.m_index >= 0 && crowd) crowd->removeAgent(a.m_index);
    a.m_index = -1;
}

// Snaps the target onto the mesh, however far away it is, and stores the snapped point as the
// destination. False before that point leaves the old destination in place.
bool NavMeshWorld::Impl::RequestTarget(NavMeshAgent& a, Vec3 target) {
    if (!crowd || a.m_index < 0) return false;
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef ref = 0;
    Vec3 p;
    if (!Nearest(target, ext, &ref, &p, true)) return false;
    a.m_destination = p;
    a.m_hasDestination = true;
    a.m_arrived = false;
    // A stopped agent only remembers the goal; no path is requested for it here.
    if (a.m_stopped) return true;
    return crowd->requestMoveTarget(a.m_index, ref, &p.x);
}

const dtCrowdAgent* NavMeshWorld::Impl::AgentOf(const NavMeshAgent& a) const {
    if (!crowd || a.m_index < 0) return nullptr;
    const dtCrowdAgent* ag = crowd->getAgent(a.m_index);
    return (ag && ag->active) ? ag : nullptr;
}

// Distance left to the destination: 0 without one, infinity while the agent is off the mesh or its
// path is not ready, so a pending path cannot pass for an arrival. Arrived and stopped agents have
// no active path to measure and get the straight-line distance.
float NavMeshWorld::Impl::Remaining(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = AgentOf(a);
    if (!ag || !a.m_hasDestination) return a.m_hasDestination ? std::numeric_limits<float>::infinity() : 0.0f;
    const Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    if (a.m_arrived || a.m_stopped || ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
        if (a.m_arrived || a.m_stopped) return glm::length(a.m_destination - pos);
        return std::numeric_limits<float>::infinity();
    }
    float d = 0;
    Vec3 prev = pos;
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
        d += glm::length(c - prev);
        prev = c;
    }
    // The crowd keeps only the next few corners. If the last one is not the path's end, a straight
    // leg to the target is added: corners 3 m and 5 m apart plus a 10 m leg give 18 m, a lower
    // bound when the path bends again.
    if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        const float* t = ag->corridor.getTarget();
        d += glm::length(Vec3(t[0], t[1], t[2]) - prev);
    }
    return d;
}

void NavMeshWorld::Impl::ApplyParams(NavMeshAgent& a) {
    if (!crowd || a.m_index < 0) return;
    const dtCrowdAgentParams p = ParamsOf(a);
    crowd->updateAgentParameters(a.m_index, &p);
    a.m_paramsDirty = false;
}

// ---- NavMeshWorld -----------------------------------------------------------------

NavMeshWorld::NavMeshWorld(World& world) : m_world(world), m(std::make_unique<Impl>(world)) {
    m_hook = world.AddHook(FrameStep::Animate, [this] { Update(m_world.time().deltaTime); }, 100);
    m_sceneHandler = world.scenes().AddSceneLoadedHandler([this](Scene& s) { OnSceneLoaded(s); });
}

// Both callbacks capture this, so they must be removed before the object goes. Agents still
// registered lose their back pointer and slot, so none keeps pointing at the destroyed service.
NavMeshWorld::~NavMeshWorld() {
    m_world.RemoveHook(m_hook);
    m_world.scenes().RemoveSceneLoadedHandler(m_sceneHandler);
    for (NavMeshAgent* a : m->agents) {
        a->m_nav = nullptr;
        a->m_index = -1;
    }
}

void NavMeshWorld::OnSceneLoaded(Scene& scene) {
    const nlohmann::json* settings = scene.settings();
    const bool hasSettings = settings && settings->is_object() && settings->contains("navigation");
    if (hasSettings) m_settings = NavMeshBuildSettings::FromJson((*settings)["navigation"]);
    // Sources alone are enough to build. Without a navigation block the settings of the last build
    // or scene still apply.
    if (hasSettings || m_world.FindObjectOfType<NavMeshSource>()) Build(m_settings);
    else Clear();  // the scenes that had navigation are gone
}

// Agents leave while the crowd still exists. The crowd and the query both refer to the mesh, so
// the mesh is released last.
void NavMeshWorld::Clear() {
    for (NavMeshAgent* a : m->agents) m->Unplace(*a);
    m->crowd.reset();
    m->query.reset();
    m->mesh.reset();
}

NavGeometry NavMeshWorld::CollectGeometry() const {
    NavGeometry g;
    for (NavMeshSource* src : m_world.FindObjectsOfType<NavMeshSource>()) {
        if (!src->isActiveAndEnabled()) continue;
        std::vector<GameObject*> objs;
        if (src->includeChildren()) World::CollectTree(&src->gameObject(), objs);
        else objs.push_back(&src->gameObject());
        for (GameObject* go : objs) {
            // Agents are left out, since their own colliders would otherwise be baked into the
            // mesh they walk on.
            if (!go->activeInHierarchy() || go->GetComponent<NavMeshAgent>()) continue;
            for (Collider* c : go->GetComponents<Collider>()) {
                if (!c->enabled() || c->isTrigger()) continue;
                if (Rigidbody* rb = c->attachedRigidbody(); rb && !rb->isKinematic()) continue;  // moving things do not bake
                AddCollider(g, *c, src->walkable());
            }
        }
        // The source's own mesh is added once, outside the object loop, whatever colliders were
        // found.
        if (src->mesh()) AddMesh(g, src->transform().localToWorldMatrix(), *src->mesh(), src->walkable());
    }
    return g;
}

bool NavMeshWorld::Build(const NavMeshBuildSettings& settings) { return Build(CollectGeometry(), settings); }

bool NavMeshWorld::Build(const NavGeometry& geometry, const NavMeshBuildSettings& settings) {
    m_settings = settings;
    // The old mesh is dropped before the new build is tried. If that fails, there is no crowd,
    // agents wait at index -1, and Update returns at once.
    Clear();
    std::string error;
    m->mesh = BuildNavMesh(geometry, settings, &error);
    if (!m->mesh) {
        m_world.log().Write(LogLevel::Warning, "Navigation mesh not built: " + error);
        return false;
    }
    m->query.reset(dtAllocNavMeshQuery());
    // The number caps the search nodes of one query. A path search that runs out of them yields a
    // partial route, which CalculatePath accepts.
    m->query->init(m->mesh.get(), 2048);
    m->crowd.reset(dtAllocCrowd());
    m->crowd->init(kMaxAgents, kMaxAgentRadius, m->mesh.get());
    // Copies the whole set and changes four fields, so the others keep the crowd's defaults.
    dtObstacleAvoidanceParams oa = *m->crowd->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 2;
    m->crowd->setObstacleAvoidanceParams(0, &oa);
    // Place needs both the query and the crowd, so this comes last.
    for (NavMeshAgent* a : m->agents) m->Place(*a, a->transform().position());
    return true;
}

bool NavMeshWorld::hasNavMesh() const { return m->mesh != nullptr; }
int NavMeshWorld::agentCount() const { return static_cast<int>(m->agents.size()); }

bool NavMeshWorld::SamplePosition(Vec3 p, float maxDistance, Vec3* out) const {
    if (!(maxDistance > 0)) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    Vec3 q;
    // The search volume is a box whose corners lie beyond maxDistance. With 1 m, a point offset by
    // 0.9 in x and z is inside the box but 1.27 m away, and is refused.
    if (!m->Nearest(p, ext, &ref, &q, false) || glm::length(q - p) > maxDistance) return false;
    if (out) *out = q;
    return true;
}

// The start must lie near the mesh, while the goal may be anywhere and is snapped to it. Corners
// are emptied first, so a false result leaves no stale path.
bool NavMeshWorld::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef a = 0, b = 0;
    Vec3 pa, pb;
    if (!m->Nearest(from, ext, &a, &pa, false) || !m->Nearest(to, ext, &b, &pb, true)) return false;
    constexpr int kMax = 256;
    dtPolyRef polys[kMax];
    int npolys = 0;
    m->query->findPath(a, b, &pa.x, &pb.x, &m->filter, polys, &npolys, kMax);
    if (npolys == 0) return false;
    Vec3 end = pb;
    // A route that ends in another polygon did not reach the goal. The end is pulled back to the
    // point of that last polygon closest to the goal, so the corners stay on the route.
    if (polys[npolys - 1] != b) m->query->closestPointOnPoly(polys[npolys - 1], &pb.x, &end.x, nullptr);
    float pts[kMax * 3];
    int npts = 0;
    m->query->findStraightPath(&pa.x, &end.x, polys, npolys, pts, nullptr, nullptr, &npts, kMax);
    for (int i = 0; i < npts; ++i) corners.emplace_back(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
    return !corners.empty();
}

// Adding an agent twice does nothing. One that finds no mesh stays registered and waits for Update
// to place it.
void NavMeshWorld::Add(NavMeshAgent& agent) {
    if (agent.m_nav == this) return;
    agent.m_nav = this;
    m->agents.push_back(&agent);
    m->Place(agent, agent.transform().position());
}

// The list holds plain pointers, so an agent has to be removed before it is destroyed.
void NavMeshWorld::Remove(NavMeshAgent& agent) {
    if (agent.m_nav != this) return;
    m->Unplace(agent);
    agent.m_nav = nullptr;
    m->agents.erase(std::remove(m->agents.begin(), m->agents.end(), &agent), m->agents.end());
}

void NavMeshWorld::Update(float dt) {
    // A zero time step leaves the crowd and the transforms as they are.
    if (!m->crowd || !(dt > 0)) return;
    for (NavMeshAgent* a : m->agents) {
        if (a->m_index < 0) {
            m->Place(*a, a->transform().position());  // was off the mesh: try again where it is now
            continue;
        }
        if (a->transform().poseStamp() != a->m_stamp && !m->Follow(*a, a->transform().position())) {
            // Moved far or through a wall: re-place it there, keeping its goal.
            m->Unplace(*a);
            m->Place(*a, a->transform().position());
            continue;
        }
        if (a->m_paramsDirty) m->ApplyParams(*a);
    }
    m->crowd->update(dt, nullptr);
    for (NavMeshAgent* a : m->agents) {
        const dtCrowdAgent* ag = m->AgentOf(*a);
        if (!ag) continue;
        const Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
        const Vec3 vel(ag->vel[0], ag->vel[1], ag->vel[2]);
        if (!Finite(pos) || !Finite(vel)) continue;
        // Arrival and walking back use different limits so that an agent does not flip between
        // them. With stopping distance 0 and radius 0.4 it arrives at 0.05 m and sets off again
        // only beyond 0.05 + 0.2 = 0.25 m.
        if (a->m_hasDestination && !a->m_arrived && !a->m_stopped && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
            m->Remaining(*a) <= std::max(a->m_stoppingDistance, kArrival)) {
            a->m_arrived = true;
            m->crowd->resetMoveTarget(a->m_index);
        } else if (a->m_arrived && !a->m_stopped &&
                   m->Remaining(*a) > std::max(a->m_stoppingDistance, kArrival) + a->m_radius * 0.5f) {
            m->RequestTarget(*a, a->m_destination);  // pushed off its goal by the crowd: walk back
        }
        Transform& t = a->transform();
        if (glm::length(pos - t.position()) > 1e-6f) t.SetPosition(pos);
        const Vec3 flat(vel.x, 0, vel.z);
        // Slow agents keep their heading, because the direction of a tiny velocity is mostly
        // noise. Vertical speed is left out so that slopes do not tilt the agent.
        if (glm::length(flat) > 0.1f && a->m_angularSpeed > 0) {
            const Quat goal = LookRotation(glm::normalize(flat));
            t.SetRotation(RotateTowards(t.rotation(), goal, a->m_angularSpeed * dt));
        }
        // Recorded after both writes, so the next Update sees a mismatch only if something else
        // moved the agent.
        a->m_stamp = t.poseStamp();
    }
}

}  // namespace eng
