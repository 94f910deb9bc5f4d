/*
 * Supplies the scene's match state to the stick core's silence check and registers the stick under
 * IGameStick.
 */
#include "game/hud/GameStick.h"

#include "engine/core/Registry.h"
#include "game/core/Partner.h"
#include "game/gui/IGameState.h"

// StickCore compares against its own copies of these two numbers, so renumbering the enum must
// stop the build here.
static_assert(IGameState::ROOM == 3 && IGameState::RESULT == 8, "the stick's quiet states");

int GameStick::MatchState() const {
    return ScenePartner<IGameState>(world()).GetGameState();
}

ENG_COMPONENT(GameStick) { r.Implements<IGameStick>(); }
