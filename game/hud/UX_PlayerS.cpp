/*
 * Instantiates the whole campaign display for PlayerNodeS in this unit and registers it under
 * IUXPlayerS.
 */
#include "game/hud/UX_PlayerS.h"

#include "engine/core/Registry.h"

template class CampaignHud<PlayerNodeS>;

ENG_COMPONENT(UX_PlayerS) { r.Implements<IUXPlayerS>(); }
