#pragma once
// The online heads-up display on the local online soldier, added by the
// soldier when it becomes the local player.
#include "game/online/OnlineHud.h"
#include "game/soldier/IUXPlayer.h"
#include "game/soldier/PlayerNode.h"

class UX_Player final : public OnlineHud<PlayerNode>, public IUXPlayer {
public:
    void Clear() override { OnlineHud::Clear(); }
    void SetDamage(float fAngle) override { OnlineHud::SetDamage(fAngle); }
    void OnSniper(bool bEnable) override { OnlineHud::OnSniper(bEnable); }
    void OnSniperTime(float fTime) override { OnlineHud::OnSniperTime(fTime); }
    void SetButtonType(int type) override { OnlineHud::SetButtonType(type); }
    int GetButtonType() const override { return OnlineHud::GetButtonType(); }
    void OnVibration(float fPower) override { OnlineHud::OnVibration(fPower); }
};
