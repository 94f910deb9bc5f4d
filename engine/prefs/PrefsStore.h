#pragma once
// The per-world preference store both PlayerPrefs and SecurePrefs write
// through. Made on first use as a world service: it opens "prefs.db" in the
// user data folder ($MURKVALE_DATA_DIR, else $XDG_DATA_HOME/murkvale, else
// ~/.local/share/murkvale; created if missing). If that file cannot be used at
// all the store logs an error and keeps the preferences in memory for the run.
// Tests install a memory store instead: see UseMemoryPrefs in Prefs.h.
#include "engine/prefs/PrefsBackend.h"

#include <memory>

namespace eng {

class World;

class PrefsStore {
public:
    explicit PrefsStore(World& world);
    explicit PrefsStore(std::unique_ptr<PrefsBackend> backend);

    PrefsBackend& backend() { return *m_backend; }
    // The file in use, empty for a memory store.
    const std::string& path() const { return m_path; }

    // The folder user data lives in, created if missing.
    static std::string UserDataDir();
    static std::string DefaultPath() { return UserDataDir() + "/prefs.db"; }
    // The file store at path, or a memory store when it cannot be opened.
    static std::unique_ptr<PrefsStore> OpenFile(const std::string& path);

private:
    std::unique_ptr<PrefsBackend> m_backend;
    std::string m_path;
};

}  // namespace eng
