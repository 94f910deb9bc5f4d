// The zone of a survival or capture match on this device: the two circles,
// their steps by phase, the force field and damage outside the survival
// zone, the capture owner and points, and the room close.
#include "game/online/UX_Minimap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "game/core/GameMode.h"
#include "game/online/GameState.h"
#include "game/online/LevelManager.h"
#include "game/online/OnlineText.h"
#include "game/online/PlayerManager.h"
#include "game/soldier/PlayerNode.h"

#include <array>
#include <cstdio>

namespace {

constexpr eng::Color kBlueZone{0, 0, 1, 1};
constexpr eng::Color kWhiteZone{1, 1, 1, 1};
// Seconds the master counts in ProcessingRoom before it closes the room; survival uses the shorter
// limit.
constexpr float kRoomOpenTime = 120;
constexpr float kSurvivalRoomOpenTime = 60;

struct Sizes {
    float start, end;
};
// Entry 0 is step 1. Each start equals the end before it, so the blue circle goes on from the size
// it had reached. The first start is 30 while the circle is created at 50, so it drops to 30 as
// step 1 begins.
constexpr std::array<Sizes, 9> kSurvival = {{{30, 25}, {25, 15}, {15, 10}, {10, 5}, {5, 3}, {3, 2}, {2, 1}, {1, 0.5f}, {0.5f, 0.1f}}};

std::string Vec(eng::Vec2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", v.x, v.y);
    return buf;
}

}  // namespace

std::optional<std::pair<float, float>> UX_Minimap::ZoneSizes(bool capture, int step) {
    if (!capture) {
        // The master can still start step 10, which has no entry: the sizes then stay as step 9
        // left them, both at 0.1.
        if (step < 1 || step > static_cast<int>(kSurvival.size())) return std::nullopt;
        const Sizes& s = kSurvival[static_cast<std::size_t>(step - 1)];
        return std::make_pair(s.start, s.end);
    }
    // Steps 1 to 5 shrink from 15 to 1. Steps 8 and 9 each set the blue circle back to 2 and close
    // it to 1 again.
    switch (step) {
        case 1: return std::make_pair(15.0f, 10.0f);
        case 2: return std::make_pair(10.0f, 5.0f);
        case 3: return std::make_pair(5.0f, 3.0f);
        case 4: return std::make_pair(3.0f, 2.0f);
        case 5: return std::make_pair(2.0f, 1.0f);
        case 8:
        case 9: return std::make_pair(2.0f, 1.0f);
        default: return std::nullopt;  // 6 and 7 keep the sizes that stand
    }
}

std::string_view UX_Minimap::ZoneBannerText(bool capture, int country) {
    static constexpr OnlineText kCapture{.en = "CAPTUREZONE IS SET", .zhHans = "捕获区已设置",
                                         .ja = "キャプチャーゾーンが設定されました", .ko = "점령지역이 설정되었습니다",
                                         .zhHant = "捕獲區已設置"};
    static constexpr OnlineText kSurvivalText{.en = "SAFEZONE IS SET", .zhHans = "安全区已设置",
                                              .ja = "セーフティ ゾーンが設定されました", .ko = "안전지역이 설정되었습니다",
                                              .zhHant = "安全區已設置"};
    return (capture ? kCapture : kSurvivalText).For(country);
}

bool UX_Minimap::Capture() const { return GameMode::inst().GetGameMode() == GameMode::TEAMMISSION; }

// Without a registry this device does not count as master, so it starts no later steps, gives no
// points and does not close the room.
bool UX_Minimap::IsMaster() const {
    PlayerManager* registry = PlayerManager::inst();
    return registry && registry->IsLocalMaster();
}

// Null when the list has no such circle, as in a team battle. The pointer aims into mListZone, so
// it must not be kept across an insertion.
UX_Minimap::ZoneNode* UX_Minimap::Zone(ZONETYPE type) {
    for (ZoneNode& zone : mListZone)
        if (zone.type == type) return &zone;
    return nullptr;
}

const UX_Minimap::ZoneNode* UX_Minimap::Zone(ZONETYPE type) const {
    for (const ZoneNode& zone : mListZone)
        if (zone.type == type) return &zone;
    return nullptr;
}

// ---- creation ---------------------------------------------------------------------------

