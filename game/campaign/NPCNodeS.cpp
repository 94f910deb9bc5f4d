// The enemy's state machine and movement: creation, the per-frame dispatch,
// the motion step of the animation-driven states, the chase along the
// navigation mesh and the walking speeds.
#include "game/campaign/NPCNodeS.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/soldier/PlayerNodeS.h"

#include <cmath>

// Runs one enemy as a state machine that follows its animator. Each frame OnUpdate stores the hash
// of the playing clip in m_idxMotion, then hands over either to ProcessingMotion, which turns
// clips into states until the enemy walks, or to SetDestination, which measures the target,
// attacks, sets the speed and steers the agent. SetState runs the entry action of a state, but
// some steps write m_NPCState directly to avoid that action. A health of zero ends the chase.
ENG_COMPONENT(NPCNodeS) {
    r.Field("m_RTHeathBar", &NPCNodeS::m_RTHeathBar);
    r.Field("m_HealthBar", &NPCNodeS::m_HealthBar);
    r.Field("m_Mask", &NPCNodeS::m_Mask);
    r.Field("m_transWeapon", &NPCNodeS::m_transWeapon);
    r.Field("m_bInPlace", &NPCNodeS::m_bInPlace);
    r.Field("m_bFly", &NPCNodeS::m_bFly);
    r.Field("m_NPCState", &NPCNodeS::m_NPCState);
}

namespace {
constexpr float kGroundRayLift = 3.0f;
constexpr float kGroundRayLength = 100.0f;
}  // namespace

// Index 3 gives 3.0 in place and 2.8 otherwise. In-place walks share 3.0 from index 2 to 5, while
// the others keep rising up to 4.0. Any index outside 1 to 5 gets the slowest pair.
float NPCNodeS::WalkSpeed(int idxWalk, bool bInPlace) {
    switch (idxWalk) {
        case 1: return bInPlace ? 1.5f : 0.6f;
        case 2: return bInPlace ? 3.0f : 1.3f;
        case 3: return bInPlace ? 3.0f : 2.8f;
        case 4: return bInPlace ? 3.0f : 3.6f;
        case 5: return bInPlace ? 3.0f : 4.0f;
        default: return bInPlace ? 1.5f : 0.2f;
    }
}

// ---- creation and first frame ----------------------------------------------------

void NPCNodeS::OnCreate() {
    m_Animator = GetComponent<eng::Animator>();
    m_CapsuleCollider = GetComponent<eng::CapsuleCollider>();
    _navMeshAgent = GetComponent<eng::NavMeshAgent>();
    // Set to true first because OnHealthBar ignores a request that matches the flag; otherwise the
    // bar object might never be switched off.
    m_bHealthBar = true;
    OnHealthBar(false);
    m_prefConeFX = world().resources().Load<eng::JsonAsset>(kConeFXPath);
}

void NPCNodeS::OnStart() {
    if (eng::GameObject* zone = world().Find("EndZone")) m_EndZone = &zone->transform();
    // An enemy with a weapon that flies does not count as a soldier, which matters for the speeds
    // in ProcessingSpeed.
    m_bSoldier = m_transWeapon && !m_bFly;
    // An enemy that starts out walking never lands, so it gets its cone here; the others get it at
    // the end of ProcessingFall.
    if (m_NPCState == WALK) AddConeFX();
    LoadAttacInfo();
}

void NPCNodeS::AddConeFX() {
    // The check on m_pConeFX makes repeated calls harmless: an enemy that already has its cone
    // does not get a second one.
    if (!IsMonster() || !m_prefConeFX || m_pConeFX) return;
    eng::GameObject* cone = world().Instantiate(m_prefConeFX->path(), transform().position(), transform().rotation(),
                                                &transform());
    if (!cone) return;
    // The cone is a child of the enemy, so these values are relative to it: 3 units along its
    // forward axis and turned to face back. It then follows the enemy without further updates.
    cone->transform().SetLocalEulerAngles({0, 180, 0});
    cone->transform().SetLocalPosition({0, 0, 3});
    m_pConeFX = cone;
    eng::Log("AddConeFX = " + cone->name());
}

