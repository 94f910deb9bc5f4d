#pragma once
// What the two soldier twins share: the fields both declare, the operations
// both carry under one name and one behaviour (their differences read from
// SoldierPolicy), and the physics step. The twins are PlayerNode (online) and
// PlayerNodeS (campaign); neither derives from the other.
//
// The operations are implemented per area, one file each, so that the areas
// can grow independently:
//   SoldierFrame.cpp       frame and physics steps, stick, touch look, body switches
//   SoldierMotionStep.cpp  motion speeds and heights, weapon pose, shot effects
//   SoldierCover.cpp       cover movement
//   SoldierAim.cpp         aiming and view
//   SoldierShoot.cpp       shooting
//   SoldierWeapon.cpp      weapon switch, reload, grenade, melee
//   SoldierBody.cpp        damage, knock-down, revive, death, respawn
//   SoldierCalls.cpp       the remote calls of the online soldier
//   SoldierLocomotion.cpp  roll, sprint, slide, vault, climb, crouch, falling
//   SoldierWater.cpp       water and swimming (online)
//   SoldierIntro.cpp       campaign stage intro and landing
// The set-up of each twin is in PlayerNode.cpp and PlayerNodeS.cpp.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "game/soldier/SoldierPolicy.h"
#include "game/weapons/GearNode.h"
#include "game/weapons/IGearOwner.h"

#include <string>

namespace eng {
class Animator;
class Graph;
class Transform;
class GameObject;
class Camera;
}  // namespace eng
class GearCore;
class CameraManagerCore;
class SoundNodeCore;
class CoverNode;
class CoverFX;
class PlayerNode;
class PlayerNodeS;

class SoldierCore : public eng::Component, public IGearOwner {
public:
    enum class CLASSTYPE { ASSAULT = 0, RECON = 1, ENGINEER = 2, MAX = 3 };
    enum class ANISTATE { NONE = 0, COVER_R = 1, COVER_L = 2, FINISH = 3, MAX = 4 };
    enum class AIMTYPE { NONE = 0, TOP = 1, SIDE = 2, MAX = 3 };
    enum class DAMAGETYPE { WEAPON = 0, HEADSHOT = 1, MELEE = 2, GRENADE = 3, DROWN = 4, SYSTEM = 5, REVIVE = 6, MAX = 7 };

    // Animator layers the soldier addresses by index.
    static constexpr int kBaseLayer = 0;
    static constexpr int kMoveLayer = 1;    // weight 1 in normal movement
    static constexpr int kCoverLayer = 6;   // in cover
    static constexpr int kCrouchLayer = 8;  // crouched (online)

    explicit SoldierCore(const SoldierPolicy& policy) : m_policy(policy) {}
    const SoldierPolicy& policy() const { return m_policy; }
    bool IsOnline() const { return m_policy.online; }
    PlayerNode* AsOnline();
    PlayerNodeS* AsCampaign();

    // ---- physics step (both twins) ----
    void OnFixedStep() override;
    // Online: hash (local) or remote follow-up (copies); campaign: the motion step.
    void ProcessingTransform();
    virtual void SendPlayerInfo() = 0;

    // ---- stick and look ----
    void UpdateStick(eng::Vec2 vDelta, float fAngle, bool bForce);
    void OnTouchMove(eng::Vec2 delta);
    // ---- body switches ----
    void OnFreeze(bool bEnable);
    void OnFreezeAll();
    void OnGravity(bool bEnable);

    // ---- cover (SoldierCover.cpp) ----
    void OnCover(bool bEnable, bool bForce);
    void OnCoverDirection(ANISTATE state);
    void CoverState(ANISTATE state);
    void UpdateCover();

    // ---- aim and view (SoldierAim.cpp) ----
    void OnAim(bool bEnable, bool bForce);
    void OnAimFlip();
    void OnZoom(float fValue, bool bEnable);
    // The aim blend of the frame step (camera, field of view, body, layers).
    void UpdateAimBlend();
    bool IsAim() const { return m_bAim; }
    float GetAimTime() const { return m_fAimTime; }
    bool IsCrossHair() const { return m_bCrossHair; }
    const std::string& GetCrossName() const { return m_bCrossName; }
    eng::Vec3 GetFindAimPosition(eng::Transform* transPivot);
    void SetFacingAngle(float fAngle, bool bForce);
    void OnLookTarget(eng::Vec3 vPosition);
    eng::Vec3 GetLookAngle() const;
    static float CalcAngle(eng::Vec2 p1, eng::Vec2 p2);
    void SetCameraBlur(bool bEnable);
    void SetCameraBlurFX(bool bEnable);
    eng::Transform* GetTransform() const;
    // The aim graph's "HitPoint" (online GetAimPosition, campaign GetAimHitPoint).
    eng::Vec3 AimPoint() const;

    // ---- shot effects (SoldierMotionStep.cpp) ----
    void SetEffectByMotion(SoldierCore* node, bool bForce);

    // ---- weapon handling (SoldierWeapon.cpp) ----
    void OnGearChage(int idxGear, bool bRPC);
    void OnGearReload();
    void OnReload() override;
    void OnGrenade();
    GearNode* GetGearNode() const;
    int GetGearByIndex() const;
    int GetGearType() const;  // MAX of the twin's GEARTYPE without carried weapons
    int GetModelByIndex() const;
    bool IsGearEnable() const;
    int GetGrenadeCount() const { return m_nGrenadeCount; }
    bool IsGrenade() const { return m_bGrenade; }
    bool IsReload() const { return m_bReload; }
    int GetGrenadeType() const;

