// The remote calls of the online soldier: how a receiver finds the soldiers
// a call names and which calls it accepts, and the handlers by name.
#include "game/soldier/SoldierCalls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/Network.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/effects/CameraManagerCore.h"
#include "game/effects/FXManager.h"
#include "game/soldier/IGameStateSoldier.h"
#include "game/soldier/IPlayerManagerSoldier.h"
#include "game/soldier/IScoreExtensions.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/SoldierCombat.h"
#include "game/soldier/SoldierMotionTables.h"
#include "game/weapons/GearManager.h"

#include <algorithm>
#include <cmath>

namespace SoldierCalls {

PlayerNode* FindSoldier(eng::World& world, int viewID) {
    if (viewID < 0) return nullptr;
    eng::NetView* view = world.Service<eng::Network>().FindView(viewID);
    return view ? view->GetComponent<PlayerNode>() : nullptr;
}

PlayerNode* Accept(PlayerNode& receiver, int viewID, const eng::NetCallInfo& info) {
    if (viewID < 0 || !info.view || &info.view->gameObject() != &receiver.gameObject()) return nullptr;
    if (info.view->viewId() != viewID) {
        eng::LogWarning("soldier call naming view " + std::to_string(viewID) + " arrived through view " +
                        std::to_string(info.view->viewId()) + " from actor " + std::to_string(info.sender) +
                        "; ignored");
        return nullptr;
    }
    return &receiver;
}

void Register(PlayerNode& s, eng::NetView& v) {
    v.RegisterCall("OnShootRPC", &s, &PlayerNode::OnShootRPC);
    // "OnShotgunRPC" is not registered: no device sends it, and its damage
    // would skip the team test and the power bound of the shot.
    v.RegisterCall("OnMeleeRPC", &s, &PlayerNode::OnMeleeRPC);
    v.RegisterCall("OnGearChageRPC", &s, &PlayerNode::OnGearChageRPC);
    v.RegisterCall("OnDownRPC", &s, &PlayerNode::OnDownRPC);
    v.RegisterCall("OnReviveRPC", &s, &PlayerNode::OnReviveRPC);
    v.RegisterCall("OnReviveMsgRPC", &s, &PlayerNode::OnReviveMsgRPC);
    v.RegisterCall("OnDeathRPC", &s, &PlayerNode::OnDeathRPC);
    v.RegisterCall("OnRespwanRPC", &s, &PlayerNode::OnRespwanRPC);
    v.RegisterCall("OnSlideRPC", &s, &PlayerNode::OnSlideRPC);
    v.RegisterCall("OnVaultRPC", &s, &PlayerNode::OnVaultRPC);
    v.RegisterCall("OnClimbRPC", &s, &PlayerNode::OnClimbRPC);
}

}  // namespace SoldierCalls

using SoldierCalls::Accept;
using SoldierCalls::FindSoldier;

// ---- handlers --------------------------------------------------------------------------

namespace {

// What a peer's call may carry: a finite amount from 0 up to the bound.
float Bounded(float fPower, float bound) {
    if (!std::isfinite(fPower) || fPower < 0) return 0;
    return std::min(fPower, bound);
}

}  // namespace

void PlayerNode::OnShootRPC(int viewID, int targetID, float fPower, bool bHeadShot, eng::Vec3 aimPosition,
                            const eng::NetCallInfo& info) {
    PlayerNode* shooter = Accept(*this, viewID, info);
    GearCore* g = gear();
    if (!shooter || !g) return;
    if (std::isfinite(aimPosition.x) && std::isfinite(aimPosition.y) && std::isfinite(aimPosition.z))
        shooter->SetAimPosition(aimPosition);
    IPlayerManagerSoldier& players = ScenePartner<IPlayerManagerSoldier>(world());
    if (std::isfinite(fPower) && fPower >= SoldierCombat::kGrenadePower) {
        shooter->OnGrenade();
        players.AddShell(viewID, SoldierCombat::kGrenadePower);
        return;
    }
    // No more than the shooter's carried weapons can deal in one report.
    const float power = Bounded(fPower, SoldierCombat::ShotPowerBound(*g));
    if (!shooter->m_bUser) shooter->SetEffectByMotion(shooter, false);
    PlayerNode* target = FindSoldier(world(), targetID);
    if (!target) return;
    if (CameraManagerCore* cam = shooter->m_pCameraManager.get()) {
        const int kind = shooter->GetGearType();
        if (kind == GearManager::SNIPER) cam->OnCameraFX(power * 0.3f);
        if (kind == GearManager::SHOTGUN) cam->OnCameraFX(power);
    }
    if (players.IsOurTeamComp(shooter->actorID, target->actorID)) return;
    target->OnDamage(power, shooter, bHeadShot ? DAMAGETYPE::HEADSHOT : DAMAGETYPE::WEAPON);
    if (power > 0) shooter->OnEffectByDamage(target);
    // Every device applies the hit to its copy, but only the shooter's own
    // device scores it: the property change reaches the others.
    eng::NetView* v = shooter->view();
    if (!v || !v->isMine()) return;
    const int points = static_cast<int>(power * 0.1f);
    if (points < 1) return;
    if (const eng::NetPlayer* player = players.GetPlayer(shooter->actorNr))
        IScoreExtensions::Of(world()).AddScore(*player, points);
}

