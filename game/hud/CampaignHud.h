#pragma once
// The campaign heads-up display over the shared core: it turns presses of its
// buttons into the campaign soldier's actions, fires while FIRE is held, polls
// the gamepad, and draws the sniper overlay, the buttons, the crosshair while
// aiming and the weapon panel. UX_PlayerS is this display over PlayerNodeS;
// tests run it over a recording soldier.
//
// Soldier needs the queries IsDeath, IsIntro, IsGearEnable, IsGrenade, IsAim,
// IsCrossHair, GetAimTime, GetGearNode, GetGrenadeCount, GetHPRatio,
// GetHeartRatio and the actions OnShoot, OnShootFinish, OnShootExit, OnMelee,
// OnAimFlip, OnAim, OnRoll, OnSprint, OnGearChage, OnGearReload, OnTouchMove.
#include "engine/core/GameObject.h"
#include "game/core/GameStateS.h"
#include "game/gui/GameHolder.h"
#include "game/hud/GameButtonS.h"
#include "game/hud/HudCore.h"

template <class Soldier>
class CampaignHud : public HudCore {
public:
    CampaignHud() : HudCore(kCampaignHudLayout) {}

    eng::Ref<Soldier> m_PlayerNode;

    void OnStart() override {
        GameHolder::inst().Start();
        if (!GetComponent<GameButtonS>()) gameObject().AddComponent<GameButtonS>();
        m_PlayerNode = GetComponent<Soldier>();
        LoadPictures();
        UpdateLayout();
        BuildJoystickTable();
    }

    // ---- from the router ----
    void OnTouchDown(eng::Vec2 position, int touchID) override {
        Soldier* s = m_PlayerNode.get();
        if (m_bKeyDown || !s || s->IsDeath() || GameStateS::inst().GetPopup() || s->IsIntro()) return;
        // Every button under the position acts; the last one hit is held.
        for (GAMEBUTTON b : HitButtons(position)) {
            if (touchID >= 0) m_TouchID = touchID;
            PressAction(*s, b);
            HoldButton(b, touchID);
        }
        m_bKeyDown = true;
    }

    void OnTouchUp(eng::Vec2, int touchID) override {
        Soldier* s = m_PlayerNode.get();
        if (!s) return;
        if (m_TouchID != -1) {
            if (touchID != m_TouchID) return;
            if (m_ButtonType == FIRE) s->OnShootFinish();
        }
        ResetPress();
        s->OnSprint(false);
        s->OnRoll(false);
        m_TouchID = -1;
    }

    void OnTouchMove(eng::Vec2 delta) override {
        Soldier* s = m_PlayerNode.get();
        if (!s || GameStateS::inst().GetPopup() || s->IsIntro()) return;
        s->OnTouchMove(delta);
    }

    // ---- from the soldier and the battle director ----
    void OnSniper(bool bEnable, float fTime) {
        m_bSniper = bEnable;
        m_fSniperTime = fTime;
    }
    // Releases the held button; the finger is kept.
    void Clear() { ResetPress(); }

    void OnUpdate() override {
        if (GameStateS::inst().GetGameState() == GameStateS::RESULT) return;
        ProcessingJoystick();
        if (m_ButtonType != FIRE) return;
        Soldier* s = m_PlayerNode.get();
        if (s && s->IsGearEnable()) s->OnShoot(true, false);
    }

    void OnGui() override {
        if (GameStateS::inst().GetGameState() == GameStateS::RESULT || GameStateS::inst().GetPopup()) return;
        Soldier* s = m_PlayerNode.get();
        if (!s || s->IsIntro()) return;
        RenderSniper();
        RenderButton(*s);
        RenderPlayerInfo(*s);
    }

protected:
    void SetJoystickButton(int index, bool bEnable) override {
        Soldier* s = m_PlayerNode.get();
        if (!s || index < 0 || index >= static_cast<int>(mListJoystick.size())) return;
        JoystickNode& node = mListJoystick[static_cast<std::size_t>(index)];
        if (node.bEnable == bEnable) return;
        if (bEnable) {
            switch (node.type) {
                case FIRE: if (s->IsGearEnable()) s->OnShoot(true, false); break;
                case GRENADE: if (!s->IsGrenade()) s->OnShoot(true, true); break;
                case MELEE: s->OnMelee(); break;
                case SCOPE: s->OnAim(true, false); break;
                case COVER: s->OnRoll(true); break;
                case RELOAD: s->OnGearReload(); break;
                case UP: case DOWN: case LEFT: case RIGHT: s->OnGearChage(0, false); break;
                default: break;
            }
            m_fPressTime = 0.0f;
            m_bKeyDown = true;
            m_ButtonType = node.type;
        } else {
            if (node.type == SCOPE) s->OnAim(false, false);
            ResetPress();
            s->OnShootExit();
        }
        node.bEnable = bEnable;
    }

private:
    static void PressAction(Soldier& s, GAMEBUTTON b) {
        switch (b) {
            case FIRE: if (s.IsGearEnable()) s.OnShoot(true, false); break;
            case MELEE: s.OnMelee(); break;
            case SCOPE: s.OnAimFlip(); break;
            case GRENADE: if (!s.IsGrenade()) s.OnShoot(true, true); break;
            case COVER: s.OnRoll(true); break;
            case GEAR: s.OnGearChage(0, false); break;
            case RELOAD: s.OnGearReload(); break;
            default: break;
        }
    }

    void RenderButton(Soldier& s) const {
        RenderButtons(IMG_FIRE, GetRectButton(FIRE));
        if (!s.IsAim()) return;
        // From twice the rank strip's height as the aim starts to once when it is complete.
        const float side = GetRectButton(RANK).height * (2.0f - s.GetAimTime());
        const eng::Vec2 size = ScreenSize();
        const float cx = static_cast<float>(static_cast<int>(size.x) / 2), cy = static_cast<float>(static_cast<int>(size.y) / 2);
        RenderCrossHair({cx - side / 2, cy - side / 2, side, side}, s.IsCrossHair());
    }

    void RenderPlayerInfo(Soldier& s) const {
        if (s.IsDeath()) return;
        HudCore::RenderPlayerInfo({s.GetGearNode(), s.GetGrenadeCount(), s.GetHPRatio(), s.GetHeartRatio()}, IMG_PLAYERINFO);
    }
};
