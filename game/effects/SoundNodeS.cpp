/*
 * Stores the listening transform before the user flag; without a transform, a non-user emitter is
 * silent.
 */
#include "game/effects/SoundNodeS.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

ENG_COMPONENT(SoundNodeS) {}

void SoundNodeS::SetUser(eng::Transform* pNode, bool bUser, CLASSTYPE idxClass) {
    m_PlayerNode = pNode;
    m_bUser = bUser;
    m_idxClass = idxClass;
    if (bUser) SetUserSound();
}
