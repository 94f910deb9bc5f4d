// Roll, sprint, slide, vault, climb, crouch and falling. The actions set
// their flag and zero their time; the frame step ends them. Online, slide,
// vault and climb are replayed on the other devices through remote calls.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/graph/Graph.h"
#include "engine/net/NetView.h"
#include "engine/physics/Collider.h"
#include "game/soldier/CoverNode.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"

#include <algorithm>
#include <string>

namespace {

// Only the height and the centre's y change; x and z are read back and kept. Callers pass a centre
// at half the height, so the lower end stays at y 0. A null capsule is left alone.
void SetCapsule(eng::CapsuleCollider* capsule, int axis, float height, float centreY) {
    if (!capsule) return;
    capsule->SetDirection(axis);
    capsule->SetHeight(height);
    const eng::Vec3 c = capsule->center();
    capsule->SetCenter(eng::Vec3(c.x, centreY, c.z));
}

constexpr int kVertical = 1;

// Motions during which the roll button does nothing.
constexpr int kRollRefused[] = {SoldierMotion::Monster_Down_Idle, SoldierMotion::Rifle_Vault_1m, SoldierMotion::Slide,
                                SoldierMotion::Monster_Down_To_Stand, SoldierMotion::Monster_Hit_To_Down};
// Motions during which the crouch toggle does nothing.
constexpr int kCrouchRefused[] = {SoldierMotion::Monster_Down_To_Stand, SoldierMotion::Monster_Hit_To_Down,
                                  SoldierMotion::Monster_Down_Idle, SoldierMotion::Rifle_Vault_1m};

// Taking the array by reference lets N be deduced, so a list can grow without a count to keep in
// step.
template <std::size_t N>
bool OneOf(int motion, const int (&list)[N]) {
    return std::find(std::begin(list), std::end(list), motion) != std::end(list);
}

// A policy speed of zero or less means "leave the animator's speed as it is".
void SetSpeed(eng::Animator* a, float speed) {
    if (a && speed > 0) a->SetSpeed(speed);
}

}  // namespace

// ---- roll button -----------------------------------------------------------------------

void SoldierCore::OnRoll(bool bEnable) {
    PlayerNode* online = AsOnline();
    // This test comes before the press is stored, so in water m_bRollPress keeps its old value.
    if (online && online->m_WaterState != PlayerNode::WATERSTATE::NONE) return;
    // Stored ahead of the refusals below, so the flag follows the button even while the soldier is
    // dead or in a refused motion.
    m_bRollPress = bEnable;
    if (m_bDeath) return;
    if (OneOf(m_idxMotion, kRollRefused)) return;
    if (m_idxMotion == SoldierMotion::Rifle_SprintLoop) {
        // In the sprint loop a press becomes a slide and a release does nothing. The return keeps
        // m_bRoll and m_fRollTime out of it.
        if (bEnable) OnSlide(false);
        return;
    }
    if (m_bDown || (online && online->m_bCrouch)) return;
    if (m_bCovering) {
        if (bEnable) OnCover(false, false);
        return;
    }
    if (m_bCover) {
        if (!bEnable) return;
        CoverNode* cover = m_pCoverNode.get();
        // A press in cover always leaves it. With the stick at y 0.7 on a node that can be vaulted
        // the way out is the vault, and with y 0.5, or on another node, it is a plain exit.
        if (m_vStickDelta.y > 0.6f && cover && cover->IsVault())
            OnVault(false);
        else
            OnCover(false, false);
        return;
    }
    if (bEnable) {
        const eng::Vec2 s = m_vStickDelta;
        // Cover is tried only within a distance of 4 and with the stick not pushed hard sideways
        // or back. Forward has no limit: (0.2, 0.9) passes, (0.8, 0) does not. The hold below
        // starts in either case.
        if (!m_bCoveringExit && m_fColDistance <= 4 && s.x >= -0.6f && s.x <= 0.6f && s.y >= -0.6f) {
            OnCover(true, false);
            m_bSprintExit = true;
        }
        m_bRoll = true;
        // Zero marks a hold that has not counted any time yet. The release branch rolls only once
        // this is above zero.
        m_fRollTime = 0;
        return;
    }
    // A release before the hold turned into a sprint: a roll.
    if (m_fRollTime <= 0) return;
    if (m_bAim) OnAim(false, false);
    // The hold is closed before the Rolling test, so a release in the middle of a roll ends the
    // hold without restarting the roll.
    m_bRoll = false;
    m_fRollTime = 0;
    if (m_idxMotion == SoldierMotion::Rolling) return;
    eng::Animator* a = animator();
    if (a) a->SetBool("IsRoll", true);
    // m_bRolling and m_fRollingTime belong to the roll itself, m_bRoll and m_fRollTime to the
    // button hold before it.
    m_bRolling = true;
    m_fRollingTime = 0;
    SetSpeed(a, m_policy.rollSpeed);
}

