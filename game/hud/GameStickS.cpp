#include "game/hud/GameStickS.h"

#include "engine/core/Registry.h"
#include "game/soldier/Partner.h"

ENG_COMPONENT(GameStickS) {}
SOLDIER_PART(IGameStickS, GameStickS);
