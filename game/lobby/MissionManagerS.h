#pragma once
// The lobby's mission board: four daily missions paid in gold and thirty
// total missions paid in gems for the character in play, each a row cloned
// from one row template, and the three mission-mode buttons, each opened by
// a player level and a number of clears of the mode before it. The board is
// built from the profile on its first frame; its mode buttons set the
// campaign mode before the stage entry is called.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"
#include "game/core/MissionTypes.h"
#include "game/screens/IMissionManagerS.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace eng
class MissionNode;

class MissionManagerS : public eng::Component, public eng::SceneSingleton<MissionManagerS>, public IMissionManagerS {
public:
    enum MISSIONMODE : int { SHOT = 0, SNIPE = 1, BONUS = 2, MAX = 3 };
    // What a mode's progress counts. Scoped: its names repeat the modes'.
    enum class MISSIONMODETYPE : int { CLEAR = 0, SHOT = 1, SNIPE = 2, MAX = 3 };
    static constexpr std::string_view kMissionNode = "UI/Models/prefMissionNode";

    struct MissionInfo {
        MissionTypes::MISSIONDATE date = MissionTypes::DAY;
        std::map<int, eng::Ref<MissionNode>> mListMission;
    };
    struct MissionModeNode {
        MISSIONMODE mode = SHOT;
        MISSIONMODETYPE type = MISSIONMODETYPE::CLEAR;
        std::string name;
        int level = 0;
        int maxcount = 0;
    };
    // One mission of the board's table.
    struct MissionRow {
        int index;
        MissionTypes::MISSIONDATE date;
        MissionTypes::MISSIONTYPE type;
        std::string_view name;  // the English name at creation
        int target;
        int reward;
        MissionTypes::REWARDTYPE rewardType;
    };
    struct ModeRow {
        MISSIONMODE mode;
        MISSIONMODETYPE type;
        int level;
        int maxcount;
        std::string_view prefix;  // of the progress text
    };
    static const std::vector<MissionRow>& MissionTable();
    static const std::vector<ModeRow>& ModeTable();

    // Row scale by the screen's width / height.
    static float GetAspectRatio(float width, float height);

    void OnStart() override;

    void AddMission(int index, MissionTypes::MISSIONDATE date, MissionTypes::MISSIONTYPE type, const std::string& name,
                    int nMaxCount, int nCost, MissionTypes::REWARDTYPE reward);
    void AddMissionMode(MISSIONMODE mode, MISSIONMODETYPE type, int level, const std::string& name, int maxcount);

    // Every row's progress again (after an upgrade).
    void RefreshMission();
    void UpdateMissionByLanguage() override;
    // Bound to lobby widgets.
    void ShowMission(MissionTypes::MISSIONDATE date);
    void UpdateMission(int index) { ShowMission(static_cast<MissionTypes::MISSIONDATE>(index)); }
    // 1 SHOT, 2 SNIPE, 3 BONUS, any other value STAGE.
    void SetGameMode(int index);

    // A row's progress from the profile of the character in play: LEVEL rows
    // the player level + 1, STAGE rows the cleared stages, the others their
    // counter (since the day began, for a DAY row).
    static int ProgressOf(MissionTypes::MISSIONDATE date, MissionTypes::MISSIONTYPE type);

    std::vector<eng::Ref<eng::GameObject>> m_transMission;
    std::vector<eng::Ref<eng::Transform>> m_transMissionLink;
    std::vector<eng::Ref<eng::GameObject>> m_RTModeLock;
    std::vector<eng::Ref<eng::Button>> m_ButtonMode;
    std::vector<eng::Ref<eng::Text>> m_ModeLevel;
    std::vector<eng::Ref<eng::Text>> m_ModeText;
    eng::Ref<eng::GameObject> m_prefMission;
    std::vector<MissionInfo> mListMissionInfo;
    std::vector<MissionModeNode> mListMissionMode;
    float m_fAspectRatio = 1.0f;
};
