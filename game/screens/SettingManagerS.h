#pragma once
// The lobby's settings panel: cloud save and load buttons, the date of the
// last cloud backup, the version text and the help-centre link.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"

#include <string>

namespace eng {
class Text;
}

class SettingManagerS : public eng::Component, public eng::SceneSingleton<SettingManagerS> {
public:
    void OnCreate() override;
    void OnStart() override;

    void InitPlugin();
    static std::string GetDateByCloud(const std::string& date);
    void SetCloudDate(const std::string& strDate);

    void OnSaveCloud();
    void OnLoadCloud();
    void OnZenDesk();
    void ShowLeadrboard() {}
    void ShowAchievement() {}
    void OnFacebook() {}
    void OnSaveCloudACK() {}

    eng::Ref<eng::Text> m_UUIDText;
    eng::Ref<eng::Text> m_VersionText;
    eng::Ref<eng::Text> m_DateText;
    // The help centre's address (scene data); the page path follows the language.
    std::string m_strHelpCentre = "https://support.murkvale.example";
};
