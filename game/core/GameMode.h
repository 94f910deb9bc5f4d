/*
 * Keeps the game mode and the hard mode as two independent values; a new instance starts with NONE
 * and NORMAL.
 */
#pragma once
// The online mode, set by the online level set-up.
#include "engine/core/Singleton.h"

class GameMode : public eng::LazySingleton<GameMode> {
public:
    enum GAMEMODE : int { NONE = 0, SINGLE = 1, SURVIVAL = 2, TEAMBATTLE = 3, TEAMMISSION = 4, BOASSRAID = 5,
                    BOASSRAIDPVP = 6, MAX = 7 };
    enum HARDMODE : int { NORMAL = 0, DARK = 1, HARDMODE_MAX = 2 };

    void SetGameMode(GAMEMODE mode) { m_GameMode = mode; }
    GAMEMODE GetGameMode() const { return m_GameMode; }
    // Also logs the mode's name, which SetGameMode does not do.
    void SetHardMode(HARDMODE mode);
    HARDMODE GetHardMode() const { return m_HardMode; }

    GAMEMODE m_GameMode = NONE;
    HARDMODE m_HardMode = NORMAL;
};
