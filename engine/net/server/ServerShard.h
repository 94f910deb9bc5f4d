#pragma once
// One thread of the room server: its own ENet host on the shared port, the
// peers the kernel handed to it, and the rooms their creators opened here.
// A peer's shard checks what the peer may do; what concerns a room goes to
// the room's shard, and what a room sends to a peer of another shard goes
// back through that shard's inbox, in order.
#include "engine/net/Transport.h"
#include "engine/net/Wire.h"
#include "engine/net/server/RoomDirectory.h"
#include "engine/net/server/RoomServer.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng::net {

class ServerShard;

// What the shards share: settings, counters, the directory and each other.
struct ServerCore {
    const ServerConfig& cfg;
    ServerStats& stats;
    RoomDirectory directory;
    std::set<std::string, std::less<>> allowed;
    std::vector<std::unique_ptr<ServerShard>> shards;
};

struct PeerRef {
    std::uint16_t shard = 0;
    std::uint32_t id = 0;
    auto operator<=>(const PeerRef&) const = default;
};

// Work one shard hands another in a round.
struct ShardBatch {
    struct Delivery {
        std::uint32_t peer;  // a peer of the receiving shard
        Channel channel;
        std::uint32_t offset, size;
    };
    enum class Op : std::uint8_t { Enter, Leave, Message };
    struct RoomTask {
        Op op = Op::Message;
        PeerRef from;
        std::uint64_t room = 0;
        bool flag = false;        // Enter: the peer created the room; Leave: tell the peer
        std::string nickname;     // Enter
        Message message;          // Message
    };
    std::vector<Delivery> deliveries;
    std::vector<std::uint8_t> bytes;
    std::vector<RoomTask> tasks;
    bool empty() const { return deliveries.empty() && tasks.empty(); }
};

class ServerShard {
public:
    using Clock = std::chrono::steady_clock;

    ServerShard(ServerCore& core, std::uint16_t index);
    ~ServerShard();
    ServerShard(const ServerShard&) = delete;
    ServerShard& operator=(const ServerShard&) = delete;

    bool Listen(std::uint16_t port, std::size_t capacity, ListenOptions::Share share, std::string* error);
    std::uint16_t port() const { return m_transport->port(); }

    void Run(const std::atomic<bool>& stop, std::uint32_t pollMs);
    double CpuSeconds() const;

    // Called from other shards' threads.
    void Post(ShardBatch&& batch);

private:
    struct Peer {
        std::uint32_t id = 0;
        std::uint32_t address = 0;
        Clock::time_point connectedAt;
        Clock::time_point idleSince;   // since when in neither lobby nor room
        bool admitted = false;         // counted against the server's and its address's limits
        bool introduced = false;
        bool inLobby = false;
        bool lobbyDue = false;         // owes the peer a room list
        Clock::time_point nextLobby;   // the earliest time for its next one
        std::string version;
        std::string nickname;
        std::optional<RoomSeat> room;
        int bad = 0;
        bool dropping = false;
    };
    struct Member {
        PeerRef peer;
        PlayerInfo info;
    };
    struct Room {
        std::uint64_t id = 0;
        std::string version;
        std::string name;
        std::int32_t maxPlayers = 0;
        bool open = true;
        eng::RoomProps props;
        std::int32_t nextActor = 1;
        std::int32_t master = 0;
        std::map<std::int32_t, Member> members;   // by actor number: lowest first
        std::map<PeerRef, std::int32_t> actors;
        std::vector<InstInfo> buffered;           // replayed to joiners, in order
        std::unordered_map<std::int32_t, std::int32_t> viewOwner;
    };

    // ---- a round --------------------------------------------------------------
    void Wait(std::uint32_t pollMs);
    void OnEvent(const TransportEvent& ev);
    void DrainInbox();
    void Housekeeping(Clock::time_point now);
    void PostOutboxes();

    // ---- peers (this shard's) --------------------------------------------------
    void HandlePeer(Peer& p, Message& m, Channel ch);
    void Bad(Peer& p);
    void Kick(Peer& p);
    void Disconnected(Peer& p);
    void Refuse() { ++m_core.stats.refused; }
    void SendLocal(std::uint32_t peer, const Message& m, Channel ch = Channel::Reliable);
    void Fail(Peer& p, MsgType op, FailCode code, std::string text);
    void JoinLobby(Peer& p, Clock::time_point now);
    void SendLobby(Peer& p, Clock::time_point now);
    void EnterRoom(Peer& p, RoomSeat seat, bool created);
    void ToRoom(const RoomSeat& seat, ShardBatch::RoomTask task);

    // ---- rooms (this shard's) ----------------------------------------------------
    void HandleRoomTask(ShardBatch::RoomTask& t);
    void RoomEnter(Room& room, PeerRef peer, std::string nickname, bool created);
    void RoomLeave(Room& room, PeerRef peer, bool tellPeer);
    void RoomMessage(Room& room, std::int32_t actor, Message& m);
    bool MayUseView(const Room& room, std::int32_t sender, std::int32_t viewId, bool toMaster) const;
    bool SceneAllowed(const PropValue& v) const;
    void SendTo(PeerRef peer, std::span<const std::uint8_t> bytes, Channel ch);
    void SendTo(PeerRef peer, const Message& m, Channel ch = Channel::Reliable);
    void Broadcast(Room& room, const Message& m, std::int32_t exceptActor, Channel ch = Channel::Reliable);

    ServerCore& m_core;
    const ServerConfig& m_cfg;
    const std::uint16_t m_index;
    std::unique_ptr<Transport> m_transport;
    std::unordered_map<std::uint32_t, Peer> m_peers;
    std::unordered_map<std::uint64_t, Room> m_rooms;
    std::vector<std::uint8_t> m_buf;
    Clock::time_point m_nextHousekeeping{};

    // The lobby view of each version, rebuilt when the directory changes.
    struct LobbyCache {
        std::uint64_t generation = 0;
        std::vector<std::uint8_t> bytes;
    };
    std::map<std::string, LobbyCache, std::less<>> m_lobby;
    std::uint64_t m_lobbySeen = 0;

    std::vector<ShardBatch> m_outbox;  // by destination shard

    int m_wake = -1;  // eventfd: another shard posted work
    std::mutex m_inboxMu;
    std::vector<ShardBatch> m_inbox;

    std::atomic<std::size_t> m_queued{0};  // this shard's unsent or unacknowledged bytes
    std::atomic<bool> m_running{false};
    clockid_t m_cpuClock{};
    std::atomic<double> m_cpuDone{0};
};

}  // namespace eng::net
