// The spine of both soldiers: the frame steps (in their table order), the
// physics step, the stick step, the touch-drag look, the body switches and
// the online debug keys.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graph/Graph.h"
#include "engine/gui/Gui.h"
#include "engine/input/Platform.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameConfig.h"
#include "game/effects/ShaderManager.h"
#include "game/effects/SoundNodeCore.h"
#include "game/soldier/CoverNode.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/soldier/SoldierBodyRules.h"
#include "game/weapons/GearCore.h"
#include "game/weapons/GearManager.h"

#include <cmath>

namespace {

// Values outside the enumeration also come back as "MAX", through the return after the switch.
const char* AniStateName(SoldierCore::ANISTATE s) {
    switch (s) {
        case SoldierCore::ANISTATE::NONE: return "NONE";
        case SoldierCore::ANISTATE::COVER_R: return "COVER_R";
        case SoldierCore::ANISTATE::COVER_L: return "COVER_L";
        case SoldierCore::ANISTATE::FINISH: return "FINISH";
        case SoldierCore::ANISTATE::MAX: return "MAX";
    }
    return "MAX";
}

void SetLayer(eng::Animator* a, int layer, float w) {
    if (a) a->SetLayerWeight(layer, w);
}

}  // namespace

// ---- physics step ------------------------------------------------------------------

void SoldierCore::OnFixedStep() {
    // Cover hold: the anchor moves under the soldier (a remote copy has none).
    if (m_bCover && !m_bCovering && !m_bAim && !m_bAimMove)
        if (CoverNode* cover = m_pCoverNode.get()) transform().SetPosition(cover->GetPlanePosition());
    // A fixed length per physics step, not scaled by time: at 50 steps a second it makes 1.5 units
    // a second.
    if (m_bUser && m_bSlide) transform().SetPosition(transform().position() + transform().forward() * 0.03f);
    ProcessingTransform();
    if (SoundNodeCore* sound = m_pSoundNode.get()) sound->SetMotion(m_idxMotion);
}

void SoldierCore::ProcessingTransform() {
    // A remote copy in an online match goes through UpdateNPCInfo and sends nothing; every other
    // soldier goes on to send.
    if (PlayerNode* online = AsOnline(); online && !m_bUser) {
        online->UpdateNPCInfo();
        return;
    }
    SendPlayerInfo();
}

// ---- stick step --------------------------------------------------------------------