void NPCNodeS::SetUserPlayer(PlayerNodeS* player) { m_UserPlayer = player; }

// ---- each frame ------------------------------------------------------------------

void NPCNodeS::OnUpdate() {
    // Read once per frame. A CrossFade later in the same frame does not change m_idxMotion, so the
    // checks below still see the earlier clip.
    if (eng::Animator* a = m_Animator.get()) m_idxMotion = a->GetCurrentAnimatorStateInfo(0).fullPathHash;
    // The comparison relies on the order of the NPCSTATE values: those up to LAND are driven by
    // animation, and the later ones, except SHOUT, chase. A new state must be placed on the right
    // side of LAND.
    if (m_NPCState <= LAND || m_NPCState == SHOUT)
        ProcessingMotion();
    else
        SetDestination();
}

void NPCNodeS::ProcessingMotion() {
    // Clips set the state first and the second switch acts on the result, so a Fall clip is
    // already handled by ProcessingFall in the frame it is noticed. SetState ignores a repeat, so
    // a clip lasting many frames triggers its entry action once.
    switch (m_idxMotion) {
        case Zombie_Crawl_2_to_Stand: SetState(STAND, false); break;
        case Jog_Fwd_Jump: SetState(JUMP, false); break;
        case Fall: SetState(FALL, false); break;
        case Wall_Climb_Mount_1m_ToStand: SetState(MOUNT, false); break;
        default: break;
    }
    const bool walkLoop = m_idxMotion == Zombie_Walk_F_3_Loop_IPC;
    const float dt = eng::Time::deltaTime();
    switch (m_NPCState) {
        case GROUND:
        case CELLING: {
            const bool ground = m_NPCState == GROUND;
            if (m_bGround) {
                m_fGroundTime += dt;
                // The timer counts only while m_bGround is set, and clearing the flag makes this
                // step run once. The enemy is put on the ground before it walks, because
                // SetState(WALK) turns navigation on.
                if (m_fGroundTime >= (ground ? kGroundWait : kCeilingWait)) {
                    m_bGround = false;
                    SnapToGround();
                    CrossFade("Walk");
                    SetState(WALK, false);
                    SetYaw(Yaw() - 35.0f);
                }
            }
            // The walk clip can also arrive without the timer. If both happen in one frame, the
            // second SetState does nothing as the state is already WALK.
            if (walkLoop) {
                SetState(WALK, false);
                if (!ground) SetYaw(Yaw() + 35.0f);
            }
            break;
        }
        case FALL: ProcessingFall(); break;
        case LAND:
        case STAND:
            if (walkLoop) SetState(WALK, false);
            break;
        case SHOUT:
            eng::Log("NPCSTATE.SHOUT!");
            if (walkLoop) {
                eng::Log("NPCSTATE.Zombie_Walk_F_3_Loop_IPC!");
                SetState(WALK, false);
            }
            break;
        default: break;
    }
}

// ---- the ground ray ----------------------------------------------------------------

bool NPCNodeS::RaycastGround(eng::Vec3& hitPoint) {
    // Starting 3 units up lets the ray find ground that is level with the enemy's position or
    // slightly above it.
    eng::Vec3 origin = transform().position() + eng::Vec3(0, kGroundRayLift, 0);
    const int mask = ~eng::LayerMask::GetMask("Water") & eng::LayerMask::kDefaultRaycastLayers;
    eng::PhysicsWorld& physics = world().Service<eng::PhysicsWorld>();
    float left = kGroundRayLength;
    eng::RaycastHit hit;
    // The enemy's own capsule is not ground: the ray goes on below it.
    for (;;) {
        if (left <= 0 || !physics.Raycast(origin, {0, -1, 0}, &hit, left, mask)) return false;
        eng::GameObject* go = hit.gameObject();
        if (!go || !go->transform().IsChildOf(transform())) break;
        // The extra 0.01 puts the new origin past the surface just hit, or the ray could meet it
        // again. After a hit at distance 1 the origin drops by 1.01 and 98.99 of the length is
        // left, so the loop has to end.
        const float step = hit.distance + 0.01f;
        origin.y -= step;
        left -= step;
    }
    hitPoint = hit.point;
    // Only the first ground found is remembered. Later calls still return their own hit point, but
    // SnapToGround and ProcessingFall keep using this first height.
    if (m_fLandY == kUnknownLand) {
        m_fLandY = hit.point.y;
        eng::Log("m_fLandY = " + std::to_string(m_fLandY));
    }
    return true;
}

