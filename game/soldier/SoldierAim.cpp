// Aiming and view of both soldiers: entering and leaving aim in the open,
// over low cover or at a cover edge, the aim blend, the target under the aim,
// facing and the angle functions.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graph/Graph.h"
#include "engine/net/NetView.h"
#include "engine/net/Network.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/effects/CameraManagerCore.h"
#include "game/soldier/CoverNode.h"
#include "game/soldier/INPCNodeS.h"
#include "game/soldier/IPlayerManagerSoldier.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/weapons/GearManager.h"
#include "game/weapons/GearManagerS.h"

#include <cmath>

namespace {

// Field of view at blend 0. UpdateAimBlend goes from here towards m_fAimFOV, so half-way to an aim
// value of 45 the camera stands at 52.5.
constexpr float kNormalFOV = 60;

// Replaces the yaw alone; pitch and roll are read back and written unchanged.
void SetYaw(eng::Transform& t, float yaw) {
    const eng::Vec3 e = t.eulerAngles();
    t.SetEulerAngles(eng::Vec3(e.x, yaw, e.z));
}

eng::Vec3 Turn(eng::Vec3 v, float deg) { return eng::AngleAxis(deg, eng::Vec3(0, 1, 0)) * v; }

// Moves the blend by rate toward the aim state; true when it reached its end.
bool MoveBlend(float& blend, bool bAim, float rate, float dt) {
    // The rate is in blend units per second: 5 takes 0.2 s from end to end, 3 takes a third of a
    // second. A blend already resting at its end is clamped and reports true again on the next
    // call, so what callers do at the end must bear being repeated.
    blend += (bAim ? rate : -rate) * dt;
    if (blend >= 1) {
        blend = 1;
        return true;
    }
    if (blend <= 0) {
        blend = 0;
        return true;
    }
    return false;
}

}  // namespace

// ---- entering and leaving aim -------------------------------------------------------------

