// Shooting of both soldiers: the refusals, the shot's power and target, the
// camera shake, the shotgun blast, the carried weapons' bullet and hit
// report, recoil and the shot effects; online also the sent shot, auto-fire
// and the running spread.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetView.h"
#include "game/core/UserDataS.h"
#include "game/effects/CameraManagerCore.h"
#include "game/effects/FXManager.h"
#include "game/soldier/INPCManager.h"
#include "game/soldier/INPCNodeS.h"
#include "game/soldier/IPlayerManagerSoldier.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/soldier/SoldierCombat.h"
#include "game/weapons/GearCore.h"
#include "game/weapons/GearManager.h"
#include "game/weapons/GearManagerS.h"

#include <algorithm>
#include <string>

namespace {

std::string Text(bool b) { return b ? "True" : "False"; }

// The refusals both soldiers share, in their order.
bool SharedRefusal(const SoldierCore& s, bool bGrenade) {
    using namespace SoldierMotion;
    // A grenade needs only a count of at least 1 and a gun shot only an enabled weapon, so a
    // weapon that cannot fire does not block a throw.
    if (bGrenade ? s.m_nGrenadeCount < 1 : !s.IsGearEnable()) return true;
    // Cover alone refuses the shot, while cover with aim lets it through. The two gear flags are
    // raised together by OnGearChage, so nothing fires while a weapon is being exchanged.
    if (s.m_bReload || s.m_bSprint || (s.m_bCover && !s.m_bAim) || s.m_bDown || s.m_bGearChange || s.m_bGear) return true;
    // These motions block a shot by what is playing now, whatever the flags above say. A throw or
    // melee whose flag has already been cleared still holds fire until its motion ends.
    static constexpr int kBusy[] = {Slide,           Rifle_Grenade_Throw_Single, Rifle_Grenade_Throw_Single2,
                                    Rifle_Grenade_Throw_Single3, Rifle_Melee_Hard, Rolling, Climb2m,
                                    Monster_Hit_To_Down, Monster_Down_Idle, Monster_Down_To_Stand};
    return std::find(std::begin(kBusy), std::end(kBusy), s.m_idxMotion) != std::end(kBusy);
}

void ShakeCamera(SoldierCore& s, SoldierCombat::Shake shake) {
    if (CameraManagerCore* cam = s.m_pCameraManager.get()) cam->Shake(shake.duration, shake.amount);
}

// The view kick of a shot: sideways within e, pitch up to e + 1 in the twin's direction.
void Recoil(SoldierCore& s) {
    GearCore* g = s.gear();
    // Without a weapon e is 0, which leaves no sideways kick but still a pitch of 0 to 1. A recoil
    // of 20 gives e = 2, so the kick is -2 to 2 sideways and 0 to 3 in pitch, or 0 to -3 for the
    // campaign soldier, whose sign is -1.
    const float e = (g ? g->GetGearRecoil() : 0) * 0.1f;
    const float pitch = eng::Rand::Range(0.0f, e + 1) * s.policy().recoilPitch;
    // The kick enters as if the player had dragged the view, so it goes through the same look
    // handling as a touch.
    s.OnTouchMove(eng::Vec2(eng::Rand::Range(-e, e), pitch));
}

}  // namespace

// ---- online ---------------------------------------------------------------------------

