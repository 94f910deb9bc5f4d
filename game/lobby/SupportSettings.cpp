/*
 * Loads the support settings from a JSON file, lets environment variables override them, and drops
 * values of the wrong shape. One table ties each JSON key to its variable, its field and its
 * check, and Load walks it twice: once for the file, once for overrides and validation. A new
 * setting therefore needs a field and a table row. RewardURL then joins the checked parts into one
 * address.
 */
#include "game/lobby/SupportSettings.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace QD {

namespace {

constexpr std::string_view kRewardPath = "/VelqoraGameData/GameReward.aspx";

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The pointer to member lets the loops in Load write any field without a branch per setting.
struct Entry {
    const char* key;
    const char* env;
    std::string SupportSettings::*field;
    bool (*valid)(std::string_view);
};

bool IsScheme(std::string_view text) { return text == "http" || text == "https"; }

const Entry kEntries[] = {
    {"rewardScheme", "MURKVALE_REWARD_SCHEME", &SupportSettings::rewardScheme, IsScheme},
    {"rewardHost", "MURKVALE_REWARD_HOST", &SupportSettings::rewardHost, SupportSettings::IsHostName},
    {"rewardPort", "MURKVALE_REWARD_PORT", &SupportSettings::rewardPort, SupportSettings::IsPort},
    {"helpCentre", "MURKVALE_HELP_CENTRE", &SupportSettings::helpCentre, SupportSettings::IsWebAddress},
    {"socialPage", "MURKVALE_SOCIAL_PAGE", &SupportSettings::socialPage, SupportSettings::IsWebAddress},
    {"videoChannel", "MURKVALE_VIDEO_CHANNEL", &SupportSettings::videoChannel, SupportSettings::IsWebAddress},
    {"videoPackage", "MURKVALE_VIDEO_PACKAGE", &SupportSettings::videoPackage, SupportSettings::IsPackageName},
    {"storePage", "MURKVALE_STORE_PAGE", &SupportSettings::storePage, SupportSettings::IsWebAddress},
};

}  // namespace

SupportSettings::SupportSettings(eng::World& world) : SupportSettings(Load(world.dataDir() + "/config/support.json")) {}

// Labels of letters, digits and inner hyphens, joined by dots.
bool SupportSettings::IsHostName(std::string_view text) {
    // 253 characters for the name and 63 for a label are the DNS limits.
    if (text.empty() || text.size() > 253) return false;
    // Length of the current label; zero right after a dot. That is how "a..b", "-a" and "a." fail,
    // while "a-b.c" passes.
    std::size_t label = 0;
    char prev = '.';
    for (char c : text) {
        if (c == '.') {
            if (label == 0 || prev == '-') return false;
            label = 0;
        } else if (IsAlnum(c) || (c == '-' && label > 0)) {
            if (++label > 63) return false;
        } else {
            return false;
        }
        prev = c;
    }
    return label > 0 && prev != '-';
}

bool SupportSettings::IsPort(std::string_view text) {
    // The five-digit cap keeps n at 99999 or less, so the int cannot overflow before the range
    // check.
    if (text.empty() || text.size() > 5) return false;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 65535;
}

// An http(s) address without spaces, control characters, quotes or a fragment.
bool SupportSettings::IsWebAddress(std::string_view text) {
    std::string_view rest;
    if (text.starts_with("https://"))
        rest = text.substr(8);
    else if (text.starts_with("http://"))
        rest = text.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/') return false;
    // Read as unsigned so that bytes from 0x80 up compare as large values and are refused, instead
    // of turning negative where char is signed.
    for (unsigned char c : rest)
        if (c <= ' ' || c >= 0x7f || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || c == '#')
            return false;
    return true;
}

bool SupportSettings::IsPackageName(std::string_view text) {
    if (text.empty() || text.size() > 255 || text.front() == '.' || text.back() == '.') return false;
    for (char c : text)
        if (!IsAlnum(c) && c != '.' && c != '_') return false;
    return true;
}

SupportSettings SupportSettings::Load(const std::string& configFile) {
    SupportSettings settings;
    std::ifstream file(configFile);
    if (file) {
        // Exceptions are turned off: broken JSON gives a value that is not an object, so it ends
        // in the warning below and the environment is still read. A file that cannot be opened is
        // skipped without a warning.
        const auto json = nlohmann::json::parse(file, nullptr, false);
        if (json.is_object()) {
            for (const Entry& e : kEntries) {
                const auto it = json.find(e.key);
                if (it == json.end()) continue;
                if (it->is_string())
                    settings.*e.field = it->get<std::string>();
                else if (it->is_number_unsigned())
                    settings.*e.field = std::to_string(it->get<unsigned long long>());
                else if (!it->is_null())
                    eng::LogWarning(std::string("support settings: ") + e.key + " is not text; ignored");
            }
        } else {
            eng::LogWarning("support settings: " + configFile + " is not a JSON object");
        }
    }
    for (const Entry& e : kEntries) {
        // The environment wins even when its variable is set but empty, which clears the file's
        // value. Checking comes after the override, so a malformed variable leaves the setting
        // empty and does not fall back to the file.
        if (const char* env = std::getenv(e.env)) settings.*e.field = env;
        std::string& value = settings.*e.field;
        if (!value.empty() && !e.valid(value)) {
            eng::LogWarning(std::string("support settings: ") + e.key + " has the wrong shape; ignored");
            value.clear();
        }
    }
    return settings;
}

std::string SupportSettings::RewardURL() const {
    if (rewardScheme.empty() || rewardHost.empty()) return {};
    std::string url = rewardScheme + "://" + rewardHost;
    // Without a port the colon is left out too, so the scheme's default port applies.
    if (!rewardPort.empty()) url += ":" + rewardPort;
    return url + std::string(kRewardPath);
}

}  // namespace QD
