#pragma once
// The stand-in lobby's way into online play: a widget button bound to Open
// loads the networking lobby scene.
#include "engine/core/Component.h"

class NetworkLobbyButton : public eng::Component {
public:
    static constexpr const char* kScene = "NetworkLobby";
    void Open();
};
