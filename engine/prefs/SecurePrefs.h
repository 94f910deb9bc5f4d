#pragma once
// The encrypted preference store: strings and integers whose key names are
// stored as a keyed hash and whose values are sealed (see PrefsCipher.h),
// over the same store file as PlayerPrefs.
//
// Set-up happens once, in the constructor: the world's service reads
// <world.dataDir()>/config/prefs.json plus the MURKVALE_PREFS_* environment
// (PrefsSettings.h) and derives the keys there, so whichever component first
// asks for World::Service<SecurePrefs>() gets the same, fully set-up store.
// With unusable settings the store stays disabled: gets return their default,
// sets fail, one error is logged.
//
// A value that fails to open (tampered, truncated, written under another
// password/salt) reads as absent; the log names the key's hash only.
//
//   auto& secure = eng::World::current().Service<eng::SecurePrefs>();
//   secure.SetString("USERGOODS", "0/0/0");
//   auto b = secure.Batch(); b.SetString("A", "1"); b.SetInt("B", 2); b.Commit();  // one transaction
#include "engine/prefs/PrefsBackend.h"
#include "engine/prefs/PrefsCipher.h"
#include "engine/prefs/PrefsSettings.h"

#include <memory>

namespace eng {

class World;
class PrefsStore;
class SecurePrefs;

class SecurePrefsBatch {
public:
    explicit SecurePrefsBatch(SecurePrefs& prefs) : m_prefs(&prefs) {}
    SecurePrefsBatch& SetString(std::string_view key, std::string_view value);
    SecurePrefsBatch& SetInt(std::string_view key, int value);
    SecurePrefsBatch& DeleteKey(std::string_view key);
    // Writes everything in one transaction; false (nothing written) on
    // failure. A batch dropped without Commit writes nothing.
    bool Commit();

private:
    SecurePrefs* m_prefs;
    std::vector<PrefsOp> m_ops;
};

class SecurePrefs {
public:
    explicit SecurePrefs(World& world);
    SecurePrefs(PrefsStore& store, const std::optional<PrefsSettings>& settings);
    ~SecurePrefs();

    // False when the settings were unusable or the key derivation failed.
    bool ready() const { return m_cipher != nullptr; }

    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    bool HasKey(std::string_view key) const;

    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, int value);
    bool DeleteKey(std::string_view key);
    // Removes every encrypted key; plain keys stay.
    bool DeleteAll();

    SecurePrefsBatch Batch() { return SecurePrefsBatch(*this); }

private:
    friend class SecurePrefsBatch;
    std::optional<PrefValue> Read(std::string_view key) const;
    std::optional<PrefsOp> MakeSet(std::string_view key, PrefValue value) const;
    std::optional<PrefsOp> MakeDelete(std::string_view key) const;
    bool Apply(std::span<const PrefsOp> ops);

    PrefsStore* m_store;
    std::unique_ptr<PrefsCipher> m_cipher;
};

}  // namespace eng
