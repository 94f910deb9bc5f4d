/*
 * Replaces the version text and logs the new value.
 */
#include "game/core/GameInfoS.h"

#include "engine/core/Log.h"

void GameInfoS::SetVersion(std::string version) {
    m_strVersion = std::move(version);
    // Reads the member because the argument has been moved from.
    eng::Log("SetVersion = " + m_strVersion);
}
