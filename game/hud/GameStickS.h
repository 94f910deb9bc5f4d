#pragma once
// The campaign move stick: the keyboard's Q enters and leaves aim, a far push
// only sets its flag, and no gamepad drives it.
#include "game/hud/StickCore.h"
#include "game/soldier/IGameStick.h"
#include "game/soldier/PlayerNodeS.h"

class GameStickS : public StickCore<PlayerNodeS, kCampaignStick>, public IGameStickS {};
