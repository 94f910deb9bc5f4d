#pragma once
// Game settings read at run time from <data>/config/game.json, each
// overridable by the environment:
//   "serverIP"      MURKVALE_GAME_SERVER_IP      dotted IPv4 text
//   "userPassword"  MURKVALE_GAME_USER_PASSWORD  four decimal digits
//   "gameId"        MURKVALE_GAME_ID             the game's catalogue number: 1 to 12 decimal digits
//   "debugKeys"     MURKVALE_DEBUG_KEYS          bool (env "1"/"0"); off when absent.
//                   The online debug keys change the match, so they stay off
//                   unless switched on for testing.
//   "playTime"      MURKVALE_PLAY_TIME           seconds of an online match on a map, 1 to
//                   3600; absent: the game's own length. For bounded test matches.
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
    std::string gameId;
    bool debugKeys = false;
    int playTime = 0;  // 0: the game's own match length

    static bool IsFourDigits(const std::string& text);
    static bool IsDecimal(const std::string& text);
    static bool IsDottedIPv4(const std::string& text);
};
