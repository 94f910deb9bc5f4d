/*
 * Picks the storage behind the preferences: a SQLite file where one can be opened, otherwise
 * memory. Both ways of opening a file end with a working backend, so users of the store need no
 * null check, and a non-empty path tells that the file is in use.
 */
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefsBackend.h"
#include "engine/prefs/SqlitePrefsBackend.h"

#include <cstdlib>
#include <filesystem>

namespace eng {

std::string PrefsStore::UserDataDir() {
    std::string dir;
    // The first variable that is set and not empty wins; the working directory is the last resort.
    if (const char* d = std::getenv("MURKVALE_DATA_DIR"); d && *d) dir = d;
    else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) dir = std::string(x) + "/murkvale";
    else if (const char* h = std::getenv("HOME"); h && *h) dir = std::string(h) + "/.local/share/murkvale";
    else dir = ".";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Not fatal here: the path is still returned, and the attempt to open the file decides whether
    // memory is used.
    if (ec) LogError("prefs: cannot create the data folder " + dir + ": " + ec.message());
    return dir;
}

PrefsStore::PrefsStore(std::unique_ptr<PrefsBackend> backend) : m_backend(std::move(backend)) {}

PrefsStore::PrefsStore(World&) {
    std::string path = DefaultPath();
    if (auto file = SqlitePrefsBackend::Open(path)) {
        m_backend = std::move(file);
        // Set only on success, so path() stays empty for the memory fallback.
        m_path = std::move(path);
    } else {
        LogError("prefs: preferences are kept in memory for this run");
        m_backend = std::make_unique<MemoryPrefsBackend>();
    }
}

std::unique_ptr<PrefsStore> PrefsStore::OpenFile(const std::string& path) {
    if (auto file = SqlitePrefsBackend::Open(path)) {
        auto s = std::make_unique<PrefsStore>(std::move(file));
        s->m_path = path;
        return s;
    }
    return std::make_unique<PrefsStore>(std::make_unique<MemoryPrefsBackend>());
}

}  // namespace eng
