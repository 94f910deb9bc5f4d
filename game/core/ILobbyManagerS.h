#pragma once
// The lobby manager (a lobby scene singleton) as the save store, the cloud
// save and the popup service call it. Absent, nothing is redrawn or shown.
#include <string_view>

class ILobbyManagerS {
public:
    static constexpr std::string_view kPartner = "LobbyManagerS";
    virtual ~ILobbyManagerS() = default;

    // Redraws the level texts and gauge of the character in play.
    virtual void UpdateUserLevel() {}
    // Shows (true) or hides the more-games panel.
    virtual void OnMoreGame(bool enable) {}
};
