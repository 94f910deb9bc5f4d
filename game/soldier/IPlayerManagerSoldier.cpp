/*
 * Answers the effects' calls about the local soldier through GetUserNode, with null or no action
 * while there is none.
 */
#include "game/soldier/IPlayerManagerSoldier.h"

#include "game/soldier/PlayerNode.h"

eng::Transform* IPlayerManagerSoldier::GetUserTransform() {
    PlayerNode* user = GetUserNode();
    return user ? &user->transform() : nullptr;
}

void IPlayerManagerSoldier::OnUserWaterSFX(bool below) {
    if (PlayerNode* user = GetUserNode()) user->OnWaterSFX(below);
}
