#pragma once
// The player-property accessors the online soldier reads and writes
// ("slot1", "slot2", "country", "score", "death"). The default reads and
// writes the networking service's player properties (0 when absent); the
// online module may install its own for a world.
#include "engine/net/Network.h"

class IScoreExtensions {
public:
    virtual ~IScoreExtensions() = default;

    virtual int GetSlot1(const eng::NetPlayer& player) const { return player.Get("slot1"); }
    virtual int GetSlot2(const eng::NetPlayer& player) const { return player.Get("slot2"); }
    virtual int GetCountry(const eng::NetPlayer& player) const { return player.Get("country"); }
    virtual void AddScore(const eng::NetPlayer& player, int n) const { Add(player, "score", n); }
    virtual void AddDeath(const eng::NetPlayer& player, int n) const { Add(player, "death", n); }

    // The world's accessors: the installed ones, else the default.
    static const IScoreExtensions& Of(eng::World& world);
    static void Install(eng::World& world, const IScoreExtensions* impl);

protected:
    void Add(const eng::NetPlayer& player, const char* key, int n) const;
};
