/*
 * Turns the level index into a playable set-up. OnCreate attaches the match components first, so
 * that initialize, called later from OnStart, can look up GameState and PlayerManager through
 * their inst() calls. initialize finds the level's row in a constant table, sets the online mode,
 * copies the spawn points into the member lists, runs the row's extra step and hands the play time
 * to GameState. ResetLevel empties the lists and runs the same path again after m_idxLevel has
 * changed. The position getters read those lists and fall back to the origin when there is no
 * point to give.
 */
#include "game/online/LevelManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/core/GameConfig.h"
#include "game/effects/CameraManager.h"
#include "game/gui/GameHolder.h"
#include "game/online/GameState.h"
#include "game/online/PlayerManager.h"
#include "game/online/RoomManager.h"
#include "game/online/UX_Manager.h"
#include "game/online/UX_Result.h"
#include "game/online/UX_Screen.h"
#include "game/soldier/PlayerNode.h"

#include <array>

ENG_COMPONENT(LevelManager) { r.Field("m_idxLevel", &LevelManager::m_idxLevel); }

namespace {

using V = eng::Vec3;
// The rows below hold spans, not copies, so these arrays must keep static storage for as long as
// the table is in use.
constexpr V kDark01Blue[] = {{98.9f, 3, -48.1f}};
constexpr V kDark01Red[] = {{-98.9f, 3, 55.3f}};
constexpr V kDark02Blue[] = {{52, 3, -16}, {50, 3, -14}, {52, 3, -12}, {50, 3, -10}, {72, 3, -8}};
constexpr V kDark02Red[] = {{-59, 3, 20}, {-57, 3, 18}, {-59, 3, 16}, {-57, 3, 14}, {-59, 3, 12}};
constexpr V kDark04Blue[] = {{-65, 2, -93}, {68, 3, -94}, {69, 3, 4}, {11, 1, -73}, {-66, 2, -94}};
constexpr V kDark04Red[] = {{71, 2.5f, 71.5f}, {-40, 2, 2}, {32, 1, 33}, {1.5f, 1, 76}, {72, 2.5f, 72.5f}};
constexpr V kDark03Blue[] = {{84, 3.5f, -27}, {82, 3.5f, -25}, {84, 3.5f, -23}, {82, 3.5f, -21}, {84, 3.5f, -19}};
constexpr V kDark03Red[] = {{-84, 3.5f, 24}, {-82, 3.5f, 22}, {-84, 3.5f, 20}, {-82, 3.5f, 18}, {-84, 3.5f, 16}};
constexpr V kIce01Blue[] = {{100, 0.2f, -100}};
constexpr V kIce01Red[] = {{-100, 0.2f, -100}};

using L = LevelManager;
// FindRow matches on the level field, so the row order carries no meaning. A row without a step
// gets Step::None from the struct's default.
const L::LevelRow kLevels[] = {
    {.level = L::VILLAGE, .mode = GameMode::NONE, .blue = {}, .red = {}},
    {.level = L::DARK_01, .mode = GameMode::TEAMBATTLE, .blue = kDark01Blue, .red = kDark01Red},
    {.level = L::DARK_02, .mode = GameMode::TEAMBATTLE, .blue = kDark02Blue, .red = kDark02Red, .step = L::Step::Minimap},
    {.level = L::DARK_04, .mode = GameMode::SURVIVAL, .blue = kDark04Blue, .red = kDark04Red, .step = L::Step::Water},
    {.level = L::DARK_03, .mode = GameMode::TEAMMISSION, .blue = kDark03Blue, .red = kDark03Red, .step = L::Step::Minimap},
    {.level = L::ICE_01, .mode = GameMode::TEAMBATTLE, .blue = kIce01Blue, .red = kIce01Red},
};

// Indexed by the enum's value, so the order must follow LEVELTYPE and not the digits: value 3 is
// DARK_04 and value 4 is DARK_03. A name too many fails to compile, but one too few would leave an
// empty entry at the end.
constexpr std::array<std::string_view, L::MAX> kNames = {
    "VILLAGE", "DARK_01", "DARK_02", "DARK_04", "DARK_03", "DARK_05", "DARK_06", "DARK_07", "DARK_08", "DARK_09",
    "DARK_10", "FIRE_01", "FIRE_02", "FIRE_03", "FIRE_04", "FIRE_05", "FIRE_06", "ICE_01",  "ICE_02",  "ICE_03",
    "ICE_04",  "ICE_05",  "INFINITY"};

// An index outside the list gives the origin instead of failing. DARK_01 has one blue point, so
// index 0 gives {98.9, 3, -48.1} and index 1 gives {0, 0, 0}.
eng::Vec3 PointAt(const std::vector<eng::Vec3>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return {0, 0, 0};
    return list[static_cast<std::size_t>(index)];
}

eng::Vec3 RandomPoint(const std::vector<eng::Vec3>& list) {
    // Indexing an empty vector is undefined, so a level without points gets the origin before a
    // number is drawn.
    if (list.empty()) return {0, 0, 0};
    return list[static_cast<std::size_t>(eng::World::current().Service<eng::Random>().Range(0, static_cast<int>(list.size())))];
}

}  // namespace

