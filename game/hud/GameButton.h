#pragma once
// The online HUD's router: with a gamepad attached when it starts, the look
// axes replace touches and mouse altogether.
#include "game/hud/ButtonRouter.h"

class GameButton : public ButtonRouter {
public:
    GameButton() : ButtonRouter(kOnlineRouter) {}
};
