// What an enemy does to the soldier and what the soldier's hits do to it:
// melee sequences and boss blasts, the rifle fire of the soldier and the
// flyer, cover behaviour, damage with head shots and fury, hit reaction,
// death and the dissolve.
#include "game/campaign/NPCNodeS.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/campaign/DestroyEntity.h"
#include "game/effects/FXManager.h"
#include "game/effects/SoundLogic.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/weapons/BulletNode.h"

#include <cmath>

namespace {
// The shot timer restarts from zero after each shot, so this is the shortest gap between two shots
// and at most one is fired per update.
constexpr float kShotInterval = 0.2f;
constexpr float kRayLength = 1000.0f;
constexpr float kTracerSpeed = 7.0f;
constexpr float kRifleDamage = 10.0f;
constexpr float kMeleeDamage = 20.0f;
constexpr const char* kSoldierCollider = "soldier_1";

void PlaySound(int index, float volume) {
    if (SoundLogic* bank = SoundLogic::inst()) bank->PlaySound(index, volume);
}

// Brings an angle into the range above -180 up to and including 180, so a difference of two yaws
// is the shorter turn: 340 becomes -20, -190 becomes 170 and -180 becomes 180.
float WrapAngle(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}
}  // namespace

// ---- health and the attack table -------------------------------------------------

void NPCNodeS::SetHP(float fHP) {
    // The type must be set before this call, because it picks the health factor and the attack
    // distance. A base of 100 becomes 5000 for BOSS_02, 3000 for the other bosses and stays 100
    // for the rest.
    switch (m_NPCType) {
        case NPCManager::BOSS_02:
            m_bBoss = true;
            m_fAttackDistance = 20.0f;
            fHP *= 50.0f;
            PlaySound(27, 1.0f);
            break;
        case NPCManager::BOSS_01:
        case NPCManager::BOSS_03:
        case NPCManager::BOSS_04:
            m_fAttackDistance = 7.7f;
            fHP *= 30.0f;
            PlaySound(27, 1.0f);
            break;
        default: break;
    }
    // Current and maximum health take the same scaled value, so the bar starts full.
    m_fHP = fHP;
    m_fMaxHP = fHP;
    UpdateHeathBar();
}

void NPCNodeS::LoadAttacInfo() {
    AttackEntity entity;
    entity.type = NEAR;
    switch (m_NPCType) {
        case NPCManager::BOSS_01: entity.time = 1.7f, entity.distance = 20; break;
        case NPCManager::BOSS_02: entity.time = 0.85f, entity.distance = 20; break;
        case NPCManager::BOSS_03: entity.time = 1.0f, entity.distance = 20; break;
        case NPCManager::BOSS_04: entity.time = 0.9f, entity.distance = 20; break;
        default: entity.time = 0.25f, entity.distance = 10; break;
    }
    // The table holds one sequence, under key 0, with a single strike. Until it is loaded,
    // ProcessingAttackByNode returns at once and neither strikes nor finishes an attack.
    AttackNode node;
    node.mListEntity.push_back(entity);
    mListAttack[0] = node;
}

// ---- melee ---------------------------------------------------------------------------

void NPCNodeS::RandAttack() {
    // A running attack is left alone; starting it again would rewind the clock and push the strike
    // back.
    if (m_bAttack) return;
    if (eng::Animator* a = m_Animator.get()) {
        a->SetFloat("AttackIndex", static_cast<float>(Roll(0, 3)));
        a->SetBool("IsAttack", true);
    }
    m_idxAttack = 0;
    m_fAttackTime = 0;
    eng::Log("RandAttack!");
    m_bAttack = true;
    // ClearAttack does not rewind the sequence, so it is done here; otherwise the next attack
    // would find its strike already spent.
    if (auto it = mListAttack.find(0); it != mListAttack.end()) {
        it->second.state = 0;
        it->second.currtime = 0;
    }
    if (m_NPCType == NPCManager::BOSS_02)
        PlaySound(22, 1.0f);
    else if (IsBoss())
        PlaySound(23, 1.0f);
}

