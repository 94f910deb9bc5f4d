// Cover movement of both soldiers. Not built yet: the operations are called
// at their places and do nothing.
#include "game/soldier/CoverNode.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"

void SoldierCore::OnCover(bool bEnable, bool bForce) {}
void SoldierCore::OnCoverDirection(ANISTATE state) {}
void SoldierCore::CoverState(ANISTATE state) {}
void SoldierCore::UpdateCover() {}
void PlayerNode::OnCoverFlip() { OnCover(!m_bCover, false); }
