/*
 * Keeps the campaign mode and the hard mode as separate values; a new instance starts in a normal
 * stage.
 */
#pragma once
// The campaign mode: a stage or one of the three mission modes.
#include "engine/core/Singleton.h"

class GameModeS : public eng::LazySingleton<GameModeS> {
public:
    enum GAMEMODE : int { STAGE = 0, SHOT = 1, SNIPE = 2, BONUS = 3, MAX = 4 };
    enum HARDMODE : int { NORMAL = 0, DARK = 1, HARDMODE_MAX = 2 };

    void SetGameMode(GAMEMODE mode) { m_GameMode = mode; }
    GAMEMODE GetGameMode() const { return m_GameMode; }
    // Relies on STAGE being the lowest value: SHOT, SNIPE and BONUS all compare greater.
    bool IsMissionMode() const { return m_GameMode > STAGE; }
    void SetHardMode(HARDMODE mode);
    HARDMODE GetHardMode() const { return m_HardMode; }

    static const char* GameModeName(GAMEMODE mode);

    GAMEMODE m_GameMode = STAGE;
    HARDMODE m_HardMode = NORMAL;
};
