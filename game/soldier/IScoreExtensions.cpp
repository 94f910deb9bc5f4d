/*
 * Serves one shared accessor object to every world and adds to a player's property by writing back
 * the value read plus n.
 */
#include "game/soldier/IScoreExtensions.h"

#include "engine/core/World.h"

namespace {
const IScoreExtensions kAccessors;
}  // namespace

const IScoreExtensions& IScoreExtensions::Of(eng::World&) { return kAccessors; }

void IScoreExtensions::Add(const eng::NetPlayer& player, const char* key, int n) const {
    eng::World* w = eng::World::currentOrNull();
    // With no current world there is no network service to write through, so the change is
    // dropped.
    if (!w) return;
    w->Service<eng::Network>().SetPlayerProperties(player.actorNumber, {{key, player.Get(key) + n}});
}
