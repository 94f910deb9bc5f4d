#pragma once
// The match state of an online match: state value, play time, the respawn
// countdown after a local death, the end of the match and its result, the
// start of the map load, the scores, the kill feed and the bonus toasts, and
// the match's remote calls through the network view of its object. Every
// device runs it; the master sends the values the others take over.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"
#include "engine/core/Types.h"
#include "game/soldier/IGameStateSoldier.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class NetView;
class Texture2D;
struct NetCallInfo;
}  // namespace eng
class PlayerNode;

class GameState : public eng::Component, public eng::SceneSingleton<GameState>, public IGameStateSoldier {
public:
    using Texture = std::shared_ptr<eng::Texture2D>;

    // One kill-feed line.
    struct TextNode {
        int type = 0;             // PlayerNode::DAMAGETYPE; SYSTEM for joins and leaves
        int index = 0;            // the killer's weapon id
        eng::Vec2 position{0, 0};
        bool self = false;        // actor and target are one soldier (always for joins and leaves)
        bool team = false;        // the actor is blue
        bool team2 = false;       // the target is blue
        std::string text;         // the actor's name (a join or leave line: name and message)
        std::string text2;        // the target's name
        int textSize = 0;
        Texture image;
        float imageSize = 0;      // pixels
        float time = 0;           // age in seconds
        bool logged = false;      // its self flag went to the log when first drawn
    };
    // One bonus toast.
    struct BonusNode {
        int type = 0;
        int state = 0;            // 0 counting up, 1 holding, 2 fading out
        float point = 0;          // the number shown
        int maxpoint = 0;
        std::string text;
        Texture image;
        float time = 0;           // opacity
        float livetime = 0;       // seconds held
    };
    // One centre popup line (nothing adds one in a match).
    struct PopupNode {
        eng::Rect rt;
        std::string text;
        float time = 0;
    };

    // Limits of the match and the ranges a received value must keep.
    static constexpr int kTeamScoreLimit = 1000;
    static constexpr int kMissionScoreLimit = 100;
    static constexpr int kMaxFeedLines = 3;
    static constexpr float kFeedLineLife = 5;
    static constexpr float kRespawnTime = 10;
    static constexpr float kKillerViewAt = 6;
    static constexpr int kMaxPlayTime = 3600;
    static constexpr int kMaxTeamScore = 100000;
    static constexpr int kMaxMissionScore = 10000;

    // ---- state --------------------------------------------------------------
    GAMESTATE m_GameState = CONNECT;
    float m_fGameTime = 0;
    float m_fPlayTime = 0;
    float m_fIntervalTime = 0;
    bool m_bKillerCamera = false;
    int m_nBlueTeam = 0;
    int m_nRedTeam = 0;
    int m_nBlueMission = 0;
    int m_nRedMission = 0;
    int m_MissionTeam = 0;
    bool m_bTeamChange = false;
    float m_fTeamChangeTime = 0;
    int m_nSurvivalPlayer = 0;
    eng::Ref<PlayerNode> m_pUserNode;
    eng::Ref<PlayerNode> m_pKillerNode;
    bool m_bMinimap = false;
    std::vector<TextNode> mListText;
    std::vector<BonusNode> mListBonus;
    std::vector<PopupNode> mListPopup;
    std::vector<Texture> m_imgList;
    eng::Vec2 m_vFontSize{10, 30};

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnGui() override;

    void SetGameState(GAMESTATE state) override;
    GAMESTATE GetGameState() const override { return m_GameState; }
    void SetPlayTime(float seconds);
    float GetPlayTime() const { return m_fPlayTime; }
    void SetUserNode(PlayerNode* node) override;
    void SendGameStart();
    void OnGameStart(int idxMap);
    void OnGameFailed() override;
    void OnGameResult(bool bInvalid) override;
    int IsResultWin();
    void CheckScoreFinish();
    void UpdateSurvivalPlayer();
    void SetTotalPlayer(int count) { m_nSurvivalPlayer = count; }
    bool IsKillerCamera() const { return m_bKillerCamera; }
    void OnCameraEffect(bool enable);
    void OnKillerCamera(PlayerNode* killer);
    void SetMinimap(bool open) { m_bMinimap = open; }
    bool IsMinimap() const { return m_bMinimap; }
    void OnModeChange();
    void Clear();
    // The map scene of a map index (any other index gives "World_01").
    static std::string_view MapScene(int idxMap);

