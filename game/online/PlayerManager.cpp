/*
 * Registers online soldiers by actor number and ties each to its network player, which is looked
 * up again at each use. SetUserNode hands over the local pair, and until then the local property
 * writes do nothing. AddPlayer stores a soldier; on the master client it also starts a delayed
 * slot choice, which goes out through GameState, and SetRespawnByIndex turns a slot into a team.
 * Updates run the grenade queue and then rebuild the team lists from the network teams, except
 * during play with ShowTeams off. Stored references can resolve to null, so walks over the
 * registry test them first.
 */
#include "game/online/PlayerManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/net/Network.h"
#include "game/core/GameMode.h"
#include "game/core/UserData.h"
#include "game/core/UserManager.h"
#include "game/gui/GameHolder.h"
#include "game/online/GameState.h"
#include "game/online/LevelManager.h"
#include "game/online/RoomManager.h"
#include "game/online/ScoreExtensions.h"
#include "game/online/UX_Minimap.h"
#include "game/online/UX_Result.h"
#include "game/soldier/PlayerNode.h"

#include <algorithm>
#include <array>
#include <glm/geometric.hpp>

ENG_COMPONENT(PlayerManager) {
    r.Field("ShowScores", &PlayerManager::ShowScores);
    r.Field("ShowDropButton", &PlayerManager::ShowDropButton);
    r.Field("DropOffset", &PlayerManager::DropOffset);
}

namespace {

// OnStart appends these to m_imgList in this order, so a texture's index there follows its place
// in this array; reordering shifts the indexes.
constexpr const char* kScoreboardTextures[] = {
    "UI/Play/ui_radar_enemy",  "UI/Control/ui_dot_white",  "UI/Play/ui_play_radar_point_enemy",
    "UI/Play/ui_play_radar_point_ally", "UI/Play/ui_rank_enemy_bar", "UI/Play/ui_rank_ally_bar",
    "UI/Play/ui_point",        "UI/Lobby/ui_lobby_focus",  "UI/Lobby/ui_lobby_master",
    "UI/Lobby/ui_lobby_ready"};

const char* Bool(bool b) { return b ? "True" : "False"; }

// In this mode IsOurTeamComp finds no teammates among known players, AddPlayer skips the delayed
// team check, and joins and leaves update the game state's player total instead.
bool IsSurvival() { return GameMode::inst().GetGameMode() == GameMode::SURVIVAL; }

}  // namespace

eng::Network& PlayerManager::Net() const { return world().Service<eng::Network>(); }

// ---- lifecycle -----------------------------------------------------------------------

void PlayerManager::OnCreate() {
    // While this is true RefreshPlayerList rebuilds even during play; OnStart turns it off.
    ShowTeams = true;
    DropOffset = 0.5f;
    mListPlayer.Clear();
    mListBlue.clear();
    mListRed.clear();
    mListShell.clear();
}

void PlayerManager::OnStart() {
    for (const char* path : kScoreboardTextures) m_imgList.push_back(world().resources().Load<eng::Texture2D>(path));
    ShowTeams = false;
    // With the state at PLAYING and ShowTeams off, RefreshPlayerList returns early, so the team
    // lists keep their last content until either one changes.
    if (GameState* state = GameState::inst()) state->SetGameState(GameState::PLAYING);
}

void PlayerManager::OnUpdate() {
    Processing();
    RefreshPlayerList();
}

// ---- queries -------------------------------------------------------------------------

const eng::NetPlayer* PlayerManager::GetLocalPlayer() const { return m_bLocalKnown ? Net().localPlayer() : nullptr; }

// Stricter than asking the network alone: it also needs the local player to have been handed over.
// The SetMaster methods ask only the network, so they work before that.
bool PlayerManager::IsLocalMaster() const { return GetLocalPlayer() && Net().isMasterClient(); }

