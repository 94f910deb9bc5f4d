// The minimap's set-up, radar view and drawing; the zone steps are in
// UX_MinimapZone.cpp.
#include "game/online/UX_Minimap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/net/Network.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "game/core/GameMode.h"
#include "game/effects/CameraManager.h"
#include "game/gui/GameHolder.h"
#include "game/online/GameState.h"
#include "game/online/LevelManager.h"
#include "game/online/OnlineText.h"
#include "game/online/PlayerManager.h"
#include "game/soldier/PlayerNode.h"

ENG_COMPONENT(UX_Minimap) { r.Implements<IUXMinimap>(); }

namespace {

// Indices into m_imgList. The kPictures table in OnStart follows the same order, so the two must
// change together; kMap has no fixed picture there because SetUpMap loads it per level.
enum Picture { kFocus = 0, kDot = 1, kMap = 2, kCircle = 3, kPoint = 4 };

// The row for all other levels must stay last, since MapOf falls back to the final entry.
constexpr UX_Minimap::MapRow kMaps[] = {
    {3, {"Kobe Port", "고베항", "神戸港"}, "UI/Play/ui_play_minimap_01", 63, true, false},
    {4, {"Shanghai Suburbs", "상해 외곽", "上海郊外"}, "UI/Play/ui_play_minimap_02", 45, true, true},
    {-1, {"Newyork Street", "뉴욕 거리", "ニューヨークの通り"}, "UI/Play/ui_play_minimap_03", 41, false, true},
};

const eng::GuiStyle& Style(std::string_view name) {
    const auto skin = GameHolder::inst().GetSkin();
    return skin ? skin->GetStyle(name) : eng::GUI::skin().GetStyle(name);
}

}  // namespace

// Level 4 gives the second row. Level 7 matches none and ends at the last row, which -1 matches
// directly.
const UX_Minimap::MapRow& UX_Minimap::MapOf(int level) {
    for (const MapRow& row : kMaps)
        if (row.level == level) return row;
    return kMaps[std::size(kMaps) - 1];
}

// Every country other than Korean and Japanese gets the English name.
std::string_view UX_Minimap::MapName(const MapRow& row, int country) {
    if (country == OnlineCountry::kKorean) return row.names.ko;
    if (country == OnlineCountry::kJapanese) return row.names.ja;
    return row.names.en;
}

// ---- creation ---------------------------------------------------------------------------

void UX_Minimap::OnStart() {
    CreateZones();
    static constexpr const char* kPictures[] = {"UI/Lobby/ui_lobby_focus", "UI/Control/ui_dot_white", nullptr,
                                                "UI/Play/ui_play_minimap_circle", "UI/Play/ui_play_radar_point_ally"};
    for (std::size_t i = 0; i < m_imgList.size(); ++i)
        if (kPictures[i]) m_imgList[i] = world().resources().Load<eng::Texture2D>(kPictures[i]);
    // The radar object is optional; the reference stays null when the scene has none.
    if (eng::GameObject* radar = world().Find("prefRadar")) m_transMinimap = &radar->transform();
    m_pPlayerNode = GetComponent<PlayerNode>();
    PlayerManager* registry = PlayerManager::inst();
    if (GameMode::inst().GetGameMode() != GameMode::SURVIVAL && registry) registry->UpdatePlayerRadar();
    SetUpMap();
    const eng::NetPlayer* local = registry ? registry->GetLocalPlayer() : nullptr;
    // RenderMinimap chooses whose markers to draw by this number, which is 0 when there is no
    // registry or local player.
    m_UserTeam = local ? static_cast<int>(local->team) : 0;
    UpdateScreen();
    // Set last, so that OnGui draws nothing before the pictures, the map row and the rectangles
    // are ready.
    m_bStarted = true;
}

void UX_Minimap::SetUpMap() {
    LevelManager* level = LevelManager::inst();
    const MapRow& row = MapOf(level ? level->GetLevelType() : -1);
    m_strMinimap = std::string(MapName(row, OnlineCountry::Current()));
    m_imgList[kMap] = world().resources().Load<eng::Texture2D>(std::string(row.picture));
    // Turns world units into a fraction of the map's width. With the divisor 41 this is 0.205 / 41
    // = 0.005, so a point at x = 100 lies half a map width from the centre.
    m_fMinimapScale = m_fMinimapRange / row.divisor;
    m_bCircleVisible = row.circles;
    m_bTeamVisible = row.teams;
}

