#include "game/online/UX_Player.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "engine/input/Input.h"
#include "engine/net/Network.h"
#include "game/core/GameStateS.h"
#include "game/core/UserManager.h"
#include "game/gui/GameHolder.h"
#include "game/hud/GameButton.h"
#include "game/online/GameState.h"
#include "game/online/PlayerManager.h"
#include "game/online/UX_Minimap.h"
#include "game/soldier/PlayerNode.h"
#include "game/weapons/GearNode.h"

ENG_COMPONENT(UX_Player) { r.Implements<IUXPlayer>(); }

namespace {

constexpr const char* kPopupTypeNames[] = {"NONE", "YESNO", "OK"};

bool Blocked(int state) { return state == GameState::ROOM || state == GameState::LOADLEVEL || state == GameState::RESULT; }

PlayerManager* Registry() { return PlayerManager::inst(); }

}  // namespace

PlayerNode* UX_Player::Soldier() const { return m_PlayerNode.get(); }

int UX_Player::MatchState() const {
    GameState* state = GameState::inst();
    return state ? static_cast<int>(state->GetGameState()) : static_cast<int>(GameState::CONNECT);
}

// ---- start and layout ---------------------------------------------------------------------

void UX_Player::OnStart() {
    GameHolder::inst().Start();
    m_bJoyStick = GameHolder::inst().IsJoystick();
    m_PlayerNode = GetComponent<PlayerNode>();
    LoadPictures();
    if (!GetComponent<GameButton>()) gameObject().AddComponent<GameButton>();
    m_kit.emplace(kHudKit, world());
    UpdateLayout();
    m_rtPopupBox = PopupBox();
    BuildJoystickTable();
}

eng::Rect UX_Player::PopupBox() const {
    const auto& screen = world().Service<eng::Screen>();
    const int w = screen.width(), h = screen.height();
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    return {static_cast<float>(w / 2) - 0.225f * W, static_cast<float>(h / 2) - 0.25f * H, 0.45f * W, 0.5f * H};
}

void UX_Player::UpdateScreen() {
    // FIRE to RANK follow the screen; REVIVE and the four off-screen ones keep their first places.
    UpdateLayout(RANK + 1);
    m_rtPopupBox = PopupBox();
}

// ---- from the soldier ----------------------------------------------------------------------

void UX_Player::Clear() {
    ResetPress();
    m_bRank = false;
    m_fHitDamageTime = 0;
    m_fHitAngle = 0;
    m_bSniper = false;
    m_fSniperTime = 0;
    m_fDangerTime = 0;
    m_bDangerDirection = true;
    m_bReaction = false;
    m_fReactionTime = 0;
}

void UX_Player::SetDamage(float fAngle) {
    m_fHitDamageTime = 1;
    m_fHitAngle = fAngle;
}

void UX_Player::OnSniper(bool bEnable) {
    m_bSniper = bEnable;
    m_fSniperTime = 0;
}

void UX_Player::SetButtonType(int type) {
    m_ButtonType = type >= 0 && type <= MAX ? static_cast<GAMEBUTTON>(type) : MAX;
}

void UX_Player::OnDanger(bool bEnable) {
    m_bDanger = bEnable;
    m_bDangerDirection = true;
}

void UX_Player::OnReaction() {
    m_bReaction = true;
    m_fReactionTime = 0;
}

// ---- touches ------------------------------------------------------------------------------

void UX_Player::OnTouchDown(eng::Vec2 position, int touchID) {
    PlayerNode* s = Soldier();
    if (m_bKeyDown || m_idxPopupType != POPUPTYPE_NONE || !s || s->IsDeath()) return;
    const int state = MatchState();
    for (GAMEBUTTON b : HitButtons(position)) {
        if (b != SUBMIT && Blocked(state)) return;
        if (touchID >= 0) m_TouchID = touchID;
        PressAction(*s, b);
        HoldButton(b, touchID);
    }
    m_bKeyDown = true;
}