// The pointer leads into the static table and stays valid. It is null for a level without a row,
// such as DARK_05, and callers have to test it.
const LevelManager::LevelRow* LevelManager::FindRow(int level) {
    for (const LevelRow& row : kLevels)
        if (row.level == level) return &row;
    return nullptr;
}

std::string_view LevelManager::LevelName(int level) {
    if (level < 0 || level >= MAX) return "MAX";
    return kNames[static_cast<std::size_t>(level)];
}

// ---- lifecycle -----------------------------------------------------------------------

void LevelManager::OnCreate() {
    eng::Log("LevelManager::Awake");
    gameObject().AddComponent<GameState>();
    gameObject().AddComponent<UX_Manager>();
    // The lobby scene at index 0 gets no player registry from here, which is one reason why the
    // code below tests PlayerManager::inst() before using it.
    if (m_idxLevel > VILLAGE) gameObject().AddComponent<PlayerManager>();
    gameObject().AddComponent<UX_Result>();
}

void LevelManager::OnStart() {
    eng::Log("LevelManager::Start");
    // The loading screen and the room draw in the display holder's text
    // styles; before a heads-up display has started it, measure here.
    if (!GameHolder::inst().GetSkin()) GameHolder::inst().UpdateScreen();
    initialize();
    UX_Screen::inst().SetScreenType(UX_Screen::READY);
    if (m_idxLevel == ICE_01) gameObject().AddComponent<RoomManager>();
}

void LevelManager::OnUpdate() { UX_Screen::inst().Update(); }

void LevelManager::OnGui() { UX_Screen::inst().Render(0); }

// ---- set-up --------------------------------------------------------------------------

void LevelManager::initialize() {
    eng::Log("LevelManager::initialize = " + std::string(LevelName(m_idxLevel)));
    // The points are appended, not assigned, so a second call without the clearing in ResetLevel
    // would double the lists. For a level without a row the mode set earlier stays in force.
    if (const LevelRow* row = FindRow(m_idxLevel)) {
        GameMode::inst().SetGameMode(row->mode);
        mListBlue.insert(mListBlue.end(), row->blue.begin(), row->blue.end());
        mListRed.insert(mListRed.end(), row->red.begin(), row->red.end());
        if (row->step == Step::Minimap) AddMinimapToUser();
        // The sequence waits and finishes later; initialize goes on at once and sets the play time
        // without it.
        if (row->step == Step::Water) StartSequence(WaitWater());
    }
    // A configured length is the matches' own; the lobby and the room keep the
    // game's, so that a short test match does not end in the room.
    const int configured = world().Service<GameConfig>().playTime;
    const bool match = m_idxLevel != VILLAGE && m_idxLevel != ICE_01;
    // With a configured 60, DARK_02 lasts 60 seconds while VILLAGE and ICE_01 keep 300. A
    // configured 0 or less also means 300.
    const float seconds = match && configured > 0 ? static_cast<float>(configured) : kPlayTime;
    if (GameState* state = GameState::inst()) state->SetPlayTime(seconds);
}

