#pragma once
// The online match state as the soldier calls it, on top of what the
// display holder and the effects call (IGameState). Scene partner: absent,
// the soldier is not registered, no kill-feed line is written and a death
// starts no countdown or result.
#include "game/gui/IGameState.h"

class PlayerNode;

class IGameStateSoldier : public virtual IGameState {
public:
    virtual void SetUserNode(PlayerNode* node) {}
    // type: a PlayerNode::DAMAGETYPE value; index: the killer's weapon id.
    virtual void AddKilledText(PlayerNode* ActorNode, PlayerNode* TargetNode, int type, int index) {}
    virtual void OnGameFailed() {}
    virtual void OnGameResult(bool bInvalid) {}
};
