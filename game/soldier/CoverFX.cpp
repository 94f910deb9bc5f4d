// The cover marker. Not built yet: it creates no markers and shows nothing.
#include "game/soldier/CoverFX.h"

#include "game/soldier/CoverNode.h"

void CoverFX::OnCreate() {}
void CoverFX::OnUpdate() {}
void CoverFX::SetCoverNode(CoverNode* node) { m_pCoverNode = node; }
void CoverFX::SetPosition(eng::Vec3 position) {}
void CoverFX::SetCoverVisible(bool bVisible) {}
