#pragma once
// Sound emitter of an online soldier (local or remote), heard from the local
// soldier of the player registry.
#include "game/effects/SoundNodeCore.h"

class SoundNode : public SoundNodeCore {
public:
    SoundNode() : SoundNodeCore(kOnlineSound) {}
    void SetUser(bool bUser, CLASSTYPE idxClass);

protected:
    eng::Transform* ListeningPosition() const override;
};
