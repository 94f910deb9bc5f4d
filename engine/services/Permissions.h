#pragma once
// Runtime permissions: a granted set from the settings, and requests answered
// by the outcome script on a later frame.
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace eng {

class World;
class ServiceScript;
class ServiceQueue;

struct PermissionCallbacks {
    std::function<void(const std::string&)> granted;
    std::function<void(const std::string&)> denied;
};

class Permissions {
public:
    explicit Permissions(World& world);

    bool HasUserAuthorizedPermission(std::string_view name) const;
    // An already granted permission is answered granted without asking.
    void RequestUserPermission(std::string_view name, PermissionCallbacks callbacks);

    void Grant(std::string_view name) { m_granted.insert(std::string(name)); }
    void Revoke(std::string_view name) { m_granted.erase(std::string(name)); }

private:
    ServiceScript& m_script;
    ServiceQueue& m_queue;
    std::set<std::string, std::less<>> m_granted;
};

}  // namespace eng