void UX_Minimap::UpdateScreen() {
    const auto& screen = world().Service<eng::Screen>();
    const float W = static_cast<float>(screen.width()), H = static_cast<float>(screen.height());
    // Both rectangles scale with the height alone. On a 1920 by 1080 screen m is 756, the map
    // starts at x 582 and y 60.48, and the button is 287.28 on each side.
    const float m = 0.7f * H;
    m_rtMinimap = {W / 2 - m / 2, 0.08f * m, m, m};
    m_rtMinimapButton = {0.1f * m, 0.07f * m, 0.38f * m, 0.38f * m};
}

// The circles and the force field are world objects of their own, created by CreateZones, so they
// are destroyed here along with the minimap.
void UX_Minimap::OnDestroy() {
    for (ZoneNode& zone : mListZone)
        if (eng::GameObject* entity = zone.pEntity.get()) world().Destroy(entity);
    if (eng::Transform* sphere = m_transForceField.get()) world().Destroy(&sphere->gameObject());
}

// ---- each frame -------------------------------------------------------------------------

void UX_Minimap::OnUpdate() {
    // The radar step runs before the zone step, so survival damage and the capture owner are
    // judged by the blue circle as the previous frame left it.
    ProcessingRadar();
    ProcessingZone();
    ProcessingMissionPoint();
    ProcessingRoom();
}

void UX_Minimap::ProcessingRadar() {
    PlayerNode* user = m_pPlayerNode.get();
    eng::Transform* radar = m_transMinimap.get();
    // Leaving here also skips the survival damage and the capture owner check below, not just the
    // radar view.
    if (!user || !radar) return;
    m_vPlayerPos = user->GetPosition();
    // Only x and z follow the soldier, and below only the y angle; the radar keeps its own height
    // and tilt.
    eng::Vec3 at = radar->position();
    at.x = m_vPlayerPos.x;
    at.z = m_vPlayerPos.z;
    radar->SetPosition(at);
    eng::Vec3 angles = radar->eulerAngles();
    angles.y = user->transform().eulerAngles().y;
    radar->SetEulerAngles(angles);
    const auto mode = GameMode::inst().GetGameMode();
    if (mode == GameMode::SURVIVAL) ProcessingSurvival(*user);
    if (mode == GameMode::TEAMMISSION) ProcessingMission();
}

void UX_Minimap::SetVisibleMinimap(bool bVisible) {
    // A repeated call with the same value ends here, so the registry, the game state and the
    // camera are told only about real changes.
    if (bVisible == m_bMinimap) return;
    if (PlayerManager* registry = PlayerManager::inst()) registry->ShowMinimap(bVisible);
    if (GameState* state = GameState::inst()) state->SetMinimap(bVisible);
    if (PlayerNode* node = GetComponent<PlayerNode>())
        if (CameraManager* camera = node->GetCameraManager()) camera->OnBluePrint(bVisible);
    m_bMinimap = bVisible;
}

// ---- drawing ------------------------------------------------------------------------------

void UX_Minimap::DrawBox(eng::Rect rt, eng::Color col) const {
    // The GUI colour is shared by whatever is drawn next, so it is put back afterwards.
    const eng::Color old = eng::GUI::color();
    eng::GUI::SetColor(col);
    eng::GUI::DrawTexture(rt, m_imgList[kDot].get());
    eng::GUI::SetColor(old);
}

void UX_Minimap::OnGui() {
    if (!m_bStarted) return;
    RenderZoneBanner();
    RenderMinimap();
}

void UX_Minimap::RenderZoneBanner() {
    // The banner shows for as long as the circle is closing in, about 67 seconds at kChangeRate,
    // unless the full map is open.
    if (m_bMinimap || m_ZoneState != CHANGE) return;
    const eng::Vec2 s = eng::GUI::context().screenSize();
    const std::string_view text = ZoneBannerText(Capture(), OnlineCountry::Current());
    const eng::GuiStyle& style = Style("Text16");
    const float w = 1.2f * eng::GUI::CalcSize(text, style).x, h = 0.05f * s.y;
    const eng::Rect r{s.x / 2 - w / 2, 0.15f * s.y, w, h};
    // Twice the time in seconds makes the opacity rise from 0 to 1 in half a second and fall back
    // in the next, one blink per second.
    const float p = eng::PingPong(2 * static_cast<float>(world().time().time), 1);
    const eng::Color old = eng::GUI::color();
    eng::GUI::SetColor({1, 0.4f, 0, p});
    eng::GUI::DrawTexture(r, m_imgList[kFocus].get());
    eng::GUI::SetColor({1, 1, 1, p});
    eng::GUI::Label(r, text, style);
    eng::GUI::SetColor(old);
}

