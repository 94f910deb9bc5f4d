/*
 * Opens and closes the help panel and turns its pages in a ring. The current index is shared by
 * the arrows and the opening call, and each change of it must be followed by UpdateHelp, which
 * switches the pages.
 */
#include "game/screens/HelpManagerS.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

void HelpManagerS::OnHelpPanel(bool enable) {
    eng::GameObject* panel = m_RTHelpPanel.get();
    if (!panel) return;
    panel->SetActive(enable);
    if (enable) {
        // Each opening starts again at the first page; closing leaves the index alone.
        m_idxHelp = 0;
        UpdateHelp(m_idxHelp);
    }
}

void HelpManagerS::OnRight() {
    const int n = static_cast<int>(m_RTHelpFocus.size());
    if (n == 0) return;
    m_idxHelp = m_idxHelp + 1 >= n ? 0 : m_idxHelp + 1;
    UpdateHelp(m_idxHelp);
}

void HelpManagerS::OnLeft() {
    const int n = static_cast<int>(m_RTHelpFocus.size());
    if (n == 0) return;
    // With 4 pages, left from page 0 goes to 3. The empty check above keeps the index from
    // becoming -1.
    m_idxHelp = m_idxHelp - 1 < 0 ? n - 1 : m_idxHelp - 1;
    UpdateHelp(m_idxHelp);
}

void HelpManagerS::UpdateHelp(int index) {
    for (int i = 0; i < static_cast<int>(m_RTHelpFocus.size()); ++i)
        if (eng::GameObject* page = m_RTHelpFocus[i].get()) page->SetActive(i == index);
}

ENG_COMPONENT(HelpManagerS) {
    r.Field("m_RTHelpPanel", &HelpManagerS::m_RTHelpPanel);
    r.Field("m_RTHelpFocus", &HelpManagerS::m_RTHelpFocus);
    r.Field("m_idxHelp", &HelpManagerS::m_idxHelp);
    r.Method("OnHelpPanel", &HelpManagerS::OnHelpPanel);
    r.Method("OnRight", &HelpManagerS::OnRight);
    r.Method("OnLeft", &HelpManagerS::OnLeft);
}