void UX_Player::PressAction(PlayerNode& s, GAMEBUTTON b) {
    switch (b) {
        case FIRE:
            if (!s.IsAutoshoot() && s.IsGearEnable()) s.OnShoot(true, false);
            break;
        case MELEE: s.OnMelee(); break;
        case SCOPE: s.OnAimFlip(); break;
        case GRENADE:
            if (!s.IsGrenade()) s.OnShoot(true, true);
            break;
        case COVER:
            s.OnRoll(true);
            s.OnWater(true);
            break;
        case GEAR: s.OnGearChage(0, false); break;
        case RELOAD: s.OnGearReload(); break;
        case SUBMIT: LeaveStep(); break;
        case RANK:
            if (PlayerManager* registry = Registry()) registry->FlipRank();
            break;
        default: break;
    }
}

void UX_Player::OnTouchUp(eng::Vec2, int touchID) {
    PlayerNode* s = Soldier();
    if (!s) return;
    if (m_TouchID != -1) {
        if (touchID != m_TouchID) return;
        if (m_ButtonType == FIRE) s->OnShootFinish();
    }
    ResetPress();
    s->OnSprint(false);
    s->OnRoll(false);
    s->OnWater(false);
    if (m_TouchID != -1) m_TouchID = -1;
}

void UX_Player::OnTouchMove(eng::Vec2 delta) {
    if (PlayerNode* s = Soldier()) s->OnTouchMove(delta);
}

// ---- leaving ------------------------------------------------------------------------------

void UX_Player::LeaveStep() {
    switch (MatchState()) {
        case GameState::LOADLEVEL: break;
        case GameState::PLAYING: {
            const int country = OnlineCountry::Current();
            OnPopup(YESNO, std::string(kLeaveTitle.For(country)));
            m_idxPopupState = LEAVE;
            m_strPopupSubText = std::string(kLeaveWarning.For(country));
            break;
        }
        default: OnLeave(); break;
    }
}

void UX_Player::OnLeave() {
    UserManager& user = UserManager::inst();
    user.SetRoomState(1);
    if (PlayerManager* registry = Registry()) registry->Clear();
    world().Service<eng::Network>().LeaveRoom();
    const int penalty = user.GetPenaltyCount() + 1;
    user.SetPenaltyCount(penalty > 1 ? 0 : penalty);
}

void UX_Player::OnPopup(POPUPTYPE type, std::string strText) {
    eng::Log(std::string("OnPopup = ") + kPopupTypeNames[type]);
    m_idxPopupType = type;
    m_strPopupText = std::move(strText);
    m_imgPopup = m_imgList[IMG_SIGN];
}

void UX_Player::OnPopupOK() {
    if (m_idxPopupState == LEAVE) OnLeave();
    m_idxPopupState = POPUPSTATE_NONE;
    OnPopup(POPUPTYPE_NONE, "");
}

// ---- each frame ---------------------------------------------------------------------------

void UX_Player::OnUpdate() {
    ProcessingJoystick();
    if (m_ButtonType != FIRE) return;
    PlayerNode* s = Soldier();
    if (!s) return;
    if (s->IsGearEnable()) {
        s->OnShoot(true, false);
        m_fAutoAngle += 2000 * world().time().deltaTime;
    }
}

