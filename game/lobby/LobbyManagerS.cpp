/*
 * Fills the lobby from the user profile. OnStart resets the save store first, then derives the
 * chapter and stage of the selected character and passes them to the update methods, which write
 * into buttons, locks and texts. Stage buttons change through short sequences, so a reached stage
 * can appear with a delay. The goods and level updates read the profile anew on each call and can
 * be repeated at any time.
 */
#include "game/lobby/LobbyManagerS.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/services/Reachability.h"
#include "engine/widgets/Controls.h"
#include "engine/widgets/Graphic.h"
#include "game/campaign/ChapterNode.h"
#include "game/core/GameData.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/lobby/LUI_Setting.h"
#include "game/screens/CharManagerS.h"

#include <string>

ENG_COMPONENT(LobbyManagerS) {
    r.Field("m_ButtonCampign", &LobbyManagerS::m_ButtonCampign);
    r.Field("m_ButtonStage", &LobbyManagerS::m_ButtonStage);
    r.Field("m_RTStageLock", &LobbyManagerS::m_RTStageLock);
    r.Field("m_RTMoreGame", &LobbyManagerS::m_RTMoreGame);
    r.Field("m_LevelGauge", &LobbyManagerS::m_LevelGauge);
    r.Field("m_LevelText", &LobbyManagerS::m_LevelText);
    r.Field("m_GoldText", &LobbyManagerS::m_GoldText);
    r.Field("m_GemText", &LobbyManagerS::m_GemText);
    r.Field("m_ChapterList", &LobbyManagerS::m_ChapterList);
    r.Method("OnMoreGame", &LobbyManagerS::OnMoreGame);
    r.Method("UpdateGoods", &LobbyManagerS::UpdateGoods);
    r.Method("UpdateUserLevel", &LobbyManagerS::UpdateUserLevel);
    r.Method("UpdateCampignByIndex", &LobbyManagerS::UpdateCampignByIndex);
}

int LobbyManagerS::ChapterOf(int stage) {
    // Each chapter spans ten stages and includes its upper bound: 10 is chapter 0, 11 is chapter
    // 1, 50 is chapter 4. Zero and negative stages also fall into chapter 0.
    if (stage <= 10) return 0;
    if (stage <= 20) return 1;
    if (stage <= 30) return 2;
    if (stage <= 40) return 3;
    if (stage <= 50) return 4;
    return 5;
}

void LobbyManagerS::OnStart() {
    // The first use opens the encrypted store and reads the whole profile;
    // the reset reads it again on every later return to the lobby.
    UserSaveDataS::inst().Reset();

    const int character = UserManager::inst().GetType();
    const int stage = UserDataS::inst().GetCharStageByIndex(character);
    // Must be set before UpdateCampignByIndex below, which compares each chapter with it to mark
    // the cleared ones.
    m_idxCampaign = ChapterOf(stage);
    m_idxStage = stage;
    if (character <= 0) {
        UpdateGameLevel(stage);
    } else {
        // For the other characters stage 0 is passed, which UpdateGameLevel rejects, so their
        // stage buttons and locks stay as the scene has them. The chapter computed above is kept.
        m_idxStage = 0;
        UpdateGameLevel(0);
    }
    UpdateGoods();
    if (LUI_Setting* setting = LUI_Setting::inst()) setting->UpdateGameSetting();
    if (CharManagerS* chars = CharManagerS::inst()) chars->UpdateCharInfo();
    UpdateCampignByIndex(m_idxCampaign);
    UpdateChapter();
}

void LobbyManagerS::UpdateGameLevel(int index) {
    eng::Log("UpdateGameLevel = " + std::to_string(index));
    // The index is a stage number counted from 1. Zero, or a number beyond either list, changes
    // nothing at all, and this check is what lets the loop index both lists directly.
    if (index <= 0 || index > static_cast<int>(m_ButtonStage.size()) || index > static_cast<int>(m_RTStageLock.size()))
        return;
    const bool newStage = UserManager::inst().GetNewStage();
    for (int i = 0; i < index; ++i) {
        if (i <= kLastEnabledStage)
            if (eng::Button* button = m_ButtonStage[i].get()) button->SetEnabled(true);
        if (eng::GameObject* lock = m_RTStageLock[i].get()) lock->SetActive(false);
        // Only the last opened button gets a special state: with index 3, buttons 0 and 1 become
        // HIGHLIGHT and button 2 becomes FILL for a new stage or PLAY otherwise.
        const StageNode::STATE state =
            i == index - 1 ? (newStage ? StageNode::FILL : StageNode::PLAY) : StageNode::HIGHLIGHT;
        UpdateStageNode(i, state);
    }
}