// Without any ground found the enemy stays where it is rather than jump to
// the "unknown" height.
void NPCNodeS::SnapToGround() {
    eng::Vec3 hit;
    RaycastGround(hit);
    // Tests the stored height and not the result of the ray, so a height found earlier still
    // serves when this ray hits nothing.
    if (m_fLandY == kUnknownLand) return;
    eng::Vec3 p = transform().position();
    transform().SetPosition({p.x, m_fLandY, p.z});
}

void NPCNodeS::ProcessingFall() {
    eng::Vec3 hit;
    RaycastGround(hit);
    if (m_fLandY == kUnknownLand) return;
    const eng::Vec3 p = transform().position();
    // The enemy may drop below the ground within one frame; the next line lifts it back to the
    // exact height before it lands.
    if (p.y > m_fLandY) return;
    transform().SetPosition({p.x, m_fLandY, p.z});
    SetState(LAND, false);
    AddConeFX();
}

// ---- state entries -----------------------------------------------------------------

void NPCNodeS::SetState(NPCSTATE state, bool bForce) {
    // bForce runs the entry action again for a state already held. The action runs before the new
    // state is stored, so whatever it calls still sees the old m_NPCState.
    if (state == m_NPCState && !bForce) return;
    switch (state) {
        case CRAWL: CrossFade("Crawl"); break;
        case IDLE: CrossFade("Idle"); break;
        case CLIMB: CrossFade("Climb"); break;
        case MOUNT:
            if (eng::Animator* a = m_Animator.get()) a->SetBool("IsClimb", false);
            break;
        case JUMP: CrossFade("Jump"); break;
        case GROUND: CrossFade("Ground"); break;
        case CELLING: CrossFade("Celing_Idle"); break;
        case LAND: CrossFade("Land"); break;
        case WALK: OnWalk(); break;
        case ATTACK: RandAttack(); break;
        case HIT: OnHit(); break;
        case DEATH: OnDeathMotion(); break;
        case RIFLEIDLE:
            if (m_bCoverFinish) {
                OnIdle(false);  // leaves cover; the state stored is WALK
                // Returns early because OnIdle has already stored WALK, and the assignment at the
                // end would overwrite it with RIFLEIDLE.
                return;
            }
            break;
        case COVER: OnCoverAngle(); break;
        case SHOUT: CrossFade("Shout"); break;
        default: break;
    }
    m_NPCState = state;
}

void NPCNodeS::SetWalkByIndex(int index, bool bForce) {
    if (index == m_idxWalk && !bForce) return;
    if (eng::Animator* a = m_Animator.get()) a->SetFloat("WalkIndex", static_cast<float>(index));
    m_idxWalk = index;
}

void NPCNodeS::SetSpeed(float fSpeed) {
    // Ignored while navigation is off, and m_fSpeed then keeps its old value. The comparison lets
    // callers pass a speed every frame without calling the agent or writing the log each time.
    if (!m_bNavigation || fSpeed == m_fSpeed) return;
    if (eng::NavMeshAgent* agent = _navMeshAgent.get()) agent->SetSpeed(fSpeed);
    m_fSpeed = fSpeed;
    eng::Log("SetSpeed = " + std::to_string(fSpeed));
}

