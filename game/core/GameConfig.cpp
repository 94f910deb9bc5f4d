/*
 * Builds the settings in layers: defaults, then the JSON file, then the environment, and last the
 * checks on the result. Because the checks come last, a file value and an environment value obey
 * the same rules. A bad value falls back to empty or 0 with a warning and does not stop the load.
 * An environment value that fails its check does not bring the file's value back.
 */
#include "game/core/GameConfig.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

GameConfig::GameConfig(eng::World& world) : GameConfig(Load(world.dataDir() + "/config/game.json")) {}

bool GameConfig::IsFourDigits(const std::string& text) {
    if (text.size() != 4) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool GameConfig::IsDecimal(const std::string& text) {
    // The limit of 12 digits is wider than an int can hold, so callers that convert need a tighter
    // limit of their own.
    if (text.empty() || text.size() > 12) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool GameConfig::IsDottedIPv4(const std::string& text) {
    std::istringstream in(text);
    std::string part;
    int parts = 0;
    while (std::getline(in, part, '.')) {
        // Three digits at most also keeps std::stoi below from overflowing.
        if (part.empty() || part.size() > 3) return false;
        for (char c : part)
            if (c < '0' || c > '9') return false;
        if (std::stoi(part) > 255) return false;
        ++parts;
    }
    // std::getline yields no empty part after a final dot, so "1.2.3.4." also counts four parts
    // and needs the second test. Empty text fails on the count before back() is reached.
    return parts == 4 && text.back() != '.';
}

GameConfig GameConfig::Load(const std::string& configFile) {
    GameConfig config;
    std::ifstream file(configFile);
    if (file) {
        // With exceptions turned off, broken JSON gives a discarded value, which is not an object
        // and ends in the warning below.
        const auto json = nlohmann::json::parse(file, nullptr, false);
        if (json.is_object()) {
            if (auto it = json.find("serverIP"); it != json.end() && it->is_string()) config.serverIP = *it;
            if (auto it = json.find("userPassword"); it != json.end() && it->is_string())
                config.userPassword = *it;
            if (auto it = json.find("gameId"); it != json.end() && it->is_string()) config.gameId = *it;
            if (auto it = json.find("debugKeys"); it != json.end() && it->is_boolean()) config.debugKeys = *it;
            // Clamping before the cast keeps bad values bad: 5000000000 becomes 3601 and is
            // rejected below, where a plain cast could wrap into the valid range.
            if (auto it = json.find("playTime"); it != json.end() && it->is_number_integer())
                config.playTime = static_cast<int>(std::clamp<std::int64_t>(it->get<std::int64_t>(), -1, 3601));
        } else {
            eng::LogWarning("game settings: " + configFile + " is not a JSON object");
        }
    } else {
        eng::LogWarning("game settings: cannot read " + configFile);
    }
    if (const char* env = std::getenv("MURKVALE_GAME_SERVER_IP")) config.serverIP = env;
    if (const char* env = std::getenv("MURKVALE_GAME_USER_PASSWORD")) config.userPassword = env;
    if (const char* env = std::getenv("MURKVALE_GAME_ID")) config.gameId = env;
    if (const char* env = std::getenv("MURKVALE_DEBUG_KEYS")) config.debugKeys = std::string(env) == "1";
    // Four digits are enough for 3600 and always fit an int; other text becomes -1 so that the
    // range check rejects it.
    if (const char* env = std::getenv("MURKVALE_PLAY_TIME"))
        config.playTime = IsDecimal(env) && std::string_view(env).size() <= 4 ? std::stoi(env) : -1;
    if (config.playTime < 0 || config.playTime > 3600) {
        eng::LogWarning("game settings: playTime is not 1 to 3600 seconds; ignored");
        config.playTime = 0;
    }
    if (!config.serverIP.empty() && !IsDottedIPv4(config.serverIP)) {
        eng::LogWarning("game settings: serverIP is not dotted IPv4 text; ignored");
        config.serverIP.clear();
    }
    if (!config.gameId.empty() && !IsDecimal(config.gameId)) {
        eng::LogWarning("game settings: gameId is not decimal digits; ignored");
        config.gameId.clear();
    }
    if (!config.userPassword.empty() && !IsFourDigits(config.userPassword)) {
        eng::LogWarning("game settings: userPassword is not four decimal digits; ignored");
        config.userPassword.clear();
    }
    return config;
}
