// Damage, knock-down, revive, death and respawn. Online, every copy takes
// the damage, but only the soldier's own device decides knock-down and death
// and tells the others; the remote calls replay the same operations.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Seq.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graph/Graph.h"
#include "engine/net/NetView.h"
#include "game/core/GameMode.h"
#include "game/core/GameStateS.h"
#include "game/core/UserManager.h"
#include "game/effects/CameraManagerCore.h"
#include "game/effects/FXManager.h"
#include "game/effects/ShaderManager.h"
#include "game/effects/SoundLogic.h"
#include "game/soldier/IGameStateSoldier.h"
#include "game/soldier/INPCManager.h"
#include "game/soldier/INPCNodeS.h"
#include "game/soldier/IPlayerManagerSoldier.h"
#include "game/soldier/IScoreExtensions.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/soldier/SoldierBodyRules.h"
#include "game/soldier/SoldierCalls.h"

#include <algorithm>
#include <string>

namespace {

const char* BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace

float SoldierCore::GetHPRatio() const {
    // Health is on a scale of 100. At -20 the ratio is 0 with the floor and -0.2 without it.
    return (m_policy.hpRatioFloored ? std::max(m_fHP, 0.0f) : m_fHP) / 100.0f;
}

void SoldierCore::FaceInward() {
    const eng::Vec3 inward = -m_ColNormal;
    // A zero normal gives no direction to face, so the soldier keeps its own.
    if (glm::length(inward) <= 0) return;
    const float yaw = eng::EulerFromQuat(eng::LookRotation(inward)).y;
    SetFacingAngle(yaw, false);
    transform().SetEulerAngles(eng::Vec3(0, yaw, 0));
}

// ---- online damage ---------------------------------------------------------------------

void PlayerNode::OnDamage(float fDamage, PlayerNode* ActorNode, DAMAGETYPE type) {
    // m_bRespwan is set by OnRespwan, so a freshly respawned soldier takes no damage while it
    // lasts.
    if (m_bDeath || m_bRespwan) return;
    m_fHP -= fDamage;
    if (!m_bUser) {
        // The copy's overhead status shows the health it holds.
        UpdateHP(m_fHP);
        // A copy only lowers its health, even below zero. Its knock-down and death arrive as
        // OnDownRPC and OnDeathRPC.
        return;
    }
    // From 35 health a hit of 10 leaves 25 and knocks down; a hit of 35 leaves 0 and goes straight
    // to the death below. A rest between 0 and 1 does both, and OnDeath then ends the knock-down
    // again.
    if (!m_bDown && SoldierBodyRules::KnocksDown(m_fHP) && m_WaterState == WATERSTATE::NONE) OnDown(true, false);
    if (IUXPlayer* hud = m_pUXPlayer.get()) {
        // Drowning, or damage without an attacker, has no direction, so the HUD gets 0.
        float angle = 0;
        if (type != DAMAGETYPE::DROWN && ActorNode)
            angle = ContAngle(transform().forward(), ActorNode->GetPosition() - GetPosition());
        hud->SetDamage(angle);
    }
    if (SoldierBodyRules::Kills(m_fHP)) {
        // Cleared before the death steps, so the UpdateHP at the end shows 0 and not a negative
        // rest.
        m_fHP = 0;
        if (ActorNode) OnLookTarget(ActorNode->GetPosition());
        // The kind depends on this one hit, not on the health left: 499 gives 1, 500 gives 2.
        OnDeath(ActorNode, SoldierBodyRules::DeathKind(fDamage), type);
    }
    if (CameraManagerCore* cam = m_pCameraManager.get()) {
        if (SoldierBodyRules::BulletHole(static_cast<int>(type), fDamage))
            cam->OnBroken2();
        else
            cam->OnCameraFX(fDamage);
    }
    UpdateHP(m_fHP);
}

void PlayerNode::OnHit(eng::Vec3 vPosition, float fPower) {
    eng::Log("OnHit = " + std::to_string(fPower));
    // A dead or knocked-down soldier plays no hit reaction. OnMeleeRPC applies the damage first,
    // so a blow that has just knocked its target down ends here.
    if (m_fHP <= 0 || m_bDown) return;
    OnCover(false, false);
    OnLookTarget(vPosition);
    eng::Animator* a = animator();
    if (a && !a->GetBool("IsDown")) {
        a->CrossFade("Hit", 0);
        eng::Log("KB_Hit_HighFront_Med");
    }
}

// ---- knock-down ------------------------------------------------------------------------

void PlayerNode::OnDown(bool bEnable, bool bForce) {
    eng::Log(std::string("OnDown = ") + BoolText(bEnable));
    eng::Animator* a = animator();
    // Without an animator the call changes no state and sends nothing.
    if (!a) return;
    if (!m_bUser) SetNPCDown(bEnable);
    if (bEnable) {
        a->SetBool("IsDown", true);
        if (m_bCover || m_bCovering) {
            OnCover(false, true);
            if (m_bUser) {
                // Having left the cover, the player's soldier turns to the wall and moves 0.6
                // along the normal, away from it, to have room to fall.
                FaceInward();
                transform().SetPosition(transform().position() + m_ColNormal * 0.6f);
            }
        }
        OnSprint(false);
        a->SetSpeed(2);
        a->CrossFade("Monster_Hit_To_Down", 0);
        // m_bDownDirection tells the two halves apart: true while falling or lying, false while
        // getting up. m_bDown is true in both.
        m_bDown = m_bDownDirection = true;
        a->SetLayerWeight(kMoveLayer, 0);
        // The camera sinks by 1 and moves 0.2 forward from wherever it is now, so a fall from any
        // stance starts without a jump.
        m_CamStart = CameraLocal();
        m_CamPoint = m_CamStart + eng::Vec3(0, -1, 0.2f);
        // Must be forced: m_bDown is already set, and OnAim would otherwise refuse and leave the
        // aim on.
        if (m_bUser && m_bAim) OnAim(false, true);
    } else {
        a->SetSpeed(2.5f);
        // Getting up only starts here. m_bDown stays set until the motion is over; for a remote
        // copy UpdateNPCInfo clears it then.
        m_bDownDirection = false;
        m_fDownTime = 1;
        a->SetBool("IsDown", false);
        m_bCameraReset = true;
        // Skips the getting-up and restores the upright state at once. OnDeath uses it, since the
        // death motion follows immediately.
        if (bForce) {
            m_bDown = false;
            m_bDownDirection = true;
            m_fDownTime = 0;
            a->SetSpeed(1);
            a->SetLayerWeight(kMoveLayer, 1);
        }
    }
    // Only the owner's view sends, so a copy replaying OnDownRPC does not echo it. bForce is not
    // passed on: receivers always play the ordinary form.
    if (eng::NetView* v = view(); v && v->isMine()) v->Call("OnDownRPC", eng::NetTarget::Others, viewId(), bEnable);
    // A forced call leaves the blur effect as it is.
    if (m_bUser && !bForce) SetCameraBlurFX(bEnable);
}

void PlayerNode::SetNPCDown(bool bDown) {
    // Only a medic (character 2) sees the downed teammates it can revive.
    if (UserManager::inst().GetType() != SoldierBodyRules::kReviverCharacter) return;
    if (IUXNPCStatus* status = m_pUX_Status.get()) status->SetNPCDown(bDown);
}

// ---- revive ----------------------------------------------------------------------------

void PlayerNode::OnReviveNode(PlayerNode* pNode) {
    // The first candidate is kept until it is cleared, and none is taken while a revive is
    // running, which m_idxRevive shows by being 0 or more.
    if (m_pReviveNode || m_idxRevive >= 0) return;
    m_pReviveNode = pNode;
}

void PlayerNode::OnReviveNodeEmpty(PlayerNode* pNode) {
    // Only the recorded soldier can clear the entry, so moving away from one teammate does not
    // drop another.
    if (m_pReviveNode.get() == pNode) m_pReviveNode = nullptr;
}

void PlayerNode::OnRevive() {
    eng::Animator* a = animator();
    if (!a || m_idxRevive >= 0) return;
    eng::Log("OnRevive 1 = " + std::to_string(viewId()));
    PlayerNode* candidate = m_pReviveNode.get();
    // A candidate without a network view cannot be named in the revive call, so the revive does
    // not start.
    if (!candidate || !candidate->view()) return;
    OnLookTarget(candidate->GetPosition());
    m_idxRevive = candidate->viewId();
    eng::Log("OnRevive 2 = " + std::to_string(m_idxRevive));
    a->SetBool("IsRevive", true);
    m_pReviveNode = nullptr;
}

void PlayerNode::UpdateRevive() {
    if (m_idxRevive >= 0) {
        // The time adds up over calls until it reaches 0.5 s, about 25 steps of 0.02 s.
        m_fReviveTime += dt();
        if (m_fReviveTime >= SoldierBodyRules::kReviveTime) {
            // Must come before m_idxRevive is set back to -1, because the call sends that id.
            OnSendRevive();
            m_fReviveTime = 0;
            m_idxRevive = -1;
            m_pReviveNode = nullptr;
        }
    }
    // A candidate that has got up or died in the meantime can no longer be revived.
    if (PlayerNode* candidate = m_pReviveNode.get(); candidate && (!candidate->IsDown() || candidate->IsDeath()))
        m_pReviveNode = nullptr;
}

void PlayerNode::OnSendRevive() {
    eng::Log("OnSendRevive 2 = " + std::to_string(m_idxRevive));
    if (eng::Animator* a = animator()) a->SetBool("IsRevive", false);
    // The sender's id goes first, as OnReviveRPC checks it against the view that carried the call.
    if (eng::NetView* v = view(); v && v->isMine())
        v->Call("OnReviveRPC", eng::NetTarget::Others, viewId(), m_idxRevive);
}

void PlayerNode::OnReviveFinish(int actorID) {
    eng::Log("OnReviveFinish!");
    // Also makes a repeated call harmless: after the first one health is at 50 and the second
    // returns here.
    if (m_fHP >= SoldierBodyRules::kReviveHP) return;
    // Health is set to 50, not raised by 50. Each device that gets the call does this for its
    // copy; the steps after it belong to the revived soldier's owner.
    UpdateHP(SoldierBodyRules::kReviveHP);
    eng::NetView* v = view();
    if (!m_bUser || !v || !v->isMine()) return;
    // The soldier's own id goes second here, which is where OnReviveMsgRPC looks for the sender.
    v->Call("OnReviveMsgRPC", eng::NetTarget::Others, actorID, viewId());
    // The call above reaches only the others, so this device adds its own line.
    if (PlayerNode* reviver = SoldierCalls::FindSoldier(world(), actorID))
        ScenePartner<IGameStateSoldier>(world()).AddKilledText(reviver, this, static_cast<int>(DAMAGETYPE::REVIVE), 0);
}

// ---- death -----------------------------------------------------------------------------

void PlayerNode::OnDeath(PlayerNode* ActorNode, int idxDeath, DAMAGETYPE type) {
    eng::Animator* a = animator();
    if (!a) return;
    const int weapon = ActorNode ? ActorNode->GetWeaponByIndex() : -1;
    // The first choice of pose; the cases below replace it in rising order, and the last one that
    // applies wins. A head shot on a knocked-down soldier ends as 5, and in the water as 7.
    int pose = SoldierBodyRules::DrawDeathPose(eng::Rand::Range(0, 6), static_cast<int>(type), weapon);
    eng::Log("WeaponNumber = " + std::to_string(weapon) + " / " + std::to_string(pose) + " / " +
             std::to_string(static_cast<int>(type)));
    // Has to happen before m_bDeath is set further down, as OnAim refuses a dead soldier.
    if (m_bAim) OnAim(false, true);

    if (m_bCover || m_bCovering) {
        if (m_bUser) OnCover(false, true);
        pose = SoldierBodyRules::kPoseDown;
    } else if (type == DAMAGETYPE::HEADSHOT) {
        pose = SoldierBodyRules::kPoseHeadShot;
    }
    // Stops a move into or out of cover half-way, so that it does not go on after death.
    m_bCovering = m_bCoveringExit = false;
    m_fCoveringTime = 0;
    if (m_bDown) {
        // The forced form sends OnDownRPC before the death call goes out, and it sets the speed
        // and layer weight that are overwritten below.
        if (m_bUser) OnDown(false, true);
        pose = SoldierBodyRules::kPoseDown;
    }
    if (m_WaterState == WATERSTATE::WATER || m_WaterState == WATERSTATE::WATERUNDER) {
        m_CamStart = eng::Vec3(0, 0, 0.2f);
        m_CamPoint = eng::Vec3(0, -1, 0.4f);
        a->SetBool("IsFall", false);
        a->SetBool("IsWater", false);
        a->SetBool("IsUnderWater", false);
        pose = SoldierBodyRules::kPoseWater;
    }

    OnSprint(false);
    m_bSlide = false;
    m_fSlideTime = 0;
    if (ActorNode) OnLookTarget(ActorNode->GetPosition());
    m_vStickDelta = eng::Vec2(0);
    a->SetSpeed(1);
    // Set after OnDown, whose forced branch puts this weight back to 1; with it at 0 the move
    // layer does not mix into the death motion.
    a->SetLayerWeight(kMoveLayer, 0);
    // The pose number is set before the cross-fade, so the death motion starts with the right one.
    a->SetFloat("DeathType", static_cast<float>(pose));
    eng::Log("OnDeath! = " + std::to_string(pose));
    a->CrossFade("Death", 0);

    // Only the player's own soldier reports the death, counts it and ends the game; a copy
    // replaying OnDeathRPC skips all of this.
    if (m_bUser) {
        eng::NetView* v = view();
        if (v && v->isMine()) {
            // -1 stands for a death without a killer, or one whose killer has no view.
            const int killer = ActorNode && ActorNode->view() ? ActorNode->viewId() : -1;
            v->Call("OnDeathRPC", eng::NetTarget::Others, viewId(), killer, idxDeath, static_cast<int>(type));
            if (const eng::NetPlayer* player = ScenePartner<IPlayerManagerSoldier>(world()).GetPlayer(v->ownerActor()))
                IScoreExtensions::Of(world()).AddDeath(*player, 1);
        }
        eng::Log("SendDeathRPC = " + std::to_string(viewId()));
        IGameStateSoldier& state = ScenePartner<IGameStateSoldier>(world());
        if (GameMode::inst().GetGameMode() == GameMode::SURVIVAL)
            state.OnGameResult(false);
        else
            state.OnGameFailed();
        SetCameraBlur(true);
    }

    m_bDeath = true;
    // Runs on each device that plays the death, so the line needs no call of its own. Without a
    // killer the model index is 0.
    ScenePartner<IGameStateSoldier>(world()).AddKilledText(ActorNode, this, static_cast<int>(type),
                                                           ActorNode ? ActorNode->GetModelByIndex() : 0);
    ScenePartner<IPlayerManagerSoldier>(world()).UpdatePlayerRank();
}

// ---- respawn ---------------------------------------------------------------------------

void PlayerNode::Respwan() {
    Clear();
    if (!animator()) return;
    if (m_bUser) {
        if (CameraManagerCore* cam = m_pCameraManager.get()) cam->OnSubCamera(false, CameraManagerCore::MEDIUM);
        SetFieldOfView(50);
        SetCameraLocal(eng::Vec3(0, 0, 0.2f));
        // The receivers run this same method, but their copies are not m_bUser, so they skip this
        // block and send nothing back.
        if (eng::NetView* v = view(); v && v->isMine())
            v->Call("OnRespwanRPC", eng::NetTarget::Others, viewId());
    }
    OnRespwan();
}

void PlayerNode::OnRespwan() {
    m_fRespwanTime = 0;
    // From here OnDamage ignores hits, on a copy as well as on the owner.
    m_bRespwan = true;
    if (ShaderManager* shader = m_pShaderManager.get()) shader->UpdateShader(ShaderManager::RIM, false);
}

// Readies a remote copy's camera for the killer camera; the camera itself
// stays off until the match state switches it on.
eng::Seq PlayerNode::WaitOff() {
    co_await eng::Wait(1);
    // Looked up after the wait, so a camera that went away during that second is skipped.
    if (eng::Transform* cam = m_VRCamera.get()) {
        cam->gameObject().SetActive(true);
        if (auto* graph = cam->gameObject().GetComponent<eng::Graph>()) graph->SetEnabled(false);
    }
    if (eng::Graph* look = FSM_Look.get()) look->SetEnabled(false);
}

void PlayerNode::OnRagdoll(bool bEnable, eng::Vec3 vActorPos, int idxDeath) {
    // The animator is off while the ragdoll is on, so the two do not both drive the body.
    if (eng::Animator* a = animator()) a->SetEnabled(!bEnable);
    m_bRagdoll = bEnable;
}

void PlayerNode::UpdateHP(float fHP) {
    // Stores the value as well as showing it, which lets OnReviveFinish set health through this
    // call.
    m_fHP = fHP;
    if (IUXNPCStatus* status = m_pUX_Status.get()) status->SetHP(fHP);
}

// Judged by the motion being played, not by health or m_bDown.
bool PlayerNode::IsKO() const { return m_idxMotion == KB_HighKO_R; }

// ---- campaign damage and death ----------------------------------------------------------

void PlayerNodeS::OnDamage(INPCNodeS* node, float fDamage) {
    // Damage counts only while the campaign is being played, so hits after its end change nothing.
    if (GameStateS::inst().GetGameState() != GameStateS::PLAYING) return;
    m_fHP -= fDamage;
    // The limit differs from the online one: here 0.5 health still lives, while online anything
    // below 1 is dead.
    if (m_fHP <= 0) {
        OnDeath();
        return;
    }
    // Damage of 20 or more turns the soldier and plays the reaction; 19 gives only the sound.
    // Without an attacker the soldier's own position is passed.
    OnHit(node ? node->GetPosition() : GetPosition(), fDamage >= SoldierBodyRules::kCampaignHitMotion);
    if (FXManager* fx = FXManager::inst())
        fx->EmmitFX(FXManager::FX_BLOOD_01, GetPosition() + eng::Vec3(0, 0.5f, 0));
}

void PlayerNodeS::OnHit(eng::Vec3 vPosition, bool bMotion) {
    // During a hit reaction or a melee attack the new hit is not shown or heard, though its damage
    // has already been taken.
    if (m_bHit || m_bMelee) return;
    SoundLogic* bank = SoundLogic::inst();
    if (bank) bank->PlaySound(SoldierBodyRules::kHitSound, 1);
    if (!bMotion) return;
    OnLookTarget(vPosition);
    if (eng::Animator* a = animator()) a->CrossFade("Hit", 0);
    m_bHit = true;
    m_fHitTime = 0;
    if (bank) bank->PlaySound(SoldierBodyRules::kHitSound, 1);
}

void PlayerNodeS::OnDeath() {
    // Later fatal hits stop here, so the death sound and the end of the mission come once.
    if (m_bDeath) return;
    if (eng::Animator* a = animator()) {
        a->SetFloat("DeathType", 0);
        a->CrossFade("Death", 0);
    }
    m_bDeath = true;
    if (SoundLogic* bank = SoundLogic::inst()) bank->PlaySound(SoldierBodyRules::kDeathSound, 1);
    ScenePartner<INPCManager>(world()).OnFinish(false, false);
}
