#pragma once
// The campaign battle director as the campaign soldier uses it. Scene
// partner: absent, the soldier is not registered, thrown grenades go nowhere,
// melee and shotgun find no enemy and a death ends nothing.
#include "engine/core/Types.h"

#include <string_view>
#include <vector>

class PlayerNodeS;
class INPCNodeS;

class INPCManager {
public:
    static constexpr std::string_view kPartner = "NPCManager";
    virtual ~INPCManager() = default;

    // Keeps the soldier, calls its UpdateSensitive and loads the stage's waves.
    virtual void SetUserNode(PlayerNodeS* node) {}
    // Queues a grenade thrown by the soldier with that power.
    virtual void AddShell(int actor, float fPower) {}
    // The nearest living enemy closer than fDistance (and 100 m); null when none.
    virtual INPCNodeS* GetNearPlayer(PlayerNodeS* pNode, float fDistance) { return nullptr; }
    // Living enemies other than pNPC closer than fDistance, by their distance to their own target.
    virtual std::vector<INPCNodeS*> GetNearPlayerByShotgun(PlayerNodeS* pNode, INPCNodeS* pNPC, float fDistance) {
        return {};
    }
    // Ends the stage once (failed when bClear is false).
    virtual void OnFinish(bool bClear, bool bTimeOut) {}
};
