#pragma once
// The battle director of a campaign stage: reads the stage's markers when the
// soldier registers, spawns the waves, counts kills and escapes, and hosts
// the mission points, grenades, shield blocks, bonus texts, pause popup and
// the stage end with its rewards. One per stage scene.
//
// Its steps live in four files, one per area:
//   NPCManager.cpp         creation, first frame, frame order, waves and spawns
//   NPCManagerResult.cpp   stage end, rewards, saves, adverts, bonus popup
//   NPCManagerMission.cpp  mission points, guide line, action camera
//   NPCManagerServices.cpp grenades, shield blocks, bonus texts, pause
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Seq.h"
#include "engine/core/Singleton.h"
#include "engine/core/Types.h"
#include "game/campaign/WorldManager.h"
#include "game/soldier/INPCManager.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class GameObject;
class Image;
class RectTransform;
class Text;
class Texture2D;
class Transform;
}  // namespace eng
class NPCNodeS;
class PlayerNodeS;

class NPCManager : public eng::Component, public eng::SceneSingleton<NPCManager>, public INPCManager {
public:
    enum NPCTYPE : int {
        ZOMBIE_01 = 0, ZOMBIE_02 = 1, ZOMBIE_03 = 2, ZOMBIE_04 = 3, ZOMBIE_05 = 4, MONSTER_01 = 5, MONSTER_02 = 6,
        MONSTER_03 = 7, SOLDIER_01 = 8, FLY_01 = 9, BOSS_01 = 10, BOSS_02 = 11, BOSS_03 = 12, BOSS_04 = 13, MAX = 14
    };
    // Declared, not used. Scoped, so that their MAX values keep apart.
    enum class LEVELTYPE : int {
        STAGE_01_01 = 0, STAGE_01_02 = 1, STAGE_01_03 = 2, STAGE_01_04 = 3, STAGE_01_05 = 4, STAGE_01_06 = 5,
        STAGE_01_07 = 6, STAGE_01_08 = 7, STAGE_01_09 = 8, STAGE_01_10 = 9, STAGE_01_11 = 10, STAGE_01_12 = 11,
        STAGE_01_13 = 12, STAGE_01_14 = 13, STAGE_01_15 = 14, STAGE_01_16 = 15, STAGE_01_17 = 16, STAGE_01_18 = 17,
        STAGE_01_19 = 18, STAGE_01_20 = 19, STAGE_02_01 = 20, STAGE_02_02 = 21, STAGE_02_03 = 22, STAGE_02_04 = 23,
        STAGE_02_05 = 24, STAGE_02_06 = 25, STAGE_02_07 = 26, STAGE_02_08 = 27, STAGE_02_09 = 28, STAGE_02_10 = 29,
        STAGE_02_11 = 30, STAGE_02_12 = 31, STAGE_02_13 = 32, STAGE_02_14 = 33, STAGE_02_15 = 34, STAGE_02_16 = 35,
        STAGE_02_17 = 36, STAGE_02_18 = 37, STAGE_02_19 = 38, STAGE_02_20 = 39, STAGE_03_01 = 40, STAGE_03_02 = 41,
        STAGE_03_03 = 42, STAGE_03_04 = 43, STAGE_03_05 = 44, STAGE_03_06 = 45, STAGE_03_07 = 46, STAGE_03_08 = 47,
        STAGE_03_09 = 48, STAGE_03_10 = 49, STAGE_03_11 = 50, STAGE_03_12 = 51, STAGE_03_13 = 52, STAGE_03_14 = 53,
        STAGE_03_15 = 54, STAGE_03_16 = 55, STAGE_03_17 = 56, STAGE_03_18 = 57, STAGE_03_19 = 58, STAGE_03_20 = 59,
        MAX = 60
    };
    enum class REWARD : int { KILL = 0, HEADSHOT = 1, GOLD = 2, LOSEGOLD = 3, MAX = 4 };

