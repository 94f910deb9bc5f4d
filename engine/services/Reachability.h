#pragma once
// Internet reachability: online by default (settings "reachability" /
// "online"); tests and a window key switch it.
namespace eng {

class World;

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Reachability {
public:
    explicit Reachability(World& world);

    NetworkReachability internetReachability() const {
        return m_online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
    }
    bool reachable() const { return m_online; }
    void SetReachable(bool online) { m_online = online; }
    void ToggleReachable() { m_online = !m_online; }

private:
    bool m_online = true;
};

}  // namespace eng
