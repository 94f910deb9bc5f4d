#pragma once
// Analytics: every call is accepted and has no effect; observers (tests) see
// each one.
#include "engine/services/Event.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace eng {

class World;

struct AnalyticsEvent {
    std::string name;
    nlohmann::json params;
};

class Analytics {
public:
    Analytics() = default;
    explicit Analytics(World&) {}

    void LogEvent(std::string_view name, nlohmann::json params = nlohmann::json::object()) const {
        observers(AnalyticsEvent{std::string(name), std::move(params)});
    }

    Event<const AnalyticsEvent&> observers;
};

}  // namespace eng