const eng::NetPlayer* PlayerManager::GetPlayer(int id) const { return Net().FindPlayer(id); }

// Null means either an index outside the list or a soldier that no longer exists, so callers must
// test the result in both cases.
PlayerNode* PlayerManager::GetBlueTeamNodeByIndex(int index) const {
    return index >= 0 && index < GetBlueTeamCount() ? mListBlue[static_cast<std::size_t>(index)].get() : nullptr;
}

PlayerNode* PlayerManager::GetRedTeamNodeByIndex(int index) const {
    return index >= 0 && index < GetRedTeamCount() ? mListRed[static_cast<std::size_t>(index)].get() : nullptr;
}

int PlayerManager::GetSurvivalPlayerCount() const {
    int alive = 0;
    mListPlayer.ForEach([&](int, const eng::Ref<PlayerNode>& ref) {
        if (const PlayerNode* node = ref.get(); node && !node->IsDeath()) ++alive;
    });
    return alive;
}

// The rank is one plus the number of other soldiers with a strictly higher score, so ties share a
// rank. With scores 5, 5 and 3, both fives get rank 1 and the three gets rank 3. Without a local
// soldier it is 1.
int PlayerManager::GetPlayerRank() const {
    const PlayerNode* user = m_UserPlayer.get();
    if (!user) return 1;
    const int own = ScoreExtensions::GetScore(GetPlayer(user->actorNr));
    int rank = 1;
    mListPlayer.ForEach([&](int, const eng::Ref<PlayerNode>& ref) {
        const PlayerNode* node = ref.get();
        if (!node || node == user) return;
        const eng::NetPlayer* player = GetPlayer(node->actorNr);
        if (player && ScoreExtensions::GetScore(player) > own) ++rank;
    });
    return rank;
}

// True without a local soldier. Otherwise the registry must exceed the room's limit, and then only
// the soldier with the highest actorID gets true: with a limit of 8 and nine soldiers, one device
// answers true and the other eight false.
bool PlayerManager::IsFullRoom() const {
    const PlayerNode* user = m_UserPlayer.get();
    if (!user) return true;
    // Without a room the limit counts as 0, so a single registered soldier already exceeds it.
    const eng::NetRoom* room = Net().room();
    if (mListPlayer.size() <= (room ? room->maxPlayers : 0)) return false;
    bool higher = false;
    mListPlayer.ForEach([&](int, const eng::Ref<PlayerNode>& ref) {
        if (const PlayerNode* node = ref.get(); node && node->actorID > user->actorID) higher = true;
    });
    return !higher;
}

int PlayerManager::GetTeam(int actor) const {
    const eng::NetPlayer* player = GetPlayer(actor);
    return player ? static_cast<int>(player->team) : static_cast<int>(TEAM_NONE);
}

// An unknown actor gives false, just as a red or teamless one does; use GetTeam to tell red from
// none.
bool PlayerManager::IsBlueTeam(int actor) const {
    const eng::NetPlayer* player = GetPlayer(actor);
    return player && player->team == TEAM_BLUE;
}

// Compares with the flag SetRespawnByIndex derives from the slot, not with the network team, so it
// can differ from IsBlueTeam until both are written.
bool PlayerManager::IsOurTeamByTeam(bool blue) const {
    const PlayerNode* user = m_UserPlayer.get();
    return user && blue == user->m_bBlueteam;
}

// The order of the tests decides the result: a missing player counts as a teammate even in
// survival, while two known players are never teammates in survival or when either has no team.
bool PlayerManager::IsOurTeamComp(int actorNr, int index) const {
    const eng::NetPlayer* a = GetPlayer(actorNr);
    const eng::NetPlayer* b = GetPlayer(index);
    if (!a || !b) return true;
    if (IsSurvival()) return false;
    if (a->team == TEAM_NONE || b->team == TEAM_NONE) return false;
    return a->team == b->team;
}

