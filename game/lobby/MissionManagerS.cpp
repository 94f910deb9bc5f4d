#include "game/lobby/MissionManagerS.h"

#include "engine/core/Registry.h"
#include "game/core/GameModeS.h"

ENG_COMPONENT(MissionManagerS) {
    r.Method("SetGameMode", &MissionManagerS::SetGameMode);
}

void MissionManagerS::SetGameMode(int index) {
    const bool mission = index >= GameModeS::SHOT && index <= GameModeS::BONUS;
    GameModeS::inst().SetGameMode(mission ? static_cast<GameModeS::GAMEMODE>(index) : GameModeS::STAGE);
}
