#pragma once
// The room server: lobby, rooms, players, buffered instantiations and relayed
// calls and state streams. It decides what one client may do for others:
// only the master writes room properties and the open flag, players write
// only their own properties, calls and state travel only through views the
// sender controls, and every input is bounded. Needs no World.
//
// Work is spread over shard threads that share the port: the kernel hands
// each peer to one shard for good, and each room lives on the shard of the
// player who created it; a shard passes what a room needs to the room's
// shard and back (docs/net.md).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace eng::net {

struct ServerConfig {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 5055;          // 0: any free port (see RoomServer::port)
    // Players connected at once, over all shards. ENet visits every peer
    // slot of a shard on each pass: size this to the expected load.
    std::size_t maxPeers = 1024;
    // Shard threads (0: one per four hardware threads, at most 4).
    int threads = 0;
    // Templates clients may instantiate over the network.
    std::vector<std::string> allowedTemplates{"PlayerSoldier", "PlayerSoldier02", "PlayerSoldier03"};
    // Scenes the synced-scene entry "curScn" may name (by name or build index).
    std::vector<std::string> buildList;
    std::uint32_t peerTimeoutMs = 10000;   // silent peers are dropped
    std::uint32_t helloTimeoutMs = 10000;  // connected but never introduced
    std::uint32_t idleTimeoutMs = 10000;   // introduced, but in neither the lobby nor a room
    int maxBadMessages = 8;                // malformed packets before a peer is dropped
    // A peer gets at most one room list per interval, asked for or not.
    std::uint32_t lobbyIntervalMs = 200;
    std::size_t peersPerAddress = 16;             // connections from one address (0: no limit)
    std::size_t maxQueuedBytes = 512 * 1024;      // unsent or unacknowledged data before a peer is dropped
    std::uint32_t housekeepingMs = 50;            // time-outs, queued data, lobby updates
};

struct ServerStats {
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> malformed{0};   // undecodable, oversized or out-of-order messages
    std::atomic<std::uint64_t> refused{0};     // well-formed but not allowed
    std::atomic<std::uint64_t> kicked{0};      // peers dropped for bad messages
    std::atomic<std::uint64_t> timedOut{0};
    std::atomic<std::uint64_t> idleDropped{0};     // in neither lobby nor room past the idle time-out
    std::atomic<std::uint64_t> overQueue{0};       // dropped for data they would not take
    std::atomic<std::uint64_t> addressRefused{0};  // connections over an address's limit
    std::atomic<std::uint64_t> lobbyDeferred{0};   // room-list requests answered later
    std::atomic<std::uint64_t> relayedCalls{0};
    std::atomic<std::uint64_t> relayedSyncs{0};
    std::atomic<std::uint64_t> queuedBytes{0};     // over all peers, at the last housekeeping
    std::atomic<int> peers{0};
    std::atomic<int> rooms{0};
};

// Reads the settings of data/config/network.json ("templates") and the
// build list of data/build.json into a config; missing files keep defaults.
void LoadServerData(ServerConfig& config, const std::string& dataDir, std::string* warnings = nullptr);

class RoomServer {
public:
    explicit RoomServer(ServerConfig config);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds every shard to the port; false (and why) when it cannot.
    bool Start(std::string* error = nullptr);
    std::uint16_t port() const;
    int threads() const;

    // Serves until stop becomes true: shard 0 on the calling thread, the
    // others on their own. pollMs bounds how long a shard sleeps without traffic.
    void Run(const std::atomic<bool>& stop, std::uint32_t pollMs = 5);
    // CPU seconds each shard thread has used so far (0 for one not running).
    std::vector<double> ThreadCpuSeconds() const;

    const ServerStats& stats() const { return m_stats; }
    const ServerConfig& config() const { return m_config; }

    struct Impl;

private:
    ServerConfig m_config;
    ServerStats m_stats;
    std::unique_ptr<Impl> m_impl;
};

// A server run on its own thread (tests, benchmarks, tools).
class RoomServerThread {
public:
    explicit RoomServerThread(ServerConfig config);
    ~RoomServerThread();
    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    std::uint16_t port() const { return m_server.port(); }
    const ServerStats& stats() const { return m_server.stats(); }
    RoomServer& server() { return m_server; }
    void Stop();

private:
    RoomServer m_server;
    std::atomic<bool> m_stop{false};
    bool m_ok = false;
    std::string m_error;
    std::thread m_thread;
};

}  // namespace eng::net
