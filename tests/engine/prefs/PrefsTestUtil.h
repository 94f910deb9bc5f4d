/*
 * Keeps the preference tests apart from each other and quick. The folder and environment helpers
 * undo their effects in their destructors, so a test that stops early still cleans up. Cheap key
 * derivation comes in two forms: through the environment, which a spawned child inherits, or as a
 * settings object passed directly.
 */
#pragma once
// Temp folders and environment guards for the preference tests.
#include "engine/prefs/PrefsSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace prefs_test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "murk-prefs-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's writable buffer.
        if (!::mkdtemp(pattern.data())) std::abort();
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would remove the same folder a second time.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Sets (or with nullptr unsets) environment variables, restoring them after.
class EnvGuard {
public:
    EnvGuard& Set(const char* name, const char* value) {
        // Only the first Set of a name saves the old value: going from "a" to "b" to "c" still
        // restores "a".
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            // nullopt records that the variable was unset, which differs from being set to an
            // empty string.
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
        return *this;
    }
    ~EnvGuard() {
        for (auto& [k, v] : m_saved) {
            if (v) ::setenv(k.c_str(), v->c_str(), 1);
            else ::unsetenv(k.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

// Lowest Argon2id limits, no other environment overrides.
inline void FastKdfEnv(EnvGuard& env) {
    env.Set("MURKVALE_PREFS_PASSWORD", nullptr).Set("MURKVALE_PREFS_SALT", nullptr);
    env.Set("MURKVALE_PREFS_OPSLIMIT", std::to_string(eng::PrefsSettings::MinOpsLimit()).c_str());
    env.Set("MURKVALE_PREFS_MEMLIMIT", std::to_string(eng::PrefsSettings::MinMemLimit()).c_str());
}

inline eng::PrefsSettings FastSettings(std::string password = "abcdefghij", std::string salt = "klmnopqrst1234") {
    eng::PrefsSettings s;
    s.password = std::move(password);
    s.salt = std::move(salt);
    s.opsLimit = eng::PrefsSettings::MinOpsLimit();
    s.memLimit = eng::PrefsSettings::MinMemLimit();
    return s;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace prefs_test
