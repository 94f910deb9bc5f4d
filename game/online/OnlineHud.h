/*
 * Turns touches, gamepad buttons and popup answers into calls on the soldier, and draws the result
 * over the match. A touch runs from OnTouchDown through PressAction to HoldButton, and OnTouchUp
 * ends it; a gamepad change enters through SetJoystickButton. Both leave their mark in
 * m_ButtonType, which OnUpdate reads to keep firing while FIRE is held. Both also check the match
 * state first, since a room, a loading level and a result screen refuse most presses. Leaving goes
 * through LeaveStep, which either opens a question or calls OnLeave directly. OnStart must run
 * before anything can be drawn, because it builds the draw kit.
 */
#pragma once
// The heads-up display of an online match over the campaign display's shared
// core: its presses and gamepad buttons drive the online soldier under the
// match state's rules, and it adds the hit-direction marker, the low-health
// pulse, the revive button, the leave popup with its penalty warning, the
// scoreboard and minimap buttons and auto-fire. UX_Player is this display
// over PlayerNode; tests run it over a recording soldier.
//
// Soldier needs the queries IsDeath, IsAutoshoot, IsGearEnable, IsGrenade,
// IsRevive, IsCrossHair, GetCrossName, GetAimTime, GetGearNode,
// GetGrenadeCount, GetHPRatio, GetHeartRatio, GetWaterState (WATERSTATE),
// GetMinimap, the health m_fHP and the actions OnShoot, OnShootFinish,
// OnShootExit, OnMelee, OnAimFlip, OnAim, OnRoll, OnSprint, OnRollByStick,
// OnGearChage, OnGearReload, OnTouchMove, OnWater, OnRevive.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "engine/input/Input.h"
#include "engine/net/Network.h"
#include "game/core/GameStateS.h"
#include "game/core/UserManager.h"
#include "game/gui/GameHolder.h"
#include "game/gui/UX_DrawKit.h"
#include "game/hud/GameButton.h"
#include "game/hud/HudCore.h"
#include "game/online/GameState.h"
#include "game/online/OnlineText.h"
#include "game/online/PlayerManager.h"
#include "game/soldier/IUXMinimap.h"
#include "game/weapons/GearNode.h"

#include <memory>
#include <optional>
#include <string>

namespace eng {
// The shared pointer to the popup picture needs only the name of the type here, not its
// definition.
class Texture2D;
}

namespace onlinehud {
// OnPopup indexes this with a POPUPTYPE, so the order must follow that enum.
inline constexpr const char* kPopupTypeNames[] = {"NONE", "YESNO", "OK"};
// In these states OnGui draws nothing and touches other than SUBMIT are refused. It takes an int
// because MatchState returns one.
inline bool Blocked(int state) { return state == GameState::ROOM || state == GameState::LOADLEVEL || state == GameState::RESULT; }
inline PlayerManager* Registry() { return PlayerManager::inst(); }
}  // namespace onlinehud

// Being a template, the class keeps its method bodies in this header. The soldier is held by a
// reference that can come back null, so methods fetch it through GetSoldier and test it before
// use.
template <class Soldier>
class OnlineHud : public HudCore {
public:
    // The state says what an OK press will do, while POPUPTYPE says whether a popup shows and in
    // which form. They are set separately, so closing a popup means resetting both.
    enum POPUPSTATE { POPUPSTATE_NONE = 0, LEAVE = 1 };
    enum POPUPTYPE { POPUPTYPE_NONE = 0, YESNO = 1, OK = 2 };

    // Texts by the online profile's country index (the popup's OK and CANCEL: HudPopupLabels).
    static constexpr OnlineText kLeaveTitle{.en = "Do you want to leave the game?", .zhHans = "是否中断游戏?",
                                            .ja = "ゲームを中断しますか?", .ko = "게임을 중단하시겠습니까?",
                                            .zhHant = "是否中斷遊戲?"};
    static constexpr OnlineText kLeaveWarning{.en = "You can get a penalty if you leave the game!",
                                              .ja = "プレイ中にゲームを中断するとペナルティが発生します!",
                                              .ko = "게임을 중단하면 페널티를 받을 수 있습니다!"};
    static constexpr OnlineText kReviveButton{.en = "Revive", .zhHans = "复活", .ja = "復活する", .ko = "회복",
                                              .zhHant = "復活"};

    OnlineHud() : HudCore(kOnlineHudLayout) {}

