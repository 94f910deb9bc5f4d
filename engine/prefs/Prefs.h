#pragma once
// Stored preferences of a world: PlayerPrefs (plain) and SecurePrefs
// (encrypted), both over one PrefsStore. All three are world services made on
// first use; the store is the SQLite file in the user data folder.
//
// Tests: call UseMemoryPrefs(world) before anything touches the preferences.
// It installs a memory store (same semantics, records every write) with
// fresh PlayerPrefs and SecurePrefs over it; SecurePrefs uses the world's
// password and salt with the lowest Argon2id limits, which is fast and fine
// for data that dies with the world:
//
//   eng::World world;
//   auto& mem = eng::UseMemoryPrefs(world);
//   ...code under test...
//   EXPECT_EQ(mem.writes().back().key, "USERGOODS");
//
// Tests that use the file store must point $MURKVALE_DATA_DIR at a temp folder.
#include "engine/prefs/MemoryPrefsBackend.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/SecurePrefs.h"

namespace eng {

MemoryPrefsBackend& UseMemoryPrefs(World& world);

}  // namespace eng