void PlayerNode::OnShoot(bool bEnable, bool bGrenade) {
    if (!m_bActive || m_WaterState == WATERSTATE::WATER || m_WaterState == WATERSTATE::WATERUNDER) return;
    if (!m_bUser) {
        // A remote copy replays the shot: a bullet of its magazine and the effects.
        if (GearCore* g = gear()) g->OnShoot(-1, 0, false, false);
        SetEffectByMotion(this, true);
        return;
    }
    if (m_bDeath) return;
    // From cover the online soldier throws only when aiming over the top; the side aims refuse the
    // grenade but not the gun.
    if (bGrenade && m_bCover && m_AimType != AIMTYPE::TOP) return;
    if (SharedRefusal(*this, bGrenade)) return;
    GearCore* g = gear();
    if (!g) return;

    float P = g->GetGearPower();
    const float A = g->GetGearAccuracy();
    PlayerNode* target = nullptr;
    std::string hitName;
    // The name is kept even when the object is no soldier or the soldier is knocked out, because
    // the shotgun needs it to recognise a cover box. Only the target pointer is dropped, and it
    // then travels as id -1.
    if (eng::GameObject* aimed = m_pAimObject.get()) {
        hitName = aimed->name();
        target = aimed->GetComponent<PlayerNode>();
        if (target && target->IsKO()) target = nullptr;
    }
    bool head = false;
    if (bGrenade) {
        P = SoldierCombat::kGrenadePower;
        target = nullptr;
    } else {
        // Accuracy is a percentage of the power: power 40 at accuracy 75 leaves 30. The body part
        // hit then adjusts that figure, and a positive y in the result marks a head shot.
        P = P * A * 0.01f;
        if (target) {
            const eng::Vec2 body = GetBodyDamage(target, P);
            P = body.x;
            head = body.y > 0;
        }
    }

    const int kind = GetGearType();
    bool shotgunSent = false;
    if (kind == GearManager::SHOTGUN && !bGrenade) {
        // The blast picks its own victim and sends its own message, so P becomes 0 afterwards and
        // the weapon's OnShoot below carries no second damage. The returned flag tells the weapon
        // whether a blast message went through.
        shotgunSent = OnShotgunAttack(P, target, hitName);
        ShakeCamera(*this, SoldierCombat::ShotShake(kind, false));
        P = 0;
    } else {
        ShakeCamera(*this, SoldierCombat::ShotShake(kind, bGrenade));
    }
    if (kind == GearManager::SNIPER && m_bAim) OnAim(false, false);  // every sniper shot ends the scope view
    const int targetID = target ? target->viewId() : -1;
    // A throw ends here with its own fixed power. It skips the weapon's bullet, the firing
    // animation, the accuracy change and the recoil, which belong to gun shots.
    if (bGrenade) {
        m_nGrenadeCount = std::max(m_nGrenadeCount - 1, 0);
        OnSendShoot(targetID, SoldierCombat::kGrenadePower, false);
        return;
    }
    g->OnShoot(targetID, P, head, shotgunSent);
    if (eng::Animator* a = animator()) a->SetBool("IsShoot", true);
    g->OnAccuracy(600);
    Recoil(*this);
    SetEffectByMotion(this, false);
    // Shotgun and sniper lower "IsShoot" in the same call that raised it, so the firing pose is
    // not held between their shots. Other kinds keep it up until OnShootExit or OnShootFinish is
    // called.
    if (kind == GearManager::SHOTGUN || kind == GearManager::SNIPER) OnShootExit();
}

void PlayerNode::OnSendShoot(int targetID, float fPower, bool bHeadShot) {
    eng::NetView* v = view();
    // Only the device that owns this soldier may send, otherwise each copy would report the same
    // shot. The message goes to all, the sender included, so the owner handles its own shot
    // through the same call.
    if (!v || !v->isMine()) return;
    v->Call("OnShootRPC", eng::NetTarget::All, v->viewId(), targetID, fPower, bHeadShot, GetAimPosition());
    eng::Log("OnSendShoot = " + std::to_string(targetID) + "/" + std::to_string(fPower) + "/" + Text(bHeadShot));
}

eng::Vec2 PlayerNode::GetBodyDamage(PlayerNode* pNode, float fPower) {
    if (!pNode) return eng::Vec2(fPower, 0);
    // The hit is measured from the target's feet, so the ground level cancels out: a hit at 2.6 on
    // a soldier standing at 1.0 counts as 1.6. The crouched cover flag goes along because the same
    // height means another body part on a crouched soldier.
    const float h = m_vHitPoint.y - pNode->GetPosition().y;
    eng::Log("GetBodyDamage = " + std::to_string(h));
    return SoldierCombat::BodyDamage(h, SoldierCombat::IsCrouchedCoverMotion(pNode->m_idxMotion), fPower);
}

