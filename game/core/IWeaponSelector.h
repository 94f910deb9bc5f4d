#pragma once
// The lobby's weapon shop (a lobby scene singleton) as the save store calls
// it. Absent, nothing is refreshed.
#include <string_view>

class IWeaponSelector {
public:
    static constexpr std::string_view kPartner = "WeaponSelector";
    virtual ~IWeaponSelector() = default;

    // Refreshes the shop from the campaign profile.
    virtual void Reset() {}
};
