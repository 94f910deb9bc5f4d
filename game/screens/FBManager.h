#pragma once
// The analytics facade. Callers report events and rely on no result; each
// event goes to the platform's analytics stand-in, which records nothing
// anywhere (only test observers see it).
#include "engine/core/Singleton.h"

#include <string_view>

namespace eng {
class World;
}

class FBManager : public eng::LazySingleton<FBManager> {
public:
    enum EVENTTYPE : int {
        STAGE = 0, MISSIONREWARD = 1, MISSIONMODE = 2, LEVEL = 3, REWARD_GOLD = 4, REWARD_GEM = 5, BUY_WEAPON = 6,
        MAX = 7
    };
    static std::string_view EventName(EVENTTYPE type);

    explicit FBManager(eng::World& world) : m_world(&world) {}

    void OnEventLog(EVENTTYPE type, int index, bool enable);
    void OnEventLogByStage(int index, bool enable) { OnEventLog(STAGE, index, enable); }
    void OnEventLogByMissionReward(int index, bool enable) { OnEventLog(MISSIONREWARD, index, enable); }
    void OnEventLogByMissionMode(int index, bool enable) { OnEventLog(MISSIONMODE, index, enable); }
    void OnEventLogByLevel(int index, bool enable) { OnEventLog(LEVEL, index, enable); }
    void OnEventLogByRewardGold(int index, bool enable) { OnEventLog(REWARD_GOLD, index, enable); }
    void OnEventLogByRewardGem(int index, bool enable) { OnEventLog(REWARD_GEM, index, enable); }
    void OnEventLogByBuyWeapon(int index, bool enable) { OnEventLog(BUY_WEAPON, index, enable); }

    void Init() {}
    void AnalyticsLogin() {}
    void AnalyticsProgress() {}
    void initialize() {}
    // The settings panel calls it when it starts.
    void Start() {}

private:
    eng::World* m_world;
};
