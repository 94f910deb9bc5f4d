/*
 * Holds the set of granted permission names, seeded from the settings, and answers each request
 * through a callback posted on the service queue. Callers poll the set directly; a request
 * consults the outcome script only when the name is not in it yet.
 */
#include "engine/services/Permissions.h"

#include "engine/core/World.h"
#include "engine/services/ServiceQueue.h"
#include "engine/services/ServiceScript.h"

namespace eng {

namespace {
constexpr std::string_view kService = "permissions";
}

Permissions::Permissions(World& world)
    : m_script(world.Service<ServiceScript>()), m_queue(world.Service<ServiceQueue>()) {
    const nlohmann::json& s = m_script.Settings(kService);
    auto it = s.find("granted");
    if (it != s.end() && it->is_array()) {
        for (const auto& p : *it)
            if (p.is_string()) m_granted.insert(p.get<std::string>());
    } else {
        // Used only when the setting is missing or not an array; an empty array grants nothing.
        m_granted.insert("android.permission.READ_EXTERNAL_STORAGE");
    }
}

bool Permissions::HasUserAuthorizedPermission(std::string_view name) const { return m_granted.count(name) > 0; }

void Permissions::RequestUserPermission(std::string_view name, PermissionCallbacks callbacks) {
    m_script.Record(kService, "request", {{"permission", name}});
    std::string perm(name);
    if (HasUserAuthorizedPermission(name)) {
        m_queue.Post([perm, cb = std::move(callbacks)] { if (cb.granted) cb.granted(perm); });
        return;
    }
    const Outcome o = m_script.Next(kService, "request", "granted");
    // With no outcome, neither callback runs.
    if (o.none()) return;
    const bool granted = o.is("granted");
    m_queue.Post([this, perm, granted, cb = std::move(callbacks)] {
        if (granted) {
            // Inserted on delivery, not at the request, and before the callback so that it already
            // sees the permission as held.
            m_granted.insert(perm);
            if (cb.granted) cb.granted(perm);
        } else if (cb.denied) {
            cb.denied(perm);
        }
    }, o.delay);
}

}  // namespace eng
