/*
 * Takes a room from entry to the running match through timed sequences. OnStart prepares the scene
 * and launches WaitReady, where the master picks and sends a map while a guest reports ready.
 * UpdateMatching then lets the master trigger WaitStart, and guests enter through OnGuestStart and
 * WaitJoin. DisableRoom hands over to the level, and WaitOff switches the component off.
 * m_idxMatchType records the stage and guards against a second start, and m_idxRoom carries the
 * map through all of it. If time runs out first, OnLeave ends the room.
 */
#include "game/online/RoomManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "engine/net/Network.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "game/core/GameMode.h"
#include "game/core/UserData.h"
#include "game/core/UserManager.h"
#include "game/gui/GameHolder.h"
#include "game/gui/UX_DrawKit.h"
#include "game/online/GameState.h"
#include "game/online/LevelManager.h"
#include "game/online/PlayerManager.h"
#include "game/online/UX_Screen.h"
#include "game/soldier/PlayerNode.h"

#include <cstdlib>

ENG_COMPONENT(RoomManager) {}

namespace {

constexpr const char* kPictures[] = {
    "UI/Lobby/ui_lobby_focus",    "UI/Control/ui_dot_white",    "UI/Lobby/ui_lobby_world_01",
    "UI/Lobby/ui_lobby_world_02", "UI/Lobby/ui_lobby_world_03", "UI/Lobby/ui_exp_gauge",
    "UI/Lobby/ui_lobby_lock",     "UI/Frame/ui_loading"};
// Indices into kPictures, whose order they must match. The three world pictures have to stay
// consecutive, since code below adds the map index to kWorld01.
enum Picture { kDot = 1, kWorld01 = 2, kLoading = 7 };
constexpr float kRotSpeed = 400;

PlayerManager* Registry() { return PlayerManager::inst(); }

}  // namespace

// Unknown indices fall to the level of map 0, matching the picture RenderMatching shows for them.
int RoomManager::LevelOfMap(int index) {
    switch (index) {
        case 1: return LevelManager::DARK_03;
        case 2: return LevelManager::DARK_04;
        default: return LevelManager::DARK_02;
    }
}

std::string RoomManager::MatchingText(int country) {
    switch (country) {
        case 23: return "在游戏匹配期间..";
        case 76: return "ゲームマッチング中..";
        case 141: return "게임 매칭 중..";
        case 150: return "在遊戲匹配期間..";
        default: return "Matching Game..";
    }
}

bool RoomManager::IsRoomOpen() const {
    const eng::NetRoom* room = world().Service<eng::Network>().room();
    return room && room->open;
}

// ---- lifecycle -----------------------------------------------------------------------

void RoomManager::OnStart() {
    world().SetRunInBackground(true);
    for (const char* path : kPictures) m_imgList.push_back(world().resources().Load<eng::Texture2D>(path));
    const char* names[] = {"Stage1", "Stage2", "Stage3"};
    // Needs m_imgList filled by the loop above, because each flag shares one of its world
    // pictures.
    for (int i = 0; i < kMapCount; ++i)
        mListFlag.push_back(FlagNode{i, {}, names[i], "Team", m_imgList[static_cast<std::size_t>(kWorld01 + i)]});
    if (GameState* state = GameState::inst()) state->SetGameState(GameState::ROOM);
    auto& render = eng::RenderSettings::Of(world());
    // Kept so that DisableRoom can put it back; it must be read before the room's own sky replaces
    // it.
    m_matSkyBox = render.skybox;
    render.skybox = world().resources().Load<eng::Material>("Skyboxs/Skybox");
    if (eng::GameObject* camera = world().Find("SoldierCamera")) m_RenderCamera = camera->GetComponent<eng::Camera>();
    PlayerManager* registry = Registry();
    if (registry) registry->SetMasterRoomState(1);
    if (PlayerNode* user = registry ? registry->GetUserNode() : nullptr) user->OnGravity(false);
    ReadMapType();
    StartSequence(WaitReady());
}