void SoldierCore::OnRollByStick(bool bEnable) {
    if (PlayerNode* online = AsOnline(); online && online->m_WaterState != PlayerNode::WATERSTATE::NONE) {
        // OnRoll returns at its own water test, so what happens in water comes from OnWater.
        OnRoll(bEnable);
        online->OnWater(bEnable);
        return;
    }
    if (m_bCover) return;
    if (bEnable) {
        if (m_bSprint) return;
        m_bRoll = true;
        m_fRollingTime = 1;
    } else if (m_bSprint) {
        OnSprint(false);
    }
}

// ---- sprint ----------------------------------------------------------------------------

void SoldierCore::OnSprint(bool bEnable) {
    PlayerNode* online = AsOnline();
    // Death refuses only the start; a stop still goes through.
    if (bEnable && m_bDeath) return;
    if (m_bAim || m_bCovering || m_bDown) return;
    if (online && online->m_bCrouch) return;
    // Where the policy asks for it, a repeated call is dropped, so a second start does not zero
    // m_fSprintTime again.
    if (m_policy.sprintRefusesRepeat && bEnable == m_bSprint) return;
    // In cover a sprint press acts as a roll press does: vault or leave.
    if (m_bCover) {
        if (!bEnable) return;
        CoverNode* cover = m_pCoverNode.get();
        if (m_vStickDelta.y > 0.6f && cover && cover->IsVault())
            OnVault(false);
        else
            OnCover(false, false);
        return;
    }
    if (bEnable) {
        m_bSprint = true;
        m_fSprintTime = 0;
        if (eng::Animator* a = animator()) a->SetBool("IsSprint", true);
        if (eng::Graph* direction = FSM_Direction.get()) direction->SetFloat("InputMagnitude", 1);
    } else if (m_bSprint) {
        // m_bSprint stays set here. A stop only raises the exit flag, so code that reads m_bSprint
        // right after the call still sees a sprint.
        m_bSprintExit = true;
    }
    if (m_policy.sprintSetsPressed)
        if (eng::Graph* move = FSM_Move.get()) move->SetBool("SprintIsPressed", bEnable);
}

// ---- slide and vault -------------------------------------------------------------------

void SoldierCore::OnSlide(bool bRPC) {
    eng::Animator* a = animator();
    if (!a) return;
    // Only the local slide sets the flag, the time, the camera and the speed. A replay plays the
    // animation alone and sends nothing, so the call does not echo between devices.
    if (!bRPC) {
        if (m_policy.slideFromSprintOnly && m_idxMotion != SoldierMotion::Rifle_SprintLoop) return;
        m_bSlide = true;
        m_fSlideTime = 0;
        const eng::Vec3 cam = CameraLocal();
        // The camera keeps its local x and y but starts at a fixed z of 0.2, and its end point is
        // 1.2 lower and 0.2 further on. From (0, 1.5, -3) it goes from (0, 1.5, 0.2) to (0, 0.3,
        // 0.4).
        m_CamStart = eng::Vec3(cam.x, cam.y, 0.2f);
        m_CamPoint = m_CamStart + eng::Vec3(0, -1.2f, 0.2f);
        SetSpeed(a, m_policy.slideSpeed);
    }
    a->CrossFade("Slide", 0);
    if (PlayerNode* online = AsOnline(); online && !bRPC)
        if (eng::NetView* v = online->view(); v && v->isMine())
            v->Call("OnSlideRPC", eng::NetTarget::Others, online->viewId());
}

void SoldierCore::OnVault(bool bRPC) {
    eng::Animator* a = animator();
    if (!a) return;
    // A replay starts the state directly. It does not leave cover, shift the body or switch
    // gravity, which the local path below does.
    if (bRPC) {
        SetSpeed(a, m_policy.vaultSpeed);
        m_bVault = true;
        a->SetBool("IsVault", true);
        a->CrossFade("Rifle_Vault_1m", 0);
        return;
    }
    // PlayerNode::SetMotion also calls this with false, and outside cover that call ends here.
    if (!m_bCover) return;
    OnCover(false, false);
    FaceInward();
    transform().SetPosition(transform().position() + m_ColNormal * 0.4f);
    SetSpeed(a, m_policy.vaultSpeed);
    m_bVault = true;
    a->SetBool("IsVault", true);
    OnGravity(false);
    if (PlayerNode* online = AsOnline())
        if (eng::NetView* v = online->view(); v && v->isMine()) {
            v->Call("OnVaultRPC", eng::NetTarget::Others, online->viewId());
            eng::Log("Send OnVaultRPC = " + std::to_string(online->viewId()));
        }
}

