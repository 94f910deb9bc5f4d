/*
 * Reads and writes integer player properties by string key. The named wrappers each pass a fixed
 * key to one of three helpers: Set sends a one-entry map to the networking service under the
 * player's actor number, Get reads the player object directly, and Add is a Get followed by a Set.
 * A null player turns a write into nothing and makes a read return the absent value for that key.
 * No state is kept here between calls.
 */
#include "game/online/ScoreExtensions.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/net/Network.h"
#include "game/online/PlayerCountryProp.h"
#include "game/online/PlayerDeathProp.h"
#include "game/online/PlayerKillProp.h"
#include "game/online/PlayerLevelProp.h"
#include "game/online/PlayerProgressProp.h"
#include "game/online/PlayerRespawnProp.h"
#include "game/online/PlayerSlot1Prop.h"
#include "game/online/PlayerSlot2Prop.h"
#include "game/online/PlayerStateProp.h"

#include <string>

// These are registered with an empty body, so no fields are listed for them. The code below uses
// the classes only for the key constants they hold.
ENG_COMPONENT(PlayerKillProp) {}
ENG_COMPONENT(PlayerDeathProp) {}
ENG_COMPONENT(PlayerProgressProp) {}
ENG_COMPONENT(PlayerStateProp) {}
ENG_COMPONENT(PlayerSlot1Prop) {}
ENG_COMPONENT(PlayerSlot2Prop) {}
ENG_COMPONENT(PlayerCountryProp) {}
ENG_COMPONENT(PlayerLevelProp) {}
ENG_COMPONENT(PlayerRespawnProp) {}

// With -1 for respawn a caller can tell a stored 0 from a missing key; for other keys the two read
// the same. Add starts from this value too, so adding 1 to an absent respawn stores 0.
int ScoreExtensions::AbsentValue(std::string_view key) { return key == PlayerRespawnProp::respawn ? -1 : 0; }

void ScoreExtensions::Set(const eng::NetPlayer* player, std::string_view key, int value) {
    if (!player) return;
    // The service comes from the current world, so one must be current at the time of the call.
    // The key is copied into a string, so the view need not outlive the call.
    eng::World::current().Service<eng::Network>().SetPlayerProperties(player->actorNumber,
                                                                      {{std::string(key), value}});
}

int ScoreExtensions::Get(const eng::NetPlayer* player, std::string_view key) {
    if (!player) return AbsentValue(key);
    return player->Get(key, AbsentValue(key));
}

// Sends the finished sum, not the delta: a stored 5 and a delta of -2 write 3.
void ScoreExtensions::Add(const eng::NetPlayer* player, std::string_view key, int delta) {
    if (!player) return;
    // Wrap instead of overflowing: a stored property is a 32-bit value either way.
    const auto sum = static_cast<std::int64_t>(Get(player, key)) + delta;
    // 2147483647 plus 1 is 2147483648 in 64 bits and wraps to -2147483648 here.
    Set(player, key, static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(sum))));
}

void ScoreExtensions::SetScore(const eng::NetPlayer* p, int v) { Set(p, score, v); }
void ScoreExtensions::AddScore(const eng::NetPlayer* p, int d) { Add(p, score, d); }
int ScoreExtensions::GetScore(const eng::NetPlayer* p) { return Get(p, score); }

void ScoreExtensions::SetKill(const eng::NetPlayer* p, int v) { Set(p, PlayerKillProp::kill, v); }
void ScoreExtensions::AddKill(const eng::NetPlayer* p, int d) { Add(p, PlayerKillProp::kill, d); }
int ScoreExtensions::GetKill(const eng::NetPlayer* p) { return Get(p, PlayerKillProp::kill); }

void ScoreExtensions::SetDeath(const eng::NetPlayer* p, int v) { Set(p, PlayerDeathProp::death, v); }
void ScoreExtensions::AddDeath(const eng::NetPlayer* p, int d) { Add(p, PlayerDeathProp::death, d); }
int ScoreExtensions::GetDeath(const eng::NetPlayer* p) { return Get(p, PlayerDeathProp::death); }

void ScoreExtensions::SetProgress(const eng::NetPlayer* p, int v) { Set(p, PlayerProgressProp::progress, v); }
void ScoreExtensions::AddProgress(const eng::NetPlayer* p, int d) { Add(p, PlayerProgressProp::progress, d); }
int ScoreExtensions::GetProgress(const eng::NetPlayer* p) { return Get(p, PlayerProgressProp::progress); }

void ScoreExtensions::SetState(const eng::NetPlayer* p, int v) { Set(p, PlayerStateProp::state, v); }
void ScoreExtensions::AddState(const eng::NetPlayer* p, int d) { Add(p, PlayerStateProp::state, d); }
int ScoreExtensions::GetState(const eng::NetPlayer* p) { return Get(p, PlayerStateProp::state); }

void ScoreExtensions::SetSlot1(const eng::NetPlayer* p, int v) { Set(p, PlayerSlot1Prop::slot1, v); }
int ScoreExtensions::GetSlot1(const eng::NetPlayer* p) { return Get(p, PlayerSlot1Prop::slot1); }
void ScoreExtensions::SetSlot2(const eng::NetPlayer* p, int v) { Set(p, PlayerSlot2Prop::slot2, v); }
int ScoreExtensions::GetSlot2(const eng::NetPlayer* p) { return Get(p, PlayerSlot2Prop::slot2); }
void ScoreExtensions::SetCountry(const eng::NetPlayer* p, int v) { Set(p, PlayerCountryProp::country, v); }
int ScoreExtensions::GetCountry(const eng::NetPlayer* p) { return Get(p, PlayerCountryProp::country); }
void ScoreExtensions::SetLevel(const eng::NetPlayer* p, int v) { Set(p, PlayerLevelProp::level, v); }
int ScoreExtensions::GetLevel(const eng::NetPlayer* p) { return Get(p, PlayerLevelProp::level); }
void ScoreExtensions::SetRespawn(const eng::NetPlayer* p, int v) { Set(p, PlayerRespawnProp::respawn, v); }
int ScoreExtensions::GetRespawn(const eng::NetPlayer* p) { return Get(p, PlayerRespawnProp::respawn); }
