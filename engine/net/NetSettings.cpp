/*
 * Fills the network settings in layers: defaults, then the file's entries that have the right
 * type, then the server override. A missing or broken file costs only a warning.
 */
#include "engine/net/NetSettings.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>

namespace eng {

// Writes host and port only once the whole text has passed, so a failure leaves both unchanged.
// "game:0", "game:70000", "game:50x" and ":5055" all fail; "game" alone sets just the host.
bool ParseHostPort(std::string_view text, std::string& host, std::uint16_t& port) {
    if (text.empty()) return false;
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        host = std::string(text);
        return true;
    }
    const auto portText = text.substr(colon + 1);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
    if (ec != std::errc{} || end != portText.data() + portText.size() || value == 0 || value > 65535 || colon == 0)
        return false;
    host = std::string(text.substr(0, colon));
    port = static_cast<std::uint16_t>(value);
    return true;
}

NetSettings LoadNetSettings(const std::string& dataDir, std::string_view serverOverride, std::string* warnings) {
    NetSettings s;
    auto warn = [&](const std::string& w) {
        if (warnings) *warnings += w + "\n";
    };
    const std::string path = dataDir + "/config/network.json";
    std::ifstream in(path);
    // With exceptions off, malformed JSON yields a discarded value. That is not an object, so it
    // takes the same path as a missing file.
    nlohmann::json j = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    if (!j.is_object()) {
        warn("network settings: cannot read " + path + ", using defaults");
    } else {
        if (auto it = j.find("server"); it != j.end() && it->is_string())
            if (!ParseHostPort(it->get<std::string>(), s.host, s.port)) warn("network settings: bad \"server\"");
        if (auto it = j.find("version"); it != j.end() && it->is_string()) s.version = it->get<std::string>();
        if (auto it = j.find("templates"); it != j.end() && it->is_array()) {
            // An array replaces the default list instead of extending it; an empty one leaves no
            // templates.
            s.templates.clear();
            for (auto& t : *it)
                if (t.is_string()) s.templates.push_back(t.get<std::string>());
        }
        if (auto it = j.find("sendRate"); it != j.end() && it->is_number()) {
            const float r = it->get<float>();
            // Rates outside the range are dropped silently: 0 or 61 keeps the default of 10.
            if (r > 0 && r <= 60) s.sendRate = r;
        }
    }
    if (!serverOverride.empty() && !ParseHostPort(serverOverride, s.host, s.port))
        warn("network settings: bad server \"" + std::string(serverOverride) + "\" (want HOST:PORT)");
    return s;
}

}  // namespace eng
