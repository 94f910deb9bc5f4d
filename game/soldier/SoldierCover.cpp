// Cover movement of both soldiers: the probe that finds a cover point ahead,
// taking cover at its anchor, turning and walking along it, and leaving it.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/graph/Graph.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/soldier/CoverFX.h"
#include "game/soldier/CoverNode.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"

#include <cmath>

namespace {

// The marker in UpdateCover and the take in OnCover share this limit, so both end at the same
// distance. StepSprint compares with its own literal 3.
constexpr float kTakeDistance = 3;
constexpr float kHeightTolerance = 0.3f;

bool IsCoverSide(SoldierCore::ANISTATE s) {
    return s == SoldierCore::ANISTATE::COVER_R || s == SoldierCore::ANISTATE::COVER_L;
}

const char* SideName(SoldierCore::ANISTATE s) { return s == SoldierCore::ANISTATE::COVER_R ? "COVER_R" : "COVER_L"; }

// The cover side flag of the animator for a side at high or low cover.
const char* SideFlag(SoldierCore::ANISTATE s, bool bHigh) {
    if (s == SoldierCore::ANISTATE::COVER_R) return bHigh ? "IsHiR" : "IsLoR";
    return bHigh ? "IsHiL" : "IsLoL";
}

// v turned about the vertical by deg (positive: clockwise seen from above).
eng::Vec3 Turn(eng::Vec3 v, float deg) { return eng::AngleAxis(deg, eng::Vec3(0, 1, 0)) * v; }

void SetYaw(eng::Transform& t, float yaw) {
    const eng::Vec3 e = t.eulerAngles();
    t.SetEulerAngles(eng::Vec3(e.x, yaw, e.z));
}

// Both sides are cleared because two side flags can be up at once: a turn raises the new one 0.1 s
// before StepCoverDirection drops the old. IsRunOut is not in the list and is cleared separately.
void ClearCoverFlags(eng::Animator* a) {
    if (!a) return;
    for (const char* name : {"IsHiR", "IsHiL", "IsLoR", "IsLoL", "IsAim", "IsAimTop", "IsWalk"}) a->SetBool(name, false);
}

bool IsLowSideChange(int motion) {
    return motion == SoldierMotion::CoverLo_CoverL2CoverR || motion == SoldierMotion::CoverLo_CoverR2CoverL;
}

}  // namespace

// ---- taking and leaving cover --------------------------------------------------------

void SoldierCore::OnCover(bool bEnable, bool bForce) {
    eng::Animator* anim = animator();
    if (!anim || m_bDeath || (m_bDown && !bForce)) return;
    // With coverRepeats set, a call for the state already held runs its whole branch again.
    if (!policy().coverRepeats && m_bCover == bEnable) return;
    if (!bEnable) {
        // COVER_R lasts only through a run-out, where it makes StepCameraMove bring the camera x
        // back to 0; without one, FINISH replaces it below.
        m_AniState = ANISTATE::COVER_R;
        m_bCameraMove = true;
        OnAim(false, false);
        OnFreeze(false);
        float speed = policy().coverExitSpeedNone;
        if (CoverNode* cover = m_pCoverNode.get()) {
            // At an end whose neighbour is no aim side the soldier runs on past it.
            m_bRunOut = cover->IsLimit() && !cover->IsLimitAimPlane();
            m_fRunOutTime = 0;
            // A forced exit, such as the stick pulled back in UpdateStick, leaves at once even at
            // an end.
            if (bForce) m_bRunOut = false;
            else if (m_bRunOut) anim->SetBool("IsRunOut", true);
            speed = m_bHighCover ? policy().coverExitSpeedHigh : policy().coverExitSpeedLow;
        }
        // With a run-out the flags, FINISH and the walk event wait until UpdateCover has counted
        // 0.4 s.
        if (!m_bRunOut) {
            ClearCoverFlags(anim);
            m_AniState = ANISTATE::FINISH;
            if (eng::Graph* move = FSM_Move.get()) move->SendEvent("toWalk");
        }
        m_pCoverNode = nullptr;
        m_bCover = m_bRotate = m_bCovering = m_bDirection = false;
        m_bCoveringExit = true;
        // The approach and the exit camera blend count on the same timer, so m_bCovering is
        // cleared and the count restarts.
        m_fCoveringTime = 0;
        m_CamStart = CameraLocal();
        m_CamPoint = eng::Vec3(0, 0, 0.2f);
        if (speed > 0) anim->SetSpeed(speed);
        return;
    }

    // StepSlide zeroes the slide time before it calls here, so a slide that ends in cover gets
    // past this check.
    if (m_fSlideTime > 1) return;
    if (!m_ColObject) {
        m_bCover = false;
        return;
    }
    if (m_fColDistance > kTakeDistance) return;
    m_pCoverNode = m_ColObject->GetComponent<CoverNode>();
    CoverNode* cover = m_pCoverNode.get();
    if (!cover) return;
    eng::Transform& t = transform();
    // The plane position, normal and alpha are read only after CheckPlane has accepted the
    // position and the direction of the last probe. A refusal drops the node again, since the rest
    // of the cover code takes a set node for the current cover.
    if (!cover->CheckPlane(t.position(), m_ColDirection)) {
        m_pCoverNode = nullptr;
        return;
    }
    if (m_bAim) OnAim(false, false);
    m_ColPoint = cover->GetPlanePosition();
    m_ColNormal = cover->GetPlaneNormal();
    // The anchor must lie at the soldier's floor level.
    if (std::abs(m_ColPoint.y - t.position().y) >= kHeightTolerance) {
        m_pCoverNode = nullptr;
        return;
    }
    const ANISTATE side = cover->GetAlpha() < 0.5f ? ANISTATE::COVER_L : ANISTATE::COVER_R;
    // Set before CoverState, which picks its flag and entry clip by it.
    m_bHighCover = cover->GetCoverType() == CoverNode::COVERTYPE::HIGH;
    m_bCovering = true;
    m_fCoveringTime = 0;

    // The yaw of the inward direction, 0 to 360, plus 5 degrees.
    const float angle = 360 - CalcAngle(eng::Vec2(0), eng::Vec2(m_ColNormal.x, m_ColNormal.z));
    // The 5 is added after the wrap: an angle of 90 gives 405, wraps to 45 and ends as a yaw of
    // 50.
    const float yaw = std::fmod(angle + 135 + 180, 360.0f) + 5;
    t.SetEulerAngles(eng::Vec3(0, yaw, 0));
    // Later turns add their offsets to this entry yaw, not to the yaw of the moment, so the
    // offsets do not build up.
    m_ColRotation = t.eulerAngles();

    if (m_bSprint) OnSprint(false);
    eng::Log("OnCover = True");
    anim->SetBool("IsRunOut", false);
    if (policy().coverEntrySpeed > 0) anim->SetSpeed(policy().coverEntrySpeed);
    m_vStickDelta = eng::Vec2(0);
    m_bSlide = false;
    CoverState(side);
    // The campaign stick step runs once with the stick released (after the
    // intro, which would replace it, has ended).
    if (!IsOnline()) UpdateStick(eng::Vec2(0), 0, false);
    m_bCameraMove = true;
    OnZoom(0.5f, false);
    OnFreeze(true);
    // Set last, once no check can refuse any more. OnFixedStep still leaves the position to the
    // approach until m_bCovering clears.
    m_bCover = true;
}