void SoldierCore::OnAim(bool bEnable, bool bForce) {
    // A null result here stands for the campaign soldier, which is why the else branches below use
    // AsCampaign() without testing it.
    PlayerNode* online = AsOnline();
    // Holds even for a forced call. Leaving aim during a slide is still let through, but a dead
    // soldier can no longer leave it, so OnDeath calls this before it sets m_bDeath.
    if (m_bDeath || (bEnable && m_idxMotion == SoldierMotion::Slide)) return;
    if (online && (!m_bUser || online->m_WaterState == PlayerNode::WATERSTATE::WATER ||
                   online->m_WaterState == PlayerNode::WATERSTATE::WATERUNDER))
        return;
    // bForce skips only this group. OnDown relies on that: it has already set m_bDown when it
    // takes the soldier out of aim.
    if (!bForce && (m_bDown || m_bAim == bEnable || m_bGear || m_bGearChange ||
                    m_idxMotion == SoldierMotion::Rifle_SprintLoop))
        return;

    eng::Animator* anim = animator();
    const bool sniper = GetGearType() == GearManagerS::SNIPER;
    // The narrow end of the zoom, reached at blend 1: 45 for ordinary weapons, 10 for the sniper.
    m_fAimFOV = 45;
    if (sniper) {
        // Done on leaving as well as on entering, so the graph stays off throughout the blend back
        // and returns only when UpdateAimBlend has brought a free aim to 0.
        if (eng::Graph* cam = FSM_Camera.get()) cam->SetEnabled(false);
        m_fAimFOV = 10;
        if (online) {
            if (IUXPlayer* hud = online->m_pUXPlayer.get()) hud->OnSniper(bEnable);
            if (CameraManagerCore* cam = m_pCameraManager.get()) cam->OnLensFX(bEnable);
        } else if (IUXPlayerS* hud = AsCampaign()->m_pUXPlayer.get()) {
            hud->OnSniper(bEnable, 0);
        }
    }
    const float v = bEnable ? 1.0f : 0.0f;
    eng::Transform& body = transform();

    if (!m_bCover) {  // free aim
        m_AimType = AIMTYPE::NONE;
        m_bAimMove = true;
        if (bEnable) {
            // Only entering resets the blend and the camera ends. Leaving keeps all of them, so
            // the camera travels back along the same line from wherever the blend stands.
            m_fAimTime = 0;
            m_fAimDelayTime = 0;
            const eng::Vec3 cam = CameraLocal();
            // The sideways part is dropped, so entering again half-way through a blend cannot add
            // up offsets: with the camera at x 0.15 the new end is still 0.3, not 0.45.
            m_CamStart = eng::Vec3(0, cam.y, cam.z);
            m_CamPoint = m_CamStart + eng::Vec3(0.3f, 0, 0);
        }
        OnZoom(v, bEnable);
        if (anim) anim->SetBool("IsAim", bEnable);
        m_bAim = bEnable;
        return;
    }

    const eng::Vec3 N = m_ColNormal;
    if (CoverNode* cover = m_pCoverNode.get()) {
        // Decides between two cover aims: at an edge the soldier leans out sideways, elsewhere it
        // pops up over a low cover. With no cover node the code also falls through to the lean.
        const bool edge = cover->IsLimit() && !cover->IsLimitAimPlane();
        // Passing false sets AimAxis without sending "toAim", so in cover the graph gets the value
        // but not the event.
        if (!m_bHighCover || edge) OnZoom(v, false);
        if (!edge) {  // pop-up aim over a low cover; nothing at a high one
            if (m_bHighCover) return;
            m_AimType = AIMTYPE::TOP;
            m_bAim = bEnable;
            m_bAimMove = true;
            if (anim) anim->SetBool("IsAimTop", bEnable);
            if (bEnable) {
                m_fAimTime = 0;
                eng::Vec3 offset(0.2f, 0, 0);
                // On any side but COVER_R the body also turns 120 degrees from the cover's yaw and
                // the camera shifts 0.6 instead of 0.2.
                if (m_AniState != ANISTATE::COVER_R) {
                    offset = eng::Vec3(0.6f, 0, 0);
                    SetYaw(body, m_ColRotation.y + 120);
                }
                m_CamStart = CameraLocal();
                m_CamPoint = m_CamStart + offset;
            } else {
                // Undoes the 120 degree turn. On the COVER_R side it sets the cover's own yaw just
                // the same.
                SetYaw(body, m_ColRotation.y);
                eng::Log("OnAim = " + std::to_string(m_ColRotation.y) + "/" + std::to_string(body.eulerAngles().y));
            }
            return;
        }
    }

    // Lean-out aim at the cover's edge.
    const bool right = m_AniState == ANISTATE::COVER_R;
    m_AimType = AIMTYPE::SIDE;
    if (anim) anim->SetBool("IsAimTop", false);
    if (bEnable) {
        // Both ends of the step are fixed in world space on entering, and UpdateAimBlend places
        // the body between them. Leaving must not touch them, or the soldier would not come back
        // to the spot it left.
        m_AimStart = body.position();
        m_CamStart = right ? eng::Vec3(0, 0, 0.2f) : eng::Vec3(-1.5f, 0, 0.2f);
        // The cover normal turned a quarter circle about the vertical runs along the cover, in
        // opposite directions for the two sides. Its length is the length of the step.
        const eng::Vec3 lean = Turn(N, right ? -90.0f : 90.0f);
        eng::Vec3 offset(0.5f, -0.5f, 0);
        if (!right) {
            // Cancels the sideways camera shift for the sniper: on this side the camera stays at x
            // -1.5, where other weapons end at -1.
            if (sniper) offset.x -= 0.5f;
            // Holds the lean for 0.2 s on this side; UpdateAimBlend counts it down before it moves
            // the blend.
            m_fAimDelayTime = 0.2f;
        }
        m_AimPoint = m_AimStart + lean;
        m_CamPoint = m_CamStart + offset;
    } else if (m_bHighCover) {
        // The body is turned on leaving only: to the cover's yaw at a high cover, and to an angle
        // off it at a low one, -45 degrees on the right and +30 otherwise.
        SetYaw(body, m_ColRotation.y);
    } else {
        SetYaw(body, m_ColRotation.y + (right ? -45.0f : 30.0f));
    }
    if (anim) anim->SetBool("IsAim", bEnable);
    m_bAim = bEnable;
    // Stays set until UpdateAimBlend reaches either end of the blend.
    m_bAimMove = true;
}

// Not forced, so a knocked-down, sprinting or weapon-changing soldier ignores the toggle.
void SoldierCore::OnAimFlip() { OnAim(!m_bAim, false); }

void SoldierCore::OnZoom(float fValue, bool bEnable) {
    eng::Graph* cam = FSM_Camera.get();
    if (bEnable && cam) cam->SendEvent("toAim");
    if (cam) cam->SetFloat("AimAxis", fValue);
}

// ---- the aim blend ---------------------------------------------------------------------------

