// Aiming and view of both soldiers: entering and leaving aim, the aim blend,
// the target under the aim ray, facing and the angle functions. Only the
// small helpers the set-up and the shot effects use are built; the rest is
// called at its places and does nothing yet.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/graph/Graph.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/effects/CameraManagerCore.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"

#include <cmath>

void SoldierCore::OnAim(bool bEnable, bool bForce) {}
void SoldierCore::OnAimFlip() { OnAim(!m_bAim, false); }

void SoldierCore::OnZoom(float fValue, bool bEnable) {
    eng::Graph* cam = FSM_Camera.get();
    if (bEnable && cam) cam->SendEvent("toAim");
    if (cam) cam->SetFloat("AimAxis", fValue);
}

void SoldierCore::UpdateAimBlend() {}

eng::Vec3 SoldierCore::GetFindAimPosition(eng::Transform* transPivot) {
    eng::Transform* gun = gunPivot();
    if (!transPivot || !gun) return transPivot ? transPivot->position() : eng::Vec3(0);
    const eng::Vec3 from = transPivot->position();
    const eng::Vec3 dir = gun->forward();
    eng::RaycastHit hit;
    if (eng::Physics::Raycast(from, dir, &hit, 100)) return hit.point;
    return from + 100.0f * dir;
}

void SoldierCore::SetFacingAngle(float fAngle, bool bForce) {
    if (m_fHP <= 0) return;
    eng::Transform* pivot = lookPivot();
    if (PlayerNode* online = AsOnline()) online->facingAngle = fAngle;
    if (!pivot) return;
    const eng::Vec3 local = pivot->localEulerAngles();
    if (IsOnline())
        pivot->SetLocalEulerAngles(eng::Vec3(local.x, fAngle, local.z));
    else
        pivot->SetEulerAngles(eng::Vec3(local.x, fAngle, local.z));
}

void SoldierCore::OnLookTarget(eng::Vec3 vPosition) {
    const eng::Vec3 d = vPosition - transform().position();
    if (glm::length(d) <= 0) return;
    const float yaw = eng::EulerFromQuat(eng::LookRotation(d)).y;
    SetFacingAngle(yaw, false);
    transform().SetEulerAngles(eng::Vec3(0, yaw, 0));
}

eng::Vec3 SoldierCore::GetLookAngle() const {
    eng::Transform* pivot = lookPivot();
    return pivot ? pivot->localEulerAngles() : eng::Vec3(0);
}

float SoldierCore::CalcAngle(eng::Vec2 p1, eng::Vec2 p2) {
    return std::atan2(p1.y - p2.y, p1.x - p2.x) * eng::kRad2Deg - 135;
}

void SoldierCore::SetCameraBlur(bool bEnable) {
    if (CameraManagerCore* cam = m_pCameraManager.get()) cam->OnBlurMovie(bEnable);
}

void SoldierCore::SetCameraBlurFX(bool bEnable) {
    if (CameraManagerCore* cam = m_pCameraManager.get()) cam->OnBlurMovieFX(bEnable);
}

// ---- online ----------------------------------------------------------------------

void PlayerNode::UpdateAim() {}
bool PlayerNode::IsAimEnable() const {
    return m_idxMotion != Monster_Down_Idle && m_idxMotion != Rifle_SprintLoop && m_idxMotion != Slide &&
           m_idxMotion != Rolling;
}
void PlayerNode::SetAimPosition(eng::Vec3 vPosition) {
    if (eng::Graph* aim = FSM_Aim.get()) aim->SetVector("HitPoint", vPosition);
}
void PlayerNode::SetPlayerAngle(float fAngleX, float fAngleY) {}
void PlayerNode::SetFacingTurretAngle(float fTurretAngle, bool bForce) {}
void PlayerNode::SetTargetPosition(eng::Vec3 vPosition) {}
float PlayerNode::CalculateAngle(eng::Vec3 from, eng::Vec3 to) { return 0; }
float PlayerNode::ContAngle(eng::Vec3 fwd, eng::Vec3 targetDir) { return 0; }
int PlayerNode::AngleDir(eng::Vec3 fwd, eng::Vec3 targetDir, eng::Vec3 up) { return 0; }
void PlayerNode::OnCameraReaction() {}

// ---- campaign ----------------------------------------------------------------------

void PlayerNodeS::UpdateAim() {}
eng::GameObject* PlayerNodeS::GetAimHitObject() const {
    eng::Graph* aim = FSM_Aim.get();
    return aim ? aim->GetObject("HitObject") : nullptr;
}
void PlayerNodeS::ResetAimNode(bool bOnlyHealthBar) {}