void SoldierCore::UpdateStick(eng::Vec2 vDelta, float fAngle, bool bForce) {
    // Each early return below takes the stick for one situation, so their order is their priority.
    // The walking part at the end runs only when none of them applied.
    PlayerNode* online = AsOnline();
    PlayerNodeS* campaign = AsCampaign();
    if (m_policy.stickDeadCheck && m_bDeath) return;
    if (IsStickFrozen()) return;
    eng::Graph* move = FSM_Move.get();
    eng::Graph* direction = FSM_Direction.get();
    // Both graphs are zeroed before leaving, or they would keep the last stick values until
    // StepGrenade ends the throw.
    if (online && m_bGrenade) {
        if (direction) direction->SetFloat("InputMagnitude", 0);
        if (move) {
            move->SetFloat("Horizontal", 0);
            move->SetFloat("Vertical", 0);
        }
        return;
    }
    if (m_bCover && m_bAimMove) return;
    const bool intro = campaign && campaign->m_bIntro;
    // The intro stands in for a stick pushed fully forward. It is exempt from the sprint branch
    // below, so that its walk input still reaches the graphs.
    if (intro) {
        vDelta = eng::Vec2(0, 1);
        fAngle = -90;
    }
    // In a sprint the stick only steers: (0.4, 0.6) becomes a look delta of (2, 0) and the sprint
    // goes on, while a y of 0 or below ends it. StepSprint and StepSprintExit pass bForce to get
    // past this branch.
    if (m_bSprint && !bForce && !intro) {
        OnTouchMove(eng::Vec2(5 * vDelta.x, 0));
        if (glm::length(vDelta) == 0 || vDelta.y <= 0) OnSprint(false);
        return;
    }
    if (online && online->m_WaterState == PlayerNode::WATERSTATE::WATERUNDER &&
        (glm::length(vDelta) == 0 || vDelta.y <= 0))
        online->OnWater(false);
    m_vStickDelta = vDelta;
    // The delta is stored even during the approach, but this step does nothing more with it until
    // the anchor is reached.
    if (m_bCovering) return;
    // Forced, so there is no run-out. The exit leaves FINISH, so the same call goes on to the
    // walking part.
    if (m_bCover && vDelta.y <= -0.8f) OnCover(false, true);
    if (online)
        eng::Log("(" + std::to_string(vDelta.x) + ", " + std::to_string(vDelta.y) + ")/" + AniStateName(m_AniState));

    eng::Animator* anim = animator();
    if (m_AniState == ANISTATE::COVER_R || m_AniState == ANISTATE::COVER_L) {
        if (vDelta.x <= -0.5f) {
            OnCoverDirection(ANISTATE::COVER_L);
        } else if (vDelta.x >= 0.5f) {
            OnCoverDirection(ANISTATE::COVER_R);
        } else if (CoverNode* cover = m_pCoverNode.get()) {
            cover->SetWalkType(CoverNode::WALKTYPE::NONE);
        }
        // At an x of 0.3 the walk type is NONE but the flag stays up; only an x of exactly 0 with
        // no roll press lowers it here.
        if (!m_bRollPress && vDelta.x == 0 && anim) anim->SetBool("IsWalk", false);
        return;
    }

    // Walking.
    eng::Vec2 v = vDelta;
    if (campaign && (campaign->m_bMeleeFinish || campaign->m_bUserLock)) v = eng::Vec2(0);
    const bool under = online && anim && anim->GetBool("IsUnderWater");
    if (under) v.y = 1;
    const float magnitude = glm::length(v);
    if (direction) {
        direction->SetFloat("InputMagnitude", magnitude);
        const eng::Transform* cam = m_VRCamera.get();
        const eng::Quat r = cam ? cam->rotation() : transform().rotation();
        // The direction graph gets the stick turned by the camera, while the move graph gets it
        // raw.
        direction->SetVector("InputVector", r * eng::Vec3(v.x, 0, v.y));
    }
    if (move) {
        move->SetFloat("InputAngle", fAngle);
        move->SetFloat("InputMagnitude", magnitude);
        move->SetFloat("Horizontal", v.x);
        move->SetFloat("Vertical", v.y);
    }
    if (!m_policy.stickFloatDecay || !anim) return;
    float h = anim->GetFloat("Horizontal");
    float vv = anim->GetFloat("Vertical");
    if (v.x == 0) {
        // A released axis glides back, x by 1 a second and y by 2, so a full 1 fades in 1 s or 0.5
        // s.
        h = eng::MoveTowards(h, 0.0f, dt());
        anim->SetFloat("Horizontal", h);
    }
    if (v.y == 0) {
        vv = eng::MoveTowards(vv, 0.0f, 2 * dt());
        anim->SetFloat("Vertical", vv);
    }
    if (under) vv = anim->GetFloat("VerAimAngle") * -0.015f;
    anim->SetFloat("SwimHorizontal", h);
    anim->SetFloat("SwimVertical", vv);
}

// ---- touch-drag look -----------------------------------------------------------------

void SoldierCore::OnTouchMove(eng::Vec2 delta) {
    const bool phone = world().Service<eng::Platform>().isPhone();
    eng::Vec2 v;
    if (PlayerNode* online = AsOnline()) {
        if (m_bDeath) return;
        v = delta * m_policy.touchFactor;
        if (m_bAim) {
            // When aiming, a sniper turns a third as fast as the other gear.
            v *= GetGearType() == GearManager::SNIPER ? 0.1f : 0.3f;
            v *= online->m_fAimSensitive;
        }
        v *= online->m_fTouchScale;
        if (phone) v = -v;
    } else {
        PlayerNodeS* campaign = AsCampaign();
        if (campaign->m_bUserLock) return;
        v = phone ? -delta * m_policy.phoneTouchFactor : delta * m_policy.touchFactor;
        v *= campaign->m_fSensitive;
    }
    eng::Transform* pivot = lookPivot();
    if (!pivot) return;
    const eng::Vec3 e = pivot->localEulerAngles();
    // With the policy set, a sprint levels the pitch on each drag, and that includes the sideways
    // drags UpdateStick makes of the stick.
    const float pitch = m_policy.touchSprintFlattens && m_bSprint ? 0.0f : e.x + v.y;
    pivot->SetLocalEulerAngles(eng::Vec3(pitch, e.y + v.x, e.z));
}

