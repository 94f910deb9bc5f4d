#include "game/soldier/IScoreExtensions.h"

#include "engine/core/World.h"

namespace {
struct InstalledScore {
    const IScoreExtensions* impl = nullptr;
};
const IScoreExtensions kDefault;
}  // namespace

const IScoreExtensions& IScoreExtensions::Of(eng::World& world) {
    const IScoreExtensions* impl = world.Service<InstalledScore>().impl;
    return impl ? *impl : kDefault;
}

void IScoreExtensions::Install(eng::World& world, const IScoreExtensions* impl) {
    world.Service<InstalledScore>().impl = impl;
}

void IScoreExtensions::Add(const eng::NetPlayer& player, const char* key, int n) const {
    eng::World* w = eng::World::currentOrNull();
    if (!w) return;
    w->Service<eng::Network>().SetPlayerProperties(player.actorNumber, {{key, player.Get(key) + n}});
}
