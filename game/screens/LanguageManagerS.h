#pragma once
// The lobby's language panel: decides the language index at lobby start (the
// stored choice, or the device language on first use), puts it into the
// profile, writes the lobby's fixed captions and, a second later, has the
// mission list, the settings menu and the store refresh their texts.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Seq.h"
#include "game/core/LanguageText.h"

#include <string>
#include <vector>

namespace eng {
class GameObject;
class Text;
}

class LanguageManagerS : public eng::Component {
public:
    static constexpr const char* kKey = "USERLANGUAGE";

    void OnStart() override;

    void LoadLanguage();
    void UpdateLanguage(int index);
    void OnOK(bool bSave);
    void OnLanguagePanel(bool enable);
    void EnableCheckbox(int index);
    void UpdateText(int index);
    eng::Seq WaitUpdateLanguage(float fTime);

    eng::Ref<eng::GameObject> m_RTLanguagePanel;
    std::vector<eng::Ref<eng::GameObject>> m_imgCheckbox;
    std::vector<eng::Ref<eng::Text>> m_TextMain, m_TextInfo, m_TextSetting, m_TextChar, m_TextCampaign,
        m_TextMissionMode, m_TextMission, m_TextWeapon, m_TextStore, m_TextPopup, m_TextHelp;
    int m_idxLanguage = 0;
};
