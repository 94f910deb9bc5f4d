#pragma once
// The room server: lobby, rooms, players, buffered instantiations and relayed
// calls and state streams. It decides what one client may do for others:
// only the master writes room properties and the open flag, players write
// only their own properties, calls and state travel only through views the
// sender controls, and every input is bounded. Needs no World.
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
    // ENet visits every peer slot on each pass: size this to the expected load.
    std::size_t maxPeers = 1024;
    // Templates clients may instantiate over the network.
    std::vector<std::string> allowedTemplates{"PlayerSoldier", "PlayerSoldier02", "PlayerSoldier03"};
    // Scenes the synced-scene entry "curScn" may name (by name or build index).
    std::vector<std::string> buildList;
    std::uint32_t peerTimeoutMs = 10000;   // silent peers are dropped
    std::uint32_t helloTimeoutMs = 10000;  // connected but never introduced
    int maxBadMessages = 8;                // malformed packets before a peer is dropped
    std::uint32_t lobbyIntervalMs = 200;   // at most this often a room-list update
};

struct ServerStats {
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> malformed{0};   // undecodable, oversized or out-of-order messages
    std::atomic<std::uint64_t> refused{0};     // well-formed but not allowed
    std::atomic<std::uint64_t> kicked{0};      // peers dropped for bad messages
    std::atomic<std::uint64_t> timedOut{0};
    std::atomic<std::uint64_t> relayedCalls{0};
    std::atomic<std::uint64_t> relayedSyncs{0};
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

    bool Start(std::string* error = nullptr);
    std::uint16_t port() const;

    // One round: waits up to timeoutMs for traffic, handles it, flushes.
    void Poll(std::uint32_t timeoutMs);
    // Polls until stop becomes true.
    void Run(const std::atomic<bool>& stop, std::uint32_t pollMs = 5);

    const ServerStats& stats() const { return m_stats; }
    const ServerConfig& config() const { return m_config; }

private:
    struct Impl;
    ServerConfig m_config;
    ServerStats m_stats;
    std::unique_ptr<Impl> m_impl;
};

// A server polled on its own thread (tests, benchmarks, tools).
class RoomServerThread {
public:
    explicit RoomServerThread(ServerConfig config);
    ~RoomServerThread();
    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    std::uint16_t port() const { return m_server.port(); }
    const ServerStats& stats() const { return m_server.stats(); }
    void Stop();

private:
    RoomServer m_server;
    std::atomic<bool> m_stop{false};
    bool m_ok = false;
    std::string m_error;
    std::thread m_thread;
};

}  // namespace eng::net