    // ---- scores, kill feed, bonus points ------------------------------------
    void AddBlueScore(int points);
    void AddRedScore(int points);
    void SetTeamScore(int blue, int red);
    void OnMissionTeamChange(int team);
    void OnMissionTeam(bool bBlue);
    void AddText(PlayerNode* node, std::string_view message);
    void AddKilledText(PlayerNode* ActorNode, PlayerNode* TargetNode, int type, int index) override;
    void AddBonusPoint(int type, Texture image);
    void AddBonusNode(int type, int value, std::string caption, Texture image);
    void AddPopup(std::string text);
    // The text weight of a kill-feed line: 2 for each letter of category Lo, 1 for others.
    static int isContainHangul(std::string_view text);
    // Points, toast value and caption of a bonus kind (value 0: no toast).
    struct Bonus {
        int score = 0;
        int toast = 0;
        const char* en = nullptr;
        const char* ja = nullptr;
    };
    static Bonus BonusOf(int type);

    // ---- the match HUD (GUI passes) -----------------------------------------
    // The play time as MM:SS, truncated to whole seconds.
    static std::string PlayTimeText(float seconds);
    // The respawn count's prefix by country index.
    static std::string_view RespawnText(int country);
    static constexpr const char* SurvivalString() { return "Alive  Kill"; }
    static std::string GetTeamString(int blue, int red);
    static std::string GetTowerString() { return "99% VS 0%"; }
    void RenderWindow() {}
    // Team colours of the kill feed's names.
    static constexpr eng::Color kBlueName{0, 0.3f, 1, 1};
    static constexpr eng::Color kRedName{1, 0.3f, 0, 1};

    // ---- remote calls -------------------------------------------------------
    // This device sends match-wide values: the local player is the room's
    // master and the match state's view is controlled here.
    bool IsMaster() const;
    void SendPlayTime();
    void SendMapChange(int index);
    void SendPlayerRespawn(int actor, int respawn);
    void SendScore();
    void SendPlayerState(int index);
    void OnZoneRand(int nZoneState, eng::Vec2 vZonePosition);
    void OnZoneInfo(int nZoneState, int eZoneState, eng::Vec2 vZonePosition, float fZoneTime);
    void OnRequestZoneInfo();

    void OnPlayTimeRPC(int nTime, const eng::NetCallInfo& info);
    void OnMapChangeRPC(int index, const eng::NetCallInfo& info);
    void OnPlayerRespawnRPC(int index, int respawn, const eng::NetCallInfo& info);
    void OnScoreRPC(int nBlueTeam, int nRedTeam, const eng::NetCallInfo& info);
    void OnZoneRandRPC(int nZoneState, eng::Vec2 vZonePosition, const eng::NetCallInfo& info);
    void OnZoneInfoRPC(int nZoneState, int eZoneState, eng::Vec2 vZonePosition, float fZoneTime,
                       const eng::NetCallInfo& info);
    void OnRequestZoneInfoRPC(bool bForce, const eng::NetCallInfo& info);
    void OnMissionTeamChangeRPC(int team, const eng::NetCallInfo& info);
    void OnMissionTeamRPC(bool bBlueTeam, int nScore, const eng::NetCallInfo& info);
    void OnPlayerStateRPC(int index) {}
    void OnGameStartRPC(int idxMap) {}

    // The names of the match state values ("PLAYING").
    static std::string_view StateName(int state);

private:
    void ProcessingGameTime();
    void ProcessingPlayTime();
    void ProcessingMatch();
    void ProcessingTeamChange();
    void ProcessingText();
    void ProcessingBonus();
    void ProcessingPopup();
    eng::NetView* View() const;
    // A match-wide call is taken only from the room's current master.
    bool FromMaster(const eng::NetCallInfo& info, std::string_view call) const;
    void StartTeamChange(int team);
    void RenderStatus();
    void RenderScorePanel(eng::Rect r, const std::string& blue, const std::string& red);
    void RenderCapturePanel(eng::Rect r);
    void RenderText();
    void RenderBonus();
    void RenderKiller();
    void RenderRespawn();
    void RenderPopup();
};
