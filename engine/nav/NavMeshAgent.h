#pragma once
// An agent of the navigation crowd. It moves its transform along the path to
// its destination; a position written by game code re-places the agent there.
#include "engine/core/Component.h"
#include "engine/core/Types.h"

#include <cstdint>
#include <limits>

namespace eng {

template <class T> class TypeRegistrar;
class NavMeshWorld;

class NavMeshAgent final : public Component {
public:
    float speed() const { return m_speed; }
    void SetSpeed(float v);
    float acceleration() const { return m_acceleration; }
    void SetAcceleration(float v);
    float angularSpeed() const { return m_angularSpeed; }  // degrees per second
    void SetAngularSpeed(float v);
    float stoppingDistance() const { return m_stoppingDistance; }
    void SetStoppingDistance(float v);
    float radius() const { return m_radius; }
    void SetRadius(float v);
    float height() const { return m_height; }
    void SetHeight(float v);

    // False when the agent is not on a navigation mesh. A destination off the
    // mesh goes to its nearest point on the mesh (and the path, when cut off,
    // to the nearest reachable point).
    bool SetDestination(Vec3 target);
    Vec3 destination() const { return m_destination; }
    bool hasPath() const;
    bool pathPending() const;
    // Along the path; infinite while the path is pending or unknown.
    float remainingDistance() const;
    bool isStopped() const { return m_stopped; }
    void SetStopped(bool stopped);
    void ResetPath();
    // Moves the agent (and its transform) to the mesh point nearest to position.
    bool Warp(Vec3 position);
    Vec3 velocity() const;
    Vec3 desiredVelocity() const;
    bool isOnNavMesh() const { return m_index >= 0; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Register(TypeRegistrar<NavMeshAgent>& r);

private:
    friend class NavMeshWorld;
    void ParamsChanged();

    float m_speed = 3.5f;
    float m_acceleration = 8.0f;
    float m_angularSpeed = 120.0f;
    float m_stoppingDistance = 0.0f;
    float m_radius = 0.5f;
    float m_height = 2.0f;
    bool m_startEnabled = true;

    NavMeshWorld* m_nav = nullptr;
    int m_index = -1;                 // crowd slot
    bool m_hasDestination = false;
    bool m_arrived = false;
    bool m_stopped = false;
    bool m_paramsDirty = false;
    Vec3 m_destination{0};
    std::uint64_t m_stamp = 0;        // pose stamp after our last write
};

}  // namespace eng
