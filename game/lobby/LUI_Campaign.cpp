/*
 * Opens the campaign page at the chapter of the player's stage and switches chapters on request.
 * OnStart turns the stage into a chapter and passes it to CampaignControl, which swaps the groups,
 * renames the title and informs the lobby. ActiveCampiagn sets only the button animators, so
 * switching and highlighting take separate calls.
 */
#include "game/lobby/LUI_Campaign.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/RectTransform.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/lobby/LobbyManagerS.h"

#include <string>

ENG_COMPONENT(LUI_Campaign) {
    r.Field("ListCampiagn", &LUI_Campaign::ListCampiagn);
    r.Field("mListAnimator", &LUI_Campaign::mListAnimator);
    r.Field("m_transList", &LUI_Campaign::m_transList);
    r.Field("m_CampaignText", &LUI_Campaign::m_CampaignText);
    r.Method("CampaignControl", &LUI_Campaign::CampaignControl);
    r.Method("ActiveCampiagn", &LUI_Campaign::ActiveCampiagn);
}

int LUI_Campaign::GetCampaignByIndex(int stage) const { return LobbyManagerS::ChapterOf(stage); }

void LUI_Campaign::OnStart() {
    m_idxStage = UserDataS::inst().GetCharStageByIndex(UserManager::inst().GetType());
    eng::Log("LUI_Campaign m_idxStage 1 = " + std::to_string(m_idxStage));
    if (m_idxStage <= 10) return;  // the first chapter stays shown
    const int chapter = GetCampaignByIndex(m_idxStage);
    CampaignControl(chapter);
    // Chapters count from 0, so chapter 4, titled "#5", is the first that raises the list.
    if (chapter > 3)
        if (eng::RectTransform* list = m_transList.get())
            list->SetOffsetMax({list->offsetMax().x, kRaisedListOffset});
}

void LUI_Campaign::CampaignControl(int index) {
    // Group 0 counts as shown from the start, so a first call with 0 changes nothing, not even the
    // title.
    if (index < 0 || index >= static_cast<int>(ListCampiagn.size()) || index == m_idxCampaign) return;
    eng::Log("CampaignControl = " + std::to_string(index));
    // m_idxCampaign still names the old group here, which is why it is updated last.
    ShowGroup(m_idxCampaign, false);
    ShowGroup(index, true);
    if (eng::Text* t = m_CampaignText.get()) t->text = "#" + std::to_string(index + 1);
    if (LobbyManagerS* lobby = LobbyManagerS::inst()) lobby->UpdateCampignByIndex(index);
    m_idxCampaign = index;
}

void LUI_Campaign::ShowGroup(int index, bool show) {
    if (index < 0 || index >= static_cast<int>(ListCampiagn.size())) return;
    eng::RectTransform* group = ListCampiagn[index].get();
    if (!group) return;
    group->SetOffsetMax({group->offsetMax().x, show ? kShownOffset : kHiddenOffset});
    if (show) eng::Log("ShowGroup = " + group->gameObject().name());
}

void LUI_Campaign::ActiveCampiagn(int index) {
    if (index < 0 || index >= static_cast<int>(mListAnimator.size())) return;
    // Writes to all the animators, so the previous highlight is cleared in the same pass.
    for (int i = 0; i < static_cast<int>(mListAnimator.size()); ++i)
        if (eng::Animator* a = mListAnimator[i].get()) a->SetBool(kHighlighted, i == index);
}