// Leaves m_idxRoom alone when there is no room or no such property.
void RoomManager::ReadMapType() {
    const eng::NetRoom* room = world().Service<eng::Network>().room();
    if (!room) return;
    auto it = room->props.find("MapType");
    if (it == room->props.end()) return;
    // The property may be text or an integer. Text without a leading number becomes 0, while a
    // value of another type makes std::get throw. The range is not checked here.
    if (const auto* text = std::get_if<std::string>(&it->second))
        m_idxRoom = std::atoi(text->c_str());
    else
        m_idxRoom = std::get<std::int32_t>(it->second);
}

void RoomManager::OnUpdate() {
    GameState* state = GameState::find();
    // From PLAYING on, matching and its countdown stop, though the component stays enabled until
    // WaitOff has run.
    if (state && state->GetGameState() >= GameState::PLAYING) return;
    UpdateMatching();
    UX_Screen::inst().Update();
    UX_Screen::inst().ProcessingGrogress();
}

void RoomManager::OnGui() {
    if (!m_bLoadLevel) RenderMatching();
    UX_Screen::inst().Render(0);
}

// ---- matching ------------------------------------------------------------------------

void RoomManager::UpdateMatching() {
    PlayerManager* registry = Registry();
    m_nPlayerCount = registry ? registry->GetPlayerCount() : 0;
    if (registry && registry->IsLocalMaster() && m_idxMatchType != START && registry->IsMatchEnable()) {
        eng::Log("UpdateMatching = " + std::to_string(static_cast<int>(m_idxMatchType)));
        // Set before the sequence starts, so the following frames, during its two-second wait, do
        // not launch another one.
        m_idxMatchType = START;
        StartSequence(WaitStart());
    }
    // The countdown also runs after the start was triggered, so loading has to reach PLAYING
    // within the same 60 seconds.
    m_fMatchingTime -= world().time().deltaTime;
    if (m_fMatchingTime <= 0) OnLeave();
}

eng::Seq RoomManager::WaitReady() {
    co_await eng::Wait(1.0f);
    PlayerManager* registry = Registry();
    if (registry && registry->IsLocalMaster()) {
        m_idxRoom = world().Service<eng::Random>().Range(0, kMapCount);
        // Guests that entered before the pick get it too.
        if (GameState* state = GameState::inst()) state->SendMapChange(m_idxRoom);
    } else if (!registry || registry->IsFullRoom()) {
        OnLeave();
    } else {
        registry->SetUserState(1);
        m_bGameReady = true;
    }
    // Leaving NONE also ends the black screen in RenderMatching, which thus covers the first
    // second, before the map is settled.
    m_idxMatchType = READY;
}

eng::Seq RoomManager::WaitStart() {
    co_await eng::Wait(2.0f);
    if (GameState* state = GameState::inst()) state->SendGameStart();
}

eng::Seq RoomManager::WaitJoin() {
    co_await eng::Wait(1.0f);
    if (GameState* state = GameState::inst()) state->OnGameStart(m_idxRoom);
}

eng::Seq RoomManager::WaitOff() {
    co_await eng::Wait(1.0f);
    // Nothing is awaited after this line, so the remaining steps run in the same resumption and do
    // not depend on the disabled component being updated.
    SetEnabled(false);
    PlayerManager* registry = Registry();
    if (GameMode::inst().GetGameMode() == GameMode::SURVIVAL)
        if (GameState* state = GameState::inst()) state->SetTotalPlayer(registry ? registry->GetPlayerCount() : 0);
    if (registry) registry->SetUserState(3);
}

void RoomManager::OnGuestStart() {
    PlayerManager* registry = Registry();
    if (!registry || registry->IsFullRoom()) {
        OnLeave();
        return;
    }
    // Read again before WaitJoin passes m_idxRoom on, since the property may have appeared after
    // OnStart.
    ReadMapType();
    eng::Log("OnGuestStart!!");
    m_idxMatchType = START;
    StartSequence(WaitJoin());
}

