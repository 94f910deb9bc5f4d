#pragma once
// The differences between the campaign and the online carried weapons, kept
// as data so both twins share one core (GearCore) and tests read the table.
#include <array>
#include <string_view>

// Weapon kinds as the weapon rows store them (the twins' GEARTYPE values).
namespace gear_kind {
inline constexpr int kRifle = 0;
inline constexpr int kSmg = 1;
inline constexpr int kShotgun = 2;
inline constexpr int kSniper = 3;
inline constexpr int kMinigun = 4;
}  // namespace gear_kind

// Soldier classes (the soldiers' CLASSTYPE values) as the template sets them.
namespace gear_class {
inline constexpr int kAssault = 0;
inline constexpr int kRecon = 1;
inline constexpr int kEngineer = 2;
}  // namespace gear_class

// Which placement-by-model rows a twin uses for its back bone.
enum class GearBackRows { Campaign, Engineer };

struct GearPolicy {
    bool minigun;              // rows of type 4 are MINIGUN (else RIFLE)
    bool critical;             // the record keeps a critical value
    bool reserveLessMagazine;  // reserve at creation = maxammo - ammo (else maxammo)
    int lastNamedModel;        // highest weapon id with its own model name
    float modelScale;          // factor on the model template's local scale
    bool upgrades;             // profile upgrade levels applied to new records
    bool logAddWeapon;         // "AddWeapon = " line per new record
    GearBackRows backRows;     // back-bone rows of the classes other than ENGINEER
    bool hasAmmoCountsMagazine;  // HasAmmo: magazine or reserve (else reserve alone)
};

inline constexpr GearPolicy kCampaignGear{
    .minigun = true,
    .critical = true,
    .reserveLessMagazine = false,
    .lastNamedModel = 18,
    .modelScale = 0.9f,
    .upgrades = true,
    .logAddWeapon = false,
    .backRows = GearBackRows::Campaign,
    .hasAmmoCountsMagazine = false,
};
inline constexpr GearPolicy kOnlineGear{
    .minigun = false,
    .critical = false,
    .reserveLessMagazine = true,
    .lastNamedModel = 17,
    .modelScale = 1.0f,
    .upgrades = false,
    .logAddWeapon = true,
    .backRows = GearBackRows::Engineer,
    .hasAmmoCountsMagazine = true,
};

// Weapon model templates: "Models/Gear/" + name, by weapon id.
inline constexpr std::string_view kGearModelFolder = "Models/Gear/";
inline constexpr std::array<std::string_view, 19> kGearModelNames{
    "prefAR4",   "prefKA47",     "prefGE36",   "prefKA74U",   "prefKA5C",  "prefAR85", "prefGE3",
    "prefAP5",   "prefSMG45",    "prefAP5SD",  "prefKAVal",   "prefITHAKI37", "prefRem870", "prefMoss500",
    "prefShot12", "prefM21",     "prefSVD",    "prefS96",     "prefMinigun"};

// Model name of a weapon id; ids above lastNamed or outside the table give the first model.
constexpr std::string_view GearModelName(int id, int lastNamed) {
    if (id < 0 || id > lastNamed || id >= static_cast<int>(kGearModelNames.size())) return kGearModelNames[0];
    return kGearModelNames[static_cast<std::size_t>(id)];
}
