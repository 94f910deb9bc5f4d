#pragma once
// Settings of the encrypted store: the password, the salt and the Argon2id
// limits the key is derived with. Stored data depends on all four, so they
// never change once chosen. Read from <data>/config/prefs.json:
//   {"password": "<10 a-z>", "salt": "<10 a-z><4 0-9>", "opsLimit": N, "memLimit": bytes}
// and overridden by MURKVALE_PREFS_PASSWORD, MURKVALE_PREFS_SALT,
// MURKVALE_PREFS_OPSLIMIT and MURKVALE_PREFS_MEMLIMIT. Never log these values.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace eng {

struct PrefsSettings {
    std::string password;
    std::string salt;
    std::uint64_t opsLimit = 0;
    std::size_t memLimit = 0;

    // Empty when the settings are usable, else why not (never the values).
    std::string Problem() const;

    // The file's settings with the environment on top; nullopt (logged) when
    // the result is unusable.
    static std::optional<PrefsSettings> Load(const std::string& configFile);
    // The lowest Argon2id limits (fast; for stores that never outlive a test).
    static std::uint64_t MinOpsLimit();
    static std::size_t MinMemLimit();
};

}  // namespace eng
