// Weapon switch, reload, grenade and melee of both soldiers. Not built yet:
// the operations are called at their places and do nothing.
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"

void SoldierCore::OnGearChage(int idxGear, bool bRPC) {}
void SoldierCore::OnGearReload() {}
void SoldierCore::OnReload() {}
void SoldierCore::OnGrenade() {}

void PlayerNode::OnMelee() {}
void PlayerNode::OnMeleeAttack() {}
void PlayerNode::OnEffectByDamage(PlayerNode* target) {}
void PlayerNode::UpdateWeaponNumber(int index) {}
int PlayerNode::GetWeaponByIndex() const { return 0; }

void PlayerNodeS::OnMelee() {}
void PlayerNodeS::OnMeleeAttack() {}
void PlayerNodeS::OnEffectByDamage(INPCNodeS* target) {}
