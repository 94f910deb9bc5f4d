#pragma once
// Carried weapons of an online soldier (local player or a remote copy): the
// shared core with the online policy. Hits go out through the soldier's
// OnSendShoot, which sends them over the network for the local player only.
#include "game/weapons/GearCore.h"

class GearManager : public GearCore {
public:
    enum GEARTYPE { RIFLE = 0, SMG = 1, SHOTGUN = 2, SNIPER = 3, MAX = 4 };
    // One value per weapon id; declared for reference, not used in code.
    enum class GEARMODEL {
        M4A1, AK47, G36, AK74, AK5C, L85, G3, UMP9, UMP45, G3G5SD, ASVAL, M37, M870, M590, SPAS12, M21, SVD, AWM, MAX
    };

    GearManager() : GearCore(kOnlineGear) {}

    // The names the online soldiers and the lobby displays use (no minigun model).
    static std::string GetWeaponName(int id) { return std::string(GearModelName(id, kOnlineGear.lastNamedModel)); }
};
