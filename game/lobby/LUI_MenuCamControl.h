#pragma once
// The lobby camera rig: glides to the mount of the page shown (main menu,
// character, missions, campaign, weapons) and turns the back key into one
// page back or, on the main page, into the exit question.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "game/core/LanguageText.h"

namespace eng {
class Camera;
class Transform;
}

class LUI_MenuCamControl : public eng::Component {
public:
    static constexpr float kBaseFieldOfView = 60.0f;
    static const LanguageTexts& ExitQuestion();

    void OnStart() override;
    void OnUpdate() override;

    void setMount(eng::Transform* newMount);
    void OnBack();
    void UpdateKey();
    void UpdateScene();

    eng::Ref<eng::Transform> currentMount;
    eng::Ref<eng::Camera> camera;
    eng::Ref<eng::Transform> m_MainMount;
    eng::Ref<eng::Transform> m_CharMount;
    eng::Ref<eng::Transform> m_MissionMount;
    eng::Ref<eng::Transform> m_CampaignMount;
    eng::Ref<eng::Transform> m_WeaponMount;
    bool m_bMainMount = true;
    bool m_bCharMount = false;
    bool m_bMissionMount = false;
    bool m_bWeaponMount = false;
    eng::Ref<eng::Transform> m_Light;
    eng::Ref<eng::Transform> prevMount;
    float speed = 0.1f;
    float zoom = 1.0f;
    eng::Vec3 lastPosition{0};
};
