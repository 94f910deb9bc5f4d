/*
 * One shared record that starts in CONNECT with no popup; setters log each change, getters only
 * read. The fields are public, so a direct write to them leaves no log line.
 */
#pragma once
// The campaign state and the campaign popup flag.
#include "engine/core/Singleton.h"

#include <string>

class GameStateS : public eng::LazySingleton<GameStateS> {
public:
    enum GAMESTATE : int { CONNECT = 0, LOBBY = 1, LOADLEVEL = 2, PLAYING = 3, FAILED = 4, RESULT = 5, MAX = 6 };

    void SetGameState(GAMESTATE state);
    GAMESTATE GetGameState() const { return m_GameState; }
    void SetPopup(bool enable);
    bool GetPopup() const { return m_bPopup; }
    void Clear() {}

    static std::string GameStateName(GAMESTATE state);

    GAMESTATE m_GameState = CONNECT;
    bool m_bPopup = false;
};
