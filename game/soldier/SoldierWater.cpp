// Water and swimming of the online soldier, on the water level only: the
// drop into deep water, the splash and sinking to the float height, diving
// and surfacing, swimming, climbing out, breath and drowning. Remote copies
// follow the owner's water motions through their follow-up instead.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/effects/FXManager.h"
#include "game/effects/ILevelManager.h"
#include "game/effects/SoundNodeCore.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/SoldierWaterRules.h"

#include <algorithm>

namespace {

using namespace SoldierWaterRules;

// Every ray of the water rules passes through the water to the ground below.
constexpr int kBelowWater = ~(1 << eng::Layers::kWater);

// The water layer is masked out, so a hit is the ground under the water. False means there is no
// ground within the ray length.
bool RayDown(eng::Vec3 from, eng::RaycastHit& hit) {
    return eng::Physics::Raycast(from, eng::Vec3(0, -1, 0), &hit, kRayLength, kBelowWater);
}

bool OverDeepWater(eng::Vec3 foot) {
    eng::RaycastHit hit;
    // No ground at all counts as not deep, so a gap in the level does not start a fall into water.
    // From a foot ray at height 1, ground at -3 is 4 away and deep, while ground at -1.8 is only
    // 2.8 away and is not.
    return RayDown(foot, hit) && IsDeepGround(hit.distance, hit.point.y);
}

void Shape(eng::CapsuleCollider* capsule, const WaterCapsule& shape) {
    if (!capsule) return;
    capsule->SetDirection(shape.axis);
    capsule->SetHeight(shape.height);
    // Only the height of the centre changes with the shape; x and z keep what the collider was set
    // up with.
    const eng::Vec3 c = capsule->center();
    capsule->SetCenter(eng::Vec3(c.x, shape.centreY, c.z));
}

void SetBool(eng::Animator* a, const char* name, bool value) {
    if (a) a->SetBool(name, value);
}

}  // namespace