void LevelManager::ResetLevel() {
    // The clearing has to come before initialize, which appends: DARK_02 would otherwise hold ten
    // blue points after a reset instead of five. initialize does not refill mListRand, so that
    // list stays empty until AddRandPosition is called.
    mListRand.clear();
    mListBlue.clear();
    mListRed.clear();
    initialize();
    if (CameraManager* camera = CameraManager::instance()) camera->Reset();
}

void LevelManager::AddMinimapToUser() {
    PlayerManager* registry = PlayerManager::inst();
    // With no registry or no user node yet, nothing is added and this method does not try again.
    if (PlayerNode* user = registry ? registry->GetUserNode() : nullptr) user->AddUXMinimap();
}

eng::Seq LevelManager::WaitWater() {
    // The look-ups come after the one-second wait, so objects that appear during that second are
    // still found.
    co_await eng::Wait(1.0f);
    eng::GameObject* water = world().FindWithTag("Respawn");
    // The minimap is added further down, so a scene without the tagged object gets neither the
    // minimap nor the camera's water from this sequence.
    if (!water) co_return;
    PlayerManager* registry = PlayerManager::inst();
    PlayerNode* user = registry ? registry->GetUserNode() : nullptr;
    if (!user) co_return;
    user->AddUXMinimap();
    if (CameraManager* camera = user->GetCameraManager()) camera->SetWaterTransform(&water->transform());
}

// ---- points --------------------------------------------------------------------------

eng::Vec3 LevelManager::GetBluePositionByIndex(int index) const { return PointAt(mListBlue, index); }
eng::Vec3 LevelManager::GetRedPositionByIndex(int index) const { return PointAt(mListRed, index); }

eng::Vec3 LevelManager::GetLookPosition() const {
    switch (m_idxLevel) {
        case DARK_02:
        case DARK_04:
        case DARK_03: return {0, 2, 0};
        case DARK_05: return {4, 0, 0};
        case DARK_07: return {55, 0, 55};
        case ICE_01: return {0, 1, 0};
        // VILLAGE and DARK_01 share this point with the other levels that have no case of their
        // own.
        default: return {120, -0.2f, 4};
    }
}

eng::Vec3 LevelManager::GetBluePosition() const { return RandomPoint(mListBlue); }
eng::Vec3 LevelManager::GetRedPosition() const { return RandomPoint(mListRed); }

eng::Vec3 LevelManager::GetRandPosition() const {
    eng::Log("GetRandPosition");
    return RandomPoint(mListRand);
}

// Outside TEAMBATTLE the teams do not matter and the point comes from mListRand. In TEAMBATTLE an
// actor counts as red unless the registry says blue, so a missing registry also gives a red point.
eng::Vec3 LevelManager::GetTeamPosition(int actor) const {
    if (GameMode::inst().GetGameMode() != GameMode::TEAMBATTLE) return GetRandPosition();
    PlayerManager* registry = PlayerManager::inst();
    return registry && registry->IsBlueTeam(actor) ? GetBluePosition() : GetRedPosition();
}

// The state goes to GameState and leaves m_idxNetworkState as it is; without a GameState the call
// does nothing. OnLobby and LoadSingleLevel work the same way.
void LevelManager::OnConnect() {
    if (GameState* state = GameState::inst()) state->SetGameState(GameState::CONNECT);
}

void LevelManager::OnLobby() {
    eng::Log("OnLobby");
    if (GameState* state = GameState::inst()) state->SetGameState(GameState::LOBBY);
}

void LevelManager::LoadSingleLevel() {
    if (GameState* state = GameState::inst()) state->SetGameState(GameState::PLAYING);
}
