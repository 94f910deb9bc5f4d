#pragma once
// Game settings read at run time from <data>/config/game.json, each
// overridable by the environment:
//   "serverIP"      MURKVALE_GAME_SERVER_IP      dotted IPv4 text
//   "userPassword"  MURKVALE_GAME_USER_PASSWORD  four decimal digits
// A value of the wrong shape is dropped (logged without the value) and the
// field stays empty. Never log the password.
#include <string>

namespace eng {
class World;
}

class GameConfig {
public:
    explicit GameConfig(eng::World& world);
    // Reads the file, then the environment.
    static GameConfig Load(const std::string& configFile);
    GameConfig() = default;

    std::string serverIP;
    std::string userPassword;

    static bool IsFourDigits(const std::string& text);
    static bool IsDottedIPv4(const std::string& text);
};