// Runs once a frame in a fixed order: glide to float height, camera, drop check, entering and
// leaving, effects, death, swimming, breath. The state goes from NONE, often through FALL, to
// WATER, and between WATER and WATERUNDER; climbing out returns it to NONE.
void PlayerNode::UpdateWater() {
    // Asked every frame: a scene without a level set-up has no water, quietly.
    const ILevelManager* level = FindScenePartner<ILevelManager>(world());
    if (!level || level->GetLevelType() != ILevelManager::DARK_04) return;
    eng::Animator* a = animator();
    eng::Transform& t = transform();
    // This height is taken before any step moves the soldier, so the later checks judge the height
    // at the start of the frame. Steps that place something read the position again.
    const float y = t.position().y;

    // Sinking to the float height.
    if (m_bToWater) {
        // Doubling the time makes the glide last half a second. As the blend starts from the
        // current position each frame, it closes in faster than a straight line and lands exactly
        // on the float height at 1.
        m_fToWaterTime += 2 * dt();
        if (m_fToWaterTime >= 1) {
            m_bToWater = false;
            m_fToWaterTime = 1;
            m_WaterState = WATERSTATE::WATER;
        }
        const eng::Vec3 p = t.position();
        t.SetPosition(eng::Lerp(p, eng::Vec3(p.x, kFloatHeight, p.z), m_fToWaterTime));
    }

    // Both flags are read once here. A change made further down, such as ending a swim, reaches
    // the effects and the breath rate only in the next frame.
    const bool underFlag = a && a->GetBool("IsUnderWater");
    const bool swimming = a && a->GetBool("IsSwim");

    // The camera's move under the surface and back.
    if (m_bToUnderWater) {
        // One timer serves both directions: it climbs to 1 while the diving flag is set and falls
        // to 0 otherwise. A dive broken off halfway therefore runs back from where the camera is,
        // without a jump.
        if (underFlag) {
            m_fToUnderWaterTime += 2 * dt();
            if (m_fToUnderWaterTime >= 1) {
                m_fToUnderWaterTime = 1;
                m_bToUnderWater = false;
            }
        } else {
            m_fToUnderWaterTime -= 2 * dt();
            if (m_fToUnderWaterTime <= 0) {
                m_fToUnderWaterTime = 0;
                m_bToUnderWater = false;
            }
        }
        SetCameraLocal(eng::Lerp(m_CamStart, m_CamPoint, m_fToUnderWaterTime));
    }

    // A drop into deep water: both feet over deep ground.
    if (m_WaterState == WATERSTATE::NONE && y > kFallCheckBelow) {
        const eng::Vec3 p = t.position();
        const eng::Vec3 up(0, 1, 0);
        // The two probes sit a quarter metre to each side, slightly staggered, and start 1 m above
        // the feet. Requiring both keeps a soldier with one foot on a ledge from falling.
        const bool left = OverDeepWater(p - 0.25f * t.right() - 0.1f * t.forward() + up);
        const bool right = OverDeepWater(p + 0.25f * t.right() + 0.1f * t.forward() + up);
        if (left && right) {
            eng::Log(std::string("bLeftFoot = ") + (left ? "True" : "False") + "/True");
            SetBool(a, "IsFall", true);
            eng::RaycastHit ahead;
            // Deep ground 1.5 m ahead turns the plain fall into a dive. Only the ground's height
            // counts here, not the ray's length.
            if (RayDown(p + 1.5f * t.forward() + up, ahead) && ahead.point.y < kDeepGround) SetBool(a, "IsDive", true);
            // Gravity stays off from here through the whole stay in the water and returns only on
            // climbing out. Moving to FALL also stops the drop check, which runs in NONE alone.
            OnGravity(false);
            m_WaterState = WATERSTATE::FALL;
        }
    }

    // Entering and leaving.
    if ((m_WaterState == WATERSTATE::WATER || m_WaterState == WATERSTATE::WATERUNDER) && !m_bToWater) {
        if (m_WaterState == WATERSTATE::WATER && y > kLeaveAbove) {
            OnGravity(true);
            SetBool(a, "IsWater", false);
            SetBool(a, "IsFall", false);
            m_WaterState = WATERSTATE::NONE;
        } else if (m_WaterState == WATERSTATE::WATERUNDER && y > kSurfaceAbove) {
            // The diver comes up above -1 and glides back to -1.5. The state turns to WATER at
            // once, but the running glide holds off the check for climbing out, which would
            // otherwise see a height above -1.3 and end the water.
            OnToWater();
            SetBool(a, "IsUnderWater", false);
            m_WaterState = WATERSTATE::WATER;
        }
    } else if ((m_WaterState == WATERSTATE::NONE || m_WaterState == WATERSTATE::FALL) && y < kDeepGround &&
               !m_bToWater) {
        // The state is left as it is until the glide ends, and m_bToWater keeps this branch from
        // restarting the glide and the splash every frame.
        OnToWater();
        SetBool(a, "IsWater", true);
        OnGravity(false);
        if (m_WaterState == WATERSTATE::FALL) {
            SetBool(a, "IsFall", false);
            SetBool(a, "IsDive", false);
        }
    }

    // Bubbles and ripples.
    if (m_WaterState == WATERSTATE::WATER || m_WaterState == WATERSTATE::WATERUNDER) {
        m_fBubbleTime += dt();
        if (m_fBubbleTime >= 1) {
            m_fBubbleTime = 0;
            const eng::Vec3 p = t.position();
            const eng::Vec3 surface(p.x, 0, p.z);
            if (FXManager* fx = FXManager::inst()) {
                fx->EmmitFX(FXManager::FX_BUBBLE, p + 0.2f * t.forward());
                if (m_WaterState == WATERSTATE::WATER) {
                    if (swimming)
                        fx->EmmitFX(FXManager::FX_WATER_SWIM, surface + t.forward());
                    else
                        fx->EmmitFX(FXManager::FX_WATER_MOVE, surface);
                }
            }
        }
    }

    // A soldier that died in the water goes under. (On land the body stays
    // where it fell and the camera where its death left it.)
    if (m_bDeath && (m_WaterState == WATERSTATE::WATER || m_WaterState == WATERSTATE::WATERUNDER)) {
        m_fToUnderWaterTime = std::min(m_fToUnderWaterTime + 2 * dt(), 1.0f);
        if (m_fToUnderWaterTime >= 1) m_bToUnderWater = false;
        SetCameraLocal(eng::Lerp(m_CamStart, m_CamPoint, m_fToUnderWaterTime));
        t.SetPosition(t.position() - t.up() * (kDeadSinkSpeed * dt()));
    }

    // Swimming.
    const eng::Vec3 p = t.position();
    if (swimming) {
        eng::RaycastHit hit;
        const float vertical = a ? a->GetFloat("SwimVertical") : 0;
        // The ray starts 1 m above the feet, so a distance under 0.65 means ground more than 0.35
        // m above them: the swimmer has reached the shallows.
        if (RayDown(p + eng::Vec3(0, 1, 0), hit) && hit.distance < kGroundReach) {
            SetBool(a, "IsSwim", false);
            OnCCSwim(false);
        }
        // This may follow the stop above in the same frame. The second OnCCSwim(false) then does
        // nothing, since its flag already matches.
        if (y > kFallCheckBelow || vertical < kSwimInput) {
            SetBool(a, "IsSwim", false);
            OnCCSwim(false);
        }
    } else if (y >= kSwimFrom && m_WaterState == WATERSTATE::WATER && a && a->GetFloat("SwimVertical") >= kSwimInput) {
        a->SetBool("IsSwim", true);
        OnCCSwim(true);
    }

    // Breath.
    if (m_bDeath) return;
    if (IsUnderWater()) {
        // At 10 per second a full breath of 100 lasts ten seconds. After that each half second
        // costs 5 health, dealt as damage from the soldier to itself.
        m_fHeart -= kBreathLoss * dt();
        if (m_fHeart <= 0) {
            m_fHeart = 0;
            m_fHeartTime += 2 * dt();
            if (m_fHeartTime >= 1) {
                OnDamage(kDrownDamage, this, DAMAGETYPE::DROWN);
                m_fHeartTime = 0;
            }
        }
    } else {
        // Breath returns at 20 per second at rest, full after five seconds from empty, but only at
        // 5 while swimming, which takes twenty.
        m_fHeart = std::min(m_fHeart + (swimming ? kBreathSwimming : kBreathResting) * dt(), 100.0f);
    }
}

