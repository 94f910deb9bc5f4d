#include "game/hud/UX_PlayerS.h"

#include "engine/core/Registry.h"
#include "game/soldier/Partner.h"

template class CampaignHud<PlayerNodeS>;

ENG_COMPONENT(UX_PlayerS) {}
SOLDIER_PART(IUXPlayerS, UX_PlayerS);