void RoomManager::UpdateGuest() {
    PlayerManager* registry = Registry();
    if (!registry || registry->IsLocalMaster() || m_idxMatchType == NONE || m_idxMatchType == START || m_bLoadLevel)
        return;
    const eng::NetRoom* room = world().Service<eng::Network>().room();
    if (!room) return;
    auto it = room->props.find("RoomState");
    if (it == room->props.end()) return;
    const auto* text = std::get_if<std::string>(&it->second);
    const int state = text ? std::atoi(text->c_str()) : std::get<std::int32_t>(it->second);
    // Acts on room states of 2 and above; OnStart itself sets 1.
    if (state > 1) StartSequence(WaitJoin());
}

void RoomManager::OnLoadLevel() {
    // Stops RenderMatching, so the waiting picture disappears once loading begins.
    m_bLoadLevel = true;
    if (PlayerManager* registry = Registry()) {
        registry->ResetPlayersProgress();
        registry->SetUserState(1);
    }
}

void RoomManager::DisableRoom() {
    eng::Log("m_idxRoom = " + std::to_string(m_idxRoom));
    if (LevelManager* level = LevelManager::inst()) {
        // The level type is set before ResetLevel, so the reset already sees the new map. Players
        // are reset after that.
        level->m_idxLevel = static_cast<LevelManager::LEVELTYPE>(LevelOfMap(m_idxRoom));
        level->ResetLevel();
    }
    if (PlayerManager* registry = Registry()) registry->ResetPlayers();
    eng::RenderSettings::Of(world()).skybox = m_matSkyBox;
    if (eng::GameObject* room = world().Find("RoomLevel")) world().Destroy(room);
    StartSequence(WaitOff());
    if (GameState* state = GameState::inst()) state->SetGameState(GameState::PLAYING);
    GameHolder::inst().OnUpdateShowdow();
}

void RoomManager::OnLeave() {
    UserManager::inst().SetRoomState(2);
    // The registry is cleared while the room still exists, and leaving comes last.
    if (PlayerManager* registry = Registry()) registry->Clear();
    world().Service<eng::Network>().LeaveRoom();
}

// ---- drawing -------------------------------------------------------------------------

void RoomManager::RenderMatching() {
    const eng::Vec2 s = eng::GUI::context().screenSize();
    const UX_DrawKit kit(kRoomKit, world());
    if (m_idxMatchType == NONE) {
        kit.DrawBox({0, 0, s.x, s.y}, {0, 0, 0, 1});
        return;
    }
    // An index outside 0 to 2 shows the first map's picture and cannot read beyond the world
    // pictures.
    const int map = m_idxRoom >= 0 && m_idxRoom < kMapCount ? m_idxRoom : 0;
    eng::GUI::DrawTexture({0, 0, s.x, s.y}, m_imgList[static_cast<std::size_t>(kWorld01 + map)].get());
    const eng::Color old = eng::GUI::color();
    const float blink = eng::PingPong(static_cast<float>(world().time().time) * 2, 1);
    eng::GUI::SetColor({1, 1, 1, blink});
    eng::GUI::Label({0, 0.85f * s.y, s.x, 0.1f * s.y},
                    MatchingText(UserData::inst().GetPropertyByIndex(UserData::COUNTRY)), kit.Style("Text16"));
    eng::GUI::SetColor(old);
    const float side = 0.11f * s.y;
    const eng::Rect icon{s.x * 0.5f - side * 0.5f, 0.78f * s.y - side * 0.5f, side, side};
    m_fRotLoading += kRotSpeed * world().time().deltaTime;
    // The rotation applies to everything drawn afterwards, so the matrix is restored before the
    // label; otherwise the seconds would spin with the icon.
    const eng::Mat4 matrix = eng::GUI::matrix();
    eng::GUI::RotateAroundPivot(m_fRotLoading, {s.x * 0.5f, 0.78f * s.y});
    eng::GUI::DrawTexture(icon, m_imgList[kLoading].get());
    eng::GUI::SetMatrix(matrix);
    // The cast cuts the fraction, so 59.9 shows as 59 and the last second reads 0.
    eng::GUI::Label(icon, std::to_string(static_cast<int>(m_fMatchingTime)), kit.Style("Text16"));
}
