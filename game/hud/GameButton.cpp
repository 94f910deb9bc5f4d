/*
 * Registers the online router as an engine component; its behaviour comes from ButtonRouter and
 * kOnlineRouter.
 */
#include "game/hud/GameButton.h"

#include "engine/core/Registry.h"

ENG_COMPONENT(GameButton) {}