// Not registered on the view (see Register): nothing reaches it from the network.
void PlayerNode::OnShotgunRPC(int viewID, int targetID, float fPower, const eng::NetCallInfo& info) {
    if (!Accept(*this, viewID, info)) return;
    eng::Log("OnShotgunRPC = " + std::to_string(viewID) + " / " + std::to_string(targetID) + "; not accepted");
}

void PlayerNode::OnMeleeRPC(int viewID, int targetID, float fPower, const eng::NetCallInfo& info) {
    PlayerNode* attacker = Accept(*this, viewID, info);
    if (!attacker) return;
    eng::Log("OnMeleeRPC = " + std::to_string(viewID) + " / " + std::to_string(targetID));
    PlayerNode* target = FindSoldier(world(), targetID);
    if (!target) return;
    const float power = Bounded(fPower, SoldierCombat::MeleePowerBound());
    target->OnDamage(power, attacker, DAMAGETYPE::MELEE);
    attacker->OnEffectByDamage(target);
    target->OnHit(attacker->GetPosition(), power);
}

void PlayerNode::OnGearChageRPC(int viewID, int idxGear, const eng::NetCallInfo& info) {
    PlayerNode* s = Accept(*this, viewID, info);
    if (!s) return;
    eng::Log("OnGearChageRPC = " + std::to_string(viewID));
    s->OnGearChage(idxGear, true);
}

void PlayerNode::OnDownRPC(int viewID, bool bEnable, const eng::NetCallInfo& info) {
    PlayerNode* s = Accept(*this, viewID, info);
    if (!s) return;
    eng::Log("OnDownRPC = " + std::to_string(viewID) + " / " + (bEnable ? "True" : "False"));
    s->OnDown(bEnable, false);
}

// Sent through the reviver's view; the revived soldier must be its teammate.
void PlayerNode::OnReviveRPC(int actorID, int viewID, const eng::NetCallInfo& info) {
    PlayerNode* reviver = Accept(*this, actorID, info);
    if (!reviver || viewID < 0) return;
    eng::Log("OnReviveRPC = " + std::to_string(viewID) + "/" + std::to_string(this->viewId()));
    PlayerNode* revived = FindSoldier(world(), viewID);
    if (!revived) return;
    if (!ScenePartner<IPlayerManagerSoldier>(world()).IsOurTeamComp(reviver->actorID, revived->actorID)) {
        eng::LogWarning("revive of view " + std::to_string(viewID) + " by view " + std::to_string(actorID) +
                        ", not its teammate; ignored");
        return;
    }
    revived->OnReviveFinish(actorID);
}

// Sent by the revived soldier's device through its own view, which it names second.
void PlayerNode::OnReviveMsgRPC(int actorID, int viewID, const eng::NetCallInfo& info) {
    PlayerNode* revived = Accept(*this, viewID, info);
    if (!revived || actorID < 0) return;
    eng::Log("OnReviveMsgRPC = " + std::to_string(actorID) + "/" + std::to_string(viewID));
    PlayerNode* reviver = FindSoldier(world(), actorID);
    if (!reviver) return;
    ScenePartner<IGameStateSoldier>(world()).AddKilledText(reviver, revived, static_cast<int>(DAMAGETYPE::REVIVE), 0);
}

