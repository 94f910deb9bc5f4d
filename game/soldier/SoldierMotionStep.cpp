// The animation and effect side of the soldiers: the campaign motion step
// (speed and capsule height per motion), the online motion replay and pacing
// that template data may call, the campaign weapon pose and the shot effects.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/graph/Graph.h"
#include "game/effects/FXManager.h"
#include "game/effects/SoundLogic.h"
#include "game/effects/SoundNodeCore.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/soldier/SoldierMotionTables.h"
#include "game/weapons/BulletNode.h"
#include "game/weapons/GearManagerS.h"

#include <algorithm>

namespace {

// Motions are identified by the full path hash of layer 0 alone, so the tracked motion follows
// that layer whatever the weights of the others.
int BaseLayerHash(const eng::Animator& a) { return a.GetCurrentAnimatorStateInfo(0).fullPathHash; }

template <std::size_t N>
bool OneOf(int motion, const int (&list)[N]) {
    return std::find(std::begin(list), std::end(list), motion) != std::end(list);
}

// The hash is looked up in the motion table and the name's prefix decides. An entry that matches
// by hash but not by name does not end the search, and a hash that is not in the table counts as
// no cover motion.
bool IsCoverMotion(int motion) {
    for (const SoldierMotion::Entry& e : SoldierMotion::kTable)
        if (e.hash == motion && (e.name.starts_with("CoverLo_") || e.name.starts_with("CoverHi_"))) return true;
    return false;
}

}  // namespace

// ---- motion tracking ----------------------------------------------------------------

void PlayerNode::SendPlayerInfo() {
    // Online this only records the motion; speed, layers and capsule are left alone, unlike in the
    // campaign version below.
    if (eng::Animator* a = animator()) m_idxMotion = BaseLayerHash(*a);
}

void PlayerNodeS::SendPlayerInfo() {
    if (eng::Animator* a = animator()) SetMotion(BaseLayerHash(*a));
}

void PlayerNodeS::SetMotion(int index) {
    // Speed and height are applied once, on the change of motion. A speed that an action such as
    // OnRoll sets therefore lasts until the next change.
    if (index == m_idxMotion) return;
    const SoldierTables::MotionBody body = SoldierTables::CampaignMotionBody(index);
    if (eng::Animator* a = animator()) a->SetSpeed(body.speed);
    // Entering Slide, for example, gives speed 1.5 and height 0.7, which SetCCHeight turns into a
    // centre at 0.35.
    SetCCHeight(body.height);
    m_idxMotion = index;
}

void PlayerNode::SetUserMotion(int index) {
    // A repeated motion returns here, so this method, which changes only the animator's speed and
    // m_idxMotion, can be called every frame.
    if (index == m_idxMotion) return;
    eng::Animator* a = animator();
    static constexpr int kFast[] = {CoverLo_Idle2CoverR, CoverLo_Idle2CoverL, CoverLo_CoverR2Idle, CoverHi_Idle2CoverR,
                                    CoverHi_Idle2CoverL, CoverHi_CoverR2Idle, CoverHi_CoverL2Idle};
    static constexpr int kDown[] = {Monster_Hit_To_Down, Monster_Down_Idle, Monster_Down_To_Stand};
    float speed = 1;
    bool keep = false;
    // The order of the tests matters. The kFast motions are cover motions too and would get 2
    // instead of 2.5 if the cover test came first. Rifle_Idle has its own branch so that it resets
    // the speed to 1 even while m_bGear is set; other unlisted motions leave the speed alone then.
    if (OneOf(index, kFast)) speed = 2.5f;
    else if (IsCoverMotion(index) || OneOf(index, kDown)) speed = 2;
    else if (index == Slide) speed = 1.5f;
    else if (index == Climb2m) speed = 1.2f;
    else if (index == Rolling) speed = 0.9f;
    else if (index == Rifle_Idle) speed = 1;
    else keep = m_bGear;
    if (a && !keep) a->SetSpeed(speed);
    m_idxMotion = index;
}

