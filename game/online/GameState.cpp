/*
 * Runs one match: its state, clocks, team scores, kill feed, bonus toasts and popups. OnUpdate
 * advances these step by step, and the clocks, score limits and survivor counts that end a match
 * meet in OnGameResult, which acts only if the state is not yet RESULT. The room master owns the
 * shared values and sends them through the NetView as totals, not as changes; the handlers check
 * the sender and the ranges before they store or pass on what arrives. SetPlayTime has to come
 * before PLAYING in timed modes, and SetUserNode before anything that concerns the local soldier.
 */
#include "game/online/GameState.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/net/NetView.h"
#include "engine/net/Network.h"
#include "engine/text/UnicodeCategory.h"
#include "engine/text/Utf8.h"
#include "game/core/GameData.h"
#include "game/core/GameMode.h"
#include "game/core/UserData.h"
#include "game/gui/GameHolder.h"
#include "game/online/LevelManager.h"
#include "game/online/PlayerManager.h"
#include "game/online/RoomManager.h"
#include "game/online/ScoreExtensions.h"
#include "game/online/UX_Minimap.h"
#include "game/online/UX_Result.h"
#include "game/online/UX_Screen.h"
#include "game/soldier/PlayerNode.h"

#include <array>
#include <cmath>

ENG_COMPONENT(GameState) {}

