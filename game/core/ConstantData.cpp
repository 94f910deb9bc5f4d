/*
 * Serves the game's catalogue number by reference from the world's shared GameConfig service.
 */
#include "game/core/ConstantData.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/core/GameConfig.h"

ENG_COMPONENT(ConstantData) {}

const std::string& ConstantData::GAME_ID(eng::World& world) { return world.Service<GameConfig>().gameId; }
