/*
 * Stores and logs the hard mode, and turns campaign modes into text.
 */
#include "game/core/GameModeS.h"

#include "game/core/StateNames.h"

void GameModeS::SetHardMode(HARDMODE mode) {
    m_HardMode = mode;
    eng::Log(HardModeName(mode));
}

const char* GameModeS::GameModeName(GAMEMODE mode) {
    switch (mode) {
        case STAGE: return "STAGE";
        case SHOT: return "SHOT";
        case SNIPE: return "SNIPE";
        case BONUS: return "BONUS";
        case MAX: return "MAX";
    }
    // Reached only by a value outside the enum; callers get an empty string, not null.
    return "";
}