void PlayerNode::OnDeathRPC(int viewID, int ActorViewID, int idxDeath, int type, const eng::NetCallInfo& info) {
    PlayerNode* victim = Accept(*this, viewID, info);
    if (!victim) return;
    eng::Log("OnDeathRPC = " + std::to_string(viewID));
    PlayerNode* killer = FindSoldier(world(), ActorViewID);
    if (!killer) return;
    const DAMAGETYPE kind = type >= 1 && type <= 4 ? static_cast<DAMAGETYPE>(type) : DAMAGETYPE::WEAPON;
    victim->OnDeath(killer, idxDeath, kind);
}

void PlayerNode::OnRespwanRPC(int viewID, const eng::NetCallInfo& info) {
    PlayerNode* s = Accept(*this, viewID, info);
    if (!s) return;
    eng::Log("OnRespwanRPC = " + std::to_string(viewID));
    s->Respwan();
}

void PlayerNode::OnSlideRPC(int viewID, const eng::NetCallInfo& info) {
    PlayerNode* s = Accept(*this, viewID, info);
    if (!s) return;
    eng::Log("OnSlideRPC = " + std::to_string(viewID));
    s->OnSlide(true);
}

void PlayerNode::OnVaultRPC(int viewID, const eng::NetCallInfo& info) {
    PlayerNode* s = Accept(*this, viewID, info);
    if (!s) return;
    eng::Log("OnVaultRPC = " + std::to_string(viewID));
    s->OnVault(true);
}

void PlayerNode::OnClimbRPC(int viewID, const eng::NetCallInfo& info) {
    PlayerNode* s = Accept(*this, viewID, info);
    if (!s) return;
    eng::Log("OnClimbRPC = " + std::to_string(viewID));
    s->OnClimb(true);
}

// ---- the remote copy's follow-up ----------------------------------------------------------

void PlayerNode::UpdateNPCInfo() {
    eng::Animator* a = animator();
    if (!a) return;
    if (a->GetBool("IsShoot") && IsGearEnable()) OnShoot(false, false);
    const int hash = a->GetCurrentAnimatorStateInfo(kBaseLayer).fullPathHash;

    const eng::Vec3 p = GetPosition();
    const eng::Vec3 surface(p.x, 0, p.z);
    if (hash == Water_Swim_Fwd || hash == Water_Idle || hash == Underwater_Swim_Fwd) {
        m_fBubbleTime += eng::Time::fixedDeltaTime();
        if (m_fBubbleTime >= 1) {
            m_fBubbleTime = 0;
            if (FXManager* fx = FXManager::inst()) {
                fx->EmmitFX(FXManager::FX_BUBBLE, p + 0.2f * transform().forward());
                if (hash == Water_Swim_Fwd) fx->EmmitFX(FXManager::FX_WATER_SWIM, surface + transform().forward());
                if (hash == Water_Idle) fx->EmmitFX(FXManager::FX_WATER_MOVE, surface);
            }
        }
    }
    // The owner's getting-up replay has run and the copy's motion has left
    // the knock-down: the copy is up again, as the owner is at the end of its
    // down step (else it would refuse the owner's weapon switches and keep
    // the getting-up speed until its next reset).
    const auto& down = SoldierTables::kDownMotions;
    if (m_bDown && !m_bDownDirection && std::find(down.begin(), down.end(), hash) == down.end()) {
        m_bDown = false;
        m_bDownDirection = true;
        m_fDownTime = 0;
        if (!m_bDeath) {
            a->SetSpeed(1);
            a->SetLayerWeight(kMoveLayer, 1);
        }
    }

    if (hash == m_idxMotion) return;

    const SoldierTables::RemoteBody body = SoldierTables::RemoteMotionBody(hash);
    using SoldierTables::RemoteCapsule;
    using SoldierTables::RemoteGravity;
    if (body.gravity != RemoteGravity::Unchanged) OnGravity(body.gravity == RemoteGravity::On);
    // Out of the swim first, so that the motion's own shape is the one that stays.
    if (body.capsule != RemoteCapsule::SwimOn) OnCCSwim(false);
    switch (body.capsule) {
        case RemoteCapsule::SwimOn: OnCCSwim(true); break;
        case RemoteCapsule::WaterUpright: OnCCWater(false); break;
        case RemoteCapsule::WaterLying: OnCCWater(true); break;
        case RemoteCapsule::Standing: OnCCHeight(true); break;
        case RemoteCapsule::Low: OnCCHeight(false); break;
    }
    if (body.impact)
        if (FXManager* fx = FXManager::inst()) fx->EmmitFX(FXManager::FX_WATER_IMPACT, surface);
    m_idxMotion = hash;
}
