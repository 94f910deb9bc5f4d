/*
 * Collects the key derivation settings from a JSON file, lays environment variables over them and
 * checks the combined result once at the end. Either source may therefore be incomplete as long as
 * the two together are usable. Failures are logged by reason, without the values.
 */
#include "engine/prefs/PrefsSettings.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>
#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace eng {

namespace {

// True for an empty view, so Problem checks the length before calling it.
bool AllOf(std::string_view s, int (*pred)(int)) {
    return std::all_of(s.begin(), s.end(), [&](char c) { return pred(static_cast<unsigned char>(c)) != 0; });
}
int IsLower(int c) { return c >= 'a' && c <= 'z'; }
int IsDigit(int c) { return c >= '0' && c <= '9'; }

std::optional<std::uint64_t> ParseUnsigned(const char* text) {
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    // strtoull reports overflow only through errno and does not clear it, so an older error would
    // be taken for this call's.
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 10);
    // Trailing text such as "12k" leaves end on the 'k' and is refused. The sign needs its own
    // test because strtoull turns "-1" into 18446744073709551615 without an error.
    if (errno || *end || text[0] == '-') return std::nullopt;
    return v;
}

}  // namespace

std::string PrefsSettings::Problem() const {
    if (password.size() != 10 || !AllOf(password, IsLower)) return "the password is not ten lower-case letters";
    // The length test has to come first: substr(10) throws on a string shorter than ten
    // characters.
    if (salt.size() != 14 || !AllOf(std::string_view(salt).substr(0, 10), IsLower) ||
        !AllOf(std::string_view(salt).substr(10), IsDigit))
        return "the salt is not ten lower-case letters and four digits";
    // A limit that no source supplied is still 0 and fails here, so there is no silent default.
    if (opsLimit < crypto_pwhash_argon2id_OPSLIMIT_MIN || opsLimit > crypto_pwhash_argon2id_OPSLIMIT_MAX)
        return "opsLimit is out of range";
    if (memLimit < crypto_pwhash_argon2id_MEMLIMIT_MIN || memLimit > crypto_pwhash_argon2id_MEMLIMIT_MAX)
        return "memLimit is out of range";
    return {};
}

std::uint64_t PrefsSettings::MinOpsLimit() { return crypto_pwhash_argon2id_OPSLIMIT_MIN; }
std::size_t PrefsSettings::MinMemLimit() { return crypto_pwhash_argon2id_MEMLIMIT_MIN; }

std::optional<PrefsSettings> PrefsSettings::Load(const std::string& configFile) {
    PrefsSettings s;
    bool bad = false;
    if (std::ifstream in(configFile); in) {
        // With exceptions off, malformed JSON gives a discarded value, which is not an object and
        // takes the error branch. The environment is still read after that.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_object()) {
            auto text = [&](const char* k, std::string& out) {
                if (auto it = j.find(k); it != j.end() && it->is_string()) out = it->get<std::string>();
            };
            text("password", s.password);
            text("salt", s.salt);
            // A negative, fractional or quoted number is skipped, leaving 0 for the environment to
            // replace or Problem to reject.
            if (auto it = j.find("opsLimit"); it != j.end() && it->is_number_unsigned()) s.opsLimit = it->get<std::uint64_t>();
            if (auto it = j.find("memLimit"); it != j.end() && it->is_number_unsigned()) s.memLimit = it->get<std::size_t>();
        } else {
            LogError("prefs: " + configFile + " is not a JSON object");
        }
    }
    // Set but empty counts as unset, here and for the three variables below.
    if (const char* e = std::getenv("MURKVALE_PREFS_PASSWORD"); e && *e) s.password = e;
    if (const char* e = std::getenv("MURKVALE_PREFS_SALT"); e && *e) s.salt = e;
    if (const char* e = std::getenv("MURKVALE_PREFS_OPSLIMIT"); e && *e) {
        if (auto v = ParseUnsigned(e)) s.opsLimit = *v;
        else bad = true;
    }
    if (const char* e = std::getenv("MURKVALE_PREFS_MEMLIMIT"); e && *e) {
        if (auto v = ParseUnsigned(e)) s.memLimit = static_cast<std::size_t>(*v);
        else bad = true;
    }
    std::string problem = bad ? "an Argon2 limit in the environment is not a number" : s.Problem();
    if (!problem.empty()) {
        LogError("prefs: encrypted store settings unusable (" + configFile + " and environment): " + problem);
        return std::nullopt;
    }
    return s;
}

}  // namespace eng