void UX_Minimap::CreateZones() {
    const auto mode = GameMode::inst().GetGameMode();
    // The list stays empty in a team battle; the circle operations below cope with a missing node.
    if (mode == GameMode::TEAMBATTLE) return;
    const auto make = [&](ZONETYPE type, eng::Vec3 at, float size, eng::Color col) {
        ZoneNode zone;
        zone.type = type;
        zone.vPosition = at;
        zone.col = col;
        zone.pEntity = world().Instantiate("Models/FX/prefRadarCircle", at, eng::Quat(1, 0, 0, 0));
        mListZone.push_back(std::move(zone));
        // UpdateZone finds the node through the list, so it has to be pushed first.
        UpdateZone(type, size, col);
    };
    // The white circle lies one unit above the blue one. SetZonePosition keeps y, so this holds as
    // they move.
    make(BLUE, {0, -541, 0}, 50, kBlueZone);
    make(WHITE, {0, -540, 0}, 30, kWhiteZone);
    if (mode == GameMode::SURVIVAL) {
        // The force field starts over the blue circle but at height 0; ProcessingSurvival keeps it
        // there and scales it each frame.
        const eng::Vec3 blue = GetZonePosition(BLUE);
        if (eng::GameObject* sphere = world().Instantiate("Models/FX/prefFXSphere", {blue.x, 0, blue.z}, eng::Quat(1, 0, 0, 0)))
            m_transForceField = &sphere->transform();
    }
    LevelManager* level = LevelManager::inst();
    // Only levels beyond DARK_04 ask for the zone state that already stands in the room.
    if (level && level->GetLevelType() > LevelManager::DARK_04)
        if (GameState* state = GameState::inst()) state->OnRequestZoneInfo();
}

// ---- circle operations ------------------------------------------------------------------

eng::Vec3 UX_Minimap::GetZonePosition(ZONETYPE type) const {
    const ZoneNode* zone = Zone(type);
    const eng::GameObject* entity = zone ? zone->pEntity.get() : nullptr;
    // A missing circle reads as the origin.
    return entity ? entity->transform().position() : eng::Vec3(0);
}

float UX_Minimap::GetZoneSize(ZONETYPE type) const {
    const ZoneNode* zone = Zone(type);
    // A missing circle of either type reads as the blue size.
    return zone ? zone->fSize : m_fZoneBlueSize;
}

void UX_Minimap::SetZonePosition(ZONETYPE type, float x, float z) {
    ZoneNode* zone = Zone(type);
    eng::GameObject* entity = zone ? zone->pEntity.get() : nullptr;
    if (!entity) return;
    const eng::Vec3 at = entity->transform().position();
    entity->transform().SetPosition({x, at.y, z});
}

void UX_Minimap::UpdateZone(ZONETYPE type, float fSize, eng::Color col) {
    ZoneNode* zone = Zone(type);
    if (!zone) return;
    // Size and colour are recorded even when the object is gone; only the scaling and colouring
    // below need it.
    zone->fSize = fSize;
    zone->col = col;
    eng::GameObject* entity = zone->pEntity.get();
    if (!entity) return;
    entity->transform().SetLocalScale({fSize, 1, fSize});
    for (eng::Renderer* renderer : entity->GetComponentsInChildren<eng::Renderer>())
        if (auto material = renderer->material()) material->SetColor(col);
}

void UX_Minimap::SetZoneSize(ZONETYPE type, float fSize) {
    // Only records the size. The object takes it when ProcessingZone calls UpdateZone at the end
    // of the frame's step.
    if (ZoneNode* zone = Zone(type)) zone->fSize = fSize;
}

void UX_Minimap::SetForceFiledColor(float fTint) {
    eng::Transform* sphere = m_transForceField.get();
    eng::Renderer* renderer = sphere ? sphere->gameObject().GetComponentInChildren<eng::Renderer>() : nullptr;
    if (!renderer) return;
    if (auto material = renderer->material()) material->SetColor("_TintColor", {fTint, fTint, fTint, 1});
}

// ---- steps ------------------------------------------------------------------------------

void UX_Minimap::ApplySizes(int step) {
    // A step without sizes leaves both fields alone. Once a step has finished they are equal, so
    // such a step moves the circle without shrinking it.
    if (const auto sizes = ZoneSizes(Capture(), step)) {
        m_fZoneBlueSize = sizes->first;
        m_fZoneWhiteSize = sizes->second;
    }
}

// Starts the next step here and hands it to GameState. ProcessingZone calls it on every device for
// step 1, and on the master alone after that.
void UX_Minimap::OnZoneRand() {
    ++m_nZoneState;
    ApplySizes(m_nZoneState);
    eng::Log("OnZoneRand = " + std::to_string(m_nZoneState));
    // Step 1 keeps the centre, since each device starts it by its own timer and separate random
    // picks would not agree.
    if (m_nZoneState >= 2) {
        auto& random = world().Service<eng::Random>();
        // In survival step 2 the blue size is 25, so each axis shifts by at most 12.5, about 17.7
        // in all. The world radii are about 122 and 73, so the white circle stays inside the blue
        // one.
        const float half = m_fZoneBlueSize / 2;
        m_vZonePosition.x += random.Range(-half, half);
        m_vZonePosition.y += random.Range(-half, half);
        SetZonePosition(WHITE, m_vZonePosition.x, m_vZonePosition.y);
    }
    UpdateZone(BLUE, m_fZoneBlueSize, kBlueZone);
    UpdateZone(WHITE, m_fZoneWhiteSize, kWhiteZone);
    m_ZoneState = CHANGE;
    m_fZoneTime = 0;
    if (GameState* state = GameState::inst()) state->OnZoneRand(m_nZoneState, m_vZonePosition);
}

