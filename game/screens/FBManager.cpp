/*
 * Gives each event type a fixed name and logs it to the analytics service with an index and an
 * enable flag. A type outside 0 to 7 is logged as "MAX".
 */
#include "game/screens/FBManager.h"

#include "engine/core/World.h"
#include "engine/services/Analytics.h"

#include <array>

std::string_view FBManager::EventName(EVENTTYPE type) {
    static constexpr std::array<std::string_view, 8> kNames{
        "STAGE", "MISSIONREWARD", "MISSIONMODE", "LEVEL", "REWARD_GOLD", "REWARD_GEM", "BUY_WEAPON", "MAX"};
    const int i = static_cast<int>(type);
    return (i >= 0 && i < 8) ? kNames[i] : std::string_view("MAX");
}

void FBManager::OnEventLog(EVENTTYPE type, int index, bool enable) {
    m_world->Service<eng::Analytics>().LogEvent(EventName(type), {{"index", index}, {"enable", enable}});
}
