// Weapon switch, reload, grenade throw and melee of both soldiers: the
// soldier's side of each action (refusals, animation, timers) and the calls
// into the carried weapons, the effects and the network.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graph/Graph.h"
#include "engine/net/NetView.h"
#include "game/core/UserData.h"
#include "game/core/UserDataS.h"
#include "game/effects/CameraManagerCore.h"
#include "game/effects/FXManager.h"
#include "game/effects/SoundLogic.h"
#include "game/soldier/INPCManager.h"
#include "game/soldier/INPCNodeS.h"
#include "game/soldier/IPlayerManagerSoldier.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/soldier/SoldierCombat.h"
#include "game/weapons/GearCore.h"
#include "game/weapons/GearManagerS.h"

namespace {

constexpr int kReloadSound = 4;  // "Sound/prefSoundAutoLader"

bool InWater(const PlayerNode& s) {
    // A soldier in FALL does not count as in the water yet.
    return s.m_WaterState == PlayerNode::WATERSTATE::WATER || s.m_WaterState == PlayerNode::WATERSTATE::WATERUNDER;
}

void Blood(eng::Vec3 at) {
    if (FXManager* fx = FXManager::inst()) fx->EmmitFX(FXManager::FX_BLOOD_01, at + eng::Vec3(0, 0.5f, 0));
}

}  // namespace

// ---- weapon switch -------------------------------------------------------------------------

void SoldierCore::OnGearChage(int idxGear, bool bRPC) {
    PlayerNode* online = AsOnline();
    eng::Animator* anim = animator();
    // The local soldier finishes one switch before it starts another. A remote copy may restart,
    // because the message must still bring it to the sender's slot.
    if (!anim || (m_bUser && m_bGear) || m_bDeath) return;
    if (online && (InWater(*online) || m_bDown)) return;
    GearCore* g = gear();
    // Only a local request cancels the reload and settles the aim; a remote copy goes straight to
    // the holster animation.
    if (!bRPC) {
        m_bReload = false;
        m_fReloadTime = 0;
        if (m_bAimMove) return;
        if (m_bAim) {
            // The campaign soldier keeps aiming unless a sniper rifle is in play.
            const auto* campaign = dynamic_cast<const GearManagerS*>(g);
            // The sniper test looks at the weapon in hand and at the one being changed to, so the
            // scope view does not survive a switch in either direction.
            const bool sniper = GetGearType() == GearManagerS::SNIPER ||
                                (campaign && campaign->GetChangeGearType() == GearManagerS::SNIPER);
            if (online || sniper) OnAim(false, false);
        }
    }
    anim->CrossFade("Holster", 0.5f);
    // The weapon is not exchanged here. These flags and the zeroed timer start the timed exchange,
    // and both also refuse shots through SharedRefusal until they are cleared.
    m_bGear = m_bGearChange = true;
    m_fGearTime = 0;
    if (!online) return;
    anim->SetSpeed(1.2f);
    if (!m_bUser) {
        // The sender's slot before its switch: the timed exchange then
        // brings this copy to the same new slot.
        if (g) g->SetGearByIndex(idxGear);
        return;
    }
    // The slot sent is still the old one, as the exchange comes later. Only the owner sends, so a
    // copy does not pass the switch on again.
    if (eng::NetView* v = online->view(); v && v->isMine())
        v->Call("OnGearChageRPC", eng::NetTarget::Others, v->viewId(), GetGearByIndex());
}

// ---- reload ----------------------------------------------------------------------------------

void SoldierCore::OnGearReload() {
    if (PlayerNode* online = AsOnline();
        online && online->m_WaterState != PlayerNode::WATERSTATE::NONE && online->m_WaterState != PlayerNode::WATERSTATE::FALL)
        return;
    // This only asks the carried weapons to reload; the soldier's animation, sound and timer are
    // started by OnReload below.
    if (GearCore* g = gear()) g->OnReload();
}

void SoldierCore::OnReload() {
    GearCore* g = gear();
    // A second request during a reload would restart its timer, and without ammunition there is
    // nothing to load.
    if (m_bReload || !g || !g->HasAmmo() || m_bDown) return;
    if (m_bAim) OnAim(false, false);
    eng::Animator* anim = animator();
    if (anim) anim->CrossFade("Rifle_Reload_2", 0);
    m_bReload = true;
    m_fReloadTime = 0;
    // Taking cover can leave the animator at a raised speed, 2 for the online soldier, which would
    // rush the reload motion.
    if (m_bCover && anim) anim->SetSpeed(1);
    if (SoundLogic* bank = SoundLogic::inst()) bank->PlaySound(kReloadSound, 1);
    if (PlayerNode* online = AsOnline()) online->m_nShellCount = 0;
}

// ---- grenade -----------------------------------------------------------------------------------