// ---- rigid-body switches ---------------------------------------------------------------

void SoldierCore::OnFreeze(bool bEnable) {
    // Only the user's own body is held. Rotation stays frozen either way; cover adds X and Z and
    // leaves Y free, so the body can still settle vertically.
    if (!m_bUser) return;
    if (auto* body = GetComponent<eng::Rigidbody>())
        body->SetConstraints(bEnable ? eng::kFreezePositionX | eng::kFreezePositionZ | eng::kFreezeRotation
                                     : eng::kFreezeRotation);
}

void SoldierCore::OnFreezeAll() {
    if (auto* body = GetComponent<eng::Rigidbody>()) body->SetConstraints(eng::kFreezeAll);
}

void SoldierCore::OnGravity(bool bEnable) {
    if (auto* body = GetComponent<eng::Rigidbody>()) body->SetUseGravity(bEnable);
}

// ---- frame-step rows both twins share ------------------------------------------------

void SoldierCore::StepGear() {
    if (!m_bGear) return;
    m_fGearTime += dt();
    // The swap happens once at 0.7 s, guarded by m_bGearChange, while the timer runs on to 1 s. A
    // long frame that jumps past 1 s still does both, as the swap is tested first.
    if (m_fGearTime >= 0.7f && m_bGearChange) {
        if (GearCore* g = gear()) g->ChangeGear();
        if (m_policy.gearCoverSpeed && m_bCover)
            if (eng::Animator* a = animator()) a->SetSpeed(2);
        // The gear is fetched again because ChangeGear may have put another one in its place.
        if (GearCore* g = gear(); g && g->IsReload()) OnReload();
        if (PlayerNodeS* campaign = AsCampaign()) campaign->UpdateWeaponMotion();
        m_bGearChange = false;
    }
    if (m_fGearTime >= 1.0f) {
        m_bGear = false;
        m_fGearTime = 0;
    }
}

void SoldierCore::StepGrenade() {
    if (!m_bGrenade) return;
    m_fGrenadeTime += dt();
    if (m_fGrenadeTime >= 1.2f) {
        m_fGrenadeTime = 0;
        m_bGrenade = false;
    }
}

void SoldierCore::StepCoverFinish() {
    if (m_AniState != ANISTATE::FINISH) return;
    eng::Vec3 cam = CameraLocal();
    cam.x += 4 * dt();
    if (cam.x >= 0) {
        cam.x = 0;
        // Cleared so that StepCameraMove, which runs later in the frame, does not pull the camera
        // left in this state.
        m_bCameraMove = false;
    }
    SetCameraLocal(cam);
    m_fCoverTime += dt();
    eng::Animator* a = animator();
    // The two weights add up to 1 throughout: at 0.3 s walking has 0.3 and cover 0.7. FINISH
    // becomes NONE only when the fade is done.
    if (m_fCoverTime < 1) {
        SetLayer(a, kMoveLayer, m_fCoverTime);
        SetLayer(a, kCoverLayer, 1 - m_fCoverTime);
    } else {
        SetLayer(a, kMoveLayer, 1);
        SetLayer(a, kCoverLayer, 0);
        m_fCoverTime = 0;
        m_AniState = ANISTATE::NONE;
    }
}

// For 0.1 s after a turn both side flags are up; then the one opposite to m_AniState is dropped.
void SoldierCore::StepCoverDirection() {
    if (!m_bDirection) return;
    // StepCoverFinish counts on the same timer. OnCover clears m_bDirection on leaving, so the two
    // do not count it together.
    m_fCoverTime += dt();
    if (m_fCoverTime < 0.1f) return;
    if (eng::Animator* a = animator()) {
        if (m_AniState == ANISTATE::COVER_R) a->SetBool(m_bHighCover ? "IsHiL" : "IsLoL", false);
        if (m_AniState == ANISTATE::COVER_L) a->SetBool(m_bHighCover ? "IsHiR" : "IsLoR", false);
    }
    m_fCoverTime = 0;
    m_bDirection = false;
}

