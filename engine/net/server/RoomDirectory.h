#pragma once
// What every shard of the room server reads and writes under one lock: the
// rooms by name (which shard holds each, its seats and open flag), the
// players online per client version, and connections per address. Joins
// take a seat here, so two shards can never fill the same last seat.
#include "engine/net/Wire.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng::net {

struct RoomSeat {
    std::uint64_t room = 0;   // unique over the server's life
    std::uint16_t shard = 0;  // where the room lives
};

class RoomDirectory {
public:
    enum class Join { Ok, Unknown, Closed, Full };

    // A new room with its creator's seat; nothing when the name is taken.
    std::optional<RoomSeat> Create(const std::string& version, const std::string& name, std::int32_t maxPlayers,
                                   bool open, std::uint16_t shard);
    Join JoinByName(const std::string& version, std::string_view name, RoomSeat& seat);
    // The oldest open room of the version with a free seat.
    bool JoinRandom(const std::string& version, RoomSeat& seat);
    // Gives a seat back; true when that emptied the room, which is then gone.
    bool Release(std::uint64_t room);
    void SetOpen(std::uint64_t room, bool open);

    // The lobby view of one client version, and a number that changes
    // whenever that view may have.
    msg::LobbyInfo Lobby(const std::string& version) const;
    std::uint64_t generation() const { return m_generation.load(std::memory_order_acquire); }
    void Introduced(const std::string& version, int delta);

    // Connections: false (and nothing counted) when the server or the
    // address is full; limits of 0 mean none.
    bool Admit(std::uint32_t address, std::size_t perAddress, std::size_t total);
    void Leave(std::uint32_t address);

    int rooms() const;

private:
    struct Entry {
        std::uint64_t id = 0;
        std::uint16_t shard = 0;
        std::string version;
        std::string name;
        std::int32_t maxPlayers = 0;
        bool open = true;
        std::int32_t seats = 0;          // members, and joiners on their way
        std::int64_t actorsIssued = 0;   // actor numbers are never reused in a room
    };
    using List = std::list<Entry>;
    static std::string Key(std::string_view version, std::string_view name);
    bool Joinable(const Entry& e) const;
    void Seat(Entry& e, RoomSeat& seat);
    void Changed() { m_generation.fetch_add(1, std::memory_order_release); }

    mutable std::mutex m_mu;
    List m_rooms;  // creation order: random joins pick the oldest fitting room
    std::unordered_map<std::string, List::iterator> m_byName;
    std::unordered_map<std::uint64_t, List::iterator> m_byId;
    std::map<std::string, int, std::less<>> m_online;
    std::unordered_map<std::uint32_t, std::size_t> m_perAddress;
    std::size_t m_connections = 0;
    std::uint64_t m_nextId = 1;
    std::atomic<std::uint64_t> m_generation{1};
};

}  // namespace eng::net
