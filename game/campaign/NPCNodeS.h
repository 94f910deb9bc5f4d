#pragma once
// An enemy of the campaign stage: zombies, monsters, the rifle soldier, the
// flyer and the bosses share this component. It walks its navigation agent
// to the soldier (or the stage's "EndZone"), runs its state machine against
// the animator's motion hashes, attacks, shoots, fights from cover, takes
// damage and dies.
//   NPCNodeS.cpp        state machine, motion step, chase and speeds
//   NPCNodeSAttack.cpp  attacks, rifle fire, cover, damage, death
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Seq.h"
#include "engine/core/Types.h"
#include "game/campaign/NPCManager.h"
#include "game/soldier/INPCNodeS.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Animator;
class CapsuleCollider;
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace eng
class PlayerNodeS;

class NPCNodeS : public eng::Component, public INPCNodeS {
public:
    enum NPCSTATE : int {
        NONE = 0, CRAWL = 1, STAND = 2, IDLE = 3, CLIMB = 4, MOUNT = 5, JUMP = 6, GROUND = 7, CELLING = 8, FALL = 9,
        LAND = 10, WALK = 11, ATTACK = 12, SHOOT = 13, HIT = 14, DEATH = 15, RIFLEIDLE = 16, COVER = 17, AIM = 18,
        SHOUT = 19
    };
    enum ATTACKTYPE : int { NEAR = 0, FAR = 1 };
    // Motion hashes of the enemy controllers' states.
    enum MOTION : int {
        Rifle_Idle = 324112081,
        CoverLo_Idle2CoverR = -830886652,
        CoverLo_CoverR = 584143316,
        CoverLo_CoverR2AimU = -1778201628,
        CoverLo_AimU = -720293259,
        CoverLo_AimU2CoverR = 334659791,
        CoverLo_CoverR2Idle = 1689022901,
        Zombie_Crawl_2_to_Stand = 540309552,
        Wall_Climb_Mount_1m_ToStand = 2120522373,
        Jog_Fwd_Jump = 788460410,
        Fall = 1914514016,
        Jump_Land = 558702772,
        Sit_Out_Of_Ground = -1553979363,
        Sit_Idle_1 = -1673568963,
        Zombie_Walk_F_3_Loop_IPC = 81563449,
        Zombie_Walk_F_3_KnockBack_Walk = -1005802792,
        Attack_1 = 1130333774,
    };

    struct AttackEntity {
        ATTACKTYPE type = NEAR;
        float time = 0;      // seconds from the attack's start to the strike
        float distance = 0;  // stored, not read
    };
    struct AttackNode {
        int state = 0;  // next entity to strike
        float currtime = 0;
        std::vector<AttackEntity> mListEntity;
    };

    // The agent speed while the walk loop plays, by walk index (0..5).
    static float WalkSpeed(int idxWalk, bool bInPlace);
    static constexpr float kGroundWait = 2.4f;
    static constexpr float kCeilingWait = 3.5f;
    static constexpr float kEscapeDistance = 2.0f;
    static constexpr float kHeadShotHeight = 1.5f;
    static constexpr float kUnknownLand = 9999.0f;
    static constexpr const char* kConeFXPath = "Models/FX/prefConeFX";

    // ---- lifecycle (NPCNodeS.cpp) ----
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    // ---- state machine and movement (NPCNodeS.cpp) ----
    void SetState(NPCSTATE state, bool bForce);
    NPCSTATE GetState() const { return m_NPCState; }
    void SetWalkByIndex(int index, bool bForce);
    void SetSpeed(float fSpeed);
    void OnNavigation(bool bEnable);
    void SetDestination();
    void ProcessingNode();
    void ProcessingMotion();
    void ProcessingSpeed();
    void ProcessingFall();
    void OnWalk();
    void OnIdle(bool bEnable);
    void OnLookTarget(float x, float y, float z);
    bool RaycastGround(eng::Vec3& hitPoint);
    void SnapToGround();
    void AddConeFX();

    // ---- the soldier's and the director's view (INPCNodeS) ----
    eng::Vec3 GetPosition() const override;
    bool IsKO() const override { return m_fHP <= 0; }
    std::string GetName() const override { return "zombie"; }
    void OnDamage(float fDamage, float fHitY, int nMaxRand) override;
    void OnHealthBar(bool enable) override;
    float GetTargetDistance() const { return m_fTargetDistance; }
    float GetHPratio() const { return m_fMaxHP > 0 ? m_fHP / m_fMaxHP : 0; }
    void UpdateHeathBar();
    void OnCC(bool bEnable);
    void SetCCHeight(float h);
    static float CalcAngle(eng::Vec2 p1, eng::Vec2 p2);
    void EnableMask(bool bEnable);
    void SetType(NPCManager::NPCTYPE type) { m_NPCType = type; }
    void SetWaveByIndex(int index) { m_idxWave = index; }
    void SetCoverByIndex(int index);
    void SetFury(bool bEnable);
    void SetUserPlayer(PlayerNodeS* player);
    void DrawLine() {}

