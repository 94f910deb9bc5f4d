// Cover points: four sides from the mesh's bounding box, the side search and
// the anchor that slides along the current side.
#include "game/soldier/CoverNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr eng::Vec3 kUp(0, 1, 0);
// A side shorter than this counts as this long: a flat or zero-width box
// still gives finite fractions and slide steps.
constexpr float kMinSideLength = 1e-4f;

float SideLength(const CoverNode::PlaneNode& p) { return std::max(eng::Distance(p.vStart, p.vEnd), kMinSideLength); }

// The mesh of the object's filter, also before the filter itself was created.
const eng::Mesh* MeshOf(eng::GameObject& go) {
    auto* filter = go.GetComponent<eng::MeshFilter>();
    if (!filter) return nullptr;
    // The mesh found by name is stored in the filter, so it is fetched once and the raw pointer
    // returned below stays owned by the filter.
    if (!filter->mesh && !filter->meshName.empty()) {
        if (eng::IsPrimitiveKind(filter->meshName)) filter->mesh = eng::PrimitiveMesh(go.world(), filter->meshName);
        else filter->mesh = go.world().resources().Load<eng::Mesh>(filter->meshName);
    }
    return filter->mesh.get();
}

}  // namespace

// ---- building the sides ------------------------------------------------------------

void CoverNode::OnCreate() {
    // Must come before the AddPlane calls, which place each side's plane point at this fraction,
    // here the middle.
    m_fAlpha = 0.5f;
    const eng::Mesh* mesh = MeshOf(gameObject());
    // Without vertices no side is built: CheckPlane then finds nothing and the plane getters
    // return zero vectors.
    if (!mesh || mesh->vertices.empty()) return;
    const eng::Bounds3 b = mesh->bounds();
    const eng::Transform& t = transform();
    // The four bottom corners in world space, in the order +x+z, -x+z, +x-z, -x-z. The calls below
    // depend on this order.
    gizmoPoints[0] = t.TransformPoint(eng::Vec3(b.max.x, b.min.y, b.max.z));
    gizmoPoints[1] = t.TransformPoint(eng::Vec3(b.min.x, b.min.y, b.max.z));
    gizmoPoints[2] = t.TransformPoint(eng::Vec3(b.max.x, b.min.y, b.min.z));
    gizmoPoints[3] = t.TransformPoint(eng::Vec3(b.min.x, b.min.y, b.min.z));
    const auto& P = gizmoPoints;
    // The sides run head to tail around the box, 0-1, 1-3, 3-2, 2-0, so neighbouring sides have
    // neighbouring indices. Each normal is the direction of the adjoining edge towards this side:
    // from corner 2 to corner 0 is local +z, which points out of side 0.
    AddPlane(P[0], P[1], GetNormal(P[2], P[0]));
    AddPlane(P[1], P[3], GetNormal(P[0], P[1]));
    AddPlane(P[3], P[2], GetNormal(P[1], P[3]));
    AddPlane(P[2], P[0], GetNormal(P[3], P[2]));
    m_fHeight = std::max(b.min.y, b.max.y);
}

// This is the direction from start to end, not a perpendicular. It gives an outward normal only
// when the caller passes the corners of the adjoining edge.
eng::Vec3 CoverNode::GetNormal(eng::Vec3 vStart, eng::Vec3 vEnd) { return eng::Normalized(vEnd - vStart); }

void CoverNode::AddPlane(eng::Vec3 vStart, eng::Vec3 vEnd, eng::Vec3 vNormal) {
    PlaneNode node;
    node.index = static_cast<int>(m_listPlane.size());
    node.vStart = vStart;
    node.vEnd = vEnd;
    node.vNormal = vNormal;
    node.vPosition = eng::LerpUnclamped(vStart, vEnd, m_fAlpha);
    node.pPlane = eng::Plane(vNormal, node.vPosition);
    // A reciprocal of the length: a side 5 long gives 0.5 and one 10 long gives 0.25. ResetAlpha
    // and UpdateAlpha both build on it.
    node.fDistance = 2.5f / SideLength(node);
    node.fMinAlpha = 0.1f;
    node.fMaxAlpha = 0.9f;
    ResetAlpha(node);
    m_listPlane.push_back(node);
}

// Short sides keep the anchor further from their ends, as a share of the length. Length 2 gives
// 1.25 and the range 0.25 to 0.75; length 4 gives 0.625 and keeps the defaults. Length 10 gives
// 0.25, which passes both lower tests, so the stricter one has to come last to leave 0.06 to 0.94.
void CoverNode::ResetAlpha(PlaneNode& node) {
    if (node.fDistance > 1) node.fMinAlpha = 0.25f, node.fMaxAlpha = 0.75f;
    if (node.fDistance < 0.5f) node.fMinAlpha = 0.08f, node.fMaxAlpha = 0.92f;
    if (node.fDistance < 0.3f) node.fMinAlpha = 0.06f, node.fMaxAlpha = 0.94f;
}

// ---- angles ---------------------------------------------------------------------------

