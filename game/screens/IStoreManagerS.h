#pragma once
// The lobby store (a lobby scene singleton) as the popup service and the
// language panel call it. Absent, nothing is bought or shown.
#include <string_view>

class IStoreManagerS {
public:
    static constexpr std::string_view kPartner = "StoreManagerS";
    virtual ~IStoreManagerS() = default;

    // Applies the pack chosen last (the yes of its purchase popup).
    virtual void OnConfirm() {}
    // Shows the buy-cancel panel for Korean, hides it otherwise.
    virtual void UpdateBuyCancelPanel() {}
};
