#pragma once
// Sound emitter of the campaign soldier, heard from the soldier it was given.
#include "engine/core/Object.h"
#include "game/effects/SoundNodeCore.h"

class SoundNodeS : public SoundNodeCore {
public:
    SoundNodeS() : SoundNodeCore(kCampaignSound) {}
    // pNode: the campaign soldier's transform, the listening position.
    void SetUser(eng::Transform* pNode, bool bUser, CLASSTYPE idxClass);

    eng::Ref<eng::Transform> m_PlayerNode;

protected:
    eng::Transform* ListeningPosition() const override { return m_PlayerNode.get(); }
};
