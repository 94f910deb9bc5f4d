#pragma once
// The campaign soldier: the single soldier of a campaign stage, always the
// player. It stays idle until the stage loader calls Initialize.
#include "game/core/Partner.h"
#include "game/core/SoldierMotion.h"
#include "game/soldier/IUXPlayer.h"
#include "game/soldier/SoldierCore.h"

namespace eng {
class CapsuleCollider;
}
class CameraManagerS;
class GearManagerS;
class INPCNodeS;

class PlayerNodeS : public SoldierCore {
public:
#define MURK_PLAYERNODES_MOTION(name, hash) name = hash,
    // 75 values.
    enum MOTION : int { MURK_SOLDIER_MOTIONS(MURK_PLAYERNODES_MOTION, MURK_PLAYERNODES_MOTION) };
#undef MURK_PLAYERNODES_MOTION

    PlayerNodeS();

    void OnUpdate() override;

    // ---- set-up and hooks (PlayerNodeS.cpp) ----
    void Initialize();
    void SetUser();
    void SetType(CLASSTYPE type);
    eng::Seq WaitUXPlayer(float fTime);
    void UpdateSensitive();
    void OnLock(bool enable) { m_bUserLock = enable; }
    IUXPlayerS* GetUXPlayer() const { return m_pUXPlayer.get(); }
    CameraManagerS* GetCameraManager() const;
    void SetCameraManager(CameraManagerS* pCamera);
    GearManagerS* GetGearManager() const;

    // ---- motion step, weapon pose (SoldierMotionStep.cpp) ----
    void SendPlayerInfo() override;
    void SetMotion(int index);
    void UpdateWeaponMotion();
    void RandWeaponMotion();

    // ---- aim (SoldierAim.cpp) ----
    void UpdateAim();
    eng::Vec3 GetAimHitPoint() const { return AimPoint(); }
    eng::GameObject* GetAimHitObject() const;
    void ResetAimNode(bool bOnlyHealthBar);

    // ---- shooting (SoldierShoot.cpp) ----
    void OnShoot(bool bEnable, bool bGrenade);
    void OnSendShoot(int targetID, float fPower, bool bHeadShot) override { OnSendShoot(targetID, fPower, bHeadShot, false); }
    void OnSendShoot(int targetID, float fPower, bool bHeadShot, bool bGrenade);
    bool OnShotgunAttack(INPCNodeS* pNode, float fPower);
    void OnShotgunAttackByRange(INPCNodeS* pNode, float fPower);
    void OnShootExit() override {}
    void OnShootFinish();

    // ---- weapon handling (SoldierWeapon.cpp) ----
    void OnMelee();
    void OnMeleeAttack();
    void OnEffectByDamage(INPCNodeS* target);

    // ---- damage and death (SoldierBody.cpp) ----
    void OnDamage(INPCNodeS* node, float fDamage);
    void OnHit(eng::Vec3 vPosition, bool bMotion);
    void OnDeath();

    // ---- locomotion (SoldierLocomotion.cpp) ----
    void SetCCHeight(float fHeigth);

    // ---- intro and landing (SoldierIntro.cpp) ----
    void SetIntro(int index, float fTime);
    void OnPlayerCamera(eng::Vec3 vPosition, float fTime);
    bool IsIntro() const { return m_bIntro; }
    void OnLand();
    void OnLandRoll();
    void UpdateLand();
    eng::Seq WaitRoll(float fTime);
    eng::Seq WaitSprint(float fTime);
    eng::Seq WaitSlide(float fTime);

    // ---- fields of the campaign soldier ----
    PartRef<IUXPlayerS> m_pUXPlayer;
    eng::Ref<eng::Transform> m_transMinigun;
    float m_fSensitive = 1;
    eng::Ref<eng::CapsuleCollider> m_CapsuleCollider;
    bool m_bUserLock = false;
    // Weapon handling (campaign only).
    bool m_bMeleeFinish = false;
    float m_fMeleeFinishTime = 0;
    // Damage (campaign only).
    bool m_bHit = false;
    float m_fHitTime = 0;
    // Intro and landing.
    bool m_bIntro = false;
    float m_fIntroTime = 0;
    float m_fIntroMaxTime = 4;
    bool m_bLand = false;
    bool m_bLandReady = false;
    float m_fLandTime = 0;

private:
    void StepMeleeFinish();
};