void NPCNodeS::OnNavigation(bool bEnable) {
    if (eng::NavMeshAgent* agent = _navMeshAgent.get()) agent->SetEnabled(bEnable);
    m_bNavigation = bEnable;
    if (m_fHP <= 0) OnHealthBar(false);
}

void NPCNodeS::OnWalk() {
    // Navigation has to be on before SetDestination, which steers the agent only when
    // m_bNavigation is set.
    OnNavigation(true);
    if (_navMeshAgent) SetDestination();
    // RandWalk: the walk takes over from any attack.
    ClearAttack();
}

// Writes the state directly, so leaving the idle pose does not go through OnWalk. m_bCover follows
// bEnable and decides whether ProcessingNode runs the cover logic or the normal chase.
void NPCNodeS::OnIdle(bool bEnable) {
    SetSpeed(bEnable ? 0.0f : 1.5f);
    if (bEnable) {
        CrossFade("RifleIdle");
        m_NPCState = RIFLEIDLE;
    } else {
        CrossFade("Walk");
        m_NPCState = WALK;
    }
    m_bCover = bEnable;
    eng::Log(std::string("OnIdle = ") + (bEnable ? "True" : "False") + "/" + std::to_string(m_NPCState));
}

// ---- the chase ----------------------------------------------------------------------

eng::Vec3 NPCNodeS::TargetPosition() const {
    // The end zone takes priority over the soldier. With neither, the enemy's own position is
    // returned, so the agent has nowhere to go.
    if (eng::Transform* zone = m_EndZone.get()) return zone->position();
    if (PlayerNodeS* p = m_UserPlayer.get()) return p->GetPosition();
    return transform().position();
}

void NPCNodeS::SetDestination() {
    if (m_fHP <= 0 || !m_UserPlayer) return;
    ProcessingNode();
    // Health is tested again because ProcessingNode can kill the enemy when it reaches the end
    // zone; a dead one must not get a new target.
    if (m_bFly || m_fHP <= 0) return;
    if (m_bNavigation)
        if (eng::NavMeshAgent* agent = _navMeshAgent.get()) agent->SetDestination(TargetPosition());
}

void NPCNodeS::ProcessingNode() {
    // A flying enemy only shoots: it skips the distance test, the end zone and the walking speeds.
    if (m_bFly) {
        ProcessingShoot();
        return;
    }
    if (m_bCover) {
        ProcessingCover();
        return;
    }
    if (m_bBoss)
        if (PlayerNodeS* p = m_UserPlayer.get()) {
            // A boss keeps turning to the soldier even when its target is the end zone.
            const eng::Vec3 s = p->GetPosition();
            OnLookTarget(s.x, s.y, s.z);
        }
    m_fTargetDistance = eng::Distance(transform().position(), TargetPosition());
    float distance = m_fTargetDistance;
    if (m_EndZone) {
        if (m_fTargetDistance < kEscapeDistance) {
            // Reaching the zone uses up the enemy. Zero health makes SetDestination return at once
            // from then on.
            m_fHP = 0;
            OnDeath(false, false);
            return;
        }
        // Beside an end zone the attack test sees a fixed distance.
        distance = kEscapeDistance;
    }
    switch (m_NPCState) {
        case HIT:
            if (m_idxMotion == Zombie_Walk_F_3_Loop_IPC) {
                // Written directly instead of through SetState: the walk clip is already playing,
                // so OnWalk is not needed and only the attack is cleared.
                m_NPCState = WALK;
                ClearAttack();
                return;
            }
            break;
        case ATTACK:
            if (m_idxMotion == Zombie_Walk_F_3_KnockBack_Walk) {
                // The same shortcut as above: the knock back clip shows the hit already, so OnHit
                // is not run.
                m_NPCState = HIT;
                ClearAttack();
                return;
            }
            ProcessingAttackByNode();
            break;
        case WALK:
            // An attack clip still playing from before blocks a new attack until it has ended.
            if (distance <= m_fAttackDistance && m_idxMotion != Attack_1) SetState(ATTACK, false);
            break;
        default: break;
    }
    ProcessingSpeed();
    ProcessingShoot();
}

