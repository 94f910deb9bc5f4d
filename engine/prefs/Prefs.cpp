/*
 * Replaces a world's preference services with ones sharing a single in-memory store, built in
 * dependency order: the store first, then the plain and encrypted services that point to it.
 */
#include "engine/prefs/Prefs.h"

#include "engine/core/World.h"

namespace eng {

MemoryPrefsBackend& UseMemoryPrefs(World& world) {
    auto backend = std::make_unique<MemoryPrefsBackend>();
    // Taken before the move below empties the pointer; the object itself stays where it is.
    MemoryPrefsBackend& mem = *backend;
    PrefsStore& store = world.SetService(std::make_unique<PrefsStore>(std::move(backend)));
    auto settings = PrefsSettings::Load(world.dataDir() + "/config/prefs.json");
    if (settings) {
        settings->opsLimit = PrefsSettings::MinOpsLimit();
        settings->memLimit = PrefsSettings::MinMemLimit();
    }
    world.SetService(std::make_unique<PlayerPrefs>(store));
    world.SetService(std::make_unique<SecurePrefs>(store, settings));
    return mem;
}

}  // namespace eng