int CoverNode::AngleDir(eng::Vec3 fwd, eng::Vec3 targetDir, eng::Vec3 up) {
    // The sign tells on which side of fwd the target lies: +z to +x gives 1, +z to -x gives -1.
    // Parallel and opposite directions give 0.
    const float d = glm::dot(glm::cross(fwd, targetDir), up);
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

// Extends the unsigned angle to a full turn around the up axis: from +z, a target along +x gives
// 90 and one along -x gives 270.
float CoverNode::ContAngle(eng::Vec3 fwd, eng::Vec3 targetDir) {
    const float angle = eng::Angle(fwd, targetDir);
    if (AngleDir(fwd, targetDir, kUp) != -1) return angle;
    const float clockwise = 360 - angle;
    // A result just below 360 is brought back to about zero, so nearly equal directions do not
    // read as a full turn.
    return clockwise > 359.9999f ? clockwise - 360 : clockwise;
}

// ---- side search -----------------------------------------------------------------------

bool CoverNode::CheckPlane(eng::Vec3 vPosition, eng::Vec3 vDirection) {
    m_bLimit = false;
    // Larger than any deviation accepted below, so a value still at 500 after the loop means that
    // no side matched.
    float best = 500;
    for (int i = 0; i < static_cast<int>(m_listPlane.size()); ++i) {
        const PlaneNode& side = m_listPlane[static_cast<std::size_t>(i)];
        // The position must lie strictly in front of the side; on the plane or behind it the side
        // is skipped.
        if (IsCullPlane(i) || side.pPlane.GetDistanceToPoint(vPosition) <= 0) continue;
        // The deviation from facing the side head-on: 0 when the direction is opposite to the
        // normal, and 45 for both 135 and 225. Sides at 90 or more are refused, and on a tie the
        // lower index stays.
        const float m = std::abs(180 - ContAngle(vDirection, side.vNormal));
        if (m >= 90 || !(m < best)) continue;
        m_idxPlane = i;
        const eng::Ray ray(vPosition, vDirection);
        float enter = 0;
        if (side.pPlane.Raycast(ray, enter)) {
            // Unsigned and on an unbounded plane: a hit before the side's start counts by its distance too.
            float fraction = eng::Distance(side.vStart, ray.GetPoint(enter)) / SideLength(side);
            // Hits in the outer parts snap to the end of the allowed range and count as a limit.
            // On a side 4 long a hit at 0.8 becomes 0.9 and one at 0.2 becomes 0.1, while 0.5
            // stays as it is.
            if (fraction > 0.7f) {
                fraction = side.fMaxAlpha;
                m_bLimit = true;
            }
            if (fraction < 0.3f) {
                fraction = side.fMinAlpha;
                m_bLimit = true;
            }
            m_fAlpha = fraction;
        }
        best = m;
    }
    if (best < 500) return true;
    // On failure the fraction returns to the middle but m_idxPlane keeps its earlier side, so
    // callers must check the result before they use the anchor.
    m_fAlpha = 0.5f;
    return false;
}

eng::Vec3 CoverNode::GetPlanePosition() const {
    if (m_idxPlane < 0 || m_idxPlane >= static_cast<int>(m_listPlane.size())) return eng::Vec3(0);
    const PlaneNode& side = m_listPlane[static_cast<std::size_t>(m_idxPlane)];
    // The anchor stands 0.3 in front of the side, along its outward normal.
    return eng::LerpUnclamped(side.vStart, side.vEnd, m_fAlpha) + 0.3f * side.vNormal;
}

eng::Vec3 CoverNode::GetPlaneNormal() const {
    if (m_idxPlane < 0 || m_idxPlane >= static_cast<int>(m_listPlane.size())) return eng::Vec3(0);
    return m_listPlane[static_cast<std::size_t>(m_idxPlane)].vNormal;
}

// ---- side lists ---------------------------------------------------------------------------

bool CoverNode::IsCullPlane(int index) const {
    // An index beyond the list counts as not culled, so the scene may leave the list empty or
    // short.
    return index >= 0 && index < static_cast<int>(m_listCull.size()) && m_listCull[static_cast<std::size_t>(index)];
}

bool CoverNode::IsAimPlane(int index) const {
    return index >= 0 && index < static_cast<int>(m_listAim.size()) && m_listAim[static_cast<std::size_t>(index)];
}

// Steps around the closed ring of four sides: right of 3 is 0 and left of 0 is 3.
int CoverNode::GetNearPlaneByIndex(bool bRight) const {
    if (bRight) return m_idxPlane >= 3 ? 0 : m_idxPlane + 1;
    return m_idxPlane <= 0 ? 3 : m_idxPlane - 1;
}

// Uses the direction of the last slide, which UpdateAlpha stores in m_bRight.
bool CoverNode::IsLimitAimPlane() const { return IsAimPlane(GetNearPlaneByIndex(m_bRight)); }

// ---- sliding ------------------------------------------------------------------------------

void CoverNode::OnFixedStep() {
    if (m_WalkType == WALKTYPE::RIGHT) UpdateAlpha(true);
    else if (m_WalkType == WALKTYPE::LEFT) UpdateAlpha(false);
}

void CoverNode::UpdateAlpha(bool bRight) {
    if (m_idxPlane < 0 || m_idxPlane >= static_cast<int>(m_listPlane.size())) return;
    const PlaneNode& side = m_listPlane[static_cast<std::size_t>(m_idxPlane)];
    // Multiplied by the side's length this is 0.0625 units for any side longer than the minimum,
    // so the anchor slides equally fast on short and long cover. At length 5 the fraction changes
    // by 0.0125, about 32 steps from 0.5 to 0.9.
    const float step = side.fDistance * 0.025f;
    bool limit = false;
    if (bRight) {
        m_fAlpha += step;
        if (m_fAlpha >= side.fMaxAlpha) m_fAlpha = side.fMaxAlpha, limit = true;
    } else {
        m_fAlpha -= step;
        if (m_fAlpha <= side.fMinAlpha) m_fAlpha = side.fMinAlpha, limit = true;
    }
    // Written on every slide, so stepping away from an end clears the limit again.
    m_bLimit = limit;
    m_bRight = bRight;
}