void UX_Player::SetJoystickButton(int index, bool bEnable) {
    const int state = MatchState();
    if (bEnable && state == GameState::RESULT) return;
    if (GameStateS::inst().GetPopup()) return;
    PlayerNode* s = Soldier();
    if (!s || s->IsDeath() || index < 0 || index >= static_cast<int>(mListJoystick.size())) return;
    JoystickNode& node = mListJoystick[static_cast<std::size_t>(index)];
    if (bEnable && node.type != SUBMIT) {
        if (state == GameState::RESULT || state == GameState::LOADLEVEL) return;
        if (state == GameState::ROOM) {
            if (node.type == COVER) OnLeave();
            return;
        }
    }
    if (node.bEnable == bEnable) return;
    if (bEnable) {
        switch (node.type) {
            case FIRE:
                if (s->IsGearEnable()) s->OnShoot(true, false);
                break;
            case GRENADE:
                if (m_idxPopupState == LEAVE)
                    OnLeave();
                else if (!s->IsGrenade())
                    s->OnShoot(true, true);
                break;
            case MELEE: s->OnMelee(); break;
            case SCOPE: s->OnAim(true, false); break;
            case COVER:
                if (m_idxPopupState == LEAVE) {
                    m_idxPopupState = POPUPSTATE_NONE;
                    OnPopup(POPUPTYPE_NONE, "");
                } else {
                    s->OnRoll(true);
                    s->OnWater(true);
                }
                break;
            case GEAR:
                if (IUXMinimap* minimap = s->GetMinimap()) minimap->SetVisibleMinimap(true);
                break;
            case RELOAD: s->OnGearReload(); break;
            case SUBMIT: LeaveStep(); break;
            case RANK:
                if (PlayerManager* registry = Registry()) registry->SetRank(true);
                break;
            case REVIVE:
                if (s->IsRevive()) s->OnRevive();
                break;
            case SPRINT: s->OnRollByStick(true); break;
            case UP:
            case DOWN:
            case LEFT:
            case RIGHT: s->OnGearChage(0, false); break;
            default: break;
        }
        m_fPressTime = 0;
        m_bKeyDown = true;
        m_ButtonType = node.type;
    } else {
        switch (node.type) {
            case SCOPE: s->OnAim(false, false); break;
            case COVER:
                if (m_idxPopupState != LEAVE) s->OnWater(false);
                break;
            case GEAR:
                if (IUXMinimap* minimap = s->GetMinimap()) minimap->SetVisibleMinimap(false);
                break;
            case RANK:
                if (PlayerManager* registry = Registry()) registry->SetRank(false);
                break;
            default: break;
        }
        ResetPress();
        s->OnShootExit();
        if (node.type != SPRINT) {
            s->OnSprint(false);
            s->OnRoll(false);
        }
    }
    node.bEnable = bEnable;
}

void UX_Player::ProcessingKeyboard() {
    static constexpr std::pair<const char*, const char*> kKeys[] = {
        {"e", "Sprint"}, {"r", "Reload"}, {"space", "Run"}, {"left shift", "Fire2"}, {"left ctrl", "Fire3"}};
    const auto& in = world().Service<eng::Input>();
    for (const auto& [key, entry] : kKeys)
        for (std::size_t i = 0; i < mListJoystick.size(); ++i)
            if (mListJoystick[i].name == entry) {
                if (in.GetKeyDown(key)) SetJoystickButton(static_cast<int>(i), true);
                if (in.GetKeyUp(key)) SetJoystickButton(static_cast<int>(i), false);
            }
}

// ---- drawing ------------------------------------------------------------------------------

void UX_Player::DrawBox(eng::Rect rt, eng::Color col) const {
    const eng::Color old = eng::GUI::color();
    eng::GUI::SetColor(col);
    DrawPicture(IMG_DOT, rt);
    eng::GUI::SetColor(old);
}

void UX_Player::OnGui() {
    if (Blocked(MatchState()) || !m_kit) return;
    m_kit->SetGlyphLine(m_idxPopupState != POPUPSTATE_NONE);
    RenderSniper();
    PlayerNode* s = Soldier();
    if (s && !s->IsDeath()) {
        const int background = s->GetWaterState() == PlayerNode::WATERSTATE::WATERUNDER ? IMG_PLAYERINFO_WATER : IMG_PLAYERINFO;
        RenderPlayerInfo({s->GetGearNode(), s->GetGrenadeCount(), s->GetHPRatio(), s->GetHeartRatio()}, background);
        RenderButton(*s);
    }
    RenderHitDamage();
    if (s) RenderDanger(*s);
    RenderPopup();
}