    // ---- attacks, shooting, cover, damage and death (NPCNodeSAttack.cpp) ----
    void SetHP(float fHP);
    void LoadAttacInfo();
    void RandAttack();
    void ClearAttack();
    void ProcessingAttack();
    void ProcessingAttackByNode();
    void ProcessingAttackByBoss();
    void OnRangeAttack(float fRadius, float fDamage);
    static bool InBlastCorridor(eng::Vec3 position, eng::Vec3 forward, eng::Vec3 right, eng::Vec3 point);
    void OnDeathExplosion(float fRadius, float fDamage);
    void OnBossEffect();
    static eng::Seq WaitExplosion(float fTime, eng::Vec3 position, float fAngle);
    void OnHit();
    void OnDeathMotion();
    void OnDeath(bool bHeadShot, bool bKill);
    bool IsExplosion() const;
    // Rifle soldier and flyer.
    void ProcessingShoot();
    void ProcessingFly();
    void OnShoot(bool bEnable);
    void OnFire(eng::Vec3 offset);
    bool IsRaycastByPlayer();
    bool IsShoot();
    bool IsShootBlock() const;
    void ProcessingAim();
    // Cover.
    void SetCover();
    void OnCover(bool bEnable);
    void OnAim(bool bEnable);
    void ProcessingCover();
    void ProcessingCoverFire();
    void OnShootByCover(bool bEnable);
    void OnCoverAngle();
    void OnCoverFinish();
    void OnFinish();

    bool IsBoss() const { return m_NPCType >= NPCManager::BOSS_01 && m_NPCType <= NPCManager::BOSS_04; }
    bool IsMonster() const { return m_NPCType >= NPCManager::MONSTER_01 && m_NPCType <= NPCManager::MONSTER_03; }
    float GetHP() const { return m_fHP; }
    bool IsAttack() const { return m_bAttack; }

    // ---- fields ----
    eng::Ref<PlayerNodeS> m_UserPlayer;
    eng::Ref<eng::GameObject> m_RTHeathBar;   // template: the bar above the head
    eng::Ref<eng::Transform> m_HealthBar;     // template: the fill, scaled along x
    eng::Ref<eng::GameObject> m_Mask;         // template: shown while furious
    eng::Ref<eng::Transform> m_transWeapon;   // template: rifle muzzle
    eng::Ref<eng::NavMeshAgent> _navMeshAgent;
    bool m_bNavigation = false;
    bool m_bHealthBar = true;
    eng::Ref<eng::Animator> m_Animator;
    eng::Ref<eng::CapsuleCollider> m_CapsuleCollider;
    NPCSTATE m_NPCState = WALK;
    bool m_bInPlace = false;  // template
    bool m_bFly = false;      // template
    NPCManager::NPCTYPE m_NPCType = NPCManager::ZOMBIE_01;
    int m_idxMotion = 0;
    int m_idxWalk = 0;
    int m_idxWave = 0;
    int m_idxCover = 0;
    float m_fHP = 100;
    float m_fMaxHP = 100;
    float m_fSpeed = 0.2f;
    float m_fLandY = kUnknownLand;
    bool m_bAttack = false;
    int m_idxAttack = 0;
    float m_fAttackTime = 0;
    float m_fTargetDistance = 0;
    eng::Ref<eng::Transform> m_EndZone;
    bool m_bFury = false;
    bool m_bSoldier = false;
    bool m_bShoot = false;
    float m_fAITime = 0;
    float m_fShootTime = 0;
    eng::Vec3 m_vColPoint{0};
    float m_fColDistance = 0;
    bool m_bCover = false;
    bool m_bCoverFinish = false;
    bool m_bAim = false;
    bool m_bAimReset = false;
    float m_fAimResetTime = 0;
    bool m_bCoverAngle = false;
    float m_fCoverAngle = 0;
    bool m_bGround = true;
    float m_fGroundTime = 0;
    float m_fAttackDistance = 1.1f;
    bool m_bBoss = false;
    std::shared_ptr<eng::JsonAsset> m_prefConeFX;
    eng::Ref<eng::GameObject> m_pConeFX;
    std::map<int, AttackNode> mListAttack;

private:
    eng::Vec3 TargetPosition() const;
    float Yaw() const;
    void SetYaw(float yaw);
    void CrossFade(const char* state);
    int Roll(int lo, int hi);
};