bool PlayerNode::OnShotgunAttack(float fPower, PlayerNode* pNode, const std::string& strHitObject) {
    // The blast goes to the near opponent found here, not to the aimed one; pNode only appears in
    // the log. The gates that follow run in order: cover box, region, then rays or crosshair.
    // Failing one returns false and sends nothing.
    PlayerNode* E = ScenePartner<IPlayerManagerSoldier>(world()).GetNearPlayer(this, policy().shotgunReach, true);
    eng::Transform* gun = gunPivot();
    if (!E || !gun) return false;
    const eng::Vec3 G = gun->position();
    const eng::Vec3 at = E->GetPosition();
    // A cover box nearer than the opponent stops the blast.
    if (strHitObject == "CoverBox" && eng::Distance(GetAimPosition(), G) < eng::Distance(at, G)) return false;
    const std::string power = std::to_string(fPower);
    eng::Log("OnShotgunAttack = " + power);
    if (!SoldierCombat::InShotgunRegion(*gun, at, policy())) return false;
    eng::Log("OnShotgunAttack2 = " + power);
    eng::Log("OnShotgunAttack3 = " + power);
    eng::Log("OnShotgunAttack4 = " + power);
    // The falloff distance starts at the point behind the gun, not at the soldier, so it differs
    // from the distance used for the cover box test above.
    const float d = eng::Distance(SoldierCombat::ShotgunBack(*gun), at);
    const bool right = SoldierCombat::ShotgunRight(*gun, at);
    eng::Log("pPlaneFront= " + Text(right));
    // The rays are cast for the side the opponent stands on. When they find nothing, a crosshair
    // already on a target still lets the blast through, so both must fail to refuse it.
    if (!SoldierCombat::ShotgunRaysHit(*gun, right, policy().shotgunRayTarget) && !m_bCrossHair) return false;
    const float P = SoldierCombat::ShotgunPower(d, fPower, policy());
    if (d < policy().shotgunReach) eng::Log("fAddPower = " + std::to_string(P) + " / distance : " + std::to_string(d));
    eng::Log("OnShotgunAttack5 = " + std::to_string(P) + "/" + (pNode ? pNode->gameObject().name() : "None"));
    if (eng::NetView* v = view(); v && v->isMine())
        v->Call("OnShootRPC", eng::NetTarget::All, v->viewId(), E->viewId(), P, false, GetAimPosition());
    return true;
}

void PlayerNode::OnShootExit() {
    // Only the local player's soldier has a fire button, so remote copies keep their animator flag
    // untouched here.
    if (!m_bUser) return;
    if (eng::Animator* a = animator()) a->SetBool("IsShoot", false);
    // The hit batching restarts once fire is let go.
    if (IUXPlayer* hud = m_pUXPlayer.get(); hud && hud->GetButtonType() != IUXPlayer::FIRE)
        if (GearCore* g = gear()) g->ResetTarget();
}

void PlayerNode::OnShootFinish() {
    if (!m_bUser) return;
    if (eng::Animator* a = animator()) a->SetBool("IsShoot", false);
}

void PlayerNode::UpdateAutoShoot() {
    IUXPlayer* hud = m_pUXPlayer.get();
    if (!m_bAutoshoot || !hud) return;
    // Auto-fire works by pressing and releasing the HUD's fire button. The release happens only if
    // that button is the current one, so another button the player holds is not cancelled when the
    // crosshair leaves the target.
    if (m_bCrossHair) hud->SetButtonType(IUXPlayer::FIRE);
    else if (hud->GetButtonType() == IUXPlayer::FIRE) hud->SetButtonType(IUXPlayer::MAX);
}

void PlayerNode::UpdateAccuracy() {
    if (m_idxMotion == Rifle_RunFwdLoop)
        if (GearCore* g = gear()) g->OnAccuracy(400);
}

void PlayerNode::OnCameraShake(float duration, float amount) {
    if (CameraManagerCore* cam = m_pCameraManager.get()) cam->Shake(duration, amount);
}

void PlayerNode::OnUserVibration(float power) {
    if (IUXPlayer* hud = m_pUXPlayer.get()) hud->OnVibration(power);
}

// ---- campaign -----------------------------------------------------------------------------

