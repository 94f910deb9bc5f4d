/*
 * Each update moves the camera part of the way to currentMount, sets the field of view and then
 * checks the escape key. Pages change through setMount, which remembers the mount left behind,
 * refreshes the page flags and turns the light. OnBack uses those flags and the remembered mount
 * to decide whether to close something, ask the exit question or change the page through setMount.
 */
#include "game/lobby/LUI_MenuCamControl.h"

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/lobby/LobbyManagerS.h"
#include "game/screens/PopupManagerS.h"

#include <string>

ENG_COMPONENT(LUI_MenuCamControl) {
    r.Field("currentMount", &LUI_MenuCamControl::currentMount);
    r.Field("camera", &LUI_MenuCamControl::camera);
    r.Field("m_MainMount", &LUI_MenuCamControl::m_MainMount);
    r.Field("m_CharMount", &LUI_MenuCamControl::m_CharMount);
    r.Field("m_MissionMount", &LUI_MenuCamControl::m_MissionMount);
    r.Field("m_CampaignMount", &LUI_MenuCamControl::m_CampaignMount);
    r.Field("m_WeaponMount", &LUI_MenuCamControl::m_WeaponMount);
    r.Field("m_bMainMount", &LUI_MenuCamControl::m_bMainMount);
    r.Field("m_Light", &LUI_MenuCamControl::m_Light);
    r.Field("speed", &LUI_MenuCamControl::speed);
    r.Field("zoom", &LUI_MenuCamControl::zoom);
    r.Method("setMount", &LUI_MenuCamControl::setMount);
    r.Method("OnBack", &LUI_MenuCamControl::OnBack);
}

const LanguageTexts& LUI_MenuCamControl::ExitQuestion() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const LanguageTexts kTexts{"Do you want to exit the game?", "게임을 종료하시겠습니까?", "ゲームを終了しますか?",
                                      "是否确定结束游戏?",          "是否確定結束遊戲?",        "Spiel verlassen?",
                                      "Vuoi uscire dal gioco?",        "¿Deseas salir del juego?"};
    return kTexts;
}

void LUI_MenuCamControl::OnStart() { lastPosition = transform().position(); }

void LUI_MenuCamControl::OnUpdate() {
    eng::Transform& t = transform();
    if (eng::Transform* mount = currentMount.get()) {
        // speed is the share of the remaining way covered per update, whatever the frame's length:
        // 0.1 leaves 90 percent, then 81, so the camera slows as it nears the mount.
        t.SetPosition(eng::Lerp(t.position(), mount->position(), speed));
        t.SetRotation(eng::Slerp(t.rotation(), mount->rotation(), speed));
    }
    if (eng::Camera* cam = camera.get()) cam->fieldOfView = zoom + kBaseFieldOfView;
    lastPosition = t.position();
    // Read after the move, so a page change made by the key starts gliding at the next update.
    UpdateKey();
}

void LUI_MenuCamControl::UpdateKey() {
    if (world().Service<eng::Input>().GetKeyDown("escape")) OnBack();
}

// A null mount clears both page flags and leaves the camera where it is, since OnUpdate glides
// only towards an existing mount.
void LUI_MenuCamControl::setMount(eng::Transform* newMount) {
    m_bWeaponMount = newMount && newMount == m_WeaponMount.get();
    // Must precede the next assignment, or the page being left would be lost. Only one step is
    // remembered.
    prevMount = currentMount;
    currentMount = newMount;
    m_bMainMount = newMount && newMount == m_MainMount.get();
    UpdateScene();
}

void LUI_MenuCamControl::UpdateScene() {
    eng::Transform* light = m_Light.get();
    if (!light) return;
    // The first test keeps an unset current mount from matching an unset character mount.
    const bool onChar = currentMount.get() && currentMount.get() == m_CharMount.get();
    light->SetLocalEulerAngles(onChar ? eng::Vec3(170, 90, 0) : eng::Vec3(50, -30, 0));
}

void LUI_MenuCamControl::OnBack() {
    if (m_bMainMount) {
        LobbyManagerS* lobby = LobbyManagerS::inst();
        // Each press handles one thing, in this order: the more-games view, then an open popup,
        // and only then the exit question.
        if (lobby && lobby->IsMoreGame()) {
            lobby->OnMoreGame(false);
            return;
        }
        PopupManagerS* popup = PopupManagerS::inst();
        if (!popup) return;
        if (popup->IsPopupWindow()) {
            popup->OnCancel();
            return;
        }
        popup->OnPopup(PopupManagerS::YESNO, PopupManagerS::LOGOUT, std::string(PickLanguage(ExitQuestion(), CurrentLanguage())),
                       "", nullptr, true);
        return;
    }
    // The weapon page goes back to the character page it was opened from,
    // and to the main page from anywhere else.
    eng::Transform* target = prevMount.get();
    if (m_bWeaponMount && target != m_CharMount.get()) target = m_MainMount.get();
    setMount(target);
}