    // One enemy marker as read.
    struct AgentNode {
        NPCTYPE type = ZOMBIE_01;
        int state = 0;  // NPCNodeS::NPCSTATE
        int idxWalk = 0;
        int idxWave = 0;
        int idxCover = 0;
        float fStartTime = 0;
        eng::Vec3 vPosition{0};
        float fAngle = 0;
    };
    struct WaveNode {
        int idxWave = 0;
        int killcount = 0;  // enemies of the wave down, killed or escaped
        std::vector<AgentNode> mListAgent;
    };
    struct PointNode {
        int index = 0;
        eng::Vec3 vPosition{0};
        eng::Vec3 vDir{0};
        eng::Vec3 vRotation{0};
        float fMaxZoom = 0.7f;
    };
    // A spawned enemy; records stay for the whole stage.
    struct NPCNode {
        int index = 0;
        NPCTYPE type = ZOMBIE_01;  // left at 0
        eng::Ref<NPCNodeS> node;
    };
    // A grenade thrown by the soldier.
    struct ShellNode {
        int index = 0;
        int actor = 0;
        bool bShoot = false;
        float power = 0;
        float shoottime = 0;
        float livetime = 0;
        eng::Ref<eng::Transform> transNode;
        eng::Vec3 vLast{0};  // where the grenade was last seen
    };
    // A floating bonus text (head-shot points).
    struct BonusNode {
        int state = 0;  // 0 counting up, 1 holding, 2 fading
        float point = 0;
        int maxpoint = 0;
        std::string text;
        float time = 0;  // opacity
        float livetime = 0;
    };

    // ---- templates this director loads (resource paths) ----
    static constexpr std::string_view kBonusBackground = "UI/Lobby/ui_lobby_focus";
    static constexpr std::string_view kEventTextPath = "Models/FX/prefFXEventText";
    static constexpr std::string_view kPopupRewardPath = "UI/Canvas/prefPopupReward";
    static constexpr std::string_view kMissionPointPath = "Models/FX/prefEndPoint";
    static constexpr std::string_view kActionCameraPath = "Models/FX/prefActionCamera";
    static constexpr std::string_view kSplinePath = "Models/FX/prefSplineFX";
    // Enemy template of a kind (ZOMBIE_01's for any other value).
    static std::string_view TemplatePath(int type);

    // ---- rules the steps follow (tests read them) ----
    // Health before the boss multipliers, by stage index.
    static float BaseHealth(int idxStage);
    // Whether an enemy of that walk index is furious at this stage index.
    static bool IsFuryAt(int idxStage, int idxWalk);
    // Experience of one kill or escape before the head-shot bonus.
    static float KillExperience(int idxStage);
    struct StageReward {
        int exp = 0;
        int gold = 0;
    };
    // Experience and gold of a stage end: stage number s, the character's
    // stage progress p, the theme ratio of s, the stage's experience, cleared
    // or not.
    static StageReward CalcReward(int nStage, int nProgress, float fRatio, float fExp, bool bClear);

    // ---- lifecycle (NPCManager.cpp) ----
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnGui() override;
    void OnAppPause(bool paused) override;

    // ---- soldier registration, waves and spawns (NPCManager.cpp) ----
    void SetUserNode(PlayerNodeS* node) override;
    void UpdateStage();
    void LoadLevel();
    void LoadPoint();
    std::shared_ptr<eng::JsonAsset> LoadNPCPool(int type);
    void UpdateWave();
    eng::Seq WaitNPC(AgentNode agent);
    void AddNPC(const AgentNode& agent);
    void UpdateMission(int idxWave, bool bHeadShot, bool bKill);
    INPCNodeS* GetNearPlayer(PlayerNodeS* pNode, float fDistance) override;
    std::vector<INPCNodeS*> GetNearPlayerByShotgun(PlayerNodeS* pNode, INPCNodeS* pNPC, float fDistance) override;
    NPCNodeS* GetNearNPC(eng::Vec3 position, float fDistance) const;
    std::vector<NPCNodeS*> GetNearNPCByShotgun(eng::Vec3 position, const NPCNodeS* pExclude, float fDistance) const;
    void AddEventText(const std::string& text);
    void OnNextWave();
    void OnCheckPoint();
    void OnGameClear();

    // ---- stage end, rewards and saves (NPCManagerResult.cpp) ----
    void OnFinish(bool bClear, bool bTimeOut) override;
    eng::Seq WaitReward(float fTime);
    void OnReward();
    eng::Seq WaitADSButton(float fTime);
    void OnFinalFX();
    void UpdateRewardText();
    void ProcessingFlare();
    void ProcessingGauge();
    void OnSaveStage();
    bool IsFinalStage();
    void OnWatchADS();
    void OnADSWatchACK(bool bReward);
    void OnADSWatchFailedACK();
    void OnADSWatchOpeningACK();
    void OnRewardADS(bool bEnable);
    void ProcessingADS();
    void OnGameState();
    void OnTimer(bool bEnable);
    bool IsNetwork() const;
    void ShowNetwork(bool bEnable);
    void ShowLoading(bool bEnable);
    eng::Seq WaitPopupReward(float fTime, int nMultiple, bool bADS);
    void AddPopupReward(int nMultiple, bool bADS);
    void ProcessingTime();
    static std::string CalcTimeString(int nSeconds);

