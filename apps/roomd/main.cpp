// The room server: murkvale-roomd [--bind ADDR] [--port N] [--data DIR].
// Runs until SIGINT or SIGTERM, then says goodbye to every peer.
#include "engine/net/server/RoomServer.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

// The one piece of process state a signal handler may touch.
std::atomic<bool> g_stop{false};

// The handler does nothing but store to the atomic flag, since little else may be done inside a
// signal handler. All shutdown work happens on the main thread once Run has returned.
void OnSignal(int) { g_stop.store(true); }

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Murkvale room server"};
    eng::net::ServerConfig config;
    std::string dataDir = MURK_DEFAULT_DATA_DIR;
    // The option fills this 32-bit local instead of the config field. It starts from the config's
    // own value so that the help text shows the real default, and it has to be copied back after
    // parsing or --peer-timeout-ms would have no effect.
    std::uint32_t timeoutMs = config.peerTimeoutMs;
    app.add_option("--bind", config.bindAddress, "Address to listen on")->capture_default_str();
    app.add_option("--port", config.port, "UDP port (0: any free port, printed at start)")->capture_default_str();
    app.add_option("--data", dataDir, "Data folder (config/network.json, build.json)")->capture_default_str();
    app.add_option("--peer-timeout-ms", timeoutMs, "Drop peers silent for this long")->capture_default_str();
    app.add_option("--max-peers", config.maxPeers, "Most connected players at once")->capture_default_str();
    app.add_option("--threads", config.threads, "Shard threads (0: by the machine, at most 4)")->capture_default_str();
    app.add_option("--peers-per-address", config.peersPerAddress, "Connections one address may hold (0: no limit)")
        ->capture_default_str();
    app.add_option("--idle-timeout-ms", config.idleTimeoutMs, "Drop players in neither the lobby nor a room this long")
        ->capture_default_str();
    app.add_option("--lobby-interval-ms", config.lobbyIntervalMs, "At most one room list per player this often")
        ->capture_default_str();
    app.add_option("--max-queued-bytes", config.maxQueuedBytes, "Drop a player that leaves this much unacknowledged")
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    config.peerTimeoutMs = timeoutMs;

    std::string warnings;
    // Runs after parsing because --data may have changed the folder. Warnings are printed but do
    // not stop the start.
    eng::net::LoadServerData(config, dataDir, &warnings);
    if (!warnings.empty()) std::fprintf(stderr, "murkvale-roomd: %s", warnings.c_str());

    eng::net::RoomServer server(config);
    std::string error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "murkvale-roomd: %s\n", error.c_str());
        return 1;
    }
    // Installed only once the server has started. Until then SIGINT and SIGTERM keep their default
    // action and simply end the process.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The port comes from the server, not from the config: with --port 0 the config still says 0.
    std::printf("murkvale-roomd listening on %s:%u (%d threads)\n", config.bindAddress.c_str(), unsigned(server.port()),
                server.threads());
    // Piped output is fully buffered, and Run blocks from here on. Without the flush a process
    // reading the port from this line would wait until shutdown.
    std::fflush(stdout);

    server.Run(g_stop, 5);

    const auto& s = server.stats();
    // The last figure adds up four separate reasons for a drop: 1 kicked, 2 timed out, 0 idle and
    // 1 over its queue print as 4.
    std::printf("murkvale-roomd stopped: %llu messages, %llu malformed, %llu refused, %llu dropped peers\n",
                static_cast<unsigned long long>(s.received.load()), static_cast<unsigned long long>(s.malformed.load()),
                static_cast<unsigned long long>(s.refused.load()),
                static_cast<unsigned long long>(s.kicked.load() + s.timedOut.load() + s.idleDropped.load() +
                                                s.overQueue.load()));
    return 0;
}