bool PlayerManager::IsCompleteLoadByUser() const {
    const eng::NetPlayer* local = GetLocalPlayer();
    return local && ScoreExtensions::GetProgress(local) >= 100;
}

// State 3 is the first that counts as complete; IsCompleteState uses the same threshold for the
// whole registry.
int PlayerManager::IsCompleteStateByUser() const {
    const eng::NetPlayer* local = GetLocalPlayer();
    return local && ScoreExtensions::GetState(local) > 2 ? 1 : 0;
}

// ---- registration ------------------------------------------------------------------

void PlayerManager::SetUserNode(PlayerNode* node, const eng::NetPlayer* player) {
    m_UserPlayer = node;
    // A null player keeps GetLocalPlayer null, which turns the SetUser property writes into
    // no-ops. Clear leaves this flag and m_UserPlayer as they are.
    m_bLocalKnown = player != nullptr;
    eng::Log(std::string("SetUserNode IsMasterClient = ") + Bool(player && Net().isMasterClient()));
}

void PlayerManager::AddPlayer(int id, PlayerNode* node) {
    if (!node) return;
    mListPlayer.Set(id, eng::Ref<PlayerNode>(node));
    // Only the master client picks slots, so devices do not choose competing ones for the same
    // soldier.
    if (IsLocalMaster()) StartSequence(WaitSendRespawn(id));
    // The sequences hold a reference instead of a raw pointer because the soldier may be gone when
    // their wait ends.
    StartSequence(WaitPlayerRadar(eng::Ref<PlayerNode>(node)));
    if (UX_Result* result = UX_Result::inst()) result->UpdateMaxPlayer();
    if (!IsSurvival()) {
        StartSequence(WaitPlayerStatus(eng::Ref<PlayerNode>(node)));
    } else if (GameState* state = GameState::inst()) {
        state->SetTotalPlayer(GetPlayerCount());
    }
}

void PlayerManager::RemovePlayer(int actor) {
    eng::Ref<PlayerNode>* entry = mListPlayer.Find(actor);
    if (!entry) return;
    // The message needs the soldier and entry points into the map, so this must come before
    // Remove.
    if (GameState* state = GameState::inst()) state->AddText(entry->get(), "has left the game!");
    mListPlayer.Remove(actor);
    RefreshPlayerList();
    if (IsSurvival())
        if (GameState* state = GameState::inst()) state->SetTotalPlayer(GetPlayerCount());
}

void PlayerManager::RefreshPlayerList() {
    GameState* state = GameState::find();
    // During play with ShowTeams off nothing below runs: the lists stay as they were, and entries
    // whose player has left stay until RemovePlayer or a later rebuild.
    if (state && state->GetGameState() == GameState::PLAYING && !ShowTeams) return;
    mListBlue.clear();
    mListRed.clear();
    const eng::NetPlayer* local = GetLocalPlayer();
    // Keys are collected first and removed after the walk, because removing an entry inside
    // ForEach would change the map while it is being traversed.
    std::vector<int> gone;
    mListPlayer.ForEach([&](int key, eng::Ref<PlayerNode>& ref) {
        PlayerNode* node = ref.get();
        const eng::NetPlayer* player = node ? GetPlayer(node->actorNr) : nullptr;
        // An entry is dropped when its soldier no longer exists or the network no longer knows its
        // player.
        if (!player) {
            gone.push_back(key);
            return;
        }
        // A player without a team stays in the registry but enters neither list, so the two team
        // counts can add up to less than GetPlayerCount.
        if (player->team == TEAM_BLUE) mListBlue.push_back(ref);
        if (player->team == TEAM_RED) mListRed.push_back(ref);
        if (local) node->SetOurTeam(player->team == local->team);
    });
    for (int key : gone) mListPlayer.Remove(key);
}