// Applies a step picked elsewhere: the same changes as OnZoneRand, but with nothing random and
// nothing sent on. The number is set rather than counted up, so a device that is behind jumps
// straight to the given step.
void UX_Minimap::ZoneRandRPC(int nZoneState, eng::Vec2 vZonePosition) {
    m_nZoneState = nZoneState;
    ApplySizes(m_nZoneState);
    m_vZonePosition = vZonePosition;
    SetZonePosition(WHITE, vZonePosition.x, vZonePosition.y);
    UpdateZone(BLUE, m_fZoneBlueSize, kBlueZone);
    UpdateZone(WHITE, m_fZoneWhiteSize, kWhiteZone);
    m_ZoneState = CHANGE;
    m_fZoneTime = 0;
    eng::Log(std::to_string(nZoneState) + " = " + Vec(vZonePosition));
}

// Brings this device to a step that may be partly done. While it is in CHANGE, the next
// ProcessingZone works out the blue size from fZoneTime: survival step 1 at 0.5 gives 27.5.
void UX_Minimap::ZoneInfoRPC(int nZoneState, int eZoneState, eng::Vec2 vZonePosition, float fZoneTime) {
    m_nZoneState = nZoneState;
    ApplySizes(m_nZoneState);
    m_vZonePosition = vZonePosition;
    SetZonePosition(WHITE, vZonePosition.x, vZonePosition.y);
    // The shrink is already over, so the blue circle is put onto the white one at once instead of
    // closing in.
    if (fZoneTime >= 1) {
        m_fZoneBlueSize = m_fZoneWhiteSize;
        SetZonePosition(BLUE, vZonePosition.x, vZonePosition.y);
    }
    UpdateZone(BLUE, m_fZoneBlueSize, kBlueZone);
    UpdateZone(WHITE, m_fZoneWhiteSize, kWhiteZone);
    // NONE or an unknown number leaves the current phase as it is.
    if (eZoneState == START || eZoneState == CHANGE || eZoneState == PLAY) m_ZoneState = static_cast<ZONESTATE>(eZoneState);
    m_fZoneTime = fZoneTime;
    eng::Log("ZoneInfoRPC = " + std::to_string(nZoneState) + "/" + std::to_string(eZoneState) + "/" +
             Vec(vZonePosition) + "/" + std::to_string(fZoneTime));
    if (GameMode::inst().GetGameMode() != GameMode::SURVIVAL)
        if (PlayerManager* registry = PlayerManager::inst()) registry->UpdatePlayerRadar();
}

void UX_Minimap::OnZoneInfo() {
    eng::Log("OnZoneInfo !!");
    if (GameState* state = GameState::inst()) state->OnZoneInfo(m_nZoneState, m_ZoneState, m_vZonePosition, m_fZoneTime);
}

eng::Seq UX_Minimap::WaitZoneInfo() {
    // The fields are read after the wait, so what is sent is the zone as it stands one second
    // later.
    co_await eng::Wait(1.0f);
    OnZoneInfo();
}

void UX_Minimap::ProcessingZone() {
    if (GameMode::inst().GetGameMode() == GameMode::TEAMBATTLE) return;
    const float dt = world().time().deltaTime;
    switch (m_ZoneState) {
        case NONE:
            // Reaches 1 after about 33 seconds. Every device runs this timer, master or not.
            m_fPlayTime += kNoneRate * dt;
            if (m_fPlayTime >= 1) {
                m_fPlayTime = 0;
                m_ZoneState = START;
                OnZoneRand();
            }
            break;
        case CHANGE: {
            // Progress from 0 to 1 takes about 67 seconds. Halfway through survival step 2 the
            // size is 25 + (15 - 25) * 0.5 = 20.
            m_fZoneTime += kChangeRate * dt;
            float size = m_fZoneBlueSize + (m_fZoneWhiteSize - m_fZoneBlueSize) * m_fZoneTime;
            if (m_fZoneTime >= 1) {
                m_fZoneTime = 1;
                // The end size becomes the standing blue size, so a following step that keeps the
                // sizes starts with both equal. The progress is held at exactly 1, which puts the
                // blue centre on the white one below.
                m_fZoneBlueSize = m_fZoneWhiteSize;
                size = m_fZoneWhiteSize;
                m_ZoneState = PLAY;
            }
            SetZoneSize(BLUE, size);
            // From wherever it stands this frame: it closes in faster than linearly.
            const eng::Vec3 blue = GetZonePosition(BLUE), white = GetZonePosition(WHITE);
            SetZonePosition(BLUE, eng::Lerp(blue.x, white.x, m_fZoneTime), eng::Lerp(blue.z, white.z, m_fZoneTime));
            break;
        }
        case PLAY:
            // Other devices wait here for ZoneRandRPC. The master counts 50 seconds between steps;
            // at number 9 it still starts step 10, and after that the timer stands still.
            if (IsMaster() && m_nZoneState <= kLastMasterStep) {
                m_fPlayTime += kPlayRate * dt;
                if (m_fPlayTime >= 1) {
                    m_fPlayTime = 0;
                    OnZoneRand();
                    eng::Log("SendZoneTime = " + std::to_string(static_cast<int>(m_ZoneState)));
                }
            }
            break;
        default: break;
    }
    // Carries the sizes recorded above over to the scale of the objects.
    for (ZoneNode& zone : mListZone) UpdateZone(zone.type, zone.fSize, zone.col);
}