void SoldierCore::CoverState(ANISTATE state) {
    if (eng::Graph* move = FSM_Move.get()) move->SendEvent("toCover");
    if (eng::Animator* a = animator()) {
        a->SetBool(SideFlag(state, m_bHighCover), true);
        const bool right = state == ANISTATE::COVER_R;
        const char* entry = m_bHighCover ? (right ? "CoverHi_Idle2CoverR" : "CoverHi_Idle2CoverL")
                                         : (right ? "CoverLo_Idle2CoverR" : "CoverLo_Idle2CoverL");
        a->CrossFade(entry, 0);
        // The layers switch at once on entry; on the way out StepCoverFinish fades them over a
        // second.
        a->SetLayerWeight(kMoveLayer, 0);
        a->SetLayerWeight(kCoverLayer, 1);
    }
    m_AniState = state;
    if (PlayerNodeS* campaign = AsCampaign()) {
        if (eng::Graph* direction = FSM_Direction.get()) direction->SetFloat("InputMagnitude", 0);
        campaign->m_bIntro = false;
        eng::Log("toCover!!!");
    }
}

// Unforced, so it does nothing while the soldier is down and may end in a run-out.
void PlayerNode::OnCoverFlip() { OnCover(!m_bCover, false); }

// ---- turning and walking along the cover ------------------------------------------------

void SoldierCore::OnCoverDirection(ANISTATE state) {
    using namespace SoldierMotion;
    // Side input waits until the entry clip is over and no aim is going on.
    if (m_idxMotion == CoverHi_Idle2CoverR || m_idxMotion == CoverLo_Idle2CoverR || m_idxMotion == CoverHi_Idle2CoverL ||
        m_idxMotion == CoverLo_Idle2CoverL || m_bAim || m_bAimMove)
        return;
    eng::Animator* anim = animator();
    CoverNode* cover = m_pCoverNode.get();
    if (state != m_AniState) {
        if (cover) cover->SetLimit(false, true);
        if (anim) anim->SetBool("IsWalk", false);
        // A low side change must play out first. The walk flag is already down, but m_AniState
        // keeps the old side, so a later call can try again.
        if (IsLowSideChange(m_idxMotion)) return;
        // From an entry yaw of 50, low right gives 230 and the other three cases give 170.
        SetYaw(transform(), m_ColRotation.y + (state == ANISTATE::COVER_R && !m_bHighCover ? 180.0f : 120.0f));
        eng::Log(std::string("OnCoverDirection = ") + SideName(state));
        if (anim) anim->SetBool(SideFlag(state, m_bHighCover), true);
        m_bCameraMove = true;
        m_AniState = state;
        m_bDirection = true;
        m_fCoverTime = 0;
        m_bRotate = true;
        m_fRotateTime = m_bHighCover ? 0.77f : 0.9f;
        return;
    }
    if (!m_ColObject || !cover) return;
    if (m_bRotate) cover->SetWalkType(CoverNode::WALKTYPE::NONE);
    else cover->SetWalkType(state == ANISTATE::COVER_R ? CoverNode::WALKTYPE::RIGHT : CoverNode::WALKTYPE::LEFT);
    if (!cover->IsLimit() && anim) anim->SetBool("IsWalk", !IsLowSideChange(m_idxMotion));
}