void NPCNodeS::ClearAttack() {
    m_idxAttack = 0;
    m_fAttackTime = 0;
    if (eng::Animator* a = m_Animator.get()) a->SetBool("IsAttack", false);
    m_bAttack = false;
}

void NPCNodeS::ProcessingAttack() { ProcessingAttackByNode(); }

void NPCNodeS::ProcessingAttackByNode() {
    auto it = mListAttack.find(0);
    if (it == mListAttack.end()) return;
    AttackNode& node = it->second;
    node.currtime += eng::Time::deltaTime();
    const int count = static_cast<int>(node.mListEntity.size());
    // The attack ends only when every strike is spent and the walk loop is playing again. The
    // motion alone is not enough, since the walk loop can still be playing just after RandAttack.
    if (m_idxMotion == Zombie_Walk_F_3_Loop_IPC && node.state >= count) {
        eng::Log("Finish!");
        m_NPCState = WALK;
        ClearAttack();
        return;
    }
    // At most one strike lands per update. With a strike time of 0.25 s and updates of 0.1 s, it
    // lands on the third, at 0.3 s.
    if (node.state >= count || node.currtime < node.mListEntity[static_cast<std::size_t>(node.state)].time) return;
    // Moving on before the damage is dealt makes each entry strike once per attack.
    ++node.state;
    eng::Log("ATTACK = " + std::to_string(node.state) + "/" + std::to_string(node.currtime));
    switch (m_NPCType) {
        case NPCManager::BOSS_01:
        case NPCManager::BOSS_03: OnRangeAttack(10, 40); break;
        case NPCManager::BOSS_04: OnRangeAttack(10, 45); break;
        case NPCManager::BOSS_02: OnBossEffect(); break;
        default:
            if (PlayerNodeS* p = m_UserPlayer.get()) p->OnDamage(this, kMeleeDamage);
            break;
    }
}

void NPCNodeS::ProcessingAttackByBoss() {
    eng::Animator* a = m_Animator.get();
    if (!a) return;
    const eng::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    if (info.fullPathHash == Attack_1) {
        if (!m_bAttack) return;
        // normalizedTime * length turns clip progress into seconds: a 2 s clip reaches 0.85 s at a
        // progress of 0.425. Clearing m_bAttack first keeps the blast from repeating on later
        // updates of the same clip.
        if (info.normalizedTime * info.length >= 0.85f) {
            m_bAttack = false;
            OnBossEffect();
        }
    } else if (info.fullPathHash == Zombie_Walk_F_3_Loop_IPC && m_NPCState == ATTACK) {
        eng::Log("Attack Finish!!");
        m_NPCState = WALK;
        ClearAttack();
    }
}

// A corridor 4 m wide along the enemy's facing, starting 1 m behind it.
bool NPCNodeS::InBlastCorridor(eng::Vec3 position, eng::Vec3 forward, eng::Vec3 right, eng::Vec3 point) {
    // Facing +z from the origin, the corridor covers x from -2 to 2 and z above -1. The point
    // (1.5, 0, 3) is inside, (2.5, 0, 3) is past the right edge. There is no far end;
    // OnRangeAttack limits the reach by its radius.
    const eng::Vec3 b = position - forward;
    const bool inFront = eng::Plane(forward, b).GetSide(point);
    const bool leftOfLeftEdge = eng::Plane(-right, b - right * 2.0f).GetSide(point);
    const bool leftOfRightEdge = eng::Plane(-right, b + right * 2.0f).GetSide(point);
    return inFront && !leftOfLeftEdge && leftOfRightEdge;
}

void NPCNodeS::OnRangeAttack(float fRadius, float fDamage) {
    PlayerNodeS* p = m_UserPlayer.get();
    if (!p) return;
    const eng::Vec3 s = p->GetPosition();
    const eng::Vec3 pos = transform().position();
    // The radius is exclusive and measured in three dimensions, so at a radius of 10 a soldier
    // exactly 10 m away is unhurt. One within reach must also stand in the corridor.
    if (eng::Distance(s, pos) >= fRadius) return;
    if (InBlastCorridor(pos, transform().forward(), transform().right(), s)) p->OnDamage(this, fDamage);
}

