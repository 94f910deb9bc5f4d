#pragma once
// The result screen of an online match: when the match state decides the
// result it computes the local player's score, rank, gold and experience,
// credits them to the online profile and the rank record (both in memory
// only), shows the banner, the scoreboard and the reward panel (and a gem
// popup on a level-up), closes the room on the master, and leaves the room
// after 20 s or on the lobby button or the gamepad's "Fire2". A scene
// singleton the level set-up adds to every online scene.
#include "engine/core/Component.h"
#include "engine/core/Singleton.h"
#include "engine/core/Types.h"
#include "game/gui/UX_DrawKit.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class Texture2D;
}

class UX_Result : public eng::Component, public eng::SceneSingleton<UX_Result> {
public:
    enum RESULTSTATE { NONE = 0, RESULT = 1, SCORE = 2, REWARD = 3, FINISH = 4, RESULTSTATE_MAX = 5 };
    enum RESULTTYPE { WIN = 0, DRAW = 1, LOST = 2, INVALID = 3, MAX = 4 };
    enum POPUPSTATE { POPUP_NONE = 0, GETGEM = 1 };
    enum POPUPTYPE { TYPE_NONE = 0, YESNO = 1, OK = 2 };
    enum REWARDSTATE { MARK_ZOOMIN = 0, MARK_ZOOMOUT = 1, ITEM_ZOOMIN = 2, ITEM_ZOOMOUT = 3, GLOW = 4, REWARDSTATE_MAX = 5 };

    // Declared; nothing creates or reads one.
    struct RewardNode {
        int type = 0;
        int index = 0;
        eng::Rect rtStart, rtEnd, rtCurrent;
        float fTime = 0;
    };

    static constexpr float kLeaveTime = 20;

    std::array<std::shared_ptr<eng::Texture2D>, 4> m_imgList;
    RESULTSTATE m_ResultState = NONE;
    RESULTTYPE m_ResultType = DRAW;
    float m_fStateTime = 0;
    UX_Popup m_Popup;  // type, state (POPUPSTATE), texts and picture
    eng::Rect m_rtTopBar;
    eng::Rect m_rtPopupBox;
    int m_nRank = 1;
    int m_nScore = 0;
    int m_nKill = 0;
    int m_nDeath = 0;
    int m_nGold = 0;
    int m_nExp = 0;
    int m_nHeadshot = 0;
    int m_nMelee = 0;
    int m_nGrenade = 0;
    int m_nMaxPlayer = 1;
    bool m_bRoomOpen = true;
    int m_nGetGem = 0;
    int m_nPrevLevel = 1;

    void OnStart() override;
    void OnUpdate() override;
    void OnGui() override;

    // Shows the result once per match; nothing while the user state's room
    // state code says a room was left.
    void OnResult(RESULTTYPE type);
    void UpdateMaxPlayer();
    void AddHeadshot() { ++m_nHeadshot; }
    void AddMelee() { ++m_nMelee; }
    void AddGrenade() { ++m_nGrenade; }
    void OnModeChange();
    // Room state code 1, registry cleared, room left.
    void LeaveGame();
    void UpdatePlayerInfo();
    void OnReward();
    void OnRewardGem();
    void OnPopupOK();
    void SaveAccountInfo() {}
    void SaveCharacterInfo();
    void SaveRankInfo();

    // Texts by country index.
    static std::string_view BannerText(RESULTTYPE type, int country);
    static std::string LobbyButtonText(int country, float stateTime);
    // Kills per death as shown: "0" without kills, "INFINITY" without deaths, else two decimals.
    static std::string RatioText(int kills, int deaths);
    // The score bonus of a result with the largest player count seen.
    static int ResultBonus(RESULTTYPE type, bool survival, int maxPlayer, int rank);

private:
    void RenderResult();
    void RenderScore();
    void RenderReward();
    void RenderPopup();
    std::optional<UX_DrawKit> m_kit;
};