// The speed follows the clip: outside the walk loop a soldier stands still and the others creep at
// 0.2, so the body does not slide far under another animation.
void NPCNodeS::ProcessingSpeed() {
    if (!m_bNavigation) return;
    const bool walkLoop = m_idxMotion == Zombie_Walk_F_3_Loop_IPC;
    if (m_bSoldier)
        SetSpeed(walkLoop ? 0.5f : 0.0f);
    else
        SetSpeed(walkLoop ? WalkSpeed(m_idxWalk, m_bInPlace) : 0.2f);
}

// ---- small operations ---------------------------------------------------------------

eng::Vec3 NPCNodeS::GetPosition() const { return transform().position(); }

float NPCNodeS::Yaw() const { return transform().eulerAngles().y; }
void NPCNodeS::SetYaw(float yaw) { transform().SetEulerAngles({0, yaw, 0}); }

void NPCNodeS::OnLookTarget(float x, float y, float z) {
    const eng::Vec3 p = transform().position();
    const float dx = x - p.x, dz = z - p.z;
    // A target straight above or below gives no direction, so the enemy keeps its yaw.
    if (dx == 0 && dz == 0) return;
    // With x before z, yaw 0 looks along +z: a target at dx 1, dz 0 gives 90 degrees.
    SetYaw(std::atan2(dx, dz) * eng::kRad2Deg);
}

void NPCNodeS::OnHealthBar(bool enable) {
    if (enable == m_bHealthBar) return;
    if (eng::GameObject* bar = m_RTHeathBar.get()) bar->SetActive(enable);
    m_bHealthBar = enable;
}

void NPCNodeS::UpdateHeathBar() {
    eng::Transform* fill = m_HealthBar.get();
    if (!fill) return;
    eng::Vec3 s = fill->localScale();
    // Only the width changes, and the clamp stops a ratio outside 0 to 1 from flipping or
    // overstretching the bar.
    s.x = eng::Clamp01(GetHPratio());
    fill->SetLocalScale(s);
}

void NPCNodeS::OnCC(bool bEnable) {
    eng::CapsuleCollider* cc = m_CapsuleCollider.get();
    if (!cc) return;
    if (bEnable)
        cc->SetEnabled(true);
    else
        world().Destroy(cc);
}

void NPCNodeS::SetCCHeight(float h) {
    if (eng::CapsuleCollider* cc = m_CapsuleCollider.get()) {
        cc->SetHeight(h);
        // Half the height as the centre keeps the foot of the capsule at the enemy's origin: a
        // height of 1 puts the centre at 0.5.
        cc->SetCenter({0, h / 2, 0});
    }
}

float NPCNodeS::CalcAngle(eng::Vec2 p1, eng::Vec2 p2) {
    // The angle points from p2 to p1, turned back by 135 degrees. For p1 (1, 1) and p2 (0, 0) it
    // is 45 - 135 = -90, so callers must expect negative results.
    float angle = std::atan2(p1.y - p2.y, p1.x - p2.x) * eng::kRad2Deg - 135.0f;
    if (angle >= 360.0f) angle -= 360.0f;
    return angle;
}

void NPCNodeS::EnableMask(bool bEnable) {
    if (eng::GameObject* mask = m_Mask.get()) mask->SetActive(bEnable);
}

void NPCNodeS::SetCoverByIndex(int index) {
    m_idxCover = index;
    // Only index 1 starts the cover at once; other values are just stored.
    if (index == 1) SetCover();
}

void NPCNodeS::SetFury(bool bEnable) {
    m_bFury = bEnable;
    EnableMask(bEnable);
}

void NPCNodeS::CrossFade(const char* state) {
    if (eng::Animator* a = m_Animator.get()) a->CrossFade(state, 0.0f, 0);
}

int NPCNodeS::Roll(int lo, int hi) { return world().Service<eng::Random>().Range(lo, hi); }