void PlayerNode::SetMotion(int index, int horizon, int vertical) {
    eng::Animator* a = animator();
    // Without an animator nothing is recorded either, so the same index still counts as new on a
    // later call.
    if (!a) return;
    // The stick values arrive as whole tenths: 7 becomes 0.7. They are set before the repeat test,
    // so the blend keeps moving while the motion stays the same.
    a->SetFloat("Horizontal", static_cast<float>(horizon) * 0.1f);
    a->SetFloat("Vertical", static_cast<float>(vertical) * 0.1f);
    if (index == m_idxMotion) return;

    static constexpr int kDown[] = {Monster_Hit_To_Down, Monster_Down_Idle, Monster_Down_To_Stand};
    // The cover motions that play at speed 1; the remaining ones play at 2.
    static constexpr int kCoverAtOne[] = {CoverLo_Idle2CoverL,      CoverHi_Idle2CoverL,       CoverHi_CoverL2Idle,
                                          CoverHi_CoverL2Idle_Left, CoverHi_CoverR2Idle_Right, CoverLo_CoverR2Idle_Right,
                                          CoverLo_CoverL2Idle_Left};
    // For these motions root motion stays as the previous motion left it. All others switch it
    // off, and Rolling, which is not listed, switches it on again below.
    static constexpr int kRootKept[] = {Rifle_Idle, Slide, Climb2m, Monster_Hit_To_Down, Monster_Down_Idle,
                                        Monster_Down_To_Stand};
    if (!OneOf(index, kRootKept)) a->applyRootMotion = false;
    float speed = 1;
    if (index == Climb2m) speed = 1.2f;
    else if (index == Slide) speed = 1.5f;
    else if (index == Rolling) {
        speed = 0.9f;
        a->applyRootMotion = true;
    } else if (OneOf(index, kDown) || (IsCoverMotion(index) && !OneOf(index, kCoverAtOne))) speed = 2;
    a->SetSpeed(speed);

    eng::Graph* aimGraph = FSM_Aim.get();
    // b is the local x that the aim graph gets at the end. It starts from the current value, so a
    // case that does not set b leaves the graph where it is.
    float b = aimGraph ? aimGraph->transform().localPosition().x : 0.0f;
    auto layers = [&](float move, float cover) {
        a->SetLayerWeight(kMoveLayer, move);
        a->SetLayerWeight(kCoverLayer, cover);
    };
    // Writes both sides in one go, so the right and left flags are opposite after each call.
    auto sides = [&](const char* right, const char* left, bool r) {
        a->SetBool(right, r);
        a->SetBool(left, !r);
    };
    // Lists the high-cover motions whose case below reads this value. A high motion that joins one
    // of those shared cases must be added here as well, or it gets the low flags and the low
    // capsule.
    const bool high = index == CoverHi_CoverR || index == CoverHi_CoverL || index == CoverHi_WalkR ||
                      index == CoverHi_WalkL || index == CoverHi_CoverL2CoverR || index == CoverHi_CoverR2CoverL ||
                      index == CoverHi_Idle2CoverR || index == CoverHi_CoverR2Idle;
    switch (index) {
        // Idle is where leftovers of other motions are cleared: the cover layer, the crouch flag,
        // the low capsule, the roll, down and cover flags, the freeze and the aim offset.
        case Rifle_Idle:
            layers(1, 0);
            a->SetBool("IsStopRU", true);
            a->SetBool("IsStopLU", true);
            a->SetBool("IsCrouch", false);
            OnCCHeight(true);
            m_bRolling = m_bDown = m_bCover = false;
            OnFreeze(false);
            b = 0;
            // A soldier still marked dead and in ragdoll who is sent a standing motion must drop
            // the ragdoll, or the animation could not drive the body.
            if (m_bDeath && m_bRagdoll) OnRagdoll(false, eng::Vec3(0), 1);
            break;
        case Rifle_RunFwdLoop:
            a->SetBool("IsStopRU", false);
            a->SetBool("IsStopLU", false);
            if (m_bDeath && m_bRagdoll) OnRagdoll(false, eng::Vec3(0), 1);
            break;
        case Rifle_SprintLoop:
            a->SetBool("IsStopRU", false);
            a->SetBool("IsStopLU", false);
            break;
        case Rifle_Idle2Crouch:
            a->SetBool("IsCrouch", true);
            a->SetLayerWeight(kMoveLayer, 0);
            a->SetLayerWeight(kCrouchLayer, 1);
            OnCCHeight(false);
            m_bCrouch = m_bCrouchMove = true;
            break;
        case Rifle_CrouchLoop:
        case Rifle_Crouch_WalkFwd:
            a->SetBool("IsCrouch", true);
            a->SetLayerWeight(kMoveLayer, 0);
            a->SetLayerWeight(kCrouchLayer, 1);
            OnCCHeight(false);
            a->SetFloat("InputMagnitude", index == Rifle_CrouchLoop ? 0.0f : 1.0f);
            break;
        // The capsule stays low in this case; it is the Rifle_Idle case that raises it.
        case Rifle_Crouch2Idle:
            a->SetBool("IsCrouch", false);
            a->SetLayerWeight(kMoveLayer, 1);
            a->SetLayerWeight(kCrouchLayer, 0);
            a->SetFloat("InputMagnitude", 0);
            m_bCrouch = false;
            m_bCrouchMove = true;
            break;
        case CoverHi_CoverR:
        case CoverHi_CoverL:
        case CoverLo_CoverR:
        case CoverLo_CoverL: {
            layers(0, 1);
            const bool right = index == CoverHi_CoverR || index == CoverLo_CoverR;
            if (high) sides("IsHiR", "IsHiL", right);
            else sides("IsLoR", "IsLoL", right);
            a->SetBool("IsWalk", false);
            // High cover keeps the standing capsule of 1.7, low cover takes the one of 1.0.
            OnCCHeight(high);
            m_bCover = true;
            break;
        }
        case CoverHi_WalkR:
        case CoverHi_WalkL:
        case CoverLo_WalkR:
        case CoverLo_WalkL:
            a->SetBool("IsWalk", true);
            m_bCover = true;
            break;
        case CoverHi_CoverL2CoverR:
        case CoverLo_CoverL2CoverR:
            if (high) sides("IsHiR", "IsHiL", true);
            else sides("IsLoR", "IsLoL", true);
            break;
        case CoverHi_CoverR2CoverL:
        case CoverLo_CoverR2CoverL:
            if (high) sides("IsHiR", "IsHiL", false);
            else sides("IsLoR", "IsLoL", false);
            break;
        case CoverHi_Idle2CoverR:
        case CoverLo_Idle2CoverR:
            m_bAim = true;
            a->SetBool(high ? "IsHiR" : "IsLoR", true);
            OnCCHeight(high);
            if (eng::Rand::Range(0, 10) > 5)
                if (SoundLogic* bank = SoundLogic::inst()) bank->PlayVoice();
            break;
        case CoverHi_CoverR2Idle:
        case CoverLo_CoverR2Idle:
            m_bAim = false;
            a->SetBool(high ? "IsHiR" : "IsLoR", false);
            OnCCHeight(true);
            break;
        case CoverHi_CoverR2AimR:
        case CoverHi_CoverL2AimL:
        case CoverLo_CoverR2AimR:
        case CoverLo_CoverL2AimL:
        case CoverLo_AimR:
        case CoverLo_AimL:
            a->SetBool("IsAim", true);
            break;
        case CoverHi_AimR:
            a->SetBool("IsAim", true);
            // Aiming out of high cover moves the aim graph sideways, 0.5 to the right or 1 to the
            // left. The matching return motions put it back to 0.
            b = 0.5f;
            break;
        case CoverHi_AimL:
            a->SetBool("IsAim", true);
            b = -1;
            break;
        case CoverHi_AimR2CoverR:
        case CoverHi_AimL2CoverL:
        case CoverLo_AimR2CoverR:
        case CoverLo_AimL2CoverL:
            a->SetBool("IsAim", false);
            b = 0;
            break;
        case CoverLo_CoverR2AimU:
        case CoverLo_CoverL2AimU:
            a->SetBool("IsAimTop", true);
            m_bAim = false;
            break;
        case CoverLo_AimU:
        case CoverLo_AimU2:
            // Aiming over low cover stands the soldier up, on the move layer and with the tall
            // capsule. The way back lowers the capsule, but the cover layer returns only with the
            // CoverLo_CoverR or CoverLo_CoverL case.
            layers(1, 0);
            OnCCHeight(true);
            a->SetBool("IsAimTop", true);
            break;
        case CoverLo_AimU2CoverR:
        case CoverLo_AimU2CoverL:
            OnCCHeight(false);
            a->SetBool("IsAimTop", false);
            m_bAim = true;
            break;
        // IsDown spans the hit up to the start of standing up. m_bDown is raised by
        // Monster_Down_Idle and stays set until the Rifle_Idle case.
        case Monster_Hit_To_Down: a->SetBool("IsDown", true); break;
        case Monster_Down_Idle: m_bDown = true; break;
        case Monster_Down_To_Stand: a->SetBool("IsDown", false); break;
        case Rifle_Vault_1m:
            OnVault(false);
            // OnVault returns early when the soldier is not in cover, so the flag is set here for
            // that case.
            m_bVault = true;
            break;
        case Climb2m: m_bVault = true; break;
        case Slide: OnCCHeight(false); break;
        default: break;
    }
    if (aimGraph) {
        // Only x is replaced; y and z are read back and kept.
        eng::Vec3 p = aimGraph->transform().localPosition();
        p.x = b;
        aimGraph->transform().SetLocalPosition(p);
    }
    // Rolling is started by state name, the other motions by hash.
    if (index == Rolling) a->CrossFade("Rolling", 0);
    else a->CrossFade(index, 0);
    // Recorded last, so the methods called from the switch still see the motion being left.
    m_idxMotion = index;
}