void PlayerManager::Clear() {
    mListPlayer.Clear();
    mListBlue.clear();
    mListRed.clear();
    if (const eng::NetPlayer* local = GetLocalPlayer()) {
        ScoreExtensions::SetScore(local, 0);
        ScoreExtensions::SetKill(local, 0);
        ScoreExtensions::SetDeath(local, 0);
    }
}

void PlayerManager::OnLeaveRoom() {
    // Clear comes before LeaveRoom because it also writes zero score, kills and deaths to the
    // local network player. Being static, this still leaves the room when no registry exists.
    if (PlayerManager* registry = PlayerManager::inst()) registry->Clear();
    eng::World::current().Service<eng::Network>().LeaveRoom();
}

void PlayerManager::OnNoMatch() {
    eng::Log("OnNoMatch!!");
    GameMode::inst().SetGameMode(GameMode::NONE);
    // Room state 2 marks this exit and 3 the one in OnNoStart; otherwise both reset the mode and
    // leave in the same way.
    UserManager::inst().SetRoomState(2);
    OnLeaveRoom();
}

void PlayerManager::OnNoStart() {
    eng::Log("OnNoStart!!");
    GameMode::inst().SetGameMode(GameMode::NONE);
    UserManager::inst().SetRoomState(3);
    OnLeaveRoom();
}

// Adds one point to the team of the given actor; an unknown or teamless actor changes neither
// score.
void PlayerManager::AddScore(int actor) {
    const eng::NetPlayer* player = GetPlayer(actor);
    GameState* state = GameState::inst();
    if (!player || !state) return;
    if (player->team == TEAM_RED) state->AddRedScore(1);
    if (player->team == TEAM_BLUE) state->AddBlueScore(1);
}

// ---- the local player's properties --------------------------------------------------

void PlayerManager::SetUserProgress(int progress) {
    if (const eng::NetPlayer* local = GetLocalPlayer()) ScoreExtensions::SetProgress(local, progress);
}

void PlayerManager::SetUserState(int state) {
    if (const eng::NetPlayer* local = GetLocalPlayer()) ScoreExtensions::SetState(local, state);
}

// Changes only the network team. The soldier's m_bBlueteam flag is set separately by
// SetRespawnByIndex.
void PlayerManager::SetUserTeam(int team) {
    if (GetLocalPlayer()) Net().SetTeam(static_cast<eng::NetTeam>(team));
}

void PlayerManager::SetUserRespawn(int slot) {
    eng::Log("SetUserRespawn = " + std::to_string(slot));
    if (const eng::NetPlayer* local = GetLocalPlayer()) ScoreExtensions::SetRespawn(local, slot);
}

// ---- room properties ----------------------------------------------------------------

void PlayerManager::SetMasterRoomOpen(bool open) {
    if (!Net().isMasterClient()) return;
    eng::Log(std::string("SetMasterRoomOpen = ") + Bool(open));
    Net().SetRoomOpen(open);
}

void PlayerManager::SetMasterRoomState(int state) {
    const eng::NetRoom* room = Net().room();
    // The state is written only if the room already carries the property, so this never creates
    // it. SetMasterMapType follows the same rule for its own key.
    if (!Net().isMasterClient() || !room || !room->props.contains("RoomState")) return;
    Net().SetRoomProperties({{"RoomState", std::to_string(state)}});
    // Any state written here also reopens the room; a caller that wants it closed must call
    // SetMasterRoomOpen(false) afterwards.
    SetMasterRoomOpen(true);
}

void PlayerManager::SetMasterMapType(int type) {
    if (!Net().isMasterClient()) return;
    eng::Log("SetMasterMapType = " + std::to_string(type));
    const eng::NetRoom* room = Net().room();
    if (room && room->props.contains("MapType")) Net().SetRoomProperties({{"MapType", std::to_string(type)}});
}

void PlayerManager::OnRoomProperties() {
    if (Net().isMasterClient()) eng::Log("OnRoomProperties!");
}

// ---- match start ---------------------------------------------------------------------

