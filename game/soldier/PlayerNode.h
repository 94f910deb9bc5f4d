#pragma once
// The online soldier: one component for every soldier of a match. On each
// device the copy whose network view is the device's own is the local player
// (m_bUser), driven by the touch controls; every other copy is a remote copy,
// moved by the view's synchronisation and by the soldier's remote calls.
#include "game/core/Partner.h"
#include "game/core/SoldierMotion.h"
#include "game/soldier/IUXMinimap.h"
#include "game/soldier/IUXNPCStatus.h"
#include "game/soldier/IUXPlayer.h"
#include "game/soldier/SoldierCore.h"

#include <map>
#include <string>

namespace eng {
class CapsuleCollider;
class NetView;
class SmoothFollow;
struct NetCallInfo;
struct NetPlayer;
}  // namespace eng
class CameraManager;
class GearManager;
class ShaderManager;
class PlayerCamera;

class PlayerNode : public SoldierCore {
public:
    enum class WATERSTATE { NONE = 0, FALL = 1, WATER = 2, WATERUNDER = 3, MAX = 4 };
#define MURK_PLAYERNODE_MOTION(name, hash) name = hash,
#define MURK_PLAYERNODE_SKIP(name, hash)
    // 74 values: the campaign's KB_Hit_m_HighFront_Med is not among them.
    enum MOTION : int { MURK_SOLDIER_MOTIONS(MURK_PLAYERNODE_MOTION, MURK_PLAYERNODE_SKIP) };
#undef MURK_PLAYERNODE_MOTION
#undef MURK_PLAYERNODE_SKIP

    struct VSStateNode {
        std::string name;
        int kill = 0;
        int death = 0;
    };

    PlayerNode() : SoldierCore(kOnlineSoldier) {}
    // Camera depth of remote copies (the local soldier's camera has 0).
    static constexpr float kKillerCameraDepth = 1;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnGui() override;
    void OnDestroy() override;

    // ---- set-up and hooks (PlayerNode.cpp) ----
    void Initialize();
    void Clear();
    void SetUser();
    void SetEnermy();
    void SetType(CLASSTYPE type);
    void SetName(std::string name);
    const std::string& GetName() const { return m_strName; }
    void SetCountry(int index);
    void SetOurTeam(bool bOurTeam);
    void AddUXMinimap();
    void SetMinimap(bool enable);
    IUXMinimap* GetMinimap() const { return m_pUXMinimap.get(); }
    void EnableCamera(bool enable);
    void EnableGrayScale(bool bEnable);
    void EnableSmoothFollow(bool bEnable);
    void OnActive() { m_bActive = true; }
    void Exit();
    CameraManager* GetCameraManager() const;
    IUXPlayer* GetUXPlayer() const { return m_pUXPlayer.get(); }
    void SetCameraManager(CameraManager* pCamera);
    void AddVSState(const std::string& name, int kill, int death);
    const VSStateNode* GetVSState() const;
    void SetPosition(eng::Vec3 vPosition);
    void OnLayerChange(bool bAim) { m_bAim = bAim; }
    // The owner's network player (through the player registry), or null.
    const eng::NetPlayer* OwnerPlayer() const;
    eng::NetView* view() const;
    int viewId() const;  // -1 without a network view
    GearManager* GetGearManager() const;

    // ---- motion tracking (SoldierMotionStep.cpp) ----
    void SendPlayerInfo() override;
    void SetMotion(int index, int horizon, int vertical);
    void SetUserMotion(int index);

    // ---- aim (SoldierAim.cpp) ----
    void UpdateAim();
    bool IsAutoshoot() const { return m_bAutoshoot; }
    bool IsAimEnable() const;
    eng::Vec3 GetAimPosition() const { return AimPoint(); }
    void SetAimPosition(eng::Vec3 vPosition);
    void SetPlayerAngle(float fAngleX, float fAngleY);
    void SetFacingTurretAngle(float fTurretAngle, bool bForce);
    float GetAngle() const { return facingAngle; }
    float GetTurretLocalAngle() const { return m_fTurretAngle; }
    void SetTargetPosition(eng::Vec3 vPosition);
    eng::Vec3 GetTargetPosition() const { return m_vTargetPosition; }
    static float CalculateAngle(eng::Vec3 from, eng::Vec3 to);
    static float ContAngle(eng::Vec3 fwd, eng::Vec3 targetDir);
    static int AngleDir(eng::Vec3 fwd, eng::Vec3 targetDir, eng::Vec3 up);
    void OnCameraReaction();
    bool IsReaction() const { return m_bReaction; }
    float GetReactionTime() const { return m_fReactionTime; }

    // ---- cover (SoldierCover.cpp) ----
    void OnCoverFlip();

    // ---- shooting (SoldierShoot.cpp) ----
    void OnShoot(bool bEnable, bool bGrenade);
    void OnSendShoot(int targetID, float fPower, bool bHeadShot) override;
    bool OnShotgunAttack(float fPower, PlayerNode* pNode, const std::string& strHitObject);
    eng::Vec2 GetBodyDamage(PlayerNode* pNode, float fPower);
    void OnShootExit() override;
    void OnShootFinish();
    void UpdateAutoShoot();
    void UpdateAccuracy();
    void OnCameraShake(float duration, float amount);
    void OnUserVibration(float power);

    // ---- weapon handling (SoldierWeapon.cpp) ----
    void OnMelee();
    void OnMeleeAttack();
    void OnEffectByDamage(PlayerNode* target);
    void UpdateWeaponNumber(int index);
    int GetWeaponByIndex() const;

