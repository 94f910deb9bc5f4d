#pragma once
// The lobby's language panel: decides the language index at lobby start (the
// stored choice, or the device language on first use), puts it into the
// profile, writes the lobby's fixed captions and, a second later, has the
// mission list, the settings menu and the store refresh their texts.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Seq.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class GameObject;
class Text;
}

// One text per language index 0..7; an index outside 1..7 takes English.
using LanguageTexts = std::array<std::string_view, 8>;
inline std::string_view PickLanguage(const LanguageTexts& texts, int index) {
    return texts[(index >= 1 && index <= 7) ? index : 0];
}
// The profile's language index (property COUNTRY).
int CurrentLanguage();
// Index of a device language code ("ko", "zh-Hant", "zh_TW", "pt"...): 0 for
// any language without texts.
int LanguageIndexOfCode(std::string_view code);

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
