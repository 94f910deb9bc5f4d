#pragma once
// The campaign heads-up display on the campaign soldier's object, added by
// the soldier 0.3 s after its set-up.
#include "game/hud/CampaignHud.h"
#include "game/soldier/IUXPlayer.h"
#include "game/soldier/PlayerNodeS.h"

class UX_PlayerS final : public CampaignHud<PlayerNodeS>, public IUXPlayerS {
public:
    void Clear() override { CampaignHud::Clear(); }
    void OnSniper(bool bEnable, float fTime) override { CampaignHud::OnSniper(bEnable, fTime); }
    void OnSniperTime(float fTime) override { CampaignHud::OnSniperTime(fTime); }
};
