/*
 * Marks an emitter as the local user's or a remote one, and looks up the listening soldier afresh
 * for each remote volume query.
 */
#include "game/effects/SoundNode.h"

#include "engine/core/Registry.h"
#include "game/core/Partner.h"
#include "game/gui/IPlayerManager.h"

ENG_COMPONENT(SoundNode) {}

void SoundNode::SetUser(bool bUser, CLASSTYPE idxClass) {
    m_bUser = bUser;
    m_idxClass = idxClass;
    if (bUser) SetUserSound();
}

eng::Transform* SoundNode::ListeningPosition() const {
    return ScenePartner<IPlayerManager>(world()).GetUserTransform();
}
