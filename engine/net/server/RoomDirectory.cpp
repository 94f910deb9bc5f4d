/*
 * Keeps the server-wide list of rooms and counts seats, introduced players and connections. A list
 * owns the room entries, while two hash maps, by version with name and by id, hold iterators into
 * it; these stay valid when other rooms come and go, but the three must change together. A shard
 * takes a seat through Create or a join and gives it back through Release, and the last seat
 * returned deletes the room. Changes to what a lobby shows raise a generation number that shards
 * compare.
 */
#include "engine/net/server/RoomDirectory.h"

namespace eng::net {

// The NUL separator keeps version "1" with room "2a" apart from version "12" with room "a", which
// would both give "12a" if simply joined.
std::string RoomDirectory::Key(std::string_view version, std::string_view name) {
    std::string k(version);
    k += '\0';
    k += name;
    return k;
}

// Release lowers seats but not actorsIssued, so a room with free seats still stops taking players
// once its actor numbers run out.
bool RoomDirectory::Joinable(const Entry& e) const {
    return e.open && e.seats < e.maxPlayers && e.actorsIssued + 1 < Limits::kMaxActor;
}

// Expects m_mu held and the limits already checked; it tests nothing itself.
void RoomDirectory::Seat(Entry& e, RoomSeat& seat) {
    ++e.seats;
    ++e.actorsIssued;
    seat = {e.id, e.shard};
    Changed();
}

std::optional<RoomSeat> RoomDirectory::Create(const std::string& version, const std::string& name,
                                              std::int32_t maxPlayers, bool open, std::uint16_t shard) {
    std::lock_guard lock(m_mu);
    const std::string key = Key(version, name);
    if (m_byName.contains(key)) return std::nullopt;
    Entry& e = m_rooms.emplace_back();
    e.id = m_nextId++;
    e.shard = shard;
    e.version = version;
    e.name = name;
    e.maxPlayers = maxPlayers;
    e.open = open;
    auto it = std::prev(m_rooms.end());
    m_byName.emplace(key, it);
    m_byId.emplace(e.id, it);
    RoomSeat seat;
    Seat(e, seat);
    return seat;
}

RoomDirectory::Join RoomDirectory::JoinByName(const std::string& version, std::string_view name, RoomSeat& seat) {
    std::lock_guard lock(m_mu);
    auto it = m_byName.find(Key(version, name));
    if (it == m_byName.end()) return Join::Unknown;
    Entry& e = *it->second;
    if (!e.open) return Join::Closed;
    if (!Joinable(e)) return Join::Full;
    Seat(e, seat);
    return Join::Ok;
}

bool RoomDirectory::JoinRandom(const std::string& version, RoomSeat& seat) {
    std::lock_guard lock(m_mu);
    for (Entry& e : m_rooms)
        if (e.version == version && Joinable(e)) {
            Seat(e, seat);
            return true;
        }
    return false;
}

bool RoomDirectory::Release(std::uint64_t room) {
    std::lock_guard lock(m_mu);
    auto it = m_byId.find(room);
    if (it == m_byId.end()) return true;
    Entry& e = *it->second;
    Changed();
    if (--e.seats > 0) return false;
    // The key is built from e, so this comes before the erase that destroys e; the id entry goes
    // last because it->second is still needed.
    m_byName.erase(Key(e.version, e.name));
    m_rooms.erase(it->second);
    m_byId.erase(it);
    return true;
}

void RoomDirectory::SetOpen(std::uint64_t room, bool open) {
    std::lock_guard lock(m_mu);
    if (auto it = m_byId.find(room); it != m_byId.end() && it->second->open != open) {
        it->second->open = open;
        Changed();
    }
}

msg::LobbyInfo RoomDirectory::Lobby(const std::string& version) const {
    std::lock_guard lock(m_mu);
    msg::LobbyInfo info;
    if (auto it = m_online.find(version); it != m_online.end()) info.playersOnline = it->second;
    for (const Entry& e : m_rooms) {
        if (e.version != version) continue;
        ++info.roomCount;
        // roomCount goes on counting rooms past the listing limit.
        if (info.rooms.size() < Limits::kMaxListedRooms) info.rooms.push_back({e.name, e.seats, e.maxPlayers, e.open});
    }
    return info;
}

void RoomDirectory::Introduced(const std::string& version, int delta) {
    std::lock_guard lock(m_mu);
    auto it = m_online.try_emplace(version, 0).first;
    if ((it->second += delta) <= 0) m_online.erase(it);
    Changed();
}

bool RoomDirectory::Admit(std::uint32_t address, std::size_t perAddress, std::size_t total) {
    std::lock_guard lock(m_mu);
    if (total > 0 && m_connections >= total) return false;
    // Testing the total first avoids adding an empty entry for the address; a refusal on the next
    // line implies a count above zero, so it adds none either.
    std::size_t& n = m_perAddress[address];
    if (perAddress > 0 && n >= perAddress) return false;
    ++n;
    ++m_connections;
    return true;
}

void RoomDirectory::Leave(std::uint32_t address) {
    std::lock_guard lock(m_mu);
    auto it = m_perAddress.find(address);
    if (it == m_perAddress.end()) return;
    if (--it->second == 0) m_perAddress.erase(it);
    --m_connections;
}

int RoomDirectory::rooms() const {
    std::lock_guard lock(m_mu);
    return static_cast<int>(m_rooms.size());
}

}  // namespace eng::net
