#pragma once
// One row of the mission board: a mission's name, progress against its
// target, reward and receive button. Collecting pays the reward and marks
// the mission collected for the character in play.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/MissionTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

class MissionNode : public eng::Component, public MissionTypes {
public:
    // The name of a mission of that type and target number n in a language;
    // nothing for an index outside 0..7.
    static std::optional<std::string> NameOf(MISSIONTYPE type, int n, int language);

    void SetName(const std::string& text);
    void SetCurrentCount(int count);
    void SetCost(REWARDTYPE type, int cost);
    // Shows the row collected and marks it so, without paying (a row built
    // for a mission collected earlier).
    void OnComplete();
    void UpdateName();
    void OnReceiveCost();
    void SaveMission();
    // The receive button.
    void OnAccept();

    void EnableReceive(bool enable);
    void EnableComplete(bool enable);
    void EnableCost(bool enable);
    void EnableReward(REWARDTYPE type, bool enable);

    void SetIndex(int index) { m_idxMission = index; }
    void SetDate(MISSIONDATE date) { m_MissionDate = date; }
    void SetType(MISSIONTYPE type) { m_MissionType = type; }
    void SetMaxCount(int count) { m_nMaxCount = count; }
    MISSIONTYPE GetType() const { return m_MissionType; }

    std::vector<eng::Ref<eng::GameObject>> m_RTReward;
    std::vector<eng::Ref<eng::GameObject>> m_RTReceive;
    std::vector<eng::Ref<eng::GameObject>> m_RTComplete;
    eng::Ref<eng::GameObject> m_RTCost;
    eng::Ref<eng::Text> m_TextName;
    eng::Ref<eng::Text> m_TextState;
    eng::Ref<eng::Text> m_TextCost;
    eng::Ref<eng::Image> m_Gauge;
    int m_nMaxCount = 0;
    int m_nCurrentCount = 0;
    int m_nCost = 0;
    MISSIONDATE m_MissionDate = DAY;
    MISSIONTYPE m_MissionType = KILL;
    REWARDTYPE m_RewardType = GOLD;
    int m_idxMission = 0;

private:
    void MarkCollected();
};
