// Water and swimming of the online soldier. Not built yet: the operations
// are called at their places and do nothing.
#include "game/soldier/PlayerNode.h"

void PlayerNode::UpdateWater() {}
void PlayerNode::OnToWater() {}
void PlayerNode::OnWater(bool bEnable) {}
void PlayerNode::OnWaterSFX(bool bEnable) {}
void PlayerNode::OnCCWater(bool bWater) {}
void PlayerNode::OnCCSwim(bool bSwim) {}
bool PlayerNode::IsUnderWater() const { return m_WaterState == WATERSTATE::WATERUNDER; }
