/*
 * Stores the hard mode and logs its name through HardModeName.
 */
#include "game/core/GameMode.h"

#include "game/core/StateNames.h"

void GameMode::SetHardMode(HARDMODE mode) {
    m_HardMode = mode;
    eng::Log(HardModeName(mode));
}