    // ---- mission points, guide line, action camera (NPCManagerMission.cpp) ----
    void ProcessingMissionPoint();
    void AddMissionPoint(eng::Vec3 position);
    void AddSpline();
    void ClearMissionPoint();
    void ClearSplineLine();
    void AddActionCamera(eng::Transform* target);
    void ActionCameraFinish();

    // ---- grenades, shield blocks, bonus texts, pause (NPCManagerServices.cpp) ----
    void AddShell(int actor, float fPower) override;
    void ProcessingShell();
    void OnExplosion(eng::Vec3 position, float fPower);
    void AddBonusNode(int point, const std::string& text);
    void ProcessingBonus();
    void RenderBonus();
    void ProcessingBlock();
    void OnBlock(WorldManager::BlockdNode& block, bool bOn);
    void TurnOnOff();
    void OnPopup(bool bOpen);
    void OnBack();
    void ProcessingBack();
    float CalcSizeOfText(const std::string& text, std::string_view style) const;

    PlayerNodeS* GetUserPlayer() const;
    int GetStageIndex() const { return m_idxStage; }

    // ---- fields (scene references are optional) ----
    std::vector<std::shared_ptr<eng::Texture2D>> m_imgList;
    LEVELTYPE m_idxLevel = LEVELTYPE::STAGE_01_01;
    int m_nUserLevel = 1;  // 1-based level at the stage's start
    int m_idxStage = 0;
    eng::Ref<PlayerNodeS> m_UserPlayer;
    int m_idxNPC = 0;
    int m_nNPCCount = 0;
    int m_nHeadshotCount = 0;
    int m_nNPCMaxCount = 0;
    int m_nNPCRun = 0;
    float m_fExp = 0;
    int m_nExp = 0;
    int m_nGold = 0;
    int m_idxWave = 0;
    int m_nWaveCount = 0;
    std::shared_ptr<eng::JsonAsset> m_prefEventText, m_prefPopupReward, m_prefMissionPoint, m_prefActionCamera,
        m_prefSpline;
    eng::Ref<eng::GameObject> m_RTTimer, m_RTReward, m_RTSkip, m_RTClear, m_RTFailed, m_RTContinue, m_RTADS;
    eng::Ref<eng::Text> m_ResultText;
    eng::Ref<eng::Image> m_ResultFlare;
    std::vector<eng::Ref<eng::Text>> m_RewardText;
    std::vector<eng::Ref<eng::Image>> m_RewardGauge;
    bool m_bClear = true;
    bool m_bFlare = false;
    float m_fFlareTime = 0;
    bool m_bRewardGauge = false;
    float m_fGaugeTime = 0;
    int m_idxGauge = 0;
    std::vector<eng::Ref<eng::RectTransform>> m_RTFlare;
    std::vector<std::shared_ptr<eng::JsonAsset>> m_prefFinalFX;
    eng::Ref<eng::Text> m_TimeText;
    float m_fGameTime = 60;
    eng::Ref<eng::GameObject> m_RTPopup;
    bool m_bPopup = false;
    eng::Ref<eng::GameObject> m_RTLoading, m_RTNetwork;
    int m_idxLanguage = 0;
    bool m_bRewardADS = true;
    float m_fRewardADSTime = 0;
    bool m_bMissionPoint = false;
    bool m_bActionCamera = false;
    eng::Ref<eng::GameObject> m_pMissionPoint, m_pSplineLine;
    std::map<int, WaveNode> mListWave;
    std::map<int, std::shared_ptr<eng::JsonAsset>> mListNPCPool;
    std::map<int, NPCNode> mListNPC;
    std::map<int, PointNode> mListPoint;
    std::list<ShellNode> mListShell;
    std::list<BonusNode> mListBonus;
    std::vector<WorldManager::BlockdNode> mListBlock;
    // The advert bonus of this stage end was paid (it pays once).
    bool m_bADSPaid = false;

private:
    // The living enemy components, in spawn order.
    template <class Fn>
    void ForEachLiving(Fn&& fn) const;
};