void NPCNodeS::OnDeathExplosion(float fRadius, float fDamage) {
    if (eng::GameObject* cone = m_pConeFX.get()) world().Destroy(cone);
    const eng::Vec3 p = transform().position() + eng::Vec3(0, 0.5f, 0);
    const float yaw = Yaw();
    const eng::Vec3 fwd = transform().forward();
    // Damage is dealt once, right away; the flames that follow are only the visible part and hurt
    // nobody themselves.
    OnRangeAttack(fRadius, fDamage);
    // The flames outlive the enemy: they run on the director when there is one.
    eng::Component* host = NPCManager::find();
    if (!host) host = this;
    // Six flames run forward from the body, 0.1 s and 1.5 m apart, so the last appears after 0.5 s
    // at 7.5 m.
    for (int k = 0; k < 6; ++k) host->StartSequence(WaitExplosion(k * 0.1f, p + fwd * (1.5f * k), yaw));
}

void NPCNodeS::OnBossEffect() {
    const eng::Vec3 fwd = transform().forward();
    const eng::Vec3 p = transform().position() + fwd * 2.0f + eng::Vec3(0, 7.5f, 0);
    const float yaw = Yaw();
    OnRangeAttack(20, 60);
    eng::Component* host = NPCManager::find();
    if (!host) host = this;
    // Ten flames start 2 m ahead and 7.5 m up, 2 m apart. The last is 2 + 18 = 20 m ahead after
    // 0.9 s, which matches the reach of the damage dealt above.
    for (int k = 0; k < 10; ++k) host->StartSequence(WaitExplosion(k * 0.1f, p + fwd * (2.0f * k), yaw));
}

// Holds only values: it never reads the enemy, which may be gone by then.
eng::Seq NPCNodeS::WaitExplosion(float fTime, eng::Vec3 position, float fAngle) {
    co_await eng::Wait(fTime);
    if (FXManager* fx = FXManager::inst()) fx->EmmitFX(FXManager::FX_HIT_FIRE, position, nullptr, fAngle);
}

// ---- hit, damage and death -----------------------------------------------------------

void NPCNodeS::OnHit() {
    // Enemies in cover and bosses still lose health in OnDamage but show no reaction, and their
    // attack is not cancelled.
    if (m_bCover || IsBoss()) return;
    if (eng::Animator* a = m_Animator.get()) {
        a->SetFloat("HitIndex", static_cast<float>(Roll(0, 3)));
        a->SetBool("IsAttack", false);
    }
    CrossFade("Hit");
    ClearAttack();
    if (m_bFury) SetWalkByIndex(3, false);
}

void NPCNodeS::OnDeathMotion() {
    int index = Roll(0, 3);
    // Death motion 1 is not used in cover; its share of the rolls goes to motion 0.
    if (m_bCover && index == 1) index = 0;
    if (eng::Animator* a = m_Animator.get()) a->SetFloat("DeathIndex", static_cast<float>(index));
    ClearAttack();
}

void NPCNodeS::OnDamage(float fDamage, float fHitY, int nMaxRand) {
    // Later hits on a dead enemy stop here, so its death is reported to the director only once.
    if (m_fHP <= 0) return;
    // The height is measured from the enemy's own position, so the head test also works on raised
    // ground.
    const bool head = fHitY - transform().position().y >= kHeadShotHeight;
    // Both factors can apply to one hit: 20 damage to the head of a furious enemy with nMaxRand at
    // 1 or more gives 20 * 0.5 * 2.5 = 25.
    if (m_bFury && nMaxRand >= 1) fDamage *= 0.5f;
    if (head) fDamage *= 2.5f;
    m_fHP -= fDamage;
    if (m_fHP > 0) {
        // A higher nMaxRand makes a reaction rarer. The comparison relies on the order of
        // NPCSTATE: the states before WALK, such as climbing or falling, are not interrupted by a
        // hit.
        if (m_NPCState >= WALK && Roll(0, 10) > nMaxRand) SetState(HIT, false);
    } else {
        SetState(DEATH, false);
        OnDeath(head, true);
        CrossFade("Death");
        OnNavigation(false);
        OnCC(false);
    }
    UpdateHeathBar();
}