void SoldierCore::StepCameraMove() {
    if (!m_bCameraMove) return;
    eng::Vec3 cam = CameraLocal();
    // The right side settles at an x of 0 and any other state at -1.5; at 4 a second the full way
    // takes 0.375 s.
    if (m_AniState == ANISTATE::COVER_R) {
        cam.x += 4 * dt();
        if (cam.x >= 0) {
            cam.x = 0;
            m_bCameraMove = false;
        }
    } else {
        cam.x -= 4 * dt();
        if (cam.x <= -1.5f) {
            cam.x = -1.5f;
            m_bCameraMove = false;
        }
    }
    SetCameraLocal(cam);
}

void SoldierCore::StepReload() {
    if (!m_bReload) return;
    m_fReloadTime += dt();
    if (m_fReloadTime < 2) return;
    m_fReloadTime = 0;
    m_bReload = false;
    if (m_bCover)
        if (eng::Animator* a = animator()) a->SetSpeed(2);
    if (GearCore* g = gear()) g->SetReload(false);
}

void SoldierCore::StepSprint() {
    if (!m_bSprint) return;
    if (m_policy.sprintForcesStick) UpdateStick(eng::Vec2(0, 1), -90, true);
    // The distance comes from UpdateCover, which runs earlier in the frame. The sprint winds down
    // even if OnCover refuses the spot.
    if (!m_bCover && m_fColDistance <= 3) {
        OnCover(true, false);
        m_bSprintExit = true;
    }
    m_fFOV = std::min(m_fFOV + 20 * dt(), 80.0f);
    SetFieldOfView(m_fFOV);
    const eng::Vec3 cam = CameraLocal();
    const float t = eng::Time::time();
    // The x swings 0.08 either way about every 0.79 s, while y sinks to -0.3 and z moves out to
    // 1.6.
    SetCameraLocal(eng::Vec3(0.08f * std::sin(8 * t), std::max(cam.y - 3 * dt(), -0.3f), std::min(cam.z + 3 * dt(), 1.6f)));
}

void SoldierCore::StepSprintExit() {
    if (!m_bSprintExit) return;
    // m_bSprint stays set through the exit, so StepSprint has already run in this frame; this call
    // then overrides any stick push it made.
    UpdateStick(eng::Vec2(0), 0, true);
    m_fSprintTime += dt();
    if (m_fSprintTime >= 0.4f) {
        if (eng::Animator* a = animator()) a->SetBool("IsSprint", false);
        m_fSprintTime = 0;
        m_bSprint = false;
        m_bSprintExit = false;
        m_fFOV = 50;
        if (eng::Graph* move = FSM_Move.get()) move->SetBool("SprintIsPressed", false);
    }
    // StepSprint still widens by 20 a second, so the view narrows by a net 80: from 80 to 50 in
    // about 0.375 s, just inside the 0.4 s exit.
    m_fFOV = std::max(m_fFOV - 100 * dt(), 50.0f);
    SetFieldOfView(m_fFOV);
    const eng::Vec3 cam = CameraLocal();
    SetCameraLocal(eng::Vec3(eng::MoveTowards(cam.x, 0.0f, 6 * dt()), std::min(cam.y + 10 * dt(), 0.0f),
                             std::max(cam.z - 6 * dt(), 0.2f)));
}

void SoldierCore::StepRoll() {
    // Two separate 0.4 s timers: m_bRoll leads on into a sprint, while m_bRolling only ends the
    // roll in the animator.
    if (m_bRoll) {
        m_fRollTime += dt();
        if (m_fRollTime >= 0.4f) {
            m_bRoll = false;
            m_fRollTime = 0;
            OnSprint(true);
        }
    }
    if (m_bRolling) {
        m_fRollingTime += dt();
        if (m_fRollingTime >= 0.4f) {
            m_bRolling = false;
            m_fRollingTime = 0;
            eng::Animator* a = animator();
            if (a) a->SetBool("IsRoll", false);
            if (a && m_policy.rollEndsAtSpeed1) a->SetSpeed(1);
        }
    }
}