void SoldierCore::OnGrenade() {
    using namespace SoldierMotion;
    PlayerNode* online = AsOnline();
    // The flag covers a throw just requested and the motions cover one still playing, so a throw
    // cannot restart in the gap between them.
    if (m_bGrenade || m_idxMotion == Rifle_Grenade_Throw_Single || m_idxMotion == Rifle_Grenade_Throw_Single2 ||
        m_idxMotion == Rifle_Grenade_Throw_Single3)
        return;
    if (online && online->m_bCrouch) return;
    const float pitch = GetLookAngle().x;
    eng::Log("fLookAngleX = " + std::to_string(pitch));
    // A throw while looking down goes low.
    int type = pitch > 10 && pitch <= 90 ? 1 : 0;
    if (online && m_AimType == AIMTYPE::TOP) type = 0;
    eng::Animator* anim = animator();
    if (anim) anim->SetFloat("GrenadeType", static_cast<float>(type));
    const char* state = "Rifle_Grenade_Throw_Single";
    // Low cover has its own throws for the two sides, chosen by the side the soldier leans to. In
    // every other case the plain throw stays.
    if (online && m_bCover && m_bAim && !m_bHighCover)
        state = m_AniState == ANISTATE::COVER_R ? "Rifle_Grenade_Throw_Single2" : "Rifle_Grenade_Throw_Single3";
    if (anim) anim->CrossFade(state, 0);
    m_fGrenadeTime = 0;
    m_bGrenade = true;
    eng::Log("m_bGrenade = True");
}

// ---- online melee ----------------------------------------------------------------------------------

void PlayerNode::OnMelee() {
    // Cover refuses only the local player. A remote copy follows the owner's melee even if its own
    // cover flag is still set.
    if (InWater(*this) || m_bDown || m_idxMotion == Rifle_Melee_Hard || (m_bUser && m_bCover)) return;
    if (eng::Graph* move = FSM_Move.get()) move->SendEvent("toMelee");
    m_bMelee = true;
    m_fMeleeTime = 0;
    SendPlayerInfo();
    UpdateNPCInfo();
    // The lower bound of 1 keeps the range from being empty when no poses are counted. The index
    // is kept because the strike later looks up its damage by the same pose.
    m_idxMelee = eng::Rand::Range(0, std::max(m_nMeleeCount, 1));
    UpdateWeaponNumber(m_idxMelee);
}

void PlayerNode::OnMeleeAttack() {
    // The flag falls first, so a strike that finds nobody is finished too and is not tried again.
    m_bMelee = false;
    PlayerNode* target = ScenePartner<IPlayerManagerSoldier>(world()).GetNearPlayer(this, policy().meleeReach, true);
    eng::Log("pNearPlayer = " + (target ? target->gameObject().name() : std::string("None")));
    if (!target) return;
    const eng::Transform& t = transform();
    const eng::Vec3 apex = t.position() - policy().meleeApexBack * t.forward();
    if (!SoldierCombat::InMeleeWedge(apex, t.right(), t.forward(), target->GetPosition())) return;
    OnEffectByDamage(target);
    target->OnHit(GetPosition(), 50);
    eng::NetView* v = view();
    // The blood and the hit reaction above play on each device that runs the strike. Only the
    // owner goes on to send the damage, so it is dealt once.
    if (!v || !v->isMine()) return;
    // The receivers deal the damage; this device's copy of the target keeps its health.
    const float power = static_cast<float>(UserData::inst().GetMeleePower(static_cast<int>(m_idxClass), m_idxMelee));
    eng::Log("Melee Power = " + std::to_string(power));
    v->Call("OnMeleeRPC", eng::NetTarget::Others, v->viewId(), target->viewId(), power);
    if (CameraManagerCore* cam = m_pCameraManager.get()) cam->OnCameraFX(40);
}

void PlayerNode::OnEffectByDamage(PlayerNode* target) {
    if (target) Blood(target->GetPosition());
}

void PlayerNode::UpdateWeaponNumber(int index) {
    if (eng::Animator* a = animator()) a->SetFloat("WeaponNumber", static_cast<float>(index));
}

int PlayerNode::GetWeaponByIndex() const {
    eng::Animator* a = animator();
    // The pose is stored as an animator float and read back as a whole number; without an animator
    // it reads as 0.
    return a ? static_cast<int>(a->GetFloat("WeaponNumber")) : 0;
}

// ---- campaign melee -----------------------------------------------------------------------------------

void PlayerNodeS::OnMelee() {
    if (m_bDeath || m_idxMotion == Rifle_Melee_Hard || m_bReload) return;
    RandWeaponMotion();
    if (eng::Animator* a = animator()) a->CrossFade("Rifle_Melee_Hard", 0);
    m_bMelee = true;
    m_fMeleeTime = 0;
    // Two timers start together: the first leads to the strike after 0.25 s in pose 1 or 0.35 s in
    // others, the second holds the stick at zero for 0.6 s or 0.9 s. The soldier therefore stays
    // put after the blow has landed.
    m_bMeleeFinish = true;
    m_fMeleeFinishTime = 0;
}

void PlayerNodeS::OnMeleeAttack() {
    eng::Log("OnMeleeAttack!");
    INPCNodeS* target = ScenePartner<INPCManager>(world()).GetNearPlayer(this, policy().meleeReach);
    if (!target) return;
    const eng::Transform& t = transform();
    // The wedge opens from 1 m behind the soldier, so it already has some width at his own
    // position and an enemy pressed against him is less easily missed to the side.
    const eng::Vec3 apex = t.position() - policy().meleeApexBack * t.forward();
    if (!SoldierCombat::InMeleeWedge(apex, t.right(), t.forward(), target->GetPosition())) return;
    // Damage is dealt directly, with no message to send, and grows with the user level: level 4
    // gives 4 * 25 + 100 = 200.
    target->OnDamage(static_cast<float>(UserDataS::inst().GetUserLevel() * 25 + 100), 0, -1);
    OnEffectByDamage(target);
    if (CameraManagerCore* cam = m_pCameraManager.get()) cam->Shake(0.3f, 0.03f);
}

void PlayerNodeS::OnEffectByDamage(INPCNodeS* target) {
    if (target) Blood(target->GetPosition());
}