void PlayerNodeS::OnShoot(bool bEnable, bool bGrenade) {
    if (SharedRefusal(*this, bGrenade)) return;
    GearManagerS* g = GetGearManager();
    if (!g) return;
    const float P = g->GetGearPower();
    const float A = g->GetGearAccuracy();
    const float K = g->GetGearCritical();
    const float R = eng::Rand::Range(0.0f, 100.0f);
    INPCNodeS* target = nullptr;
    if (eng::GameObject* aimed = m_pAimObject.get()) {
        target = aimed->GetComponent<INPCNodeS>();
        if (target && target->IsKO()) target = nullptr;
    }
    float Q = A * 0.01f * P;
    if (R >= K) Q *= 2;  // a critical shot

    const int kind = GetGearType();
    const bool shotgun = kind == GearManagerS::SHOTGUN;
    // The blast damages the enemies directly, so Q drops to 0 before the weapon's own OnShoot and
    // the pellets do not count twice.
    if (shotgun && !bGrenade) {
        OnShotgunAttackByRange(target, Q);
        Q = 0;
    }
    ShakeCamera(*this, SoldierCombat::ShotShake(kind, bGrenade));
    if (bGrenade) {
        m_nGrenadeCount = std::max(m_nGrenadeCount - 1, 0);
        // Grenade power grows with the user level: level 3 gives 3 * 200 + 200 = 800. The early
        // return keeps the gun's bullet, recoil and aimed damage out of a throw.
        OnSendShoot(-1, static_cast<float>(UserDataS::inst().GetUserLevel() * 200 + 200), false, true);
        return;
    }
    g->OnShoot(-1, Q, false, shotgun);
    Recoil(*this);
    SetEffectByMotion(this, false);
    // The aimed shot deals twice the raw power; the enemy decides head shots.
    if (target && !shotgun && !target->IsKO()) {
        target->OnDamage(2 * P, m_vHitPoint.y, kind == GearManagerS::SNIPER ? 0 : 5);
        if (FXManager* fx = FXManager::inst()) fx->EmmitFX(FXManager::FX_BLOOD_01, m_vHitPoint);
    }
}

void PlayerNodeS::OnSendShoot(int targetID, float fPower, bool bHeadShot, bool bGrenade) {
    // Gun shots need no message in the campaign, since OnShoot and the blast deal their damage
    // directly. Only a grenade goes on to start the throw and hand its power to the enemy manager
    // as a shell.
    if (!bGrenade) return;
    OnGrenade();
    ScenePartner<INPCManager>(world()).AddShell(0, fPower);
}

bool PlayerNodeS::OnShotgunAttack(INPCNodeS* pNode, float fPower) {
    eng::Transform* gun = gunPivot();
    // A null target is an ordinary case: OnShotgunAttackByRange passes the aimed enemy on even
    // when there is none.
    if (!pNode || !gun) return false;
    const eng::Vec3 at = pNode->GetPosition();
    // Reach is checked from the soldier's own position, while the falloff distance below starts
    // behind the gun. The second can therefore exceed the reach for an enemy that passed the
    // first.
    if (eng::Distance(GetPosition(), at) > policy().shotgunReach) return false;
    if (!SoldierCombat::InShotgunRegion(*gun, at, policy())) return false;
    const float d = eng::Distance(SoldierCombat::ShotgunBack(*gun), at);
    const bool right = SoldierCombat::ShotgunRight(*gun, at);
    eng::Log("pPlaneFront= " + Text(right));
    if (!SoldierCombat::ShotgunRaysHit(*gun, right, policy().shotgunRayTarget) && !m_bCrossHair) return false;
    const float P = SoldierCombat::ShotgunPower(d, fPower, policy());
    if (d < policy().shotgunReach) eng::Log("fAddPower = " + std::to_string(P) + " / distance : " + std::to_string(d));
    pNode->OnDamage(2 * P, m_vHitPoint.y, 15 - GetModelByIndex());
    return true;
}

void PlayerNodeS::OnShotgunAttackByRange(INPCNodeS* pNode, float fPower) {
    OnShotgunAttack(pNode, fPower);
    // Each further enemy in reach takes half of what the one before it was dealt.
    float power = fPower;
    for (INPCNodeS* other : ScenePartner<INPCManager>(world()).GetNearPlayerByShotgun(this, pNode, policy().shotgunReach)) {
        // The halving goes by place in the list and not by hits, so an enemy that was missed still
        // uses up its step. A blast of 100 offers 100 to the aimed enemy, then 50, 25 and so on,
        // before falloff.
        power *= 0.5f;
        OnShotgunAttack(other, power);
    }
}

void PlayerNodeS::OnShootFinish() {
    if (eng::Animator* a = animator()) a->SetBool("IsShoot", false);
}
