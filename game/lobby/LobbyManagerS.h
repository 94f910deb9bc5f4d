#pragma once
// The lobby shell: when the lobby opens it has the save store read the
// profile, opens the stage buttons up to the reached stage of the first
// character, marks the chapters and shows gold, gems and the level. The
// shop, the missions and the store call it again to refresh those texts.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Seq.h"
#include "engine/core/Singleton.h"
#include "game/campaign/StageNode.h"
#include "game/core/ILobbyManagerS.h"
#include "game/core/UserDataS.h"

#include <vector>

namespace eng {
class Button;
class GameObject;
class Image;
class Text;
}
class ChapterNode;

class LobbyManagerS : public eng::Component, public eng::SceneSingleton<LobbyManagerS>, public ILobbyManagerS {
public:
    // Stage buttons above this index are never enabled by UpdateGameLevel.
    static constexpr int kLastEnabledStage = 39;
    static constexpr float kReachedStageDelay = 1.5f;

    // Chapter of a stage number (1..10 -> 0, ..., above 50 -> 5).
    static int ChapterOf(int stage);

    void OnStart() override;

    void UpdateGameLevel(int index);
    void UpdateGoods();
    void SetPropertyByIndex(UserDataS::USERPROPERTY type, int value);
    void UpdateUserLevel() override;
    void UpdateCampignByIndex(int index);
    void UpdateChapter();
    void UpdateCampignNode(int index, StageNode::STATE state, bool bClear);
    void UpdateStageNode(int index, StageNode::STATE state);
    eng::Seq WaitStageNode(int index, StageNode::STATE state, float fTime);
    void OnMoreGame(bool enable) override;
    bool IsMoreGame() const { return m_bMoreGame; }
    bool IsNetwork() const;
    int GetCampaignByIndex(int stage) const { return ChapterOf(stage); }

    std::vector<eng::Ref<eng::Button>> m_ButtonCampign;
    std::vector<eng::Ref<eng::Button>> m_ButtonStage;
    std::vector<eng::Ref<eng::GameObject>> m_RTStageLock;
    eng::Ref<eng::GameObject> m_RTMoreGame;
    eng::Ref<eng::Image> m_LevelGauge;
    std::vector<eng::Ref<eng::Text>> m_LevelText;
    std::vector<eng::Ref<eng::Text>> m_GoldText;
    std::vector<eng::Ref<eng::Text>> m_GemText;
    std::vector<eng::Ref<ChapterNode>> m_ChapterList;
    bool m_bMoreGame = false;
    int m_idxCampaign = 0;
    int m_idxStage = 0;

private:
    static StageNode* NodeOf(const eng::Ref<eng::Button>& button);
};
