// Cover points. Not built yet: a cover point builds no sides, every side
// search fails and the anchor is the zero vector.
#include "game/soldier/CoverNode.h"

void CoverNode::OnCreate() { m_fAlpha = 0.5f; }
void CoverNode::OnFixedStep() {}
bool CoverNode::CheckPlane(eng::Vec3 vPosition, eng::Vec3 vDirection) { return false; }
eng::Vec3 CoverNode::GetPlanePosition() const { return eng::Vec3(0); }
eng::Vec3 CoverNode::GetPlaneNormal() const { return eng::Vec3(0); }
bool CoverNode::IsCullPlane(int index) const {
    return index >= 0 && index < static_cast<int>(m_listCull.size()) && m_listCull[static_cast<std::size_t>(index)];
}
bool CoverNode::IsAimPlane(int index) const {
    return index >= 0 && index < static_cast<int>(m_listAim.size()) && m_listAim[static_cast<std::size_t>(index)];
}
bool CoverNode::IsLimitAimPlane() const { return false; }
int CoverNode::GetNearPlaneByIndex(bool bRight) const { return 0; }
void CoverNode::UpdateAlpha(bool bRight) {}
float CoverNode::ContAngle(eng::Vec3 fwd, eng::Vec3 targetDir) { return 0; }
int CoverNode::AngleDir(eng::Vec3 fwd, eng::Vec3 targetDir, eng::Vec3 up) { return 0; }
eng::Vec3 CoverNode::GetNormal(eng::Vec3 vStart, eng::Vec3 vEnd) { return eng::Normalized(vEnd - vStart); }
void CoverNode::AddPlane(eng::Vec3 vStart, eng::Vec3 vEnd, eng::Vec3 vNormal) {}
void CoverNode::ResetAlpha(PlaneNode& node) {}
