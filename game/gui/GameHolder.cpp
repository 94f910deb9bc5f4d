/*
 * Measures the screen, picks the matching GUI skin and passes mode and join events on to the game
 * state and player registry. UpdateScreen has to run, through Start or initialize, before the skin
 * and screen flags mean anything. The other services are looked up from the world at each call.
 */
#include "game/gui/GameHolder.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/render/Light.h"
#include "game/core/GameMode.h"
#include "game/core/GameSetting.h"
#include "game/core/Partner.h"
#include "game/gui/IGameState.h"
#include "game/gui/IPlayerManager.h"

#include <sstream>

GameHolder::GameHolder(eng::World& world) : m_world(&world) { world.Service<eng::Screen>().SetKeepAwake(true); }

void GameHolder::Start() {
    eng::Log("GameHolder:Start!");
    UpdateScreen();
}

void GameHolder::UpdateScreen() {
    eng::Log("UpdateScreen!!!");
    const auto& screen = m_world->Service<eng::Screen>();
    const float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
    // Worked out again on each call; a width of exactly 1800 is not HD.
    m_bHD = w > kHDWidth;
    // The width test avoids dividing by zero. 2400x1080 gives 0.45 and counts as wide; 1920x1080
    // gives 0.56 and does not.
    if (w > 0 && h / w < kWideRatio) m_bWideScreen = true;  // never cleared
    m_GameSkin = m_world->resources().Load<eng::GuiSkin>(m_bHD ? "UI/Skin/ui_skin_basicHD" : "UI/Skin/ui_skin_basic");
}

bool GameHolder::IsJoystick() const { return !m_world->Service<eng::Input>().GetJoystickNames().empty(); }

void GameHolder::OnUpdateShowdow() {
    // Acts only when the setting is off; lights are not switched back on here.
    if (GameSetting::inst().GetEnable(GameSetting::SHOADOW)) return;
    for (eng::Light* light : m_world->FindObjectsOfType<eng::Light>()) {
        light->shadows = eng::LightShadows::None;
        eng::Log(light->gameObject().name());
    }
}

void GameHolder::OnJoined() {
    // Relies on the order of the mode values: SINGLE and those below it ignore the join.
    if (GameMode::inst().GetGameMode() <= GameMode::SINGLE) return;
    eng::Log(" OnJoined");
    ScenePartner<IGameState>(*m_world).SetGameState(IGameState::PLAYING);
}

void GameHolder::SetModeState(int index) {
    m_nModeState = index;
    const auto& screen = m_world->Service<eng::Screen>();
    // A snapshot taken at the mode change, before the registry is told. Render prints it beside
    // the live size, so the two can differ after a resize.
    m_Resolution = eng::Vec2(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
    if (IPlayerManager* registry = GetPlayerManagerNode()) registry->OnModeChange();
}

IPlayerManager* GameHolder::GetPlayerManagerNode() const {
    eng::GameObject* scripts = m_world->Find("Scripts");
    return scripts ? scripts->GetComponent<IPlayerManager>() : nullptr;
}

void GameHolder::Render() {
    const auto& screen = m_world->Service<eng::Screen>();
    std::ostringstream s;
    s << "ModeState = " << m_nModeState << " | (" << m_Resolution.x << ", " << m_Resolution.y
      << ") | m_bHD = " << (m_bHD ? "True" : "False") << " | " << screen.width() << "x" << screen.height();
    // The skin is null until UpdateScreen has loaded one; the label then falls back to the style's
    // name.
    const eng::GuiStyle* style = m_GameSkin ? m_GameSkin->FindStyle("Text8") : nullptr;
    if (style)
        eng::GUI::Label({0, 0, 300, 30}, s.str(), *style);
    else
        eng::GUI::Label({0, 0, 300, 30}, s.str(), "Text8");
}

void GameHolder::Log(std::string_view text) { eng::Log(text); }