void SoldierCore::StepSlide() {
    if (!m_bSlide) return;
    m_fSlideTime += dt();
    // Rises to 0.5 at half time and falls back, so the camera goes halfway to m_CamPoint and
    // returns: 0.25 s gives 0.25, 0.8 s gives 0.2.
    const float f = m_fSlideTime <= 0.5f ? m_fSlideTime : 1 - m_fSlideTime;
    SetCameraLocal(eng::Lerp(m_CamStart, m_CamPoint, f));
    if (m_fSlideTime < 1) return;
    m_bSlide = false;
    // Must come before OnCover, which refuses cover while this is above 1, as it would be after an
    // overshoot to 1.01.
    m_fSlideTime = 0;
    if (m_policy.slideEndsAtSpeed1)
        if (eng::Animator* a = animator()) a->SetSpeed(1);
    OnCover(true, false);
}

void SoldierCore::StepVault() {
    if (!m_bVault) return;
    m_fVaultTime += dt();
    if (m_fVaultTime < 2) return;
    m_fVaultTime = 0;
    m_bVault = false;
    if (eng::Animator* a = animator()) a->SetBool("IsVault", false);
    OnGravity(true);
}

// ---- online frame step -------------------------------------------------------------------

void PlayerNode::StepRespawn() {
    if (!m_bRespwan) return;
    m_fRespwanTime += dt();
    if (m_fRespwanTime < SoldierBodyRules::kProtectionTime) return;
    m_bRespwan = false;
    m_fRespwanTime = 0;
    if (ShaderManager* shader = m_pShaderManager.get()) shader->UpdateShader(ShaderManager::STANDARD, false);
}

void PlayerNode::StepCameraReset() {
    if (!m_bCameraReset) return;
    eng::Vec3 cam = CameraLocal();
    cam.x += 4 * dt();
    if (cam.x >= 0) {
        cam.x = 0;
        m_bCameraReset = false;
    }
    SetCameraLocal(cam);
}

void PlayerNode::StepAimReaction() {
    if (!m_bReaction) return;
    // At 5 a second the kick lasts 0.2 s, so an x of 10 changes the pitch by about -2 in all.
    m_fReactionTime += 5 * dt();
    if (eng::Transform* pivot = lookPivot()) {
        const eng::Vec3 e = pivot->localEulerAngles();
        pivot->SetLocalEulerAngles(eng::Vec3(e.x - m_vReactionVector.x * dt(), e.y + m_vReactionVector.y * dt(), e.z));
    }
    if (m_fReactionTime >= 1) {
        m_bReaction = false;
        m_fReactionTime = 0;
    }
}

void PlayerNode::StepCrouch() {
    if (!m_bCrouchMove) return;
    const float target = m_bCrouch ? 1.0f : 0.0f;
    m_fCrouchTime = eng::MoveTowards(m_fCrouchTime, target, 1.5f * dt());
    // The exact comparison holds because MoveTowards stops on the target itself. A full crouch
    // takes about 0.67 s (1 / 1.5).
    if (m_fCrouchTime == target) m_bCrouchMove = false;
    if (eng::Graph* aim = FSM_Aim.get())
        aim->transform().SetLocalPosition(eng::Lerp(eng::Vec3(0, 0, 0.2f), eng::Vec3(0, -0.6f, 0.2f), m_fCrouchTime));
}

void PlayerNode::StepDown() {
    if (!m_bDown) return;
    eng::Animator* a = animator();
    // Going down takes 1 s, getting up 2 s at half the rate.
    if (m_bDownDirection) {
        m_fDownTime = std::min(m_fDownTime + dt(), 1.0f);
    } else {
        m_fDownTime -= 0.5f * dt();
        if (m_fDownTime <= 0) {
            m_bDown = false;
            m_bDownDirection = true;
            m_fDownTime = 0;
            if (a) a->SetSpeed(1);
            m_AniState = ANISTATE::FINISH;
            if (eng::Graph* move = FSM_Move.get()) move->SendEvent("toWalk");
        }
    }
    // Also runs in the frame that ends at 0, so the move layer gets its full weight and the camera
    // its start position back.
    SetLayer(a, kMoveLayer, 1 - m_fDownTime);
    SetCameraLocal(eng::Lerp(m_CamStart, m_CamPoint, m_fDownTime));
    if (m_idxMotion == Monster_Down_Idle) {
        m_fHP += SoldierBodyRules::kDownRecovery * dt();
        if (m_fHP >= SoldierBodyRules::kDownHP && m_bDown && m_bDownDirection) {
            m_fHP = SoldierBodyRules::kDownHP;
            OnDown(false, false);
        }
    }
}

