/*
 * Records state and popup changes and writes each to the log, with no check on which state may
 * follow which.
 */
#include "game/core/GameStateS.h"

#include "engine/core/Log.h"

#include <string>

std::string GameStateS::GameStateName(GAMESTATE state) {
    switch (state) {
        case CONNECT: return "CONNECT";
        case LOBBY: return "LOBBY";
        case LOADLEVEL: return "LOADLEVEL";
        case PLAYING: return "PLAYING";
        case FAILED: return "FAILED";
        case RESULT: return "RESULT";
        case MAX: return "MAX";
    }
    // A value outside the enumeration, such as 9, falls past the switch and is logged as its
    // number, "9".
    return std::to_string(static_cast<int>(state));
}

void GameStateS::SetGameState(GAMESTATE state) {
    m_GameState = state;
    eng::Log(GameStateName(state));
}

void GameStateS::SetPopup(bool enable) {
    eng::Log(std::string("SetPopup=") + (enable ? "True" : "False"));
    m_bPopup = enable;
}