void NPCNodeS::OnDeath(bool bHeadShot, bool bKill) {
    if (eng::Animator* a = m_Animator.get()) a->SetFloat("HorAimAngle", 0);
    const bool second = m_NPCType == NPCManager::ZOMBIE_02 || m_NPCType == NPCManager::ZOMBIE_03;
    PlaySound(second ? 20 : 19, 0.9f);
    // The director is told before the flyer returns below, so flyers count for the mission too.
    if (NPCManager* director = NPCManager::inst()) director->UpdateMission(m_idxWave, bHeadShot, bKill);
    if (m_bFly) return;
    if (IsMonster()) OnDeathExplosion(9, 20);
    // OnFinish can add the same component, so both look for it first and the object gets only one.
    if (!GetComponent<DestroyEntity>()) gameObject().AddComponent<DestroyEntity>();
}

bool NPCNodeS::IsExplosion() const { return IsMonster(); }

void NPCNodeS::OnFinish() {
    if (!GetComponent<DestroyEntity>()) gameObject().AddComponent<DestroyEntity>();
}

// ---- rifle fire --------------------------------------------------------------------

void NPCNodeS::ProcessingFly() { ProcessingShoot(); }

void NPCNodeS::ProcessingShoot() {
    // The flyer fires in any state. On the ground only a soldier that walks or shoots gets
    // further, and both timers stand still during the knock-back motion.
    if (!m_bFly) {
        if (!m_bSoldier || (m_NPCState != WALK && m_NPCState != SHOOT)) return;
        if (m_idxMotion == Zombie_Walk_F_3_KnockBack_Walk) return;
    }
    const float dt = eng::Time::deltaTime();
    m_fAITime += dt;
    // Whether to fire is decided once a second; in between, the current choice stands and shots
    // follow at kShotInterval.
    if (m_fAITime >= 1.0f) {
        OnShoot(IsShoot());
        m_fAITime = 0;
    }
    if (m_NPCState == SHOOT) {
        m_fShootTime += dt;
        if (m_fShootTime >= kShotInterval) {
            OnFire({static_cast<float>(Roll(-1, 1)), world().Service<eng::Random>().Range(-0.5f, 1.0f), 0});
            m_fShootTime = 0;
        }
    }
    if (m_bFly) {
        if (PlayerNodeS* p = m_UserPlayer.get()) transform().LookAt(p->GetPosition());
    } else {
        ProcessingAim();
    }
    // Called for its side effect: it refreshes the sight point and distance that later shots aim
    // by. The result is not needed here.
    IsRaycastByPlayer();
}

void NPCNodeS::OnShoot(bool bEnable) {
    // Only a change of mode passes, so a repeated yes neither restarts the shot timer nor breaks
    // the burst.
    if (bEnable == m_bShoot) return;
    m_bShoot = bEnable;
    if (eng::Animator* a = m_Animator.get()) a->SetBool("IsShoot", bEnable);
    if (bEnable) {
        m_NPCState = SHOOT;
        SetSpeed(0);
        m_fShootTime = 0;
    } else {
        m_NPCState = WALK;
        SetSpeed(1.5f);
    }
}

// One shot from the muzzle towards the last sight hit, spread by offset.
void NPCNodeS::OnFire(eng::Vec3 offset) {
    eng::Transform* muzzle = m_transWeapon.get();
    if (!muzzle) return;
    FXManager* fx = FXManager::inst();
    eng::GameObject* tracer =
        fx ? fx->EmmitFX(FXManager::FX_BULLET_MIDDLE, transform().position() + eng::Vec3(0, 1.3f, 0)) : nullptr;
    const eng::Vec3 from = muzzle->position();
    // The spread grows with distance, which keeps its angle about the same: at 20 m an offset of 1
    // moves the aim by 20 * 0.02 = 0.4 m.
    const eng::Vec3 aim = m_vColPoint + offset * (eng::Distance(from, m_vColPoint) * 0.02f);
    eng::RaycastHit hit;
    if (!world().Service<eng::PhysicsWorld>().Raycast(from, aim - from, &hit, kRayLength)) return;
    if (BulletNode* bullet = tracer ? tracer->GetComponent<BulletNode>() : nullptr) {
        bullet->SetTargetPosition(from.x, from.y, from.z, hit.point.x, hit.point.y, hit.point.z);
        bullet->SetSpeed(kTracerSpeed);
    }
    // The ray decides the damage at once, without waiting for the tracer. Whatever it meets first
    // takes the shot, so an object in between shields the soldier.
    if (hit.gameObject() && hit.gameObject()->name() == kSoldierCollider)
        if (PlayerNodeS* p = m_UserPlayer.get()) p->OnDamage(this, kRifleDamage);
}