void PlayerManager::ResetPlayers() {
    // Resets the local soldier only; the other registered soldiers are untouched.
    PlayerNode* user = m_UserPlayer.get();
    if (!user) return;
    user->Clear();
    user->OnGravity(true);
    user->OnActive();
}

void PlayerManager::ResetPlayersProgress() {
    // Only this device's player can be written here; every device clears its
    // own when its map load begins.
    const eng::NetPlayer* local = GetLocalPlayer();
    if (!local) return;
    // Progress is cleared only while the registry holds the local player's soldier, so after Clear
    // this writes nothing.
    mListPlayer.ForEach([&](int, const eng::Ref<PlayerNode>& ref) {
        const PlayerNode* node = ref.get();
        if (node && node->actorNr == local->actorNumber) ScoreExtensions::SetProgress(local, 0);
    });
}

// ---- spawn slots and teams ----------------------------------------------------------

int PlayerManager::GetRespawnByIndex(int actor) const {
    // Marks the slots held by the other soldiers and returns the lowest free one. If others hold
    // 0, 1 and 3, the result is 2, which is blue with list index 1. The actor's own entry is
    // skipped, so its current slot counts as free.
    std::array<bool, kSlotCount> held{};
    mListPlayer.ForEach([&](int key, const eng::Ref<PlayerNode>& ref) {
        const PlayerNode* node = ref.get();
        if (key == actor || !node) return;
        // A slot outside 0 to 7 reserves nothing; the range test also keeps the array index valid.
        if (node->respawn >= 0 && node->respawn < kSlotCount) held[static_cast<std::size_t>(node->respawn)] = true;
    });
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (!held[static_cast<std::size_t>(slot)]) return slot;
    // All eight slots are taken; WaitSendRespawn then sends nothing.
    return -1;
}

void PlayerManager::SetRespawnByIndex(int actor, int slot) {
    eng::Ref<PlayerNode>* entry = mListPlayer.Find(actor);
    PlayerNode* node = entry ? entry->get() : nullptr;
    if (!node) return;
    node->respawn = slot;
    // Even slots are blue and odd ones red: slot 4 is blue and slot 5 red, both with list index 2.
    // A slot outside the range counts as blue.
    const bool blue = IsBlueSlot(slot);
    const int team = blue ? TEAM_BLUE : TEAM_RED;
    eng::Log("SetRespawnByIndex = " + std::to_string(actor) + "/" + std::to_string(slot) + "/" + std::to_string(team));
    // Only the device that owns the soldier publishes its team and slot; on the others just the
    // soldier's own fields change.
    if (node == m_UserPlayer.get()) {
        eng::Log("SetRespawnByIndex User = " + std::to_string(team));
        if (GetLocalPlayer()) SetUserTeam(team);
        SetUserRespawn(slot);
        // A guest goes on to its start only here, after its team and slot have been written; the
        // master client skips this call.
        if (!IsLocalMaster())
            if (RoomManager* room = RoomManager::inst()) room->OnGuestStart();
    }
    if (GameState* state = GameState::inst()) state->AddText(node, "joined the game!");
    node->m_bBlueteam = blue;
}

eng::Vec3 PlayerManager::GetPositionByIndex(int index, bool bUser) {
    const bool blue = IsBlueSlot(index);
    const int listIndex = SlotListIndex(index);
    eng::Log("GetPositionByIndex 0 = " + std::string(Bool(blue)) + "/" + std::to_string(listIndex) + "/" + Bool(bUser));
    LevelManager* level = LevelManager::inst();
    // Without a level manager the position is the origin. Otherwise slot 7 asks for red position 3
    // and slot 6 for blue position 3; bUser affects only the log.
    if (!level) return {0, 0, 0};
    return blue ? level->GetBluePositionByIndex(listIndex) : level->GetRedPositionByIndex(listIndex);
}

