#pragma once
// Mission periods and types, shared by the profile and the lobby's mission
// board. The board's row component derives from MissionTypes so that
// MissionNode::KILL and MissionTypes::KILL are the same value of one type.
struct MissionTypes {
    enum MISSIONDATE : int { DAY = 0, TOTAL = 1, MISSIONDATE_MAX = 2 };
    enum MISSIONTYPE : int { KILL = 0, HEADSHOT = 1, CLEAR = 2, UPGRADE = 3, STAGE = 4, LEVEL = 5, MISSIONTYPE_MAX = 6 };
    enum REWARDTYPE : int { GOLD = 0, GEM = 1, REWARDTYPE_MAX = 2 };
};
