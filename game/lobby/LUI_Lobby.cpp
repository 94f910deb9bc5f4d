/*
 * Settles the lobby after the player arrives. UpdateMount reads the game state: RESULT picks a
 * camera mount by the game mode, CONNECT leaves the camera alone, and both then become LOBBY. Any
 * other state is left untouched, so a repeated call has no further effect.
 */
#include "game/lobby/LUI_Lobby.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/core/GameModeS.h"
#include "game/core/GameStateS.h"
#include "game/core/UserSaveDataS.h"
#include "game/lobby/LUI_MenuCamControl.h"

ENG_COMPONENT(LUI_Lobby) {
    r.Field("m_RTTitle", &LUI_Lobby::m_RTTitle);
    r.Field("currentMount", &LUI_Lobby::currentMount);
    r.Field("missionMount", &LUI_Lobby::missionMount);
    r.Method("Clear", &LUI_Lobby::Clear);
    r.Method("UpdateMount", &LUI_Lobby::UpdateMount);
}

void LUI_Lobby::OnStart() {
    // Must come before UpdateMount, which moves the camera through this reference.
    m_MenuCamControl = GetComponent<LUI_MenuCamControl>();
    UpdateMount();
}

void LUI_Lobby::UpdateMount() {
    auto& state = GameStateS::inst();
    eng::Log("GetGameState = " + GameStateS::GameStateName(state.GetGameState()));
    switch (state.GetGameState()) {
        case GameStateS::CONNECT:
            break;
        case GameStateS::RESULT: {
            // "Lobby" keeps the mode, so it still tells what was played.
            const bool mission = GameModeS::inst().IsMissionMode();
            eng::Transform* mount = mission ? missionMount.get() : currentMount.get();
            // A missing mount or camera control skips only the move; the state still becomes
            // LOBBY.
            if (mount)
                if (LUI_MenuCamControl* cam = m_MenuCamControl.get()) cam->setMount(mount);
            break;
        }
        default:
            return;
    }
    state.SetGameState(GameStateS::LOBBY);
}

void LUI_Lobby::Clear() { UserSaveDataS::inst().Clear(); }
