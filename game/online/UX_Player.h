#pragma once
// The heads-up display of an online match on the local soldier, over the
// campaign display's shared core: its presses and gamepad buttons drive the
// online soldier under the match state's rules, and it adds the hit-direction
// marker, the low-health pulse, the revive button, the leave popup with its
// penalty warning, the scoreboard and minimap buttons and auto-fire.
#include "engine/core/Object.h"
#include "game/gui/UX_DrawKit.h"
#include "game/hud/HudCore.h"
#include "game/online/OnlineText.h"
#include "game/soldier/IUXPlayer.h"

#include <memory>
#include <optional>
#include <string>

namespace eng {
class Texture2D;
}
class PlayerNode;

class UX_Player final : public HudCore, public IUXPlayer {
public:
    enum POPUPSTATE { POPUPSTATE_NONE = 0, LEAVE = 1 };
    enum POPUPTYPE { POPUPTYPE_NONE = 0, YESNO = 1, OK = 2 };

    // Texts by the online profile's country index.
    static constexpr OnlineText kLeaveTitle{.en = "Do you want to leave the game?", .zhHans = "是否中断游戏?",
                                            .ja = "ゲームを中断しますか?", .ko = "게임을 중단하시겠습니까?",
                                            .zhHant = "是否中斷遊戲?"};
    static constexpr OnlineText kLeaveWarning{.en = "You can get a penalty if you leave the game!",
                                              .ja = "プレイ中にゲームを中断するとペナルティが発生します!",
                                              .ko = "게임을 중단하면 페널티를 받을 수 있습니다!"};
    static constexpr OnlineText kOkButton{.en = "OK", .zhHans = "确定", .ja = "確認", .ko = "확인", .zhHant = "确定"};
    static constexpr OnlineText kCancelButton{.en = "CANCEL", .zhHans = "取消", .ja = "キャンセル", .ko = "취소",
                                              .zhHant = "取消"};
    static constexpr OnlineText kReviveButton{.en = "Revive", .zhHans = "复活", .ja = "復活する", .ko = "회복",
                                              .zhHant = "復活"};

    UX_Player() : HudCore(kOnlineHudLayout) {}

    eng::Ref<PlayerNode> m_PlayerNode;
    bool m_bRank = false;
    float m_fHitDamageTime = 0;
    float m_fHitAngle = 0;
    bool m_bDanger = false;
    bool m_bDangerDirection = true;
    float m_fDangerTime = 0;
    float m_fAutoAngle = 0;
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
    void Clear() override;
    void SetDamage(float fAngle) override;
    void OnSniper(bool bEnable) override;
    void OnSniperTime(float fTime) override { HudCore::OnSniperTime(fTime); }
    void SetButtonType(int type) override;
    int GetButtonType() const override { return m_ButtonType; }
    void OnVibration(float) override {}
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

    void SetJoystickButton(int index, bool bEnable) override;

private:
    PlayerNode* Soldier() const;
    int MatchState() const;
    void LeaveStep();
    void PressAction(PlayerNode& s, GAMEBUTTON b);
    void DrawBox(eng::Rect rt, eng::Color col) const;
    void RenderButton(PlayerNode& s);
    void RenderHitDamage();
    void RenderDanger(const PlayerNode& s);
    void RenderPopup();
    eng::Rect PopupBox() const;

    std::optional<UX_DrawKit> m_kit;
};
