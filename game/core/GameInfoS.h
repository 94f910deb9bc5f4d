#pragma once
// The version text shown to players.
#include "engine/core/Singleton.h"

#include <string>

class GameInfoS : public eng::LazySingleton<GameInfoS> {
public:
    void SetVersion(std::string version);
    const std::string& GetVersion() const { return m_strVersion; }

    std::string m_strVersion = "V1.0.0";
};