bool NPCNodeS::IsRaycastByPlayer() {
    eng::Transform* muzzle = m_transWeapon.get();
    PlayerNodeS* p = m_UserPlayer.get();
    if (!muzzle || !p) return false;
    const eng::Vec3 from = muzzle->position();
    // The flyer aims from the muzzle at a point 1.2 m above the soldier's position. On the ground
    // the ray starts at the muzzle but runs parallel to the line between the two positions.
    const eng::Vec3 dir = m_bFly ? p->GetPosition() + eng::Vec3(0, 1.2f, 0) - from : p->GetPosition() - transform().position();
    eng::RaycastHit hit;
    // A ray that meets nothing leaves the last sight point and distance unchanged.
    if (!world().Service<eng::PhysicsWorld>().Raycast(from, dir, &hit, kRayLength)) return false;
    m_vColPoint = hit.point;
    m_fColDistance = hit.distance;
    return hit.gameObject() && hit.gameObject()->name() == kSoldierCollider;
}

// Sight counts as blocked when the ray ends before half the way: with the target 20 m off, 8 m is
// blocked and 12 m is not.
bool NPCNodeS::IsShootBlock() const { return m_fColDistance < m_fTargetDistance * 0.5f; }

bool NPCNodeS::IsShoot() {
    PlayerNodeS* p = m_UserPlayer.get();
    if (!p || p->IsDeath()) return false;
    const int r = Roll(0, 10);
    // The ray must be cast before IsShootBlock, which reads the distance it stores.
    const bool seen = IsRaycastByPlayer();
    if (!m_bFly && IsShootBlock()) return false;
    // Seeing the soldier makes fire likelier, but it can also start without a clear sight.
    return seen ? r > 6 : r > 8;
}

void NPCNodeS::ProcessingAim() {
    if (m_bCover && !m_bAim) return;
    PlayerNodeS* p = m_UserPlayer.get();
    eng::Animator* a = m_Animator.get();
    if (!p || !a) return;
    const eng::Vec3 to = p->GetPosition() - transform().position();
    const float look = eng::EulerFromQuat(eng::LookRotation({to.x, 0, to.z})).y;
    // Positive when the soldier is at a larger yaw: facing 350 with the soldier at 10 gives 340,
    // wrapped to -20 and negated to 20.
    const float target = -WrapAngle(Yaw() - look);
    float value = target;
    if (m_bAimReset) {
        // After OnAim the angle eases in over a third of a second; from then on it follows the
        // target directly.
        m_fAimResetTime += 3.0f * eng::Time::deltaTime();
        if (m_fAimResetTime >= 1.0f) {
            m_fAimResetTime = 1.0f;
            m_bAimReset = false;
        }
        value = eng::Lerp(a->GetFloat("HorAimAngle"), target, m_fAimResetTime);
    }
    a->SetFloat("HorAimAngle", value);
}

// ---- cover ---------------------------------------------------------------------------

void NPCNodeS::SetCover() {
    m_bCover = true;
    SetState(WALK, false);
    OnIdle(true);
    OnCover(true);
}

void NPCNodeS::OnCover(bool bEnable) {
    if (eng::Animator* a = m_Animator.get()) a->SetBool("IsLoR", bEnable);
    SetCCHeight(bEnable ? 1.0f : 1.92f);
}

void NPCNodeS::OnAim(bool bEnable) {
    // The guard matters because each real change restarts the easing of the aim angle.
    if (bEnable == m_bAim) return;
    if (eng::Animator* a = m_Animator.get()) a->SetBool("IsAimTop", bEnable);
    m_fAimResetTime = 0;
    m_bAim = bEnable;
    m_bAimReset = true;
    SetCCHeight(bEnable ? 1.92f : 1.0f);
}

