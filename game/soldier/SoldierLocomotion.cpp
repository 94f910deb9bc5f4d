// Roll, sprint, slide, vault, climb, crouch and falling. Only the capsule
// heights (used by the motion steps) are built; the rest is called at its
// places and does nothing yet.
#include "engine/physics/Collider.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"

namespace {
void SetCapsule(eng::CapsuleCollider* capsule, float height, float centreY) {
    if (!capsule) return;
    capsule->SetDirection(1);
    capsule->SetHeight(height);
    const eng::Vec3 c = capsule->center();
    capsule->SetCenter(eng::Vec3(c.x, centreY, c.z));
}
}  // namespace

void SoldierCore::OnRoll(bool bEnable) {}
void SoldierCore::OnRollByStick(bool bEnable) {}
void SoldierCore::OnSprint(bool bEnable) {}
void SoldierCore::OnSlide(bool bRPC) {}
void SoldierCore::OnVault(bool bRPC) {}

void PlayerNode::OnClimb(bool bRPC) {}
void PlayerNode::OnCrouch() {}
void PlayerNode::OnCCHeight(bool bHigh) { SetCapsule(cc.get(), bHigh ? 1.7f : 1.0f, bHigh ? 0.85f : 0.5f); }
void PlayerNode::UpdateFalling() {}

void PlayerNodeS::SetCCHeight(float fHeigth) {
    if (auto* capsule = m_CapsuleCollider.get()) {
        capsule->SetHeight(fHeigth);
        const eng::Vec3 c = capsule->center();
        capsule->SetCenter(eng::Vec3(c.x, fHeigth * 0.5f, c.z));
    }
}
