#pragma once
// Client settings: data/config/network.json, with the server overridable
// from the command line ("host:port" in WorldOptions::server).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct NetSettings {
    std::string host = "127.0.0.1";
    std::uint16_t port = 5055;
    std::string version = "0.9";
    // Templates that may be instantiated over the network (the server keeps the same list).
    std::vector<std::string> templates{"PlayerSoldier", "PlayerSoldier02", "PlayerSoldier03"};
    float sendRate = 10;  // owner-to-copy updates per second
    std::uint32_t connectTimeoutMs = 5000;

    std::string address() const { return host + ":" + std::to_string(port); }
};

// "host:port" or "host" (port kept); false when the text does not fit.
bool ParseHostPort(std::string_view text, std::string& host, std::uint16_t& port);

// Reads dataDir/config/network.json; a non-empty serverOverride wins over its
// "server" entry. Problems are appended to warnings and defaults kept.
NetSettings LoadNetSettings(const std::string& dataDir, std::string_view serverOverride, std::string* warnings = nullptr);

}  // namespace eng