void SoldierCore::UpdateAimBlend() {
    eng::Animator* anim = animator();
    const bool sniper = GetGearType() == GearManagerS::SNIPER;
    // Passes the blend to the sniper HUD. It is called on the early return too, so the HUD is also
    // fed while a lean is being held back.
    auto sniperTime = [&] {
        if (!sniper) return;
        if (PlayerNode* online = AsOnline()) {
            if (IUXPlayer* hud = online->m_pUXPlayer.get()) hud->OnSniperTime(m_fAimTime);
        } else if (IUXPlayerS* hud = AsCampaign()->m_pUXPlayer.get()) {
            hud->OnSniperTime(m_fAimTime);
        }
    };

    switch (m_AimType) {
        case AIMTYPE::SIDE:
            // A soldier that leaves aim during the delay still waits out the rest of it, because
            // leaving does not clear the timer.
            m_fAimDelayTime -= dt();
            if (m_fAimDelayTime > 0) {
                sniperTime();
                return;
            }
            // Without this the timer would sink further below zero on every call.
            m_fAimDelayTime = 0;
            if (MoveBlend(m_fAimTime, m_bAim, 5, dt())) m_bAimMove = false;
            // Computed from the two fixed ends instead of adding steps, so blend 0 puts the body
            // exactly on m_AimStart, with no drift.
            transform().SetPosition(eng::Lerp(m_AimStart, m_AimPoint, m_fAimTime));
            break;
        case AIMTYPE::TOP:
            if (MoveBlend(m_fAimTime, m_bAim, 3, dt())) {
                m_bAimMove = false;
                // MoveBlend reports both ends, so the blend value tells them apart: 1 is fully up,
                // 0 is back in cover. A policy speed of 0 leaves the animator's speed alone.
                const float speed = m_fAimTime >= 1 ? policy().popUpFullSpeed : policy().popUpCoverSpeed;
                if (anim && speed > 0) anim->SetSpeed(speed);
            }
            if (anim) {
                // The two weights add up to 1, so the pose passes from the cover layer to the move
                // layer: at blend 0.25 they are 0.25 and 0.75.
                anim->SetLayerWeight(kMoveLayer, m_fAimTime);
                anim->SetLayerWeight(kCoverLayer, 1 - m_fAimTime);
            }
            break;
        default:
            if (MoveBlend(m_fAimTime, m_bAim, 5, dt())) {
                m_bAimMove = false;
                // The only place the camera graph comes back after a sniper aim.
                if (m_fAimTime <= 0 && sniper)
                    if (eng::Graph* cam = FSM_Camera.get()) cam->SetEnabled(true);
            }
            break;
    }
    // All three aim types share this camera path, so each branch of OnAim that starts an aim must
    // set both ends.
    SetCameraLocal(eng::Lerp(m_CamStart, m_CamPoint, m_fAimTime));
    // With the sniper's 10, blend 0.5 gives 60 + (10 - 60) * 0.5 = 35.
    SetFieldOfView(kNormalFOV + (m_fAimFOV - kNormalFOV) * m_fAimTime);
    if (policy().aimDepthOfField && m_AimType != AIMTYPE::SIDE)
        if (CameraManagerCore* cam = m_pCameraManager.get()) cam->OnDOFAlpha(m_fAimTime);
    sniperTime();
}

// ---- where the gun points, facing ---------------------------------------------------------------

eng::Vec3 SoldierCore::GetFindAimPosition(eng::Transform* transPivot) {
    // The ray starts at the given pivot but runs along the gun's forward direction. Without a gun
    // the result is the pivot's own position, and without a pivot it is the origin.
    eng::Transform* gun = gunPivot();
    if (!transPivot || !gun) return transPivot ? transPivot->position() : eng::Vec3(0);
    const eng::Vec3 from = transPivot->position();
    const eng::Vec3 dir = gun->forward();
    eng::RaycastHit hit;
    if (eng::Physics::Raycast(from, dir, &hit, 100)) return hit.point;
    // Nothing within 100 units: a point at that distance stands in, so callers still get a place
    // to aim at.
    return from + 100.0f * dir;
}

void SoldierCore::SetFacingAngle(float fAngle, bool bForce) {
    // At zero health the look pivot no longer turns. OnDamage sets health to 0 before it calls
    // OnLookTarget, so a fatal hit turns the body but not the pivot.
    if (m_fHP <= 0) return;
    eng::Transform* pivot = lookPivot();
    if (PlayerNode* online = AsOnline()) online->facingAngle = fAngle;
    if (!pivot) return;
    const eng::Vec3 local = pivot->localEulerAngles();
    // The yaw is written as a local angle online and as a world angle in the campaign; the same
    // fAngle therefore depends on the parent's rotation only online.
    if (IsOnline())
        pivot->SetLocalEulerAngles(eng::Vec3(local.x, fAngle, local.z));
    else
        pivot->SetEulerAngles(eng::Vec3(local.x, fAngle, local.z));
}