// ---- climb, crouch and falling (online) ---------------------------------------------------

void PlayerNode::OnClimb(bool bRPC) {
    eng::Animator* a = animator();
    if (!a) return;
    // Shared by the local climb and the replay. The lift of 0.5 adds to the position the body has
    // at that moment, so any snap to the wall must come first.
    auto start = [&] {
        transform().SetPosition(transform().position() + transform().up() * 0.5f);
        a->CrossFade("Climb2m", 0);
        m_fClimbTime = 0;
        m_bClimb = true;
        a->SetSpeed(1.2f);
    };
    if (bRPC) {
        start();
        return;
    }
    if (m_idxMotion == Climb2m) return;
    CoverNode* cover = m_ColObject ? m_ColObject->GetComponent<CoverNode>() : nullptr;
    // A HIGH node within 2 gives an exact plane, which replaces the stored contact point and
    // normal. Otherwise the stored ones are used as they are.
    if (cover && m_fColDistance <= 2 && cover->GetVaultType() == CoverNode::VAULTTYPE::HIGH) {
        cover->CheckPlane(GetPosition(), m_ColDirection);
        m_ColPoint = cover->GetPlanePosition();
        m_ColNormal = cover->GetPlaneNormal();
    }
    // While crouched the call is spent on OnCrouch, and the climb needs another call.
    if (m_bCrouch) {
        OnCrouch();
        return;
    }
    if (m_bClimb) return;
    FaceInward();
    transform().SetPosition(m_ColPoint + m_ColNormal * 0.3f);
    start();
    if (eng::NetView* v = view(); v && v->isMine()) {
        v->Call("OnClimbRPC", eng::NetTarget::Others, viewId());
        eng::Log("RPC OnClimbRPC = " + std::to_string(viewId()));
    }
}

void PlayerNode::OnCrouch() {
    if (m_bCover || m_bSprint || OneOf(m_idxMotion, kCrouchRefused)) return;
    m_bCrouch = !m_bCrouch;
    eng::Animator* a = animator();
    if (a) {
        a->SetBool("IsCrouch", m_bCrouch);
        if (m_bCrouch) a->CrossFade("Rifle_Idle2Crouch", 0);
        // The two weights are swapped as a pair, so one layer is at 1 while the other is at 0.
        a->SetLayerWeight(kMoveLayer, m_bCrouch ? 0.0f : 1.0f);
        a->SetLayerWeight(kCrouchLayer, m_bCrouch ? 1.0f : 0.0f);
    }
    OnCCHeight(!m_bCrouch);
    m_bCrouchMove = true;
    // The time starts from the end being left: 0 on the way down, 1 on the way up.
    m_fCrouchTime = m_bCrouch ? 0.0f : 1.0f;
}

eng::CapsuleCollider* PlayerNode::Capsule() const {
    // The local player keeps it from its set-up; a remote copy finds it.
    if (eng::CapsuleCollider* c = cc.get()) return c;
    return GetComponent<eng::CapsuleCollider>();
}

void PlayerNode::OnCCHeight(bool bHigh) { SetCapsule(Capsule(), kVertical, bHigh ? 1.7f : 1.0f, bHigh ? 0.85f : 0.5f); }

void PlayerNode::UpdateFalling() {
    eng::CapsuleCollider* capsule = Capsule();
    // Entering the falling loop narrows the capsule to a radius of 0.1 for 0.8 seconds, then 0.25
    // comes back. If the loop is still playing by then, the next call narrows it again.
    if (!m_bFall && m_idxMotion == Rifle_FallingLoop) {
        m_bFall = true;
        m_fFallTime = 0;
        if (capsule) capsule->SetRadius(0.1f);
    }
    if (m_bFall) {
        m_fFallTime += dt();
        if (m_fFallTime >= 0.8f) {
            m_fFallTime = 0;
            m_bFall = false;
            if (capsule) capsule->SetRadius(0.25f);
        }
    }
    if (eng::Graph* move = FSM_Move.get()) move->SetBool("IsDetect", m_idxMotion == Climb2m || m_bClimb);
}

// ---- campaign capsule ----------------------------------------------------------------------

void PlayerNodeS::SetCCHeight(float fHeigth) {
    if (auto* capsule = m_CapsuleCollider.get()) {
        capsule->SetHeight(fHeigth);
        // The centre goes to half the height so that the foot stays at y 0: a height of 0.9 puts
        // it at 0.45.
        const eng::Vec3 c = capsule->center();
        capsule->SetCenter(eng::Vec3(c.x, fHeigth * 0.5f, c.z));
    }
}