// ---- the per-frame cover step -----------------------------------------------------------------

void SoldierCore::UpdateCover() {
    // Runs before StepCoverFinish and StepCameraMove in both frame steps, so a state set here
    // takes effect in the same frame.
    eng::Transform& t = transform();
    eng::Animator* anim = animator();
    CoverNode* cover = m_pCoverNode.get();

    // Probe: ahead, or in cover back at the cover from beside the soldier,
    // to check that the cover goes on there.
    eng::Vec3 origin = t.position() + eng::Vec3(0, 0.8f, 0);
    eng::Vec3 direction = t.forward();
    if (IsCoverSide(m_AniState)) {
        const bool right = m_AniState == ANISTATE::COVER_R;
        direction = -m_ColNormal;
        // With a normal of (0, 0, 1) the ray starts at (-0.4, 0.8, 1) from the soldier on the
        // right side and at (0.35, 0.8, 1) on the left, and points along (0, 0, -1).
        origin += m_ColNormal + Turn(m_ColNormal, right ? -90.0f : 90.0f) * (right ? 0.4f : 0.35f);
    }
    if (cover && cover->IsLimit() && anim) anim->SetBool("IsWalk", false);
    m_ColDirection = direction;
    eng::RaycastHit hit;
    const bool hitSomething = eng::Physics::Raycast(origin, direction, &hit, 100);
    if (hitSomething) {
        m_ColObject = hit.gameObject();
        m_fColDistance = hit.distance;
    }

    // The marker shows where cover would be taken.
    bool visible = false;
    if (hitSomething && m_fColDistance <= kTakeDistance && !m_bCover && m_ColObject) {
        CoverNode* found = m_ColObject->GetComponent<CoverNode>();
        if (found && found->CheckPlane(t.position(), m_ColDirection)) {
            visible = true;
            if (CoverFX* fx = m_pCoverFX.get()) {
                fx->SetCoverNode(found);
                fx->SetPosition(found->GetPlanePosition());
            }
        }
    }
    // Called on each pass, so the marker also goes out once nothing suitable is ahead.
    if (CoverFX* fx = m_pCoverFX.get()) fx->SetCoverVisible(visible);

    // Approach: each frame covers that share of the remaining way to the anchor.
    if (m_bCovering) {
        // At 1.8 a second the share passes 1 after about 0.56 s. The height is left alone, and
        // OnFixedStep then takes over the hold.
        m_fCoveringTime += dt() * 1.8f;
        const eng::Vec3 p = t.position();
        t.SetPosition(eng::Lerp(p, eng::Vec3(m_ColPoint.x, p.y, m_ColPoint.z), m_fCoveringTime));
        if (m_fCoveringTime >= 1) {
            m_bCovering = false;
            m_fCoveringTime = 0;
            // A left entry is turned again on arrival: an entry yaw of 50 becomes 200 at high
            // cover and 275 at low.
            if (m_AniState == ANISTATE::COVER_L) SetYaw(t, m_ColRotation.y + (m_bHighCover ? 150.0f : 225.0f));
            if (CoverNode* c = m_pCoverNode.get(); m_bRollPress && c && c->IsLimit()) OnCover(false, false);
        }
        if (m_fCoveringTime >= 0.15f) OnZoom(0, false);
    }

    // Exit blend of the camera.
    if (m_bCoveringExit) {
        m_fCoveringTime += dt();
        if (m_fCoveringTime >= 1) {
            m_bCoveringExit = false;
            if (IsOnline() && anim) anim->SetSpeed(1);
        }
        SetCameraLocal(eng::Lerp(m_CamStart, m_CamPoint, m_fCoveringTime));
    }

    if (m_bRotate) {
        m_fRotateTime -= dt();
        if (m_fRotateTime <= 0) {
            m_fRotateTime = 0;
            m_bRotate = false;
        }
    }

    if (m_bRunOut) {
        m_fRunOutTime += dt();
        // The second half of an exit that OnCover put off: the same flags, state and event, now
        // after 0.4 s.
        if (m_fRunOutTime >= 0.4f) {
            m_bRunOut = false;
            m_fRunOutTime = 0;
            ClearCoverFlags(anim);
            if (anim) anim->SetBool("IsRunOut", false);
            m_AniState = ANISTATE::FINISH;
            if (eng::Graph* move = FSM_Move.get()) move->SendEvent("toWalk");
            if (m_bRollPress) OnRoll(true);
        }
    }
}
