#pragma once
// The online player registry as the online soldier calls it, on top of what
// the display holder and the effects call (IPlayerManager, which it answers
// from the local soldier). Scene partner: absent, no network player is found
// (so names, registration and weapons from the player's properties are
// skipped), spawn positions are the origin, no soldier is near, nobody is a
// teammate and grenades go nowhere.
#include "engine/core/Types.h"
#include "game/gui/IPlayerManager.h"

namespace eng {
struct NetPlayer;
}
class PlayerNode;

class IPlayerManagerSoldier : public virtual IPlayerManager {
public:
    virtual void SetUserNode(PlayerNode* node, const eng::NetPlayer* player) {}
    virtual PlayerNode* GetUserNode() const { return nullptr; }
    virtual void AddPlayer(int id, PlayerNode* node) {}
    // The network player with that actor number, or null.
    virtual const eng::NetPlayer* GetPlayer(int id) const { return nullptr; }
    // Spawn position of respawn slot index; the soldier asks only for slots 0 and up.
    virtual eng::Vec3 GetPositionByIndex(int index, bool bUser) { return eng::Vec3(0); }
    // The first registered soldier in key order that qualifies (see the registry).
    virtual PlayerNode* GetNearPlayer(PlayerNode* pNode, float fDistance, bool bTeam) { return nullptr; }
    virtual bool IsOurTeamComp(int actorNr, int index) const { return false; }
    virtual void AddShell(int actor, float fPower) {}
    virtual void UpdatePlayerRank() {}

    // The local soldier as the effects see it.
    eng::Transform* GetUserTransform() override;
    void OnUserWaterSFX(bool below) override;
};
