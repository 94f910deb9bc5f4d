#include "game/hud/GameStick.h"

#include "engine/core/Registry.h"
#include "game/soldier/IGameState.h"
#include "game/soldier/Partner.h"

static_assert(IGameState::ROOM == 3 && IGameState::RESULT == 8, "the stick's quiet states");

int GameStick::MatchState() const {
    IGameState* state = FindPartner<IGameState>(world());
    return state ? state->GetGameState() : -1;
}

ENG_COMPONENT(GameStick) {}
SOLDIER_PART(IGameStick, GameStick);