void SoldierCore::OnLookTarget(eng::Vec3 vPosition) {
    const eng::Vec3 d = vPosition - transform().position();
    // A target at the soldier's own position gives no direction, so the facing is kept.
    if (glm::length(d) <= 0) return;
    const float yaw = eng::EulerFromQuat(eng::LookRotation(d)).y;
    SetFacingAngle(yaw, false);
    // Only the yaw is used, so a target above or below does not tilt the body; any pitch or roll
    // it had is cleared.
    transform().SetEulerAngles(eng::Vec3(0, yaw, 0));
}

eng::Vec3 SoldierCore::GetLookAngle() const {
    eng::Transform* pivot = lookPivot();
    return pivot ? pivot->localEulerAngles() : eng::Vec3(0);
}

float SoldierCore::CalcAngle(eng::Vec2 p1, eng::Vec2 p2) {
    // The direction from p2 to p1 in degrees, shifted by 135, so the result lies between -315 and
    // 45. For p1 (1, 1) and p2 (0, 0) it is 45 - 135 = -90.
    return std::atan2(p1.y - p2.y, p1.x - p2.x) * eng::kRad2Deg - 135;
}

void SoldierCore::SetCameraBlur(bool bEnable) {
    if (CameraManagerCore* cam = m_pCameraManager.get()) cam->OnBlurMovie(bEnable);
}

void SoldierCore::SetCameraBlurFX(bool bEnable) {
    if (CameraManagerCore* cam = m_pCameraManager.get()) cam->OnBlurMovieFX(bEnable);
}

// ---- online ----------------------------------------------------------------------

void PlayerNode::UpdateAim() {
    eng::Transform* gun = gunPivot();
    if (!gun) return;
    // A "HitPoint" on the pivot itself gives no direction, and so no hit.
    const eng::Vec3 dir = eng::Normalized(GetAimPosition() - gun->position());
    // Every layer except the UI and the ignore-raycast one.
    const int mask = ~((1 << eng::Layers::kUI) | (1 << eng::Layers::kIgnoreRaycast));
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(gun->position(), dir, &hit, 100, mask)) {
        m_pAimObject = nullptr;
        m_bCrossHair = false;
        return;
    }
    // Kept for a hit on anything, wall or soldier; a miss leaves the last point in place.
    m_vHitPoint = hit.point;
    eng::GameObject* go = hit.gameObject();
    if (!go || (go->name() != "soldier_1" && go->name() != "prefSoldier_ru")) {
        m_pAimObject = nullptr;
        m_bCrossHair = false;
        return;
    }
    // The object stays recorded even when a check below switches the cross hair off, so
    // m_pAimObject alone does not mean a target that may be shot.
    m_pAimObject = go;
    m_bCrossHair = true;
    PlayerNode* target = go->GetComponent<PlayerNode>();
    if (!target) return;
    if (target->IsKO() || target == this ||
        (GetGearType() == GearManager::SHOTGUN &&
         eng::Distance(GetPosition(), target->GetPosition()) > policy().crossHairShotgunReach)) {
        m_bCrossHair = false;
        return;
    }
    // The soldier's own name serves until its view's owner is found; then the nickname replaces
    // it.
    m_bCrossName = target->m_strName;
    if (eng::NetView* v = target->view())
        if (const eng::NetPlayer* owner = world().Service<eng::Network>().FindPlayer(v->ownerActor()))
            m_bCrossName = owner->nickname;
    // Comes after the name is set: a teammate under the aim loses the cross hair, but its name is
    // still filled in.
    if (IPlayerManagerSoldier* players = FindScenePartner<IPlayerManagerSoldier>(world());
        players && players->IsOurTeamComp(actorID, target->actorID))
        m_bCrossHair = false;
    // With autoshoot, the sniper gets no cross hair until the aim blend has fully reached 1.
    if (m_bAutoshoot && GetGearType() == GearManager::SNIPER && !(m_bAim && m_fAimTime >= 1)) m_bCrossHair = false;
}

bool PlayerNode::IsAimEnable() const {
    return m_idxMotion != Monster_Down_Idle && m_idxMotion != Rifle_SprintLoop && m_idxMotion != Slide &&
           m_idxMotion != Rolling;
}

void PlayerNode::SetAimPosition(eng::Vec3 vPosition) {
    // OnShootRPC uses this to give a remote copy the point its owner aimed at.
    if (eng::Graph* aim = FSM_Aim.get()) aim->SetVector("HitPoint", vPosition);
}

