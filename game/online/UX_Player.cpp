/*
 * Instantiates the OnlineHud template for PlayerNode and registers UX_Player under IUXPlayer.
 */
#include "game/online/UX_Player.h"

#include "engine/core/Registry.h"

template class OnlineHud<PlayerNode>;

ENG_COMPONENT(UX_Player) { r.Implements<IUXPlayer>(); }
