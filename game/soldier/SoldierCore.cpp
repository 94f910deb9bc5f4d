/*
 * Gives the soldier's other code one guarded way to reach its rig, camera and weapons. Each
 * accessor reads a reference held by the soldier; when it is empty, getters fall back to null,
 * zero or another fixed value and setters do nothing. The weapon queries all go through gear(),
 * and the camera ones through m_VRCamera, so callers need no checks of their own unless they use a
 * returned pointer.
 */
#include "game/soldier/SoldierCore.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graph/Graph.h"
#include "engine/render/Camera.h"
#include "game/effects/SoundNodeCore.h"
#include "game/soldier/CoverNode.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/soldier/SoldierMotionTables.h"
#include "game/weapons/GearCore.h"

#include <algorithm>

// The cast is unchecked and trusts the policy flag, so each twin must be constructed with the
// policy of its own kind.
PlayerNode* SoldierCore::AsOnline() { return IsOnline() ? static_cast<PlayerNode*>(this) : nullptr; }
PlayerNodeS* SoldierCore::AsCampaign() { return IsOnline() ? nullptr : static_cast<PlayerNodeS*>(this); }

// ---- pieces of the rig -----------------------------------------------------------

eng::Animator* SoldierCore::animator() const { return m_Animator.get(); }

eng::Transform* SoldierCore::lookPivot() const {
    eng::Graph* g = FSM_Look.get();
    return g ? &g->transform() : nullptr;
}

eng::Transform* SoldierCore::gunPivot() const {
    eng::Graph* g = FSM_Gun.get();
    return g ? &g->transform() : nullptr;
}

eng::Camera* SoldierCore::mainCamera() const {
    eng::Transform* t = m_VRCamera.get();
    // Null also when the transform's object carries no camera component.
    return t ? t->gameObject().GetComponent<eng::Camera>() : nullptr;
}

GearCore* SoldierCore::gear() const { return m_pGearManager.get(); }

eng::Transform* SoldierCore::GetTransform() const { return &transform(); }
eng::Vec3 SoldierCore::GetPosition() const { return transform().position(); }

eng::Vec3 SoldierCore::AimPoint() const {
    eng::Graph* g = FSM_Aim.get();
    // Without an aim graph this is the world origin, which a caller cannot tell from a real hit
    // point there.
    return g ? g->GetVector("HitPoint") : eng::Vec3(0);
}

float SoldierCore::dt() const { return eng::Time::deltaTime(); }

eng::Vec3 SoldierCore::CameraLocal() const {
    eng::Transform* t = m_VRCamera.get();
    return t ? t->localPosition() : eng::Vec3(0);
}

void SoldierCore::SetCameraLocal(eng::Vec3 p) {
    if (eng::Transform* t = m_VRCamera.get()) t->SetLocalPosition(p);
}

void SoldierCore::SetFieldOfView(float fov) {
    if (eng::Camera* c = mainCamera()) c->fieldOfView = fov;
}

// ---- the motions that freeze the stick -----------------------------------------

bool SoldierCore::IsStickFrozen() const {
    const auto& frozen = SoldierTables::kStickFrozen;
    return std::find(frozen.begin(), frozen.end(), m_idxMotion) != frozen.end();
}

// ---- weapon accessors --------------------------------------------------------------

GearNode* SoldierCore::GetGearNode() const {
    GearCore* g = gear();
    return g ? g->GetGearNode() : nullptr;
}

int SoldierCore::GetGearByIndex() const {
    GearCore* g = gear();
    // Zero is also what a first weapon's index would give, so test gear() where the difference
    // matters.
    return g ? g->GetGearByIndex() : 0;
}

int SoldierCore::GetGearType() const {
    GearCore* g = gear();
    return g ? g->GetGearType() : m_policy.gearKindMax;
}

int SoldierCore::GetModelByIndex() const {
    GearCore* g = gear();
    return g ? g->GetModelByIndex() : 0;
}

bool SoldierCore::IsGearEnable() const {
    GearCore* g = gear();
    return g && g->IsEnable(true);
}

int SoldierCore::GetGrenadeType() const {
    eng::Animator* a = animator();
    // The type is kept as a float parameter of the animator; the cast drops any fraction, so 1.9
    // reads as 1.
    return a ? static_cast<int>(a->GetFloat("GrenadeType")) : 0;
}

// Online, a heart value of 35 gives 0.35, with no clamping here; the campaign ignores m_fHeart and
// reports a full ratio.
float SoldierCore::GetHeartRatio() const { return IsOnline() ? m_fHeart / 100.0f : 1.0f; }