    // ---- damage, knock-down, revive, death, respawn (SoldierBody.cpp) ----
    void OnDamage(float fDamage, PlayerNode* ActorNode, DAMAGETYPE type);
    void OnHit(eng::Vec3 vPosition, float fPower);
    void OnDown(bool bEnable, bool bForce);
    void SetNPCDown(bool bDown);
    void OnReviveNode(PlayerNode* pNode);
    void OnReviveNodeEmpty(PlayerNode* pNode);
    void OnRevive();
    void UpdateRevive();
    void OnSendRevive();
    void OnReviveFinish(int actorID);
    void OnDeath(PlayerNode* ActorNode, int idxDeath, DAMAGETYPE type);
    void Respwan();
    void OnRespwan();
    eng::Seq WaitOff();
    void OnRagdoll(bool bEnable, eng::Vec3 vActorPos, int idxDeath);
    void UpdateHP(float fHP);
    bool IsDown() const { return m_bDown; }
    bool IsKO() const;
    bool IsRevive() const { return static_cast<bool>(m_pReviveNode); }

    // ---- remote calls (SoldierCalls.cpp): handlers of the calls by name ----
    // Each first passes SoldierCalls::Accept (see SoldierCalls.h).
    void OnShootRPC(int viewID, int targetID, float fPower, bool bHeadShot, eng::Vec3 aimPosition, const eng::NetCallInfo& info);
    void OnShotgunRPC(int viewID, int targetID, float fPower, const eng::NetCallInfo& info);
    void OnMeleeRPC(int viewID, int targetID, float fPower, const eng::NetCallInfo& info);
    void OnGearChageRPC(int viewID, int idxGear, const eng::NetCallInfo& info);
    void OnDownRPC(int viewID, bool bEnable, const eng::NetCallInfo& info);
    void OnReviveRPC(int actorID, int viewID, const eng::NetCallInfo& info);
    void OnReviveMsgRPC(int actorID, int viewID, const eng::NetCallInfo& info);
    void OnDeathRPC(int viewID, int ActorViewID, int idxDeath, int type, const eng::NetCallInfo& info);
    void OnRespwanRPC(int viewID, const eng::NetCallInfo& info);
    void OnSlideRPC(int viewID, const eng::NetCallInfo& info);
    void OnVaultRPC(int viewID, const eng::NetCallInfo& info);
    void OnClimbRPC(int viewID, const eng::NetCallInfo& info);
    // The remote copy's follow-up of its animator state, once per physics step.
    void UpdateNPCInfo();

    // ---- locomotion (SoldierLocomotion.cpp) ----
    void OnClimb(bool bRPC);
    void OnCrouch();
    void OnCCHeight(bool bHigh);
    void UpdateFalling();
    // The soldier's capsule: cc on the local player, found on a remote copy.
    eng::CapsuleCollider* Capsule() const;

    // ---- water (SoldierWater.cpp) ----
    void UpdateWater();
    void OnToWater();
    void OnWater(bool bEnable);
    void OnWaterSFX(bool bEnable);
    void OnCCWater(bool bWater);
    void OnCCSwim(bool bSwim);
    bool IsUnderWater() const;
    WATERSTATE GetWaterState() const { return m_WaterState; }

    // ---- fields of the online soldier (template values marked) ----
    eng::Ref<eng::Transform> m_transCameraBase;  // template
    std::string m_strName;
    int actorNr = 0;
    int actorID = 0;
    int killcount = 0, deathcount = 0, score = 0, progress = 0, state = 0, country = 0, level = 0;
    int respawn = -1;
    bool m_bBlueteam = true;
    bool m_bHelp = false;
    eng::Ref<eng::Transform> m_tranTarget;  // template
    PartRef<IUXPlayer> m_pUXPlayer;
    PartRef<IUXNPCStatus> m_pUX_Status;
    float m_fTouchScale = 1;
    float m_fAimSensitive = 1;
    eng::Ref<eng::CapsuleCollider> cc;
    std::map<std::string, VSStateNode> mListVC;
    std::string m_strVSName;
    eng::Ref<ShaderManager> m_pShaderManager;
    eng::Ref<PlayerCamera> m_pPlayerCamera;
    eng::Ref<eng::SmoothFollow> m_pSmoothFollow;
    bool m_bActive = false;
    PartRef<IUXMinimap> m_pUXMinimap;

    // Aim (online only).
    float facingAngle = 0;
    float m_fTurretAngle = 0;
    eng::Vec3 m_vTargetPosition{0}, m_vTargetVelocity{0};
    bool m_bReaction = false;
    float m_fReactionTime = 0;
    eng::Vec2 m_vReactionVector{0};
    // Weapon handling (online only).
    int m_nShellCount = 0;
    int m_nMeleeCount = 1;
    // Life (online only).
    bool m_bRagdoll = false;
    bool m_bRespwan = false;
    float m_fRespwanTime = 0;
    int m_idxRevive = -1;
    float m_fReviveTime = 0;
    eng::Ref<PlayerNode> m_pReviveNode;
    // Locomotion (online only).
    bool m_bCrouch = false;
    bool m_bCrouchMove = false;
    float m_fCrouchTime = 0;
    bool m_bClimb = false;
    float m_fClimbTime = 0;
    bool m_bFall = false;
    float m_fFallTime = 0;
    // Water.
    WATERSTATE m_WaterState = WATERSTATE::NONE;
    float m_fHeartTime = 0;
    bool m_bToWater = false;
    float m_fToWaterTime = 0;
    bool m_bToUnderWater = false;
    float m_fToUnderWaterTime = 0;
    float m_fBubbleTime = 0;
    bool m_bSwim = false;

private:
    void RegisterCalls();
    // Frame-step rows of the online table (SoldierFrame.cpp).
    void StepRespawn();
    void StepAimReaction();
    void StepCrouch();
    void StepDown();
    void StepClimb();
    void StepCameraReset();
};
