/*
 * Registers the campaign router as an engine component; its behaviour comes from ButtonRouter and
 * kCampaignRouter.
 */
#include "game/hud/GameButtonS.h"

#include "engine/core/Registry.h"

ENG_COMPONENT(GameButtonS) {}