namespace {

// Indexed by GAMESTATE value, so the order here must follow the enum. The extra entry gives MAX a
// name too, which is why StateName accepts it.
constexpr std::array<std::string_view, GameState::MAX + 1> kStateNames = {
    "CONNECT", "LOBBY", "JOIN", "ROOM", "LOADLEVEL", "LAYOUT", "PLAYING", "FAILED", "RESULT",
    "BOSS",    "BOSSBATTLE", "MOVELEVEL", "MAX"};

// OnCreate loads these in this order into m_imgList, and HudTexture holds positions in it.
// Inserting a path in the middle shifts the icons of the kill feed.
constexpr const char* kHudTextures[] = {
    "UI/Play/ui_message_container", "UI/Play/ui_icon_gem",        "UI/Play/ui_play_score_green",
    "UI/Play/ui_play_score_red",    "UI/Play/ui_play_killed_melee", "UI/Play/ui_play_killed_grenade",
    "UI/Control/ui_dot_white",      "UI/Lobby/ui_lobby_focus",    "UI/Play/ui_play_killed_headshot",
    "UI/Play/ui_play_killed_drown"};
enum HudTexture { kMelee = 4, kGrenade = 5, kHeadshot = 8, kDrown = 9 };

// PlayerNode::DAMAGETYPE names for the log.
constexpr std::array<std::string_view, 8> kDamageNames = {"WEAPON", "HEADSHOT", "MELEE", "GRENADE",
                                                          "DROWN",  "SYSTEM",   "REVIVE", "MAX"};
// Types outside the table give "?" instead of an index past its end, since the type arrives as a
// plain int.
std::string_view DamageName(int type) {
    return type >= 0 && type < static_cast<int>(kDamageNames.size()) ? kDamageNames[static_cast<std::size_t>(type)] : "?";
}

constexpr int kTeamRed = 1;
constexpr int kTeamBlue = 2;
// Share of the team change done per second: progress runs from 0 to 1, so a change takes 1 / 0.3,
// about 3.3 seconds.
constexpr float kTeamChangeRate = 0.3f;
constexpr float kSendInterval = 1;
// Highest zone step accepted from the network by both zone handlers.
constexpr int kMaxZoneStep = 64;

using DT = PlayerNode::DAMAGETYPE;
// Feed lines and bonuses carry the damage type as int; being constexpr, this can also stand in
// case labels.
constexpr int Type(DT type) { return static_cast<int>(type); }

PlayerManager* Registry() { return PlayerManager::inst(); }

// Null both for a null node and for a minimap of another type, so one test at the caller covers
// both.
UX_Minimap* MinimapOf(PlayerNode* node) { return node ? dynamic_cast<UX_Minimap*>(node->GetMinimap()) : nullptr; }

// False if either coordinate is NaN or infinite. Positions from the network pass through here
// before they reach the minimap.
bool Finite(eng::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

std::string_view GameState::StateName(int state) {
    if (state < 0 || state > MAX) return "?";
    return kStateNames[static_cast<std::size_t>(state)];
}

// Map 0 and any unknown index load World_01, so a bad index still gives a scene name.
std::string_view GameState::MapScene(int idxMap) {
    switch (idxMap) {
        case 1: return "World_02_China";
        case 2: return "World_03";
        default: return "World_01";
    }
}

// ---- lifecycle -----------------------------------------------------------------------

void GameState::OnCreate() {
    Clear();
    // The textures come before the view test, so the feed has its icons even on an object without
    // a NetView.
    for (const char* path : kHudTextures) m_imgList.push_back(world().resources().Load<eng::Texture2D>(path));
    eng::NetView* view = View();
    if (!view) return;
    // The strings are the names the senders pass to Call; a handler renamed on one side only would
    // no longer be reached.
    view->RegisterCall("OnPlayTimeRPC", this, &GameState::OnPlayTimeRPC);
    view->RegisterCall("OnMapChangeRPC", this, &GameState::OnMapChangeRPC);
    view->RegisterCall("OnPlayerRespawnRPC", this, &GameState::OnPlayerRespawnRPC);
    view->RegisterCall("OnScoreRPC", this, &GameState::OnScoreRPC);
    view->RegisterCall("OnZoneRandRPC", this, &GameState::OnZoneRandRPC);
    view->RegisterCall("OnZoneInfoRPC", this, &GameState::OnZoneInfoRPC);
    view->RegisterCall("OnRequestZoneInfoRPC", this, &GameState::OnRequestZoneInfoRPC);
    view->RegisterCall("OnMissionTeamChangeRPC", this, &GameState::OnMissionTeamChangeRPC);
    view->RegisterCall("OnMissionTeamRPC", this, &GameState::OnMissionTeamRPC);
    view->RegisterCall("OnPlayerStateRPC", this, &GameState::OnPlayerStateRPC);
    view->RegisterCall("OnGameStartRPC", this, &GameState::OnGameStartRPC);
}

void GameState::OnStart() { OnModeChange(); }

void GameState::OnModeChange() { m_vFontSize = GameHolder::inst().IsHD() ? eng::Vec2{20, 60} : eng::Vec2{10, 30}; }

// Puts the match back to CONNECT with zero clocks and scores. The play time of 0 counts as run out
// once a timed mode is PLAYING, so SetPlayTime must follow before that. The user node, the killer,
// the bonus toasts and the popups are left as they are.
void GameState::Clear() {
    m_GameState = CONNECT;
    m_fGameTime = 0;
    m_fPlayTime = 0;
    m_fIntervalTime = 0;
    m_nBlueTeam = m_nRedTeam = 0;
    m_nBlueMission = m_nRedMission = 0;
    m_MissionTeam = 0;
    m_bTeamChange = false;
    m_fTeamChangeTime = 0;
    mListText.clear();
}

// The respawn countdown runs first, so a player whose wait ends this frame is already PLAYING when
// ProcessingMatch looks at the state.
void GameState::OnUpdate() {
    ProcessingGameTime();
    ProcessingPlayTime();
    ProcessingMatch();
    ProcessingTeamChange();
    ProcessingText();
    ProcessingBonus();
    ProcessingPopup();
}

void GameState::SetGameState(GAMESTATE state) {
    m_GameState = state;
    eng::Log(std::string(StateName(state)));
}

void GameState::SetPlayTime(float seconds) {
    m_fPlayTime = seconds;
    eng::Log("SetPlayTime = " + std::to_string(static_cast<int>(seconds)));
}

// The node stands for the local player: it decides who respawns, whose death arms the killer
// camera, who earns bonus points and whose minimap gets the zone calls.
void GameState::SetUserNode(PlayerNode* node) { m_pUserNode = node; }

// ---- respawn countdown, play time, end ---------------------------------------------

void GameState::ProcessingGameTime() {
    // Only FAILED counts down. OnGameFailed starts m_fGameTime at kRespawnTime, and reaching zero
    // leads back to PLAYING.
    if (m_GameState != FAILED) return;
    m_fGameTime -= world().time().deltaTime;
    // Fires once per death, when the remaining time falls below kKillerViewAt; clearing the flag
    // keeps the camera from being switched on again each frame.
    if (m_fGameTime < kKillerViewAt && m_bKillerCamera) {
        OnCameraEffect(true);
        m_bKillerCamera = false;
    }
    if (m_fGameTime > 0) return;
    m_fGameTime = 0;
    // The killer's camera goes off before the user respawns, which also forgets the killer, so the
    // next death starts afresh.
    OnCameraEffect(false);
    SetGameState(PLAYING);
    if (PlayerNode* user = m_pUserNode.get()) user->Respwan();
}

// The clock runs on while the local player waits to respawn. Survival and team mission have no
// time limit and leave here.
void GameState::ProcessingPlayTime() {
    if (m_GameState != PLAYING && m_GameState != FAILED) return;
    const auto mode = GameMode::inst().GetGameMode();
    if (mode == GameMode::SURVIVAL || mode == GameMode::TEAMMISSION) return;
    // Only the master counts down. The others hold the value of the last OnPlayTimeRPC until the
    // next one, about a second later.
    if (IsMaster()) {
        const float dt = world().time().deltaTime;
        m_fPlayTime -= dt;
        m_fIntervalTime += dt;
        if (m_fIntervalTime >= kSendInterval) {
            SendPlayTime();
            m_fIntervalTime = 0;
        }
    }
    // Reached by master and others alike, so each ends the match from its own copy of the time. A
    // received 0 ends it at the receiver's next update.
    if (m_fPlayTime > 0) return;
    m_fPlayTime = 0;
    OnGameResult(false);
}

// Ends the match when the registry reports that play can't go on. Runs only in PLAYING, so not
// during a respawn wait, and never on an ICE_01 level.
void GameState::ProcessingMatch() {
    if (m_GameState != PLAYING) return;
    LevelManager* level = LevelManager::find();
    if (level && level->GetLevelType() == LevelManager::ICE_01) return;
    PlayerManager* registry = Registry();
    if (registry && !registry->IsPlayEnable()) OnGameResult(false);
}

void GameState::OnGameFailed() {
    SetGameState(FAILED);
    m_fGameTime = kRespawnTime;
    if (PlayerNode* user = m_pUserNode.get()) user->SetMinimap(false);
}

void GameState::OnGameResult(bool bInvalid) {
    eng::Log("OnGameResult");
    // Several checks can ask for the end, even in the same frame; only the first gets through. The
    // state is set before the result screen is called, so a nested call returns here too.
    if (m_GameState == RESULT) return;
    SetGameState(RESULT);
    OnCameraEffect(false);
    if (UX_Result* result = UX_Result::inst())
        result->OnResult(bInvalid ? UX_Result::INVALID : static_cast<UX_Result::RESULTTYPE>(IsResultWin()));
}

// Returns a UX_Result value as int, from the local player's side. With blue 30 and red 20, a blue
// player gets WIN and a red one LOST; equal scores, or no local player, give DRAW.
int GameState::IsResultWin() {
    PlayerManager* registry = Registry();
    if (GameMode::inst().GetGameMode() == GameMode::SURVIVAL) {
        m_nSurvivalPlayer = registry ? registry->GetSurvivalPlayerCount() : 0;
        return m_nSurvivalPlayer < 2 ? UX_Result::WIN : UX_Result::LOST;
    }
    const eng::NetPlayer* local = registry ? registry->GetLocalPlayer() : nullptr;
    if (!local) return UX_Result::DRAW;
    // Team mission is decided by the mission counters, the other team modes by the kill scores;
    // the two pairs are never added up.
    const bool mission = GameMode::inst().GetGameMode() == GameMode::TEAMMISSION;
    const int blue = mission ? m_nBlueMission : m_nBlueTeam;
    const int red = mission ? m_nRedMission : m_nRedTeam;
    // Any team other than kTeamBlue is treated as red.
    const bool localBlue = local->team == kTeamBlue;
    if (blue > red) return localBlue ? UX_Result::WIN : UX_Result::LOST;
    if (blue == red) return UX_Result::DRAW;
    return localBlue ? UX_Result::LOST : UX_Result::WIN;
}

// Tests both pairs of counters whatever the mode, relying on the pair not in use staying low. The
// test is >= because one addition may step over a limit.
void GameState::CheckScoreFinish() {
    if (m_nBlueTeam >= kTeamScoreLimit || m_nRedTeam >= kTeamScoreLimit || m_nBlueMission >= kMissionScoreLimit ||
        m_nRedMission >= kMissionScoreLimit)
        OnGameResult(false);
}

// Recounts the survivors after each kill line in survival mode. A missing registry counts as 0 and
// so also ends the match.
void GameState::UpdateSurvivalPlayer() {
    PlayerManager* registry = Registry();
    m_nSurvivalPlayer = registry ? registry->GetSurvivalPlayerCount() : 0;
    if (m_nSurvivalPlayer <= 1) OnGameResult(false);
}

// Switches the view effects on the killer's node. Switching off also drops the node and the
// pending flag, so a second call with false finds no killer and does nothing.
void GameState::OnCameraEffect(bool enable) {
    PlayerNode* killer = m_pKillerNode.get();
    if (!killer) return;
    killer->EnableCamera(enable);
    killer->EnableGrayScale(enable);
    killer->EnableSmoothFollow(enable);
    if (enable) return;
    m_pKillerNode = nullptr;
    m_bKillerCamera = false;
}

// Only arms the camera; ProcessingGameTime switches it on later in the respawn wait.
void GameState::OnKillerCamera(PlayerNode* killer) {
    m_pKillerNode = killer;
    m_bKillerCamera = true;
}

// ---- the map load -----------------------------------------------------------------

void GameState::SendGameStart() {
    PlayerManager* registry = Registry();
    // Only the master may start, and OnGameStart then marks the room through SetMasterRoomState.
    // Without a RoomManager map 0 is loaded.
    if (!registry || !registry->IsLocalMaster()) return;
    RoomManager* room = RoomManager::inst();
    OnGameStart(room ? room->GetMapByIndex() : 0);
}

void GameState::OnGameStart(int idxMap) {
    // A repeated start while the level is loading would add the scene a second time.
    if (m_GameState == LOADLEVEL) return;
    if (RoomManager* room = RoomManager::inst()) room->OnLoadLevel();
    SetGameState(LOADLEVEL);
    if (PlayerManager* registry = Registry()) registry->SetMasterRoomState(2);
    UX_Screen::inst().LoadLevelAdd(std::string(MapScene(idxMap)));
}

// ---- scores -----------------------------------------------------------------------

void GameState::AddBlueScore(int points) {
    m_nBlueTeam += points;
    // The check may end the match, but the final score still goes out, since SendScore doesn't
    // look at the state.
    CheckScoreFinish();
    SendScore();
}

void GameState::AddRedScore(int points) {
    m_nRedTeam += points;
    CheckScoreFinish();
    SendScore();
}

void GameState::SetTeamScore(int blue, int red) {
    m_nBlueTeam = blue;
    m_nRedTeam = red;
    CheckScoreFinish();
}

// Team 0 is a legal value for the mission team but starts no change, so only red and blue restart
// the progress.
void GameState::StartTeamChange(int team) {
    if (team != kTeamRed && team != kTeamBlue) return;
    m_bTeamChange = true;
    m_fTeamChangeTime = 0;
}

void GameState::OnMissionTeamChange(int team) {
    m_MissionTeam = team;
    StartTeamChange(team);
    if (IsMaster()) View()->Call("OnMissionTeamChangeRPC", eng::NetTarget::Others, team);
}

// Adds a mission point locally and, on the master, sends the new total. A receiver takes the total
// as it is, so its own count can't drift for long.
void GameState::OnMissionTeam(bool bBlue) {
    // No points are counted until the change of the mission team has run to its end.
    if (m_bTeamChange) return;
    int& score = bBlue ? m_nBlueMission : m_nRedMission;
    ++score;
    if (IsMaster()) View()->Call("OnMissionTeamRPC", eng::NetTarget::Others, bBlue, score);
    CheckScoreFinish();
}

// The progress is clamped to exactly 1 at the end, and clearing the flag lets OnMissionTeam count
// again.
void GameState::ProcessingTeamChange() {
    if (!m_bTeamChange) return;
    m_fTeamChangeTime += world().time().deltaTime * kTeamChangeRate;
    if (m_fTeamChangeTime < 1) return;
    m_fTeamChangeTime = 1;
    m_bTeamChange = false;
}

// ---- kill feed --------------------------------------------------------------------

int GameState::isContainHangul(std::string_view text) {
    // The result is a text width, not a yes or no: letters of category Lo, which holds Hangul
    // syllables but also kana and Han characters, count 2 and the rest 1. "ab가" gives 1 + 1 + 2 =
    // 4. Decoding first matters, because counting bytes would give 5.
    int size = 0;
    for (char32_t c : eng::DecodeUtf8(text)) size += eng::GetGeneralCategory(c) == eng::GeneralCategory::Lo ? 2 : 1;
    return size;
}

// A system line about one player, built as both actor and target so that it fits the layout of a
// kill line.
void GameState::AddText(PlayerNode* node, std::string_view message) {
    if (!node) return;
    TextNode line;
    line.type = Type(DT::SYSTEM);
    line.self = true;
    line.team = line.team2 = node->m_bBlueteam;
    line.text = node->GetName() + " " + std::string(message);
    line.text2 = node->GetName();
    line.textSize = isContainHangul(line.text);
    mListText.push_back(std::move(line));
    // One line is added at a time, so dropping the oldest one is enough to stay within
    // kMaxFeedLines.
    if (static_cast<int>(mListText.size()) > kMaxFeedLines) mListText.erase(mListText.begin());
}

// Besides the feed line this carries out the effects of a kill: survivor count, killer camera,
// team score and the local player's bonus. A call with either node missing does none of it.
void GameState::AddKilledText(PlayerNode* ActorNode, PlayerNode* TargetNode, int type, int index) {
    if (!ActorNode || !TargetNode) return;
    PlayerManager* registry = Registry();
    // The flags are refreshed before use, since both the team fields of the line and the score
    // test below read them. Without a registry they keep their last values and no score is added.
    if (registry) {
        ActorNode->m_bBlueteam = registry->IsBlueTeam(ActorNode->actorID);
        TargetNode->m_bBlueteam = registry->IsBlueTeam(TargetNode->actorID);
    }
    TextNode line;
    line.type = type;
    line.index = index;
    line.self = ActorNode == TargetNode;
    line.team = ActorNode->m_bBlueteam;
    line.team2 = TargetNode->m_bBlueteam;
    line.text = ActorNode->GetName();
    line.text2 = TargetNode->GetName();
    line.textSize = isContainHangul(line.text);
    eng::Log("AddKilledText = " + std::string(DamageName(type)));
    const float width = static_cast<float>(world().Service<eng::Screen>().width());
    // Weapon pictures get a wider space than the symbols: on a 1920 pixel screen 153.6 against 48.
    line.imageSize = width * (type == Type(DT::WEAPON) ? 0.08f : 0.025f);
    switch (type) {
        case Type(DT::WEAPON):
            if (GameData::WeaponNode* weapon = GameData::inst().GetItemByIndex(index)) line.image = weapon->image;
            break;
        case Type(DT::HEADSHOT): line.image = m_imgList[kHeadshot]; break;
        case Type(DT::MELEE): line.image = m_imgList[kMelee]; break;
        case Type(DT::GRENADE): line.image = m_imgList[kGrenade]; break;
        case Type(DT::DROWN): line.image = m_imgList[kDrown]; break;
        case Type(DT::REVIVE): line.image = GameData::inst().GetImageByGame(1); break;
        default: break;
    }
    // Copied out before the move below, which may leave line.image empty; AddBonusPoint still
    // needs the picture.
    const Texture icon = line.image;
    mListText.push_back(std::move(line));
    if (static_cast<int>(mListText.size()) > kMaxFeedLines) mListText.erase(mListText.begin());

    if (GameMode::inst().GetGameMode() == GameMode::SURVIVAL) UpdateSurvivalPlayer();
    PlayerNode* user = m_pUserNode.get();
    // A player who dies by their own hand has no killer to look at.
    if (TargetNode == user && ActorNode != TargetNode) OnKillerCamera(ActorNode);
    // Only kills across teams score. A self kill compares a node with itself and so adds nothing.
    if (ActorNode->m_bBlueteam != TargetNode->m_bBlueteam && registry) registry->AddScore(ActorNode->actorID);
    if (ActorNode == user) AddBonusPoint(type, icon);
}

// ---- bonus points -----------------------------------------------------------------

GameState::Bonus GameState::BonusOf(int type) {
    switch (type) {
        case Type(DT::WEAPON): return {.score = 50};
        case Type(DT::HEADSHOT): return {90, 40, "Headshot Point +", "ヘッドショットポイント +"};
        case Type(DT::MELEE): return {110, 60, "Melee Finish Point +", "近接フィニッシュポイント +"};
        case Type(DT::GRENADE): return {80, 30, "Grenade Point +", "グレネードポイント +"};
        case Type(DT::DROWN): return {.score = 50};
        case Type(DT::SYSTEM): return {.score = 50};
        case Type(DT::REVIVE): return {0, 50, "Revive Point +", "復活ポイント +"};
        default: return {};
    }
}

// Shows the toast, if the type has one, and books the kill for the local player. Toast and result
// tallies don't depend on the registry, so they happen even when no local player is found.
void GameState::AddBonusPoint(int type, Texture image) {
    const Bonus bonus = BonusOf(type);
    if (bonus.toast > 0) {
        const bool japanese = UserData::inst().GetPropertyByIndex(UserData::COUNTRY) == 76;
        AddBonusNode(type, bonus.toast, japanese ? bonus.ja : bonus.en, image);
        if (UX_Result* result = UX_Result::inst()) {
            if (type == Type(DT::HEADSHOT)) result->AddHeadshot();
            if (type == Type(DT::MELEE)) result->AddMelee();
            if (type == Type(DT::GRENADE)) result->AddGrenade();
        }
    }
    // A revive earns a toast but is no kill, so it leaves before the kill count and score.
    if (type == Type(DT::REVIVE)) return;
    PlayerManager* registry = Registry();
    const eng::NetPlayer* local = registry ? registry->GetLocalPlayer() : nullptr;
    if (!local) return;
    eng::Log("AddBonusPoint = " + std::to_string(bonus.score));
    ScoreExtensions::AddKill(local, 1);
    ScoreExtensions::AddScore(local, bonus.score);
}

void GameState::AddBonusNode(int type, int value, std::string caption, Texture image) {
    BonusNode node;
    node.type = type;
    node.maxpoint = value;
    node.text = std::move(caption);
    node.image = std::move(image);
    mListBonus.push_back(std::move(node));
}

// The box is centred and 0.4 of the screen wide: at a width of 1000 it starts at 500 - 200 = 300
// and spans 400. The final 0 is its age, which ProcessingPopup raises.
void GameState::AddPopup(std::string text) {
    const auto& screen = world().Service<eng::Screen>();
    const float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
    mListPopup.push_back({{w / 2 - 0.2f * w, 0.15f * h, 0.4f * w, 0.15f * h}, std::move(text), 0});
}

// Ages the lines first and then removes those that reached kFeedLineLife, so a line goes in the
// same frame its time is up.
void GameState::ProcessingText() {
    const float dt = world().time().deltaTime;
    for (TextNode& line : mListText) line.time += dt;
    std::erase_if(mListText, [](const TextNode& l) { return l.time >= kFeedLineLife; });
}

// Each toast goes through three states: 0 counts the points up at 50 a second for one second, 1
// holds them for three seconds, and 2 runs time from 1 back to 0 at double speed. That makes about
// 4.5 seconds in total.
void GameState::ProcessingBonus() {
    const float dt = world().time().deltaTime;
    for (BonusNode& node : mListBonus) {
        switch (node.state) {
            case 0:
                node.point = std::min(node.point + 50 * dt, static_cast<float>(node.maxpoint));
                node.time += dt;
                if (node.time >= 1) {
                    node.time = 1;
                    node.state = 1;
                }
                break;
            case 1:
                node.livetime += dt;
                if (node.livetime >= 3) {
                    node.time = 1;
                    node.livetime = 0;
                    node.state = 2;
                }
                break;
            default: node.time -= 2 * dt; break;
        }
    }
    // The state is tested as well because time serves both the count in state 0 and the fade in
    // state 2.
    std::erase_if(mListBonus, [](const BonusNode& n) { return n.state == 2 && n.time <= 0; });
}

void GameState::ProcessingPopup() {
    const float dt = world().time().deltaTime;
    for (PopupNode& node : mListPopup) node.time += dt;
    // Popups live for two seconds.
    std::erase_if(mListPopup, [](const PopupNode& n) { return n.time >= 2; });
}

// ---- remote calls: senders --------------------------------------------------------

eng::NetView* GameState::View() const { return GetComponent<eng::NetView>(); }

// True only if the local player is master and the view exists and is owned here. Callers rely on
// this when they use View() without a null test.
bool GameState::IsMaster() const {
    PlayerManager* registry = PlayerManager::find();
    eng::NetView* view = View();
    return registry && registry->IsLocalMaster() && view && view->isMine();
}

void GameState::SendPlayTime() {
    if (!IsMaster()) return;
    // The cast cuts the fraction: 59.7 goes out as 59, and a slight overshoot such as -0.01 as 0,
    // which keeps it inside the receiver's range.
    View()->Call("OnPlayTimeRPC", eng::NetTarget::Others, static_cast<int>(m_fPlayTime));
}

void GameState::SendMapChange(int index) {
    if (!IsMaster()) return;
    // Goes to All, not Others, because the room's map is set only in OnMapChangeRPC and the master
    // needs it as well.
    View()->Call("OnMapChangeRPC", eng::NetTarget::All, index);
    if (PlayerManager* registry = Registry()) registry->SetMasterMapType(index);
}

void GameState::SendPlayerRespawn(int actor, int respawn) {
    PlayerManager* registry = Registry();
    const bool master = registry && registry->IsLocalMaster();
    eng::Log("SendPlayerRespawn = " + std::to_string(actor) + "/" + std::to_string(respawn) + "/" +
             (master ? "True" : "False"));
    if (!master) return;
    // The master's own registry is updated before the view is tested, so the place is recorded
    // there even if nothing can be sent.
    registry->SetRespawnByIndex(actor, respawn);
    eng::NetView* view = View();
    if (!view || !view->isMine()) return;
    eng::Log("SendPlayerRespawn 2 = " + std::to_string(actor) + "/" + std::to_string(respawn));
    view->Call("OnPlayerRespawnRPC", eng::NetTarget::Others, actor, respawn);
}

void GameState::SendScore() {
    if (!IsMaster()) return;
    // Both totals travel together, so each message replaces what the receiver had and makes up for
    // an earlier one that was missed.
    View()->Call("OnScoreRPC", eng::NetTarget::Others, m_nBlueTeam, m_nRedTeam);
}

// Needs ownership of the view only, not the master role, unlike the other senders to Others.
void GameState::SendPlayerState(int index) {
    eng::NetView* view = View();
    if (view && view->isMine()) view->Call("OnPlayerStateRPC", eng::NetTarget::Others, index);
}

void GameState::OnZoneRand(int nZoneState, eng::Vec2 vZonePosition) {
    if (IsMaster()) View()->Call("OnZoneRandRPC", eng::NetTarget::Others, nZoneState, vZonePosition);
}

void GameState::OnZoneInfo(int nZoneState, int eZoneState, eng::Vec2 vZonePosition, float fZoneTime) {
    if (IsMaster())
        View()->Call("OnZoneInfoRPC", eng::NetTarget::Others, nZoneState, eZoneState, vZonePosition, fZoneTime);
}

void GameState::OnRequestZoneInfo() {
    PlayerManager* registry = Registry();
    eng::NetView* view = View();
    const bool mine = view && view->isMine();
    eng::Log(std::string("RequestZoneInfo !! = ") + (mine ? "True" : "False"));
    // A scene view is the master's: a non-master never owns it, so this is never sent.
    if (registry && !registry->IsLocalMaster() && mine)
        view->Call("OnRequestZoneInfoRPC", eng::NetTarget::Master, true);
}

// ---- remote calls: receivers ------------------------------------------------------

bool GameState::FromMaster(const eng::NetCallInfo& info, std::string_view call) const {
    // Without a room there is no master to compare with, so the call is refused. The handlers test
    // this first, and their range checks run only for calls from the master.
    const eng::NetRoom* room = world().Service<eng::Network>().room();
    if (room && info.sender == room->masterActor) return true;
    eng::Log("GameState: " + std::string(call) + " from actor " + std::to_string(info.sender) +
             " refused (not the master)");
    return false;
}

namespace {
// Both bounds are allowed values. The call name serves only the log line.
bool InRange(int value, int low, int high, std::string_view call) {
    if (value >= low && value <= high) return true;
    eng::Log("GameState: " + std::string(call) + " with " + std::to_string(value) + " refused (out of range)");
    return false;
}
}  // namespace

void GameState::OnPlayTimeRPC(int nTime, const eng::NetCallInfo& info) {
    if (!FromMaster(info, "OnPlayTimeRPC") || !InRange(nTime, 0, kMaxPlayTime, "OnPlayTimeRPC")) return;
    m_fPlayTime = static_cast<float>(nTime);
}

// The range 0 to 2 matches the maps MapScene tells apart.
void GameState::OnMapChangeRPC(int index, const eng::NetCallInfo& info) {
    if (!FromMaster(info, "OnMapChangeRPC") || !InRange(index, 0, 2, "OnMapChangeRPC")) return;
    if (RoomManager* room = RoomManager::inst()) room->SetMapByIndex(index);
}

void GameState::OnPlayerRespawnRPC(int index, int respawn, const eng::NetCallInfo& info) {
    // Actor numbers start at 1, while the respawn place is an index from 0, hence the upper bound
    // kSlotCount - 1.
    if (!FromMaster(info, "OnPlayerRespawnRPC") || !InRange(index, 1, 1 << 30, "OnPlayerRespawnRPC") ||
        !InRange(respawn, 0, PlayerManager::kSlotCount - 1, "OnPlayerRespawnRPC"))
        return;
    eng::Log("OnPlayerRespawnRPC = " + std::to_string(index) + "/" + std::to_string(respawn));
    if (PlayerManager* registry = Registry()) registry->SetRespawnByIndex(index, respawn);
}

void GameState::OnScoreRPC(int nBlueTeam, int nRedTeam, const eng::NetCallInfo& info) {
    if (!FromMaster(info, "OnScoreRPC") || !InRange(nBlueTeam, 0, kMaxTeamScore, "OnScoreRPC") ||
        !InRange(nRedTeam, 0, kMaxTeamScore, "OnScoreRPC"))
        return;
    // Overwrites the local totals, including points added here in the meantime, then runs the same
    // limit check as the master, so the end is reached without a message of its own.
    m_nBlueTeam = nBlueTeam;
    m_nRedTeam = nRedTeam;
    CheckScoreFinish();
}

void GameState::OnZoneRandRPC(int nZoneState, eng::Vec2 vZonePosition, const eng::NetCallInfo& info) {
    if (!FromMaster(info, "OnZoneRandRPC") || !InRange(nZoneState, 0, kMaxZoneStep, "OnZoneRandRPC") ||
        !Finite(vZonePosition))
        return;
    if (UX_Minimap* minimap = MinimapOf(m_pUserNode.get())) minimap->ZoneRandRPC(nZoneState, vZonePosition);
}

void GameState::OnZoneInfoRPC(int nZoneState, int eZoneState, eng::Vec2 vZonePosition, float fZoneTime,
                              const eng::NetCallInfo& info) {
    // isfinite has to be tested separately: a NaN time compares false with both < 0 and > 2 and
    // would pass those two tests.
    if (!FromMaster(info, "OnZoneInfoRPC") || !InRange(nZoneState, 0, kMaxZoneStep, "OnZoneInfoRPC") ||
        !InRange(eZoneState, 0, 3, "OnZoneInfoRPC") || !Finite(vZonePosition) || !std::isfinite(fZoneTime) ||
        fZoneTime < 0 || fZoneTime > 2)
        return;
    if (UX_Minimap* minimap = MinimapOf(m_pUserNode.get()))
        minimap->ZoneInfoRPC(nZoneState, eZoneState, vZonePosition, fZoneTime);
}

void GameState::OnRequestZoneInfoRPC(bool, const eng::NetCallInfo&) {
    eng::Log("OnRequestZoneInfoRPC !!");
    PlayerManager* registry = Registry();
    if (!registry || !registry->IsLocalMaster()) return;
    if (UX_Minimap* minimap = MinimapOf(m_pUserNode.get())) minimap->OnZoneInfo();
}

void GameState::OnMissionTeamChangeRPC(int team, const eng::NetCallInfo& info) {
    // 0 is let through and stored as the mission team, but StartTeamChange ignores it.
    if (!FromMaster(info, "OnMissionTeamChangeRPC") || !InRange(team, 0, kTeamBlue, "OnMissionTeamChangeRPC")) return;
    m_MissionTeam = team;
    StartTeamChange(team);
}

// Takes the master's total even during a team change, when OnMissionTeam would refuse to count:
// the master has already decided that the point is valid.
void GameState::OnMissionTeamRPC(bool bBlueTeam, int nScore, const eng::NetCallInfo& info) {
    if (!FromMaster(info, "OnMissionTeamRPC") || !InRange(nScore, 0, kMaxMissionScore, "OnMissionTeamRPC")) return;
    (bBlueTeam ? m_nBlueMission : m_nRedMission) = nScore;
    CheckScoreFinish();
}