    eng::Ref<Soldier> m_PlayerNode;
    bool m_bRank = false;
    // Serves as both countdown and opacity of the hit marker: SetDamage puts it at 1, and
    // RenderHitDamage takes it down to 0.
    float m_fHitDamageTime = 0;
    float m_fHitAngle = 0;
    bool m_bDanger = false;
    // True while the low-health picture is fading in, false while it is fading out.
    bool m_bDangerDirection = true;
    float m_fDangerTime = 0;
    float m_fAutoAngle = 0;
    // Cached from PopupBox, so a change of screen size has to come through UpdateScreen before the
    // popup moves with it.
    eng::Rect m_rtPopupBox;
    POPUPSTATE m_idxPopupState = POPUPSTATE_NONE;
    POPUPTYPE m_idxPopupType = POPUPTYPE_NONE;
    std::string m_strPopupText = "Text\n";
    std::string m_strPopupSubText = "Text\n";
    std::shared_ptr<eng::Texture2D> m_imgPopup;
    bool m_bVisibleButton = true;

    void OnStart() override;
    void OnUpdate() override;
    void OnGui() override;

    // ---- from the router ----
    void OnTouchDown(eng::Vec2 position, int touchID) override;
    void OnTouchUp(eng::Vec2 position, int touchID) override;
    void OnTouchMove(eng::Vec2 delta) override;

    // ---- from the soldier ----
    void Clear();
    void SetDamage(float fAngle);
    void OnSniper(bool bEnable);
    void SetButtonType(int type);
    int GetButtonType() const { return m_ButtonType; }
    void OnVibration(float) {}
    void OnModeChange() { UpdateScreen(); }
    void UpdateScreen();

    // ---- popup and leave ----
    void OnPopup(POPUPTYPE type, std::string strText);
    void OnPopupOK();
    void OnLeave();

    // Present and uncalled.
    void OnDanger(bool bEnable);
    void OnReaction();
    void ProcessingKeyboard();
    void UpdateKeyboard() {}
    void UpdateStick(eng::Vec2, float) {}

    // The index is a position in mListJoystick, not a GAMEBUTTON value; the button comes from that
    // entry's type.
    void SetJoystickButton(int index, bool bEnable) override;

private:
    Soldier* GetSoldier() const;
    int MatchState() const;
    void LeaveStep();
    void PressAction(Soldier& s, GAMEBUTTON b);
    void DrawBox(eng::Rect rt, eng::Color col) const;
    void RenderButton(Soldier& s);
    void RenderHitDamage();
    void RenderDanger(const Soldier& s);
    void RenderPopup();
    eng::Rect PopupBox() const;

    // Empty until OnStart, because the kit needs the world. OnGui tests it, and the render methods
    // it calls rely on that test.
    std::optional<UX_DrawKit> m_kit;
};

template <class Soldier>
Soldier* OnlineHud<Soldier>::GetSoldier() const { return m_PlayerNode.get(); }

// Without a GameState the match reads as CONNECT, which is not a blocked state: the display is
// drawn and takes presses, and LeaveStep leaves without asking.
template <class Soldier>
int OnlineHud<Soldier>::MatchState() const {
    GameState* state = GameState::inst();
    return state ? static_cast<int>(state->GetGameState()) : static_cast<int>(GameState::CONNECT);
}

// ---- start and layout ---------------------------------------------------------------------

template <class Soldier>
void OnlineHud<Soldier>::OnStart() {
    // The holder is started before it is asked about the gamepad on the next line.
    GameHolder::inst().Start();
    m_bJoyStick = GameHolder::inst().IsJoystick();
    m_PlayerNode = GetComponent<Soldier>();
    LoadPictures();
    // Added only when the object has none, so that a scene which already brings a GameButton does
    // not end up with two.
    if (!GetComponent<GameButton>()) gameObject().AddComponent<GameButton>();
    m_kit.emplace(kHudKit, world());
    UpdateLayout();
    m_rtPopupBox = PopupBox();
    BuildJoystickTable();
}

// The box is centred and covers 45% of the width and half the height. On 1920 x 1080 it starts at
// 960 - 432 = 528 and 540 - 270 = 270 and measures 864 x 540. The centre uses integer halves, so
// an odd size rounds down.
template <class Soldier>
eng::Rect OnlineHud<Soldier>::PopupBox() const {
    const auto& screen = world().Service<eng::Screen>();
    const int w = screen.width(), h = screen.height();
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    return {static_cast<float>(w / 2) - 0.225f * W, static_cast<float>(h / 2) - 0.25f * H, 0.45f * W, 0.5f * H};
}