// ---- campaign weapon pose -------------------------------------------------------------

void PlayerNodeS::UpdateWeaponMotion() {
    if (eng::Animator* a = animator())
        a->SetFloat("WeaponNumber", GetGearType() == GearManagerS::MINIGUN ? 2.0f : 0.0f);
}

void PlayerNodeS::RandWeaponMotion() {
    // The minigun keeps the 2 that UpdateWeaponMotion gives it.
    if (GetGearType() == GearManagerS::MINIGUN) return;
    const float r = eng::Rand::Range(0.0f, 10.0f);
    // A draw of 7.3 picks 0 and one of 2.1 picks 1. For these weapons UpdateWeaponMotion writes 0,
    // so the pick lasts until its next call.
    m_idxMelee = r > 5 ? 0 : 1;
    if (eng::Animator* a = animator()) a->SetFloat("WeaponNumber", static_cast<float>(m_idxMelee));
}

// ---- shot effects ----------------------------------------------------------------------

void SoldierCore::SetEffectByMotion(SoldierCore* node, bool bForce) {
    if (!node) return;
    if (IsOnline()) eng::Log("SetEffectByMotion = " + node->gameObject().name());
    // Pivot, weapon kind and aim point come from node, while m_bAim, the weapon id and the sound
    // node are those of the object the method is called on. The two need not be the same soldier.
    eng::Transform* pivot = node->gunPivot();
    if (!IsOnline() && node->GetGearType() == GearManagerS::MINIGUN)
        if (eng::Transform* muzzle = AsCampaign()->m_transMinigun.get()) pivot = muzzle;
    if (!pivot) return;
    FXManager* fx = FXManager::inst();

    const eng::Vec3 origin = pivot->position() + 0.1f * pivot->up();
    const eng::Vec3 angles = pivot->eulerAngles();
    // Without an effect manager the flash, the shell and the tracers are left out, but the sound
    // still plays.
    if (fx) {
        fx->EmmitFX(FXManager::FX_MUZZLE_01, origin + pivot->forward(), &node->transform(), angles.y - 90, angles.z,
                    360 - angles.x);
        fx->EmmitFX(FXManager::FX_CAPSULAS, origin + 0.3f * pivot->forward(), &node->transform(), angles.y + 180, 0, 0);
    }
    // A forced shot works out its target from the pivot; otherwise the aim point node already
    // holds is used.
    const eng::Vec3 target = bForce ? GetFindAimPosition(pivot) : node->AimPoint();
    auto tracer = [&](eng::Vec3 to, float speed) {
        eng::GameObject* go = fx ? fx->EmmitFX(FXManager::FX_BULLET_MIDDLE, origin, nullptr, 0, 0, 0) : nullptr;
        BulletNode* bullet = go ? go->GetComponent<BulletNode>() : nullptr;
        if (!bullet) return;
        bullet->SetTargetPosition(origin.x, origin.y, origin.z, to.x, to.y, to.z);
        // A speed of 0 leaves the bullet at its own speed, as the shotgun does.
        if (speed > 0) bullet->SetSpeed(speed);
    };

    using namespace SoldierTables;
    int entry = 0;
    switch (node->GetGearType()) {
        case GearManagerS::RIFLE:
        case GearManagerS::SMG:
        case GearManagerS::MINIGUN: {
            // The online minigun stops here, after the muzzle flash and shell, with no tracer and
            // no sound.
            if (node->GetGearType() == GearManagerS::MINIGUN && IsOnline()) return;
            // The scatter grows by 2 percent of the distance: at 50 the factor is 1, so y shifts
            // by -0.5 to 1. The x shift is a whole step of that factor, and both run along the
            // world axes, not the gun's.
            const float spread = 0.02f * eng::Distance(origin, target);
            const eng::Vec3 d(static_cast<float>(eng::Rand::Range(-1, 1)), eng::Rand::Range(-0.5f, 1.0f), 0);
            tracer(target + d * spread, 7);
            entry = GetModelByIndex() < kShotSoundFirstSmgId ? kShotSoundRifle : kShotSoundSmg;
            break;
        }
        case GearManagerS::SNIPER:
            // In the campaign an aimed sniper shot shows no tracer; the impact at the target is
            // shown either way.
            if (IsOnline() || !m_bAim) tracer(target, 10);
            if (fx) fx->EmmitFX(FXManager::FX_BIMPACT_01, target, nullptr, 0, 0, 0);
            entry = kShotSoundSniper;
            break;
        case GearManagerS::SHOTGUN: {
            eng::Vec3 aim = target;
            // Tracers stop at 8 along the line of fire: a target at 20 is pulled in to 8, one at 5
            // stays. Normalizing happens only beyond that reach, so the vector cannot have zero
            // length.
            if (eng::Distance(origin, target) > kShotgunTracerReach)
                aim = origin + eng::Normalized(target - origin) * kShotgunTracerReach;
            const eng::Vec3 r = 0.3f * pivot->right();
            const eng::Vec3 u = 0.3f * pivot->up();
            // Three tracers form a triangle around the aim point: upper left, bottom, upper right,
            // with offsets of 0.3 along the pivot's own axes.
            tracer(aim - r + u, 0);
            tracer(aim - u, 0);
            tracer(aim + r + u, 0);
            entry = kShotSoundShotgun;
            break;
        }
        // Other weapon kinds have had the muzzle effects by now but get no tracer and no sound.
        default: return;
    }
    // A hard melee motion mutes only the sound; the visual effects are already out.
    if (node->m_idxMotion == SoldierMotion::Rifle_Melee_Hard) return;
    if (SoundNodeCore* sound = m_pSoundNode.get()) sound->PlaySound(entry, 1, true, kShotSoundRange);
}