void NPCNodeS::ProcessingCover() {
    // States follow the motion that is really playing, not the one asked for. m_bShoot is tested
    // so that SHOOT is not overwritten with AIM during a burst.
    if (m_idxMotion == CoverLo_AimU && !m_bShoot)
        SetState(AIM, false);
    else if (m_idxMotion == CoverLo_CoverR)
        SetState(COVER, false);
    else if (m_idxMotion == Rifle_Idle)
        SetState(RIFLEIDLE, false);
    ProcessingCoverFire();
    m_fTargetDistance = eng::Distance(transform().position(), TargetPosition());
    // Once set, the flag stays set here even if the soldier moves away again; ProcessingCoverFire
    // then leaves cover at its next decision.
    if (m_fTargetDistance < 10.0f) m_bCoverFinish = true;
}

void NPCNodeS::ProcessingCoverFire() {
    const float dt = eng::Time::deltaTime();
    if (m_NPCState == COVER) {
        m_fAITime += dt;
        if (m_fAITime >= 1.2f) {
            if (m_bCoverFinish) {
                OnCover(false);
            } else {
                if (Roll(0, 10) > 4) OnAim(true);
                m_fAITime = 0;
            }
        }
    }
    if (m_NPCState == AIM || m_NPCState == SHOOT) {
        m_fAITime += dt;
        if (m_fAITime >= 1.0f) {
            if (m_bCoverFinish) {
                // Fire stops before the aim is lowered, which puts the state back to AIM and
                // clears m_bShoot.
                OnShootByCover(false);
                OnAim(false);
                m_fAITime = 0;
                return;
            }
            if (Roll(0, 10) > 7) {
                OnShootByCover(false);
                OnAim(false);
            } else {
                OnShootByCover(IsShoot());
            }
            m_fAITime = 0;
        }
    }
    if (m_NPCState == SHOOT) {
        m_fShootTime += dt;
        if (m_fShootTime >= kShotInterval) {
            eng::Random& rnd = world().Service<eng::Random>();
            OnFire({rnd.Range(-0.5f, 0.5f), rnd.Range(-0.25f, 0.5f), 0});
            m_fShootTime = 0;
        }
    }
    ProcessingAim();
    IsRaycastByPlayer();
}

void NPCNodeS::OnShootByCover(bool bEnable) {
    if (bEnable == m_bShoot) return;
    m_bShoot = bEnable;
    if (eng::Animator* a = m_Animator.get()) a->SetBool("IsShoot", bEnable);
    // Unlike OnShoot, ending fire leads back to AIM rather than WALK, and the speed is not
    // touched.
    m_NPCState = bEnable ? SHOOT : AIM;
    eng::Log("OnShootByCover = " + std::to_string(m_NPCState));
    if (bEnable) m_fShootTime = 0;
}

// Entering COVER: the first time keeps the yaw; later ones ease back to it.
void NPCNodeS::OnCoverAngle() {
    if (!m_bCoverAngle) {
        m_bCoverAngle = true;
        m_fCoverAngle = Yaw();
        return;
    }
    // OnAim arms this easing. ProcessingAim shares the timer but returns early in cover while not
    // aiming, so the two do not advance it together.
    if (!m_bAimReset) return;
    m_fAimResetTime += 3.0f * eng::Time::deltaTime();
    if (m_fAimResetTime >= 1.0f) {
        m_fAimResetTime = 1.0f;
        m_bAimReset = false;
    }
    SetYaw(eng::LerpAngle(Yaw(), m_fCoverAngle, m_fAimResetTime));
    if (eng::Animator* a = m_Animator.get())
        a->SetFloat("HorAimAngle", eng::Lerp(a->GetFloat("HorAimAngle"), 0.0f, m_fAimResetTime));
}

void NPCNodeS::OnCoverFinish() {
    // Only a request: the enemy leaves at the next decision of ProcessingCoverFire.
    if (m_bCover) m_bCoverFinish = true;
}
