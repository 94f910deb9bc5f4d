#pragma once
// Carried weapons of the campaign soldier: the shared core with the campaign
// policy, the minigun kind, critical values and the profile's upgrades.
#include "game/weapons/GearCore.h"

class GearManagerS : public GearCore {
public:
    enum GEARTYPE { RIFLE = 0, SMG = 1, SHOTGUN = 2, SNIPER = 3, MINIGUN = 4, MAX = 5 };
    // One value per weapon id; declared for reference, not used in code.
    enum class GEARMODEL {
        M4A1, AK47, G36, AK74, AK5C, L85, G3, UMP9, UMP45, G3G5SD, ASVAL, M37, M870, M590, SPAS12, M21, SVD, AWM,
        MINIGUN, MAX
    };

    GearManagerS() : GearCore(kCampaignGear) {}

    static std::string GetWeaponName(int id) { return std::string(GearModelName(id, kCampaignGear.lastNamedModel)); }
    // Kind of the weapon not in hand; RIFLE when there is none.
    int GetChangeGearType() const;
    float GetGearCritical() const;

protected:
    void UpdateItemLevel(GearNode& node) override;
};
