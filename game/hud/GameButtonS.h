#pragma once
// The campaign HUD's router: silent while the stage's result is up, and a
// right-half press marks the touch that may drag the view.
#include "game/hud/ButtonRouter.h"

class GameButtonS : public ButtonRouter {
public:
    GameButtonS() : ButtonRouter(kCampaignRouter) {}
};
