#pragma once
// The player registry of an online scene: every online soldier by its
// owner's actor number, the local soldier and network player, the blue and
// red team lists, spawn slots and teams, the rank and room tests, and the
// writes of room properties. The level set-up adds it in every online level
// above 0; one registry serves the room and the map loaded into it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Seq.h"
#include "engine/core/Singleton.h"
#include "engine/core/Types.h"
#include "engine/net/NetValue.h"
#include "game/online/ActorMap.h"
#include "game/soldier/IPlayerManagerSoldier.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class GameObject;
class Network;
class Texture2D;
struct NetPlayer;
}  // namespace eng
class PlayerNode;

class PlayerManager : public eng::Component, public eng::SceneSingleton<PlayerManager>, public IPlayerManagerSoldier {
public:
    // Team values of the networking service's team byte.
    enum TEAM : int { TEAM_NONE = 0, TEAM_RED = 1, TEAM_BLUE = 2 };
    static constexpr int kSlotCount = 8;

    // One queued networked grenade.
    struct ShellNode {
        int index = 0;
        int actor = 0;                 // network view id of the thrower's soldier
        bool bShoot = false;
        float power = 0;
        float shoottime = 0;
        float livetime = 0;
        eng::Ref<eng::GameObject> transNode;
        eng::Vec3 vLast{0};            // where the grenade was last seen
    };

    // Grenade numbers.
    static constexpr float kShellLaunch = 0.6f;   // s from the throw to the launch
    static constexpr float kShellFuse = 3;        // s from the launch to the explosion
    static constexpr float kShellRange = 7;       // damage radius
    static constexpr float kShakeRange = 50;      // local camera shake radius
    // A zone of size 1 covers this horizontal radius.
    static constexpr float kZoneScale = 4.891f;
    static constexpr float kRadarHeight = -529;
    static constexpr int kRankRows = 5;

    // ---- data ----------------------------------------------------------------
    bool ShowScores = false;
    bool ShowDropButton = false;
    bool ShowTeams = true;
    float DropOffset = 0.5f;
    bool m_bShowMinimap = false;
    ActorMap<eng::Ref<PlayerNode>> mListPlayer;
    std::vector<eng::Ref<PlayerNode>> mListBlue;
    std::vector<eng::Ref<PlayerNode>> mListRed;
    std::vector<std::shared_ptr<eng::Texture2D>> m_imgList;
    std::vector<ShellNode> mListShell;
    eng::Ref<PlayerNode> m_UserPlayer;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnGui() override;

    // ---- queries ---------------------------------------------------------------
    PlayerNode* GetUserNode() const override { return m_UserPlayer.get(); }
    // The local network player; null until the local soldier registers.
    const eng::NetPlayer* GetLocalPlayer() const;
    bool IsLocalMaster() const;
    const eng::NetPlayer* GetPlayer(int id) const override;
    int GetPlayerCount() const { return mListPlayer.size(); }
    int GetBlueTeamCount() const { return static_cast<int>(mListBlue.size()); }
    int GetRedTeamCount() const { return static_cast<int>(mListRed.size()); }
    PlayerNode* GetBlueTeamNodeByIndex(int index) const;
    PlayerNode* GetRedTeamNodeByIndex(int index) const;
    int GetSurvivalPlayerCount() const;
    int GetPlayerRank() const;
    bool IsFullRoom() const;
    bool IsBlueTeam(int actor) const;
    bool IsOurTeamByTeam(bool blue) const;
    bool IsOurTeamComp(int actorNr, int index) const override;
    bool IsMatchEnable() const { return true; }
    bool IsPlayEnable() const { return true; }
    bool IsCompleteReady() const { return true; }
    bool IsCompleteLoadByUser() const;
    int IsCompleteStateByUser() const;
    bool GetShowMinimap() const { return m_bShowMinimap; }
    int GetTeam(int actor) const;

    // ---- commands ----------------------------------------------------------
    void SetUserNode(PlayerNode* node, const eng::NetPlayer* player) override;
    void AddPlayer(int id, PlayerNode* node) override;
    void RemovePlayer(int actor);
    void RefreshPlayerList();
    void Clear();
    static void OnLeaveRoom();
    static void OnNoMatch();
    static void OnNoStart();
    void AddScore(int actor);
    void SetUserProgress(int progress);
    void SetUserState(int state);
    void SetUserTeam(int team);
    void SetMasterRoomOpen(bool open);
    void SetMasterRoomState(int state);
    void SetMasterMapType(int type);
    void ShowMinimap(bool open) { m_bShowMinimap = open; }
    void SetRank(bool show) { ShowTeams = show; }
    void FlipRank() { ShowTeams = !ShowTeams; }
    void ResetPlayers();
    void ResetPlayersProgress();
    // A screen-layout change (nothing triggers one): 1 s later the screens re-measure.
    void OnModeChange() override { StartSequence(WaitModeChange()); }

