#pragma once
// The player-property accessors of the online match ("slot1", "slot2",
// "country", "score", "death") as the online soldier reads and writes them:
// the networking service's player properties, 0 when absent. They are the
// whole of ScoreExtensions, so the online module calls these same ones.
#include "engine/net/Network.h"

class IScoreExtensions {
public:
    virtual ~IScoreExtensions() = default;

    virtual int GetSlot1(const eng::NetPlayer& player) const { return player.Get("slot1"); }
    virtual int GetSlot2(const eng::NetPlayer& player) const { return player.Get("slot2"); }
    virtual int GetCountry(const eng::NetPlayer& player) const { return player.Get("country"); }
    virtual void AddScore(const eng::NetPlayer& player, int n) const { Add(player, "score", n); }
    virtual void AddDeath(const eng::NetPlayer& player, int n) const { Add(player, "death", n); }

    // The accessors (they keep no state, so one serves every world).
    static const IScoreExtensions& Of(eng::World& world);

protected:
    void Add(const eng::NetPlayer& player, const char* key, int n) const;
};
