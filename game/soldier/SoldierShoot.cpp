// Shooting of both soldiers. Not built yet: the operations are called at
// their places and do nothing.
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"

void PlayerNode::OnShoot(bool bEnable, bool bGrenade) {}
void PlayerNode::OnSendShoot(int targetID, float fPower, bool bHeadShot) {}
bool PlayerNode::OnShotgunAttack(float fPower, PlayerNode* pNode, const std::string& strHitObject) { return false; }
eng::Vec2 PlayerNode::GetBodyDamage(PlayerNode* pNode, float fPower) { return eng::Vec2(fPower, 0); }
void PlayerNode::OnShootExit() {}
void PlayerNode::OnShootFinish() {}
void PlayerNode::UpdateAutoShoot() {}
void PlayerNode::UpdateAccuracy() {}
void PlayerNode::OnCameraShake(float duration, float amount) {}
void PlayerNode::OnUserVibration(float power) {}

void PlayerNodeS::OnShoot(bool bEnable, bool bGrenade) {}
void PlayerNodeS::OnSendShoot(int targetID, float fPower, bool bHeadShot, bool bGrenade) {}
bool PlayerNodeS::OnShotgunAttack(INPCNodeS* pNode, float fPower) { return false; }
void PlayerNodeS::OnShotgunAttackByRange(INPCNodeS* pNode, float fPower) {}
void PlayerNodeS::OnShootFinish() {}