void PlayerManager::CopyPlayerProperties(PlayerNode& node, bool withRespawn) const {
    // If the player is unknown, the soldier keeps the values copied last.
    const eng::NetPlayer* player = GetPlayer(node.actorNr);
    if (!player) return;
    node.score = ScoreExtensions::GetScore(player);
    node.killcount = ScoreExtensions::GetKill(player);
    node.deathcount = ScoreExtensions::GetDeath(player);
    node.country = ScoreExtensions::GetCountry(player);
    node.level = ScoreExtensions::GetLevel(player);
    if (withRespawn && ScoreExtensions::GetRespawn(player) >= 0) node.respawn = ScoreExtensions::GetRespawn(player);
}

eng::Seq PlayerManager::WaitSendRespawn(int actor) {
    co_await eng::Wait(1.0f);
    // The slot is chosen after the wait, not when the soldier joins, so slots applied during that
    // second count as held.
    const int slot = GetRespawnByIndex(actor);
    if (slot < 0) co_return;
    if (GameState* state = GameState::inst()) state->SendPlayerRespawn(actor, slot);
}

eng::Seq PlayerManager::WaitPlayerStatus(eng::Ref<PlayerNode> node) {
    co_await eng::Wait(1.0f);
    // Both soldiers are resolved after the wait: the local one may register during that second,
    // and the other may disappear.
    PlayerNode* user = m_UserPlayer.get();
    PlayerNode* other = node.get();
    if (!user || !other) co_return;
    const eng::NetPlayer* a = GetPlayer(user->actorNr);
    const eng::NetPlayer* b = GetPlayer(other->actorNr);
    if (a && b) other->SetOurTeam(a->team == b->team);
}

eng::Seq PlayerManager::WaitPlayerRadar(eng::Ref<PlayerNode> node) {
    co_await eng::Wait(2.0f);
    if (PlayerNode* n = node.get()) AddPlayerRadar(n);
}

eng::Seq PlayerManager::WaitModeChange() {
    co_await eng::Wait(1.0f);
    // The shared screen measures are updated first, before the panels below react to the change;
    // this happens even without a local soldier.
    GameHolder::inst().UpdateScreen();
    PlayerNode* user = m_UserPlayer.get();
    if (!user) co_return;
    if (UX_Result* result = UX_Result::inst()) result->OnModeChange();
    if (GameState* state = GameState::inst()) state->OnModeChange();
    // The cast gives null when the soldier has no minimap or one of another type, and the call is
    // then skipped.
    if (auto* minimap = dynamic_cast<UX_Minimap*>(user->GetMinimap())) minimap->OnModeChange();
}

void PlayerManager::FlipTeam() {
    const eng::NetPlayer* local = GetLocalPlayer();
    // A player without a team has no opposite side, so the team is left alone.
    if (!local || local->team == TEAM_NONE) return;
    SetUserTeam(local->team == TEAM_RED ? TEAM_BLUE : TEAM_RED);
}

void PlayerManager::NoTeam() { SetUserTeam(TEAM_NONE); }

eng::Seq PlayerManager::AssignTeam() {
    co_await eng::Wait(0.5f);
    const int red = GetRedTeamCount(), blue = GetBlueTeamCount();
    // Red is chosen only when blue leads by at least two. One red and three blue give red; two red
    // and three blue, or equal counts, give blue. The counts come from the lists of the last
    // rebuild.
    const int team = red + 1 < blue ? TEAM_RED : TEAM_BLUE;
    eng::Log("AssignTeam = " + std::to_string(red) + "/" + std::to_string(blue) + "/" + std::to_string(team));
    SetUserTeam(team);
    UpdateWeapon();
}

eng::Seq PlayerManager::WaitPlayerTeam() {
    co_await eng::Wait(1.0f);
    FixedTeam();
}

