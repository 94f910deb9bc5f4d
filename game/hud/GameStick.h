#pragma once
// The online move stick: a gamepad attached when it starts drives it, a far
// push up rolls or sprints, and it is quiet in the match's room and result.
#include "game/hud/StickCore.h"
#include "game/soldier/IGameStick.h"
#include "game/soldier/PlayerNode.h"

class GameStick : public StickCore<PlayerNode, kOnlineStick>, public IGameStick {
protected:
    int MatchState() const override;
};