void PlayerNode::SetPlayerAngle(float fAngleX, float fAngleY) {
    if (m_fHP <= 0) return;
    facingAngle = fAngleY;
    if (eng::Transform* pivot = lookPivot())
        pivot->SetLocalEulerAngles(eng::Vec3(fAngleX, fAngleY, pivot->localEulerAngles().z));
}

void PlayerNode::SetFacingTurretAngle(float fTurretAngle, bool bForce) {
    if (m_fHP <= 0) return;
    // The angle is always stored, but the body turns only when forced.
    m_fTurretAngle = fTurretAngle;
    if (bForce) SetYaw(transform(), fTurretAngle);
}

void PlayerNode::SetTargetPosition(eng::Vec3 vPosition) {
    m_vTargetPosition = vPosition;
    // Takes the soldier's position at the moment of the call, not a speed.
    m_vTargetVelocity = GetPosition();
}

float PlayerNode::CalculateAngle(eng::Vec3 from, eng::Vec3 to) {
    // The roll that would turn straight up into the direction from one point to the other; a
    // target directly above gives 0.
    return eng::EulerFromQuat(eng::FromToRotation(eng::Vec3(0, 1, 0), to - from)).z;
}

float PlayerNode::ContAngle(eng::Vec3 fwd, eng::Vec3 targetDir) { return CoverNode::ContAngle(fwd, targetDir); }

int PlayerNode::AngleDir(eng::Vec3 fwd, eng::Vec3 targetDir, eng::Vec3 up) {
    return CoverNode::AngleDir(fwd, targetDir, up);
}

void PlayerNode::OnCameraReaction() {
    m_bReaction = true;
    m_fReactionTime = 0;
    // Whole-number ranges leave out the upper end, so the kick is 3 to 6 in x and -3 to 2 in y.
    m_vReactionVector = eng::Vec2(static_cast<float>(eng::Rand::Range(3, 7)), static_cast<float>(eng::Rand::Range(-3, 3)));
    if (eng::Transform* pivot = lookPivot()) {
        const eng::Vec3 e = pivot->localEulerAngles();
        // A small nudge of up to 0.2 degrees either way, applied to the look pivot at once, apart
        // from the timed reaction.
        const float pitch = eng::Rand::Range(-0.2f, 0.2f);
        const float yaw = eng::Rand::Range(-0.2f, 0.2f);
        pivot->SetLocalEulerAngles(eng::Vec3(e.x - pitch, e.y + yaw, e.z));
    }
}

// ---- campaign ----------------------------------------------------------------------

void PlayerNodeS::UpdateAim() {
    // Unlike the online soldier, this one casts no ray and takes the object the aim graph has
    // found.
    eng::GameObject* candidate = GetAimHitObject();
    m_bCrossHair = false;
    if (candidate && candidate->name() == "Zombie") {
        m_bCrossHair = true;
        m_vHitPoint = GetAimHitPoint();
    }
    if (!m_bCrossHair) {
        ResetAimNode(false);
        return;
    }
    // The aim went from one enemy straight to another. The old one's health bar must be hidden
    // before the pointer is overwritten, as nothing here could reach it afterwards.
    if (m_pAimObject && m_pAimObject.get() != candidate) ResetAimNode(false);
    m_pAimObject = candidate;
    INPCNodeS* enemy = candidate->GetComponent<INPCNodeS>();
    if (!enemy) return;
    if (enemy->IsKO() || (GetGearType() == GearManagerS::SHOTGUN &&
                          eng::Distance(GetPosition(), enemy->GetPosition()) > policy().crossHairShotgunReach)) {
        // The enemy stays in m_pAimObject, so a later reset can still hide its health bar.
        m_bCrossHair = false;
        return;
    }
    m_bCrossName = enemy->GetName();
    if (m_bAim) enemy->OnHealthBar(true);
}

eng::GameObject* PlayerNodeS::GetAimHitObject() const {
    eng::Graph* aim = FSM_Aim.get();
    return aim ? aim->GetObject("HitObject") : nullptr;
}

void PlayerNodeS::ResetAimNode(bool bOnlyHealthBar) {
    eng::GameObject* aimed = m_pAimObject.get();
    if (!aimed) return;
    if (INPCNodeS* enemy = aimed->GetComponent<INPCNodeS>()) enemy->OnHealthBar(false);
    // With bOnlyHealthBar the bar goes but the target is remembered.
    if (!bOnlyHealthBar) m_pAimObject = nullptr;
}