    // ---- spawn slots and teams ---------------------------------------------
    // Slot -> team and spawn list index (any other value: blue, index 0).
    static bool IsBlueSlot(int slot) { return !(slot >= 0 && slot < kSlotCount && slot % 2 == 1); }
    static int SlotListIndex(int slot) { return slot >= 0 && slot < kSlotCount ? slot / 2 : 0; }
    int GetRespawnByIndex(int actor) const;
    void SetRespawnByIndex(int actor, int slot);
    eng::Vec3 GetPositionByIndex(int index, bool bUser) override;
    void SetUserRespawn(int slot);
    // The scoreboards' copy of the player's properties into its soldier; the
    // slot is taken only once the player holds one, so a guest's assigned
    // slot is never set back to "none" while its own write is on the way.
    void CopyPlayerProperties(PlayerNode& node, bool withRespawn) const;

    // ---- networked grenades, radar points, proximity -----------------------
    void AddShell(int actor, float fPower) override;
    void Processing();
    // Advances the shell at a queue index; an exploded one leaves the queue.
    void ProcessingShell(int index);
    void AddPlayerRadar(PlayerNode* node);
    void UpdatePlayerRadar();
    // The team holding a zone: blue or red when only that team's living
    // soldiers stand inside it, none otherwise.
    int GetMissionTeam(eng::Vec3 vPosition, float fSize) const;
    PlayerNode* GetNearPlayer(PlayerNode* pNode, float fDistance, bool bTeam) override;

    // ---- scoreboards -----------------------------------------------------
    void UpdatePlayerRank() override;
    void RenderRankByTeam();
    void RenderRankByTeamByResult(bool bRedFirst);
    void RenderProgressInfo() {}
    void DrawBox(eng::Rect rt, eng::Color col) const;
    static bool ScoreSort(const eng::Ref<PlayerNode>& a, const eng::Ref<PlayerNode>& b);
    static bool KillSort(const eng::Ref<PlayerNode>& a, const eng::Ref<PlayerNode>& b);
    static bool SequenceSort(const eng::Ref<PlayerNode>& a, const eng::Ref<PlayerNode>& b);
    // The rank table's labels by the online profile's country index (76 Japanese).
    struct RankLabels {
        const char* blue;
        const char* red;
        const char* score;
        const char* kill;
        const char* death;
    };
    static const RankLabels& RankLabelsOf(int country);
    // The room roster nothing calls: kind 2 the survivors, else both teams.
    void RenderRoomInfo(int kind);
    void RenderRoomSurviveInfo();
    int GetWaitingByIndex() const;

    // Present and uncalled.
    void OnRoomProperties();
    bool IsEnoughPlayer() const;
    bool IsCompleteLoad() const;
    bool IsCompleteState() const;
    bool IsBlueTeamByIndex(int index) const { return (index & 1) != 0; }
    bool IsOurTeam(int actor) const;
    void FlipTeam();
    void NoTeam();
    // Timed sequences for StartSequence.
    eng::Seq AssignTeam();
    eng::Seq WaitPlayerTeam();
    void FixedTeam();
    void OnPlayerNetworkSlot();
    void UpdateWeapon();
    void UpdatePlayerList();

private:
    eng::Network& Net() const;
    eng::Seq WaitSendRespawn(int actor);
    eng::Seq WaitPlayerStatus(eng::Ref<PlayerNode> node);
    eng::Seq WaitPlayerRadar(eng::Ref<PlayerNode> node);
    eng::Seq WaitModeChange();
    void AttachRadarPoint(PlayerNode& node);
    // One team table of the scoreboards at origin (x0, y0), width w, row height h.
    void RenderTeamTable(float x0, float y0, float w, float h, const std::vector<eng::Ref<PlayerNode>>& list,
                         const char* title, const RankLabels& labels, bool withRespawn);
    void RenderRosterRow(eng::Rect rt, PlayerNode* node, bool waiting);

    bool m_bLocalKnown = false;  // the local network player has been handed over
};
