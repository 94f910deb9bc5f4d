#pragma once
// The one access point to the integer properties every network player carries
// in a room. A set is an unconditional one-entry write that the writer's copy
// takes at once; a get reads this device's copy, an absent key giving 0 (-1
// for "respawn"); an add reads the local copy and writes the sum. Writes for a
// player other than the local one are refused by the networking service.
#include <cstdint>
#include <string_view>

namespace eng {
struct NetPlayer;
}

class ScoreExtensions {
public:
    // The networking service's own score key.
    static constexpr std::string_view score = "score";

    static void SetScore(const eng::NetPlayer* player, int value);
    static void AddScore(const eng::NetPlayer* player, int delta);
    static int GetScore(const eng::NetPlayer* player);

    static void SetKill(const eng::NetPlayer* player, int value);
    static void AddKill(const eng::NetPlayer* player, int delta);
    static int GetKill(const eng::NetPlayer* player);

    static void SetDeath(const eng::NetPlayer* player, int value);
    static void AddDeath(const eng::NetPlayer* player, int delta);
    static int GetDeath(const eng::NetPlayer* player);

    static void SetProgress(const eng::NetPlayer* player, int value);
    static void AddProgress(const eng::NetPlayer* player, int delta);
    static int GetProgress(const eng::NetPlayer* player);

    static void SetState(const eng::NetPlayer* player, int value);
    static void AddState(const eng::NetPlayer* player, int delta);
    static int GetState(const eng::NetPlayer* player);

    static void SetSlot1(const eng::NetPlayer* player, int value);
    static int GetSlot1(const eng::NetPlayer* player);
    static void SetSlot2(const eng::NetPlayer* player, int value);
    static int GetSlot2(const eng::NetPlayer* player);
    static void SetCountry(const eng::NetPlayer* player, int value);
    static int GetCountry(const eng::NetPlayer* player);
    static void SetLevel(const eng::NetPlayer* player, int value);
    static int GetLevel(const eng::NetPlayer* player);
    static void SetRespawn(const eng::NetPlayer* player, int value);
    static int GetRespawn(const eng::NetPlayer* player);

    // The value read for a key the player does not hold.
    static int AbsentValue(std::string_view key);
    static void Set(const eng::NetPlayer* player, std::string_view key, int value);
    static int Get(const eng::NetPlayer* player, std::string_view key);
    static void Add(const eng::NetPlayer* player, std::string_view key, int delta);
};