void PlayerNode::OnToWater() {
    m_fToWaterTime = 0;
    m_bToWater = true;
    if (!m_bToUnderWater) m_bToUnderWater = true;
    if (m_bAim) OnAim(false, false);
    OnCCWater(false);
    const eng::Vec3 p = GetPosition();
    if (FXManager* fx = FXManager::inst()) {
        fx->EmmitFX(FXManager::FX_WATER_IMPACT, eng::Vec3(p.x, 0, p.z));
        fx->EmmitFX(FXManager::FX_BUBBLE, eng::Vec3(p.x, -1, p.z));
    }
    if (SoundNodeCore* sound = m_pSoundNode.get()) sound->PlaySound(kImpactSound, 1, false, SoundNodeCore::kRange);
}

void PlayerNode::OnWater(bool bEnable) {
    // Diving and surfacing are refused on land, during a fall and during the first glide into the
    // water, when the state is not yet WATER.
    if (m_WaterState != WATERSTATE::WATER && m_WaterState != WATERSTATE::WATERUNDER) return;
    eng::Animator* a = animator();
    const bool dived = a && a->GetBool("IsUnderWater");
    if (bEnable) {
        if (!dived) {
            SetBool(a, "IsSwim", false);
            // The swim must end before the dive's capsule is set: OnCCSwim(false) makes the
            // capsule upright, and OnCCWater(true) further down then lays it flat.
            OnCCSwim(false);
            m_WaterState = WATERSTATE::WATERUNDER;
            SetBool(a, "IsUnderWater", true);
            if (!m_bToUnderWater) {
                // The camera's end points are set only when no move is running. Changing them
                // midway would make the camera jump.
                m_CamStart = eng::Vec3(0, 0, 0.2f);
                m_CamPoint = eng::Vec3(0, -1, 0.4f);
                m_bToUnderWater = true;
            }
        }
        OnCCWater(true);
        return;
    }
    if (dived) {
        m_WaterState = WATERSTATE::WATER;
        SetBool(a, "IsUnderWater", false);
        if (!m_bToUnderWater) m_bToUnderWater = true;
    }
    OnCCWater(false);
}

void PlayerNode::OnWaterSFX(bool bEnable) {
    SoundNodeCore* sound = m_pSoundNode.get();
    if (!sound) return;
    if (bEnable)
        sound->PlaySFX(0);
    else
        sound->StopSound(0);
}

void PlayerNode::OnCCWater(bool bWater) { Shape(Capsule(), bWater ? kWaterLying : kWaterUpright); }

void PlayerNode::OnCCSwim(bool bSwim) {
    eng::CapsuleCollider* capsule = Capsule();
    // The flag changes only together with a real capsule, so a call made while there is none does
    // not block a later one.
    if (!capsule || bSwim == m_bSwim) return;
    m_bSwim = bSwim;
    Shape(capsule, bSwim ? kSwimLying : kWaterUpright);
}

bool PlayerNode::IsUnderWater() const {
    return m_WaterState == WATERSTATE::WATERUNDER ||
           (m_WaterState == WATERSTATE::WATER && GetPosition().y < kUnderBelow);
}
