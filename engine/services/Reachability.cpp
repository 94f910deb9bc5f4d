/*
 * Replaces the online default only when the setting is a boolean; any other type leaves it true.
 */
#include "engine/services/Reachability.h"

#include "engine/core/World.h"
#include "engine/services/ServiceScript.h"

namespace eng {

Reachability::Reachability(World& world) {
    const nlohmann::json& s = world.Service<ServiceScript>().Settings("reachability");
    if (auto it = s.find("online"); it != s.end() && it->is_boolean()) m_online = it->get<bool>();
}

}  // namespace eng