void PlayerNode::StepClimb() {
    if (!m_bClimb) return;
    m_fClimbTime += dt();
    if (m_fClimbTime < 2) return;
    m_fClimbTime = 0;
    m_bClimb = false;
    if (eng::Animator* a = animator()) a->SetSpeed(1);
}

void PlayerNode::OnUpdate() {
    StepRespawn();
    StepGear();
    StepGrenade();
    // The rows above also run for remote copies; from here on only the user's own soldier is
    // stepped.
    if (!m_bUser) return;
    // The probe comes first, so that the sprint and slide steps further down work with this
    // frame's result.
    UpdateCover();
    UpdateAim();
    UpdateAutoShoot();
    UpdateFalling();
    UpdateAccuracy();
    UpdateWater();
    UpdateRevive();
    StepCoverFinish();
    StepCoverDirection();
    StepCameraMove();
    StepCameraReset();
    if (m_bAimMove) UpdateAimBlend();
    StepReload();
    StepAimReaction();
    if (m_bMelee) {
        m_fMeleeTime += dt();
        if (m_fMeleeTime >= policy().meleeStrikeOther) {
            m_fMeleeTime = 0;
            OnMeleeAttack();
            m_bMelee = false;
        }
    }
    StepSprint();
    StepSprintExit();
    StepCrouch();
    StepRoll();
    StepDown();
    StepClimb();
    StepSlide();
    StepVault();
}

// ---- online debug keys ------------------------------------------------------------------

void PlayerNode::OnGui() {
    // They change the match (key 1 credits a head-shot kill of oneself), so
    // they work only with the debug setting on. A key release is one GUI
    // event, so each acts once however many passes the frame has.
    if (!m_bUser || !world().Service<GameConfig>().debugKeys) return;
    const eng::GuiEvent& e = eng::GUI::event();
    if (e.type != eng::EventType::KeyUp) return;
    eng::Animator* a = animator();
    if (e.key == "1") OnDeath(this, 0, DAMAGETYPE::HEADSHOT);
    else if (e.key == "f" && a) a->SetBool("IsRevive", true);
    else if (e.key == "g" && a) a->SetBool("IsRevive", false);
}

// ---- campaign frame step ------------------------------------------------------------------

void PlayerNodeS::StepMeleeFinish() {
    if (m_bMelee) {
        m_fMeleeTime += dt();
        if (m_fMeleeTime >= (m_idxMelee == 1 ? policy().meleeStrikePose1 : policy().meleeStrikeOther)) {
            m_fMeleeTime = 0;
            OnMeleeAttack();
            m_bMelee = false;
        }
    }
    // Strike and recovery count separately, and pose 1 has its own times for both. Until recovery
    // ends, UpdateStick feeds no walk.
    if (m_bMeleeFinish) {
        m_fMeleeFinishTime += dt();
        if (m_fMeleeFinishTime >= (m_idxMelee == 1 ? policy().meleeRecoveryPose1 : policy().meleeRecoveryOther)) {
            m_fMeleeFinishTime = 0;
            m_bMeleeFinish = false;
        }
    }
}

void PlayerNodeS::OnUpdate() {
    // The landing sets the position first, so the cover probe starts from where the soldier now
    // stands.
    UpdateLand();
    if (m_bIntro) {
        m_fIntroTime += dt();
        if (m_fIntroMaxTime <= m_fIntroTime) {
            m_bIntro = false;
            m_fIntroTime = 0;
        }
    }
    StepGear();
    StepGrenade();
    if (m_bHit) {
        m_fHitTime += dt();
        if (m_fHitTime >= 1) {
            m_bHit = false;
            m_fHitTime = 0;
        }
    }
    UpdateCover();
    UpdateAim();
    StepCoverFinish();
    StepCoverDirection();
    StepCameraMove();
    if (m_bAimMove) UpdateAimBlend();
    StepReload();
    StepMeleeFinish();
    StepSprint();
    StepSprintExit();
    StepRoll();
    StepSlide();
    StepVault();
}