void UX_Player::RenderButton(PlayerNode& s) {
    const eng::Vec2 size = ScreenSize();
    PlayerManager* registry = Registry();
    if (!(registry && registry->GetShowMinimap())) {
        float h = GetRectButton(RANK).height;
        if (const GearNode* gear = s.GetGearNode()) h *= (100 - gear->fFinalAccuracy) / 100;
        const float side = h * (2 - s.GetAimTime());
        const float cx = static_cast<float>(static_cast<int>(size.x) / 2), cy = static_cast<float>(static_cast<int>(size.y) / 2);
        const eng::Rect square{cx - side / 2, cy - side / 2, side, side};
        RenderCrossHair(square, s.IsCrossHair());
        if (s.IsCrossHair()) {
            const eng::Rect name{square.x - square.width / 2, square.y + square.height, 2 * square.width, 0.6f * square.height};
            DrawBox(name, {0, 0, 0, 0.4f});
            eng::GUI::Label(name, s.GetCrossName(), m_kit->Style("Text16"));
        }
    }
    if (m_bVisibleButton && !m_bJoyStick) {
        const eng::Rect fire = GetRectButton(FIRE);
        if (s.IsAutoshoot())
            RenderButtons(IMG_FIRE_AUTO, {fire.x - 0.02f * fire.width, fire.y - 0.05f * fire.height, 1.1f * fire.width, 1.1f * fire.height});
        else
            RenderButtons(IMG_FIRE, fire);
    }
    if (s.IsRevive()) {
        const std::string text(kReviveButton.For(OnlineCountry::Current()));
        if (m_kit->GameButtonX(GetRectButton(REVIVE), text, eng::Color::White(), true, 0.2f)) s.OnRevive();
        eng::GUI::SetColor(eng::Color::White());
    }
}

void UX_Player::RenderHitDamage() {
    if (m_fHitDamageTime <= 0) return;
    m_fHitDamageTime -= 0.25f * world().time().deltaTime;
    if (m_fHitDamageTime <= 0) {
        m_fHitDamageTime = 0;
        return;
    }
    const eng::Vec2 s = ScreenSize();
    const float cx = static_cast<float>(static_cast<int>(s.x) / 2), cy = static_cast<float>(static_cast<int>(s.y) / 2);
    const eng::Mat4 matrix = eng::GUI::matrix();
    const eng::Color old = eng::GUI::color();
    eng::GUI::RotateAroundPivot(m_fHitAngle, {cx, cy});
    eng::Color c = old;
    c.a = m_fHitDamageTime;
    eng::GUI::SetColor(c);
    DrawPicture(IMG_HIT, {cx - 0.2f * s.y, 0.2f * s.y, 0.4f * s.y, 0.1f * s.y});
    eng::GUI::SetMatrix(matrix);
    eng::GUI::SetColor(old);
}

void UX_Player::RenderDanger(const PlayerNode& s) {
    if (s.m_fHP <= 0 || s.m_fHP > 30) return;
    const float dt = world().time().deltaTime;
    if (m_bDangerDirection) {
        m_fDangerTime += dt;
        if (m_fDangerTime >= 1) {
            m_fDangerTime = 1;
            m_bDangerDirection = false;
        }
    } else {
        m_fDangerTime -= dt;
        if (m_fDangerTime <= 0) {
            m_fDangerTime = 0;
            m_bDangerDirection = true;
        }
    }
    const eng::Vec2 size = ScreenSize();
    const eng::Color old = eng::GUI::color();
    eng::GUI::SetColor({1, 1, 1, m_fDangerTime});
    DrawPicture(IMG_DANGER, {0, 0, size.x, size.y});
    eng::GUI::SetColor(old);
}

void UX_Player::RenderPopup() {
    if (m_idxPopupType == POPUPTYPE_NONE) return;
    UX_Popup popup;
    popup.type = static_cast<UX_Popup::TYPE>(m_idxPopupType);
    popup.state = m_idxPopupState;
    popup.text = m_strPopupText;
    popup.textsub = m_strPopupSubText;
    popup.picture = m_imgPopup;
    popup.box = m_rtPopupBox;
    switch (m_kit->RenderPopup(popup, HudPopupLabels(OnlineCountry::Current()))) {
        case UX_DrawKit::Press::OK: OnPopupOK(); break;
        case UX_DrawKit::Press::Cancel:
            OnPopup(POPUPTYPE_NONE, "");
            m_idxPopupState = POPUPSTATE_NONE;
            break;
        default: break;
    }
}
