#pragma once
// Plain stored preferences: typed values under string keys. Every set is
// written through to the store before it returns (it survives a process
// kill); Save() also makes it survive a power loss. A get of a missing key, or
// of a key holding another type, returns the default.
//
//   auto& prefs = eng::World::current().Service<eng::PlayerPrefs>();
//   prefs.SetInt("SETTYPE0", 2);
//   auto b = prefs.Batch(); b.SetInt("A", 1); b.SetString("B", "x"); b.Commit();  // all or nothing
#include "engine/prefs/PrefsBackend.h"

namespace eng {

class World;
class PrefsStore;
class PlayerPrefs;

class PlayerPrefsBatch {
public:
    explicit PlayerPrefsBatch(PlayerPrefs& prefs) : m_prefs(&prefs) {}
    PlayerPrefsBatch& SetInt(std::string_view key, int value);
    PlayerPrefsBatch& SetFloat(std::string_view key, float value);
    PlayerPrefsBatch& SetString(std::string_view key, std::string_view value);
    PlayerPrefsBatch& DeleteKey(std::string_view key);
    // Writes everything in one transaction; false (nothing written) on failure.
    // A batch dropped without Commit writes nothing.
    bool Commit();

private:
    PlayerPrefs* m_prefs;
    std::vector<PrefsOp> m_ops;
};

class PlayerPrefs {
public:
    explicit PlayerPrefs(World& world);
    explicit PlayerPrefs(PrefsStore& store) : m_store(&store) {}

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    // Each returns false when the write failed (logged).
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    // Removes every plain key; encrypted keys stay.
    bool DeleteAll();
    // Flushes the store to the disk.
    bool Save();

    PlayerPrefsBatch Batch() { return PlayerPrefsBatch(*this); }

private:
    friend class PlayerPrefsBatch;
    bool Apply(std::span<const PrefsOp> ops);
    PrefsStore* m_store;
};

}  // namespace eng