void LobbyManagerS::UpdateGoods() {
    const UserDataS& user = UserDataS::inst();
    SetPropertyByIndex(UserDataS::GOLD, user.GetPropertyByIndex(UserDataS::GOLD));
    SetPropertyByIndex(UserDataS::GEM, user.GetPropertyByIndex(UserDataS::GEM));
}

// Writes only the labels, not the profile. A type other than GOLD or GEM has no labels and is
// ignored.
void LobbyManagerS::SetPropertyByIndex(UserDataS::USERPROPERTY type, int value) {
    eng::Log("SetPropertyByIndex = " + std::to_string(static_cast<int>(type)));
    const std::vector<eng::Ref<eng::Text>>* texts = type == UserDataS::GOLD  ? &m_GoldText
                                                    : type == UserDataS::GEM ? &m_GemText
                                                                             : nullptr;
    if (!texts) return;
    for (const auto& ref : *texts)
        if (eng::Text* t = ref.get()) t->text = std::to_string(value);
}

void LobbyManagerS::UpdateUserLevel() {
    const UserDataS& user = UserDataS::inst();
    // The stored level counts from zero, so 0 is shown as "Lv. 1".
    const std::string level = "Lv. " + std::to_string(user.GetUserLevel() + 1);
    for (const auto& ref : m_LevelText)
        if (eng::Text* t = ref.get()) t->text = level;
    if (eng::Image* gauge = m_LevelGauge.get())
        gauge->SetFillAmount(GameData::inst().GetRatioByExp(user.GetCharExpByIndex(UserManager::inst().GetType())));
}

void LobbyManagerS::UpdateCampignByIndex(int index) {
    eng::Log("UpdateCampignByIndex = " + std::to_string(index));
    // The highlight follows the argument, but the clear mark follows the character's own chapter.
    // With m_idxCampaign 2 and index 0, node 0 is highlighted and clear, node 1 is only clear, and
    // node 2 onward is neither.
    for (int idx = 0; idx < static_cast<int>(m_ButtonCampign.size()); ++idx)
        UpdateCampignNode(idx, idx == index ? StageNode::HIGHLIGHT : StageNode::NONE, idx < m_idxCampaign);
}

void LobbyManagerS::UpdateChapter() {
    const int character = UserManager::inst().GetType();
    // The list is indexed by character, one entry for each. Only the matching chapter is enabled;
    // the others are not switched off here.
    if (character < 0 || character >= static_cast<int>(m_ChapterList.size())) return;
    ChapterNode* chapter = m_ChapterList[character].get();
    eng::Log("UpdateChapter = " + std::to_string(character) + "/" + (chapter ? chapter->gameObject().name() : "null"));
    if (chapter) chapter->SetEnable(true);
}

// Gives null both for an unset button and for a button without a StageNode, so callers need a
// single check.
StageNode* LobbyManagerS::NodeOf(const eng::Ref<eng::Button>& button) {
    eng::Button* b = button.get();
    return b ? b->gameObject().GetComponent<StageNode>() : nullptr;
}

void LobbyManagerS::UpdateCampignNode(int index, StageNode::STATE state, bool bClear) {
    if (index < 0 || index >= static_cast<int>(m_ButtonCampign.size())) return;
    eng::Log(std::string("UpdateCampignNode = ") + (bClear ? "True" : "False"));
    if (StageNode* node = NodeOf(m_ButtonCampign[index])) {
        node->SetState(state);
        node->SetClear(bClear);
    }
}

void LobbyManagerS::UpdateStageNode(int index, StageNode::STATE state) {
    if (index < 0 || index >= static_cast<int>(m_ButtonStage.size())) return;
    const bool delayed = state == StageNode::FILL || state == StageNode::PLAY;
    // HIGHLIGHT and NONE take the same path with a wait of 0, so the state is set by the sequence
    // in every case.
    StartSequence(WaitStageNode(index, state, delayed ? kReachedStageDelay : 0.0f));
}

eng::Seq LobbyManagerS::WaitStageNode(int index, StageNode::STATE state, float fTime) {
    co_await eng::Wait(fTime);
    // The list is checked again because it may have changed during the wait. A negative index was
    // already refused by UpdateStageNode, so a direct caller must not pass one.
    if (index < static_cast<int>(m_ButtonStage.size()))
        if (StageNode* node = NodeOf(m_ButtonStage[index])) node->SetState(state);
}

bool LobbyManagerS::IsNetwork() const { return world().Service<eng::Reachability>().reachable(); }

void LobbyManagerS::OnMoreGame(bool enable) {
    eng::GameObject* panel = m_RTMoreGame.get();
    if (!panel) return;
    // Only opening needs the network; closing works offline too. A refused opening leaves both the
    // panel and m_bMoreGame as they were.
    if (enable && !IsNetwork()) return;
    panel->SetActive(enable);
    m_bMoreGame = enable;
}
