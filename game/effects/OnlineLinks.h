#pragma once
// What the effects read of the online side (graphics settings, level, match
// state, the local soldier). The online modules fill these per world; until
// they do, every answer is "absent": settings off, no level, not playing, no
// local soldier.
#include "engine/core/World.h"

#include <functional>

namespace eng {
class Transform;
}

struct OnlineLinks {
    // Online graphics setting types.
    enum GRAPHICS { QUALITY = 0, BLOOM = 1, COLOR = 2, SHOADOW = 3, FXAA = 4 };
    // Online level types the effects branch on.
    static constexpr int DARK_01 = 1;
    static constexpr int DARK_04 = 3;

    std::function<bool(int type)> graphicsEnabled;
    std::function<int()> levelType;
    std::function<bool()> matchPlaying;
    std::function<eng::Transform*()> localSoldier;
    std::function<void(bool below)> localWaterSFX;

    bool GraphicsEnabled(int type) const { return graphicsEnabled && graphicsEnabled(type); }
    int LevelType() const { return levelType ? levelType() : -1; }
    bool MatchPlaying() const { return matchPlaying && matchPlaying(); }
    eng::Transform* LocalSoldier() const { return localSoldier ? localSoldier() : nullptr; }

    static OnlineLinks& Of(eng::World& world) { return world.Service<OnlineLinks>(); }
};