    // ---- life (SoldierBody.cpp; the twins add their damage and death) ----
    bool IsDeath() const { return m_bDeath; }
    float GetHPRatio() const;
    float GetHeartRatio() const;
    eng::Vec3 GetPosition() const;

    // ---- locomotion actions (SoldierLocomotion.cpp) ----
    void OnRoll(bool bEnable);
    void OnRollByStick(bool bEnable);
    void OnSprint(bool bEnable);
    void OnSlide(bool bRPC);
    void OnVault(bool bRPC);

    // ---- pieces of the rig ----
    eng::Animator* animator() const;
    eng::Transform* lookPivot() const;  // the object of FSM_Look
    eng::Transform* gunPivot() const;   // the object of FSM_Gun
    eng::Camera* mainCamera() const;    // the camera of m_VRCamera
    GearCore* gear() const;

    // ---- fields of both twins (template values marked) ----
    eng::Ref<eng::Graph> FSM_Move, FSM_Direction, FSM_Look, FSM_Gun, FSM_Camera, FSM_Aim;  // template
    eng::Ref<eng::Transform> m_VRCamera;                                                    // template
    eng::Ref<eng::Animator> m_Animator;
    CLASSTYPE m_idxClass = CLASSTYPE::ASSAULT;  // template
    bool m_bUser = false;
    int m_idxMotion = 0;
    eng::Vec2 m_vStickDelta{0};
    eng::Ref<GearCore> m_pGearManager;
    eng::Ref<CameraManagerCore> m_pCameraManager;
    eng::Ref<SoundNodeCore> m_pSoundNode;

    // Cover.
    ANISTATE m_AniState = ANISTATE::NONE;
    bool m_bCover = false;
    bool m_bDirection = false;
    bool m_bCameraMove = false;
    bool m_bCameraReset = false;
    float m_fCoverTime = 0;
    bool m_bCovering = false;
    bool m_bCoveringExit = false;
    float m_fCoveringTime = 0;
    bool m_bRotate = false;
    float m_fRotateTime = 0;
    eng::Vec3 m_ColPoint{0};
    eng::Vec3 m_ColRotation{0};
    eng::Vec3 m_ColNormal{0};
    eng::Ref<eng::GameObject> m_ColObject;
    float m_fColDistance = 0;
    eng::Vec3 m_ColDirection{0};
    bool m_bHighCover = false;
    bool m_bRunOut = false;
    float m_fRunOutTime = 0;
    eng::Ref<CoverNode> m_pCoverNode;
    eng::Ref<CoverFX> m_pCoverFX;

    // Aim and view.
    bool m_bAim = false;
    AIMTYPE m_AimType = AIMTYPE::NONE;
    bool m_bAimMove = false;
    float m_fAimTime = 0;
    float m_fAimDelayTime = 0;
    float m_fAimFOV = 0;
    eng::Vec3 m_AimStart{0}, m_AimPoint{0};
    eng::Vec3 m_CamStart{0}, m_CamPoint{0};
    eng::Vec3 m_vHitPoint{0};
    bool m_bCrossHair = false;
    std::string m_bCrossName;
    eng::Ref<eng::GameObject> m_pAimObject;
    bool m_bAutoshoot = false;  // template

    // Weapon handling.
    int m_nGrenadeCount = 1;
    bool m_bGrenade = false;
    float m_fGrenadeTime = 0;
    bool m_bReload = false;
    float m_fReloadTime = 0;
    bool m_bMelee = false;
    float m_fMeleeTime = 0;
    bool m_bGear = false;
    bool m_bGearChange = false;
    float m_fGearTime = 0;
    int m_idxMelee = 0;

    // Life.
    float m_fHP = 100;
    float m_fHeart = 100;
    bool m_bDeath = false;
    bool m_bDown = false;
    bool m_bDownDirection = false;
    float m_fDownTime = 0;

    // Locomotion.
    bool m_bRollPress = false;
    bool m_bRoll = false;
    float m_fRollTime = 0;
    bool m_bRolling = false;
    float m_fRollingTime = 0;
    bool m_bSprint = false;
    bool m_bSprintExit = false;
    float m_fSprintTime = 0;
    bool m_bSlide = false;
    float m_fSlideTime = 0;
    bool m_bVault = false;
    float m_fVaultTime = 0;
    float m_fFOV = 50;

protected:
    // Whether the current base-layer motion is one of the stick-frozen ones.
    bool IsStickFrozen() const;
    // Main camera local position and field of view helpers for the steps.
    eng::Vec3 CameraLocal() const;
    void SetCameraLocal(eng::Vec3 p);
    void SetFieldOfView(float fov);
    // The frame time of the running step.
    float dt() const;
    // Faces the cover: the yaw of the inward direction -m_ColNormal, for the
    // look (SetFacingAngle) and the body.
    void FaceInward();

    // Common frame-step rows (shared by both twins' tables).
    void StepGear();
    void StepGrenade();
    void StepCoverFinish();
    void StepCoverDirection();
    void StepCameraMove();
    void StepReload();
    void StepSprint();
    void StepSprintExit();
    void StepRoll();
    void StepSlide();
    void StepVault();

private:
    const SoldierPolicy& m_policy;
};