// ---- survival and capture ------------------------------------------------------------------

void UX_Minimap::ProcessingSurvival(PlayerNode& user) {
    const eng::Vec3 centre = GetZonePosition(BLUE);
    const float size = GetZoneSize(BLUE);
    const float d = eng::Distance(eng::Vec2(user.GetPosition().x, user.GetPosition().z), eng::Vec2(centre.x, centre.z));
    // A size of 30 gives a radius of about 147 world units. Distance is measured on the ground
    // plane, so height does not matter.
    const float r = kZoneScale * size;
    float tint = 0;
    if (d >= r) {
        // Counts at double speed, so damage of 10 falls every half second outside, 20 per second.
        // The count is not cleared on going back inside, so a part already counted carries over to
        // the next time outside.
        m_fHeartTime += 2 * world().time().deltaTime;
        if (m_fHeartTime >= 1) {
            user.OnDamage(kZoneDamage, &user, PlayerNode::DAMAGETYPE::DROWN);
            m_fHeartTime = 0;
        }
    } else if (r - d < 50) {
        // The tint grows towards the edge: 0 at 50 units inside, 0.15 at 25 and close to 0.3 at
        // the border. Outside it is 0.
        tint = 0.3f * (1 - (r - d) / 50);
    }
    if (eng::Transform* sphere = m_transForceField.get()) {
        sphere->SetPosition({centre.x, 0, centre.z});
        sphere->SetLocalScale(eng::Vec3(kSphereScale * size));
    }
    SetForceFiledColor(tint);
}

void UX_Minimap::ProcessingMission() {
    PlayerManager* registry = PlayerManager::inst();
    if (!registry) return;
    const int owner = registry->GetMissionTeam(GetZonePosition(BLUE), GetZoneSize(BLUE));
    // Reported only when the owner changes, because SetMissionTeam restarts the point timer and a
    // call every frame would keep it from ever filling.
    if (owner != m_pMissionTeam) SetMissionTeam(owner);
}

void UX_Minimap::SetMissionTeam(int team) {
    // A new owner has to hold the zone for a full half second before its first point; nothing
    // carries over from the previous team.
    m_fMissionTime = 0;
    m_pMissionTeam = team;
    if (GameState* state = GameState::inst()) state->OnMissionTeamChange(team);
}

void UX_Minimap::ProcessingMissionPoint() {
    // Points come from the master alone, so a room with several devices does not count them more
    // than once. A zone without an owner gives none.
    if (!Capture() || !IsMaster() || m_pMissionTeam == PlayerManager::TEAM_NONE) return;
    m_fMissionTime += 2 * world().time().deltaTime;
    if (m_fMissionTime < 1) return;
    m_fMissionTime = 0;
    // True means blue. An unowned zone has already returned above, so false does not stand for no
    // owner.
    if (GameState* state = GameState::inst()) state->OnMissionTeam(m_pMissionTeam == PlayerManager::TEAM_BLUE);
}

void UX_Minimap::ProcessingRoom() {
    if (!m_bOpenRoom || !IsMaster()) return;
    // Time counts only while this device is master, so one that takes over later goes on from its
    // own count.
    m_fOpenTime += world().time().deltaTime;
    const float limit = GameMode::inst().GetGameMode() == GameMode::SURVIVAL ? kSurvivalRoomOpenTime : kRoomOpenTime;
    if (m_fOpenTime < limit) return;
    if (PlayerManager* registry = PlayerManager::inst()) registry->SetMasterRoomOpen(false);
    // Ends the check for good on this device, so the close is requested once.
    m_bOpenRoom = false;
    m_fOpenTime = 0;
}