template <class Soldier>
void OnlineHud<Soldier>::UpdateScreen() {
    // FIRE to RANK follow the screen; REVIVE and the four off-screen ones keep their first places.
    UpdateLayout(RANK + 1);
    m_rtPopupBox = PopupBox();
}

// ---- from the soldier ----------------------------------------------------------------------

template <class Soldier>
void OnlineHud<Soldier>::Clear() {
    // Resets the press and the effect timers but not the popup fields, so an open leave question
    // stays open.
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

// A new hit restarts the marker at full opacity and replaces the angle, so only the latest
// direction is shown.
template <class Soldier>
void OnlineHud<Soldier>::SetDamage(float fAngle) {
    m_fHitDamageTime = 1;
    m_fHitAngle = fAngle;
}

template <class Soldier>
void OnlineHud<Soldier>::OnSniper(bool bEnable) {
    m_bSniper = bEnable;
    // The time restarts on leaving the scope as well as on entering it.
    m_fSniperTime = 0;
}

template <class Soldier>
void OnlineHud<Soldier>::SetButtonType(int type) {
    // A value outside 0 to MAX, such as -1, becomes MAX. Setting FIRE here makes OnUpdate shoot as
    // though the button were held.
    m_ButtonType = type >= 0 && type <= MAX ? static_cast<GAMEBUTTON>(type) : MAX;
}

template <class Soldier>
void OnlineHud<Soldier>::OnDanger(bool bEnable) {
    m_bDanger = bEnable;
    m_bDangerDirection = true;
}

template <class Soldier>
void OnlineHud<Soldier>::OnReaction() {
    m_bReaction = true;
    m_fReactionTime = 0;
}

// ---- touches ------------------------------------------------------------------------------

template <class Soldier>
void OnlineHud<Soldier>::OnTouchDown(eng::Vec2 position, int touchID) {
    Soldier* s = GetSoldier();
    // One press at a time: while m_bKeyDown is set, further fingers are ignored. An open popup and
    // a dead soldier also stop new presses.
    if (m_bKeyDown || m_idxPopupType != POPUPTYPE_NONE || !s || s->IsDeath()) return;
    const int state = MatchState();
    for (GAMEBUTTON b : HitButtons(position)) {
        // SUBMIT is let through so that the player can still leave a room or a result screen. A
        // refused button returns at once, before m_bKeyDown is set below.
        if (b != SUBMIT && onlinehud::Blocked(state)) return;
        // A negative ID does not claim the press, so m_TouchID can stay at -1, which OnTouchUp
        // accepts from whichever touch ends.
        if (touchID >= 0) m_TouchID = touchID;
        PressAction(*s, b);
        HoldButton(b, touchID);
    }
    // Set even when the touch hit no button, so a finger resting elsewhere also keeps a second one
    // from pressing.
    m_bKeyDown = true;
}

template <class Soldier>
void OnlineHud<Soldier>::PressAction(Soldier& s, GAMEBUTTON b) {
    switch (b) {
        case FIRE:
            // An auto-firing soldier is not told to shoot by the button, and the others need a
            // gear that is ready.
            if (!s.IsAutoshoot() && s.IsGearEnable()) s.OnShoot(true, false);
            break;
        case MELEE: s.OnMelee(); break;
        case SCOPE: s.OnAimFlip(); break;
        case GRENADE:
            if (!s.IsGrenade()) s.OnShoot(true, true);
            break;
        case COVER:
            // Both calls are made on every press of COVER; OnTouchUp takes both back with false.
            s.OnRoll(true);
            s.OnWater(true);
            break;
        case GEAR: s.OnGearChage(0, false); break;
        case RELOAD: s.OnGearReload(); break;
        case SUBMIT: LeaveStep(); break;
        case RANK:
            // A touch flips the scoreboard on and off, whereas the gamepad shows it only while its
            // button is held.
            if (PlayerManager* registry = onlinehud::Registry()) registry->FlipRank();
            break;
        default: break;
    }
}

template <class Soldier>
void OnlineHud<Soldier>::OnTouchUp(eng::Vec2, int touchID) {
    Soldier* s = GetSoldier();
    if (!s) return;
    if (m_TouchID != -1) {
        // Only the finger that owns the press may end it: if finger 0 holds FIRE, lifting finger 1
        // changes nothing.
        if (touchID != m_TouchID) return;
        // The button is checked here, ahead of the ResetPress that ends the press.
        if (m_ButtonType == FIRE) s->OnShootFinish();
    }
    ResetPress();
    // The held movements are ended whichever button was pressed, so none of them outlives the
    // touch.
    s->OnSprint(false);
    s->OnRoll(false);
    s->OnWater(false);
    if (m_TouchID != -1) m_TouchID = -1;
}

template <class Soldier>
void OnlineHud<Soldier>::OnTouchMove(eng::Vec2 delta) {
    // Drags are passed on without looking at the match state or the popup; only a missing soldier
    // stops them.
    if (Soldier* s = GetSoldier()) s->OnTouchMove(delta);
}

// ---- leaving ------------------------------------------------------------------------------

template <class Soldier>
void OnlineHud<Soldier>::LeaveStep() {
    // A loading level ignores the press, a running match asks first, and the other states leave
    // straight away.
    switch (MatchState()) {
        case GameState::LOADLEVEL: break;
        case GameState::PLAYING: {
            const int country = OnlineCountry::Current();
            OnPopup(YESNO, std::string(kLeaveTitle.For(country)));
            // OnPopup sets only the type, main text and picture. The state must be set here, or
            // OnPopupOK would close the question without leaving, and the warning must be set too,
            // or the previous sub-text would show.
            m_idxPopupState = LEAVE;
            m_strPopupSubText = std::string(kLeaveWarning.For(country));
            break;
        }
        default: OnLeave(); break;
    }
}

template <class Soldier>
void OnlineHud<Soldier>::OnLeave() {
    UserManager& user = UserManager::inst();
    user.SetRoomState(1);
    // The registry is emptied before the network is told to leave the room.
    if (PlayerManager* registry = onlinehud::Registry()) registry->Clear();
    world().Service<eng::Network>().LeaveRoom();
    // The count goes back and forth between 0 and 1: a stored 0 gives 1, which is kept, and a
    // stored 1 gives 2, which is over the limit and becomes 0.
    const int penalty = user.GetPenaltyCount() + 1;
    user.SetPenaltyCount(penalty > 1 ? 0 : penalty);
}

// Also closes the popup when called with POPUPTYPE_NONE. The type indexes the name table
// unchecked, so it must be one of the three enum values. The picture comes from m_imgList, which
// OnStart loads.
template <class Soldier>
void OnlineHud<Soldier>::OnPopup(POPUPTYPE type, std::string strText) {
    eng::Log(std::string("OnPopup = ") + onlinehud::kPopupTypeNames[type]);
    m_idxPopupType = type;
    m_strPopupText = std::move(strText);
    m_imgPopup = m_imgList[IMG_SIGN];
}

template <class Soldier>
void OnlineHud<Soldier>::OnPopupOK() {
    // The state is tested before the next line clears it, since it is the only record of what the
    // player agreed to.
    if (m_idxPopupState == LEAVE) OnLeave();
    m_idxPopupState = POPUPSTATE_NONE;
    OnPopup(POPUPTYPE_NONE, "");
}

// ---- each frame ---------------------------------------------------------------------------

template <class Soldier>
void OnlineHud<Soldier>::OnUpdate() {
    // Runs before the test of m_ButtonType, so a change it makes to the held button counts in the
    // same frame.
    ProcessingJoystick();
    if (m_ButtonType != FIRE) return;
    Soldier* s = GetSoldier();
    if (!s) return;
    if (s->IsGearEnable()) {
        s->OnShoot(true, false);
        // Scaled by the frame time, so the angle gains 2000 per second of firing at whatever frame
        // rate; a frame of 0.02 seconds adds 40.
        m_fAutoAngle += 2000 * world().time().deltaTime;
    }
}

template <class Soldier>
void OnlineHud<Soldier>::SetJoystickButton(int index, bool bEnable) {
    const int state = MatchState();
    // Only presses are refused on the result screen. Releases pass, so a button held when the
    // match ended can still be let go.
    if (bEnable && state == GameState::RESULT) return;
    if (GameStateS::inst().GetPopup()) return;
    Soldier* s = GetSoldier();
    if (!s || s->IsDeath() || index < 0 || index >= static_cast<int>(mListJoystick.size())) return;
    JoystickNode& node = mListJoystick[static_cast<std::size_t>(index)];
    if (bEnable && node.type != SUBMIT) {
        if (state == GameState::RESULT || state == GameState::LOADLEVEL) return;
        // In the room COVER acts as the way out, and the other buttons except SUBMIT do nothing.
        if (state == GameState::ROOM) {
            if (node.type == COVER) OnLeave();
            return;
        }
    }
    // Acts on changes only, so a button reported as held frame after frame does not repeat its
    // melee or reload. Refused presses return before the flag is written and so still count as new
    // when reported later.
    if (node.bEnable == bEnable) return;
    if (bEnable) {
        switch (node.type) {
            case FIRE:
                if (s->IsGearEnable()) s->OnShoot(true, false);
                break;
            case GRENADE:
                // An open leave question borrows two gamepad buttons: GRENADE agrees to leave, and
                // COVER below turns it down.
                if (m_idxPopupState == LEAVE)
                    OnLeave();
                else if (!s->IsGrenade())
                    s->OnShoot(true, true);
                break;
            case MELEE: s->OnMelee(); break;
            // On the gamepad the aim lasts as long as the button is held and ends in the release
            // branch; a touch flips it instead.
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
                // Here GEAR shows the minimap while held, and the four direction buttons below
                // take over the gear change that a touch on GEAR makes.
                if (IUXMinimap* minimap = s->GetMinimap()) minimap->SetVisibleMinimap(true);
                break;
            case RELOAD: s->OnGearReload(); break;
            case SUBMIT: LeaveStep(); break;
            case RANK:
                if (PlayerManager* registry = onlinehud::Registry()) registry->SetRank(true);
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
        // Recording FIRE here is what lets OnUpdate go on shooting until the release.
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
                if (PlayerManager* registry = onlinehud::Registry()) registry->SetRank(false);
                break;
            default: break;
        }
        // There is one shared press, so a release ends it and the shooting whichever button was
        // let go.
        ResetPress();
        s->OnShootExit();
        // Letting go of SPRINT skips these two calls, so a run started by OnRollByStick is not cut
        // off by the release.
        if (node.type != SPRINT) {
            s->OnSprint(false);
            s->OnRoll(false);
        }
    }
    // Written last, because the comparison above needs the previous value to recognise a change.
    node.bEnable = bEnable;
}

template <class Soldier>
void OnlineHud<Soldier>::ProcessingKeyboard() {
    // Pairs a key with the name of a gamepad entry. The key then goes through SetJoystickButton
    // under the same rules as that button, and a name missing from mListJoystick does nothing.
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

template <class Soldier>
void OnlineHud<Soldier>::DrawBox(eng::Rect rt, eng::Color col) const {
    // The tint is global to the GUI, so the old colour is put back for whatever is drawn next.
    const eng::Color old = eng::GUI::color();
    eng::GUI::SetColor(col);
    DrawPicture(IMG_DOT, rt);
    eng::GUI::SetColor(old);
}

template <class Soldier>
void OnlineHud<Soldier>::OnGui() {
    if (onlinehud::Blocked(MatchState()) || !m_kit) return;
    m_kit->SetGlyphLine(m_idxPopupState != POPUPSTATE_NONE);
    // Later drawing covers earlier drawing: the scope lies at the bottom and the popup, drawn
    // last, on top.
    RenderSniper();
    Soldier* s = GetSoldier();
    if (s && !s->IsDeath()) {
        const int background = s->GetWaterState() == Soldier::WATERSTATE::WATERUNDER ? IMG_PLAYERINFO_WATER : IMG_PLAYERINFO;
        RenderPlayerInfo({s->GetGearNode(), s->GetGrenadeCount(), s->GetHPRatio(), s->GetHeartRatio()}, background);
        RenderButton(*s);
    }
    // Drawn for a dead or missing soldier too. The effect timers advance inside these render
    // calls, so they stand still while OnGui returns early.
    RenderHitDamage();
    if (s) RenderDanger(*s);
    RenderPopup();
}

template <class Soldier>
void OnlineHud<Soldier>::RenderButton(Soldier& s) {
    const eng::Vec2 size = ScreenSize();
    PlayerManager* registry = onlinehud::Registry();
    // The cross-hair gives way to an open minimap; without a registry it is drawn.
    if (!(registry && registry->GetShowMinimap())) {
        float h = GetRectButton(RANK).height;
        if (const GearNode* gear = s.GetGearNode()) h *= (100 - gear->fFinalAccuracy) / 100;
        // Aiming narrows the cross-hair. With a RANK button 100 high and no gear, an aim time of 0
        // gives a side of 200 and an aim time of 1 gives 100. A higher fFinalAccuracy on the gear
        // narrows it further.
        const float side = h * (2 - s.GetAimTime());
        const float cx = static_cast<float>(static_cast<int>(size.x) / 2), cy = static_cast<float>(static_cast<int>(size.y) / 2);
        const eng::Rect square{cx - side / 2, cy - side / 2, side, side};
        RenderCrossHair(square, s.IsCrossHair());
        if (s.IsCrossHair()) {
            // Twice as wide as the square and centred beneath it: a square at x 900 with a width
            // of 120 gives a box from 840 to 1080, both centred on 960.
            const eng::Rect name{square.x - square.width / 2, square.y + square.height, 2 * square.width, 0.6f * square.height};
            DrawBox(name, {0, 0, 0, 0.4f});
            eng::GUI::Label(name, s.GetCrossName(), m_kit->Style("Text16"));
        }
    }
    // With a gamepad in use the touch buttons are not drawn, but the revive button below still is.
    if (m_bVisibleButton && !m_bJoyStick) {
        const eng::Rect fire = GetRectButton(FIRE);
        if (s.IsAutoshoot())
            RenderButtons(IMG_FIRE_AUTO, {fire.x - 0.02f * fire.width, fire.y - 0.05f * fire.height, 1.1f * fire.width, 1.1f * fire.height});
        else
            RenderButtons(IMG_FIRE, fire);
    }
    if (s.IsRevive()) {
        const std::string text(kReviveButton.For(OnlineCountry::Current()));
        // The call both draws the button and reports the press, so it must run each time the
        // button is to be seen.
        if (m_kit->GameButtonX(GetRectButton(REVIVE), text, eng::Color::White(), true, 0.2f)) s.OnRevive();
        eng::GUI::SetColor(eng::Color::White());
    }
}

template <class Soldier>
void OnlineHud<Soldier>::RenderHitDamage() {
    if (m_fHitDamageTime <= 0) return;
    // At a quarter per second a hit fades out over four seconds, provided OnGui runs once a frame.
    m_fHitDamageTime -= 0.25f * world().time().deltaTime;
    if (m_fHitDamageTime <= 0) {
        m_fHitDamageTime = 0;
        return;
    }
    const eng::Vec2 s = ScreenSize();
    const float cx = static_cast<float>(static_cast<int>(s.x) / 2), cy = static_cast<float>(static_cast<int>(s.y) / 2);
    // Rotation and colour would carry over to everything drawn afterwards, so both are saved here
    // and restored at the end.
    const eng::Mat4 matrix = eng::GUI::matrix();
    const eng::Color old = eng::GUI::color();
    eng::GUI::RotateAroundPivot(m_fHitAngle, {cx, cy});
    eng::Color c = old;
    c.a = m_fHitDamageTime;
    eng::GUI::SetColor(c);
    // Placed above the screen centre and turned around it, so an angle of 0 points straight up. On
    // 1920 x 1080 the unrotated picture starts at 744, 216 and measures 432 x 108.
    DrawPicture(IMG_HIT, {cx - 0.2f * s.y, 0.2f * s.y, 0.4f * s.y, 0.1f * s.y});
    eng::GUI::SetMatrix(matrix);
    eng::GUI::SetColor(old);
}

template <class Soldier>
void OnlineHud<Soldier>::RenderDanger(const Soldier& s) {
    // Pulses for health above 0 and up to 30 inclusive. Outside that range the timer keeps its
    // value and the pulse later resumes from there, unless Clear has reset it.
    if (s.m_fHP <= 0 || s.m_fHP > 30) return;
    const float dt = world().time().deltaTime;
    if (m_bDangerDirection) {
        m_fDangerTime += dt;
        // The time is also the opacity, so it is held between 0 and 1 and a long frame cannot
        // overshoot. One second in and one second out make a full pulse.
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

template <class Soldier>
void OnlineHud<Soldier>::RenderPopup() {
    if (m_idxPopupType == POPUPTYPE_NONE) return;
    UX_Popup popup;
    // The cast relies on both enums using the same numbers for the same popup forms.
    popup.type = static_cast<UX_Popup::TYPE>(m_idxPopupType);
    popup.state = m_idxPopupState;
    popup.text = m_strPopupText;
    popup.textsub = m_strPopupSubText;
    popup.picture = m_imgPopup;
    popup.box = m_rtPopupBox;
    switch (m_kit->RenderPopup(popup, HudPopupLabels(OnlineCountry::Current()))) {
        case UX_DrawKit::Press::OK: OnPopupOK(); break;
        // Cancelling resets type and state without calling OnLeave, so the match goes on.
        case UX_DrawKit::Press::Cancel:
            OnPopup(POPUPTYPE_NONE, "");
            m_idxPopupState = POPUPSTATE_NONE;
            break;
        default: break;
    }
}
