// Damage, knock-down, revive, death and respawn. Only the small pieces the
// set-up and the reset use are built; the rest is called at its places and
// does nothing yet.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Seq.h"
#include "engine/core/Transform.h"
#include "engine/graph/Graph.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"

void PlayerNode::OnDamage(float fDamage, PlayerNode* ActorNode, DAMAGETYPE type) {}
void PlayerNode::OnHit(eng::Vec3 vPosition, float fPower) {}
void PlayerNode::OnDown(bool bEnable, bool bForce) {}
void PlayerNode::SetNPCDown(bool bDown) {}
void PlayerNode::OnReviveNode(PlayerNode* pNode) {}
void PlayerNode::OnReviveNodeEmpty(PlayerNode* pNode) {}
void PlayerNode::OnRevive() {}
void PlayerNode::UpdateRevive() {}
void PlayerNode::OnSendRevive() {}
void PlayerNode::OnReviveFinish(int actorID) {}
void PlayerNode::OnDeath(PlayerNode* ActorNode, int idxDeath, DAMAGETYPE type) {}
void PlayerNode::Respwan() {}
void PlayerNode::OnRespwan() {}

// Readies a remote copy's camera for the killer camera; the camera itself
// stays off until the match state switches it on.
eng::Seq PlayerNode::WaitOff() {
    co_await eng::Wait(1);
    if (eng::Transform* cam = m_VRCamera.get()) {
        cam->gameObject().SetActive(true);
        if (auto* graph = cam->gameObject().GetComponent<eng::Graph>()) graph->SetEnabled(false);
    }
    if (eng::Graph* look = FSM_Look.get()) look->SetEnabled(false);
}

void PlayerNode::OnRagdoll(bool bEnable, eng::Vec3 vActorPos, int idxDeath) {
    if (eng::Animator* a = animator()) a->SetEnabled(!bEnable);
    m_bRagdoll = bEnable;
}

void PlayerNode::UpdateHP(float fHP) {
    m_fHP = fHP;
    if (IUXNPCStatus* status = m_pUX_Status.get()) status->SetHP(fHP);
}

bool PlayerNode::IsKO() const { return m_idxMotion == KB_HighKO_R; }

void PlayerNodeS::OnDamage(INPCNodeS* node, float fDamage) {}
void PlayerNodeS::OnHit(eng::Vec3 vPosition, bool bMotion) {}
void PlayerNodeS::OnDeath() {}