void UX_Minimap::RenderMinimap() {
    GameState* state = GameState::inst();
    // In a failed match an open map disappears together with its button; with the map closed the
    // button is still handled.
    if (m_bMinimap && state && state->GetGameState() == GameState::FAILED) return;
    const eng::Color old = eng::GUI::color();
    if (m_bMinimap) {
        const float Wm = m_rtMinimap.width, Hm = m_rtMinimap.height;
        eng::GUI::BeginGroup(m_rtMinimap);
        eng::GUI::SetColor(eng::Color::White());
        eng::GUI::DrawTexture({0, 0, Wm, Hm}, m_imgList[kMap].get());
        const float s = Wm * m_fMinimapScale;
        // The world origin is the middle of the map. z is subtracted because GUI y grows
        // downwards, so a larger z appears higher up.
        const auto point = [&](eng::Vec3 p) { return eng::Vec2(Wm / 2 + s * p.x, Hm / 2 - s * p.z); };
        // The step number is 0 until the first step begins, so no circles are drawn before that.
        if (m_bCircleVisible && m_nZoneState >= 1) {
            for (const ZONETYPE type : {BLUE, WHITE}) {
                // A zone of size 1 is about 10 world units across, twice kZoneScale. On a map 756
                // wide with the divisor 63, s is 2.46, so a zone of size 15 is drawn 369 wide.
                const float side = s * 10 * GetZoneSize(type);
                const eng::Vec2 c = point(GetZonePosition(type));
                eng::GUI::SetColor(type == BLUE ? eng::Color{0, 0, 1, 1} : eng::Color::White());
                eng::GUI::DrawTexture({c.x - side / 2, c.y - side / 2, side, side}, m_imgList[kCircle].get());
            }
        }
        const float H = eng::GUI::context().screenSize().y;
        const float side = 0.02f * H;
        const auto marker = [&](PlayerNode* node) {
            if (!node) return;
            const eng::Vec2 c = point(node->GetPosition());
            eng::GUI::SetColor(eng::Color::White());
            eng::GUI::DrawTexture({c.x - side / 2, c.y - side / 2, side, side}, m_imgList[kPoint].get());
            // The label ends half a side above the point, which is the top edge of the marker. It
            // is drawn twice, first in black and one pixel off, as a shadow.
            const eng::Rect name{c.x, c.y - 1.5f * side, side, side};
            eng::GUI::SetColor({0, 0, 0, 1});
            eng::GUI::Label({name.x + 1, name.y + 1, name.width, name.height}, node->GetName(), Style("Text8Middle"));
            eng::GUI::SetColor(eng::Color::White());
            eng::GUI::Label(name, node->GetName(), Style("Text8Middle"));
        };
        // On team maps only the player's own team is marked, and a team number that is neither red
        // nor blue draws no markers. Other maps mark just the local soldier.
        if (m_bTeamVisible) {
            if (PlayerManager* registry = PlayerManager::inst()) {
                if (m_UserTeam == PlayerManager::TEAM_RED)
                    for (int i = 0; i < registry->GetRedTeamCount(); ++i) marker(registry->GetRedTeamNodeByIndex(i));
                if (m_UserTeam == PlayerManager::TEAM_BLUE)
                    for (int i = 0; i < registry->GetBlueTeamCount(); ++i) marker(registry->GetBlueTeamNodeByIndex(i));
            }
        } else {
            marker(m_pPlayerNode.get());
        }
        const eng::Rect title{0, 0, Wm, 0.1f * Hm};
        eng::GUI::SetColor({0, 0, 0, 1});
        eng::GUI::Label({title.x + 1, title.y + 1, title.width, title.height}, m_strMinimap, Style("Text16"));
        eng::GUI::SetColor(eng::Color::White());
        eng::GUI::Label(title, m_strMinimap, Style("Text16"));
        eng::GUI::EndGroup();
    }
    // A clear colour keeps the button invisible but still clickable. It comes after EndGroup
    // because its rectangle is in screen coordinates, and it both opens and closes the map.
    eng::GUI::SetColor(eng::Color::Clear());
    if (eng::GUI::Button(m_rtMinimapButton, "", Style("Text16"))) SetVisibleMinimap(!m_bMinimap);
    eng::GUI::SetColor(old);
}