// Marks every other soldier as friend or foe by comparing its network team with the local
// soldier's. RefreshPlayerList does this too, but may be skipped during play; this has no such
// condition.
void PlayerManager::FixedTeam() {
    const PlayerNode* user = m_UserPlayer.get();
    const eng::NetPlayer* own = user ? GetPlayer(user->actorNr) : nullptr;
    if (!own) return;
    mListPlayer.ForEach([&](int, const eng::Ref<PlayerNode>& ref) {
        PlayerNode* node = ref.get();
        if (!node || node == user) return;
        if (const eng::NetPlayer* player = GetPlayer(node->actorNr)) node->SetOurTeam(player->team == own->team);
    });
}

void PlayerManager::OnPlayerNetworkSlot() {
    const eng::NetPlayer* local = GetLocalPlayer();
    const int character = UserManager::inst().GetType();
    for (int slot = 0; slot < 2; ++slot) {
        const UserData::ItemSlotNode* node = UserData::inst().GetItemSlotByIndex(character, slot);
        if (!node || !local) continue;
        eng::Log("OnPlayerNetworkSlot" + std::to_string(slot + 1) + " =" + std::to_string(node->index));
        ScoreExtensions::SetSlot1(local, node->index);
    }
}

// Changes no weapon: it only logs the slot value of the other players, or of all players while the
// local one is not known.
void PlayerManager::UpdateWeapon() {
    const eng::NetPlayer* local = GetLocalPlayer();
    for (const eng::NetPlayer* player : Net().players())
        if (player != local) eng::Log("UpdateWeapon = " + std::to_string(ScoreExtensions::GetSlot1(player)));
}

void PlayerManager::UpdatePlayerList() {
    UpdatePlayerRank();
    if (GameState* state = GameState::inst()) state->SendScore();
}

bool PlayerManager::IsOurTeam(int actor) const {
    const PlayerNode* user = m_UserPlayer.get();
    // Only blue or not blue is compared, so red, teamless and unknown actors fall on the same
    // side.
    return user && IsBlueTeam(user->actorID) == IsBlueTeam(actor);
}

bool PlayerManager::IsEnoughPlayer() const {
    const PlayerNode* user = m_UserPlayer.get();
    // Works like IsFullRoom but with a fixed count of nine instead of the room's limit, and it
    // answers false, not true, without a local soldier.
    if (!user || GetPlayerCount() < 9) return false;
    bool higher = false;
    mListPlayer.ForEach([&](int, const eng::Ref<PlayerNode>& ref) {
        if (const PlayerNode* node = ref.get(); node && node != user && node->actorID > user->actorID) higher = true;
    });
    return !higher;
}

bool PlayerManager::IsCompleteLoad() const {
    int counted = 0;
    bool all = true;
    mListPlayer.ForEach([&](int, const eng::Ref<PlayerNode>& ref) {
        const PlayerNode* node = ref.get();
        const eng::NetPlayer* player = node ? GetPlayer(node->actorNr) : nullptr;
        // Entries without a soldier or network player are left out, so a departed player cannot
        // hold the result at false.
        if (!player) return;
        ++counted;
        all = all && ScoreExtensions::GetProgress(player) >= 100;
    });
    // At least one player must have been counted, so an empty registry is not reported as loaded.
    // Progress values of 100, 100 and 80 give false.
    return counted > 0 && all;
}

bool PlayerManager::IsCompleteState() const {
    int counted = 0;
    bool all = true;
    mListPlayer.ForEach([&](int, const eng::Ref<PlayerNode>& ref) {
        const PlayerNode* node = ref.get();
        const eng::NetPlayer* player = node ? GetPlayer(node->actorNr) : nullptr;
        if (!player) return;
        ++counted;
        all = all && ScoreExtensions::GetState(player) > 2;
    });
    // Follows IsCompleteLoad, with states from 3 upward in place of progress: 3, 4 and 3 give
    // true, while a single 2 gives false.
    return counted > 0 && all;
}
