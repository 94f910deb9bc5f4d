/*
 * Registers the campaign stick so that it can be found as IGameStickS; StickCore does the work.
 */
#include "game/hud/GameStickS.h"

#include "engine/core/Registry.h"

ENG_COMPONENT(GameStickS) { r.Implements<IGameStickS>(); }
