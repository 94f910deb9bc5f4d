#pragma once
// The online player registry as the online soldier uses it. Scene partner:
// absent, no network player is found (so names, registration and weapons
// from the player's properties are skipped), spawn positions are the
// origin, no soldier is near, nobody is a teammate and grenades go nowhere.
#include "engine/core/Types.h"

namespace eng {
struct NetPlayer;
}
class PlayerNode;

class IPlayerManager {
public:
    static constexpr const char* kClassName = "PlayerManager";
    virtual ~IPlayerManager() = default;

    virtual void SetUserNode(PlayerNode* node, const eng::NetPlayer* player) = 0;
    virtual PlayerNode* GetUserNode() const = 0;
    virtual void AddPlayer(int id, PlayerNode* node) = 0;
    // The network player with that actor number, or null.
    virtual const eng::NetPlayer* GetPlayer(int id) const = 0;
    // Spawn position of respawn slot index; the soldier asks only for slots 0 and up.
    virtual eng::Vec3 GetPositionByIndex(int index, bool bUser) = 0;
    // The first registered soldier in key order that qualifies (see the registry).
    virtual PlayerNode* GetNearPlayer(PlayerNode* pNode, float fDistance, bool bTeam) = 0;
    virtual bool IsOurTeamComp(int actorNr, int index) const = 0;
    virtual void AddShell(int actor, float fPower) = 0;
    virtual void UpdatePlayerRank() = 0;

protected:
    IPlayerManager() = default;
    IPlayerManager(const IPlayerManager&) = default;
    IPlayerManager& operator=(const IPlayerManager&) = default;
};
