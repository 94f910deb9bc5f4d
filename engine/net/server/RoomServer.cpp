/*
 * Builds the room server from its settings and runs it on threads. LoadServerData fills a config
 * from two JSON files, Start turns a config into a shared core with listening shards, and Run
 * gives each shard a thread and blocks until the stop flag is set. Start has to succeed before
 * Run, which otherwise returns at once. RoomServerThread wraps that sequence: its constructor
 * starts the server, and Stop joins the thread.
 */
#include "engine/net/server/RoomServer.h"

#include "engine/net/server/ServerShard.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace eng::net {

namespace {

bool ReadJsonFile(const std::string& path, nlohmann::json& out) {
    std::ifstream in(path);
    if (!in) return false;
    out = nlohmann::json::parse(in, nullptr, false);
    return !out.is_discarded();
}

int ResolveThreads(int wanted) {
    if (wanted > 0) return std::min(wanted, 64);
    // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into 1.
    // Six hardware threads give 1, eight give 2, sixteen or more give 4.
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(hw / 4, 1, 4);
}

}  // namespace

void LoadServerData(ServerConfig& config, const std::string& dataDir, std::string* warnings) {
    auto warn = [&](const std::string& w) {
        if (warnings) *warnings += w + "\n";
    };
    nlohmann::json j;
    if (ReadJsonFile(dataDir + "/config/network.json", j) && j.is_object()) {
        if (auto it = j.find("templates"); it != j.end() && it->is_array()) {
            // A templates array replaces the built-in list, even when it is empty; a file without
            // one leaves the list alone and gives no warning.
            config.allowedTemplates.clear();
            for (auto& t : *it)
                if (t.is_string()) config.allowedTemplates.push_back(t.get<std::string>());
        }
    } else {
        warn("no readable " + dataDir + "/config/network.json; built-in template list");
    }
    if (ReadJsonFile(dataDir + "/build.json", j) && j.is_object() && j.contains("scenes") && j["scenes"].is_array()) {
        config.buildList.clear();
        for (auto& s : j["scenes"])
            if (s.is_string()) config.buildList.push_back(s.get<std::string>());
    } else {
        warn("no readable " + dataDir + "/build.json; synced scene loads will be refused");
    }
}

struct RoomServer::Impl {
    ServerCore core;
    Impl(const ServerConfig& cfg, ServerStats& stats)
        : core{cfg, stats, {}, {cfg.allowedTemplates.begin(), cfg.allowedTemplates.end()}, {}} {}
};

RoomServer::RoomServer(ServerConfig config) : m_config(std::move(config)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
RoomServer::~RoomServer() = default;

bool RoomServer::Start(std::string* error) {
    m_impl = std::make_unique<Impl>(m_config, m_stats);
    auto& shards = m_impl->core.shards;
    const int n = ResolveThreads(m_config.threads);
    // Each host visits all of its slots on every pass, so shards get their
    // share of the peers with room for an uneven spread, within ENet's limit.
    constexpr std::size_t kEnetMaxPeers = 4095;
    const std::size_t total = std::max<std::size_t>(m_config.maxPeers, 1);
    // With 1024 peers and 4 threads each shard gets 1024 * 3 / 8 + 32 = 416 slots, 1664 in all;
    // the total of 1024 is still enforced by RoomDirectory::Admit.
    const std::size_t capacity =
        n == 1 ? std::min(total, kEnetMaxPeers) : std::min(kEnetMaxPeers, total * 3 / (2 * static_cast<std::size_t>(n)) + 32);
    std::uint16_t port = m_config.port;
    for (int i = 0; i < n; ++i) {
        using Share = ListenOptions::Share;
        const Share share = n == 1 ? Share::No : i == 0 ? Share::Open : Share::Join;
        // The index must equal the shard's place in the list, since PostOutboxes addresses shards
        // by it.
        auto shard = std::make_unique<ServerShard>(m_impl->core, static_cast<std::uint16_t>(i));
        if (!shard->Listen(port, capacity, share, error)) {
            m_impl.reset();
            return false;
        }
        port = shard->port();  // the others join the port the first one got
        shards.push_back(std::move(shard));
    }
    return true;
}

std::uint16_t RoomServer::port() const { return m_impl ? m_impl->core.shards.front()->port() : 0; }

int RoomServer::threads() const { return m_impl ? static_cast<int>(m_impl->core.shards.size()) : 0; }

void RoomServer::Run(const std::atomic<bool>& stop, std::uint32_t pollMs) {
    if (!m_impl) return;
    auto& shards = m_impl->core.shards;
    std::vector<std::thread> workers;
    // i is captured by value because the loop changes it; the references stay valid because the
    // workers are joined before return.
    for (std::size_t i = 1; i < shards.size(); ++i)
        workers.emplace_back([&, i] { shards[i]->Run(stop, pollMs); });
    shards.front()->Run(stop, pollMs);
    for (auto& w : workers) w.join();
}

std::vector<double> RoomServer::ThreadCpuSeconds() const {
    std::vector<double> out;
    if (m_impl)
        for (auto& s : m_impl->core.shards) out.push_back(s->CpuSeconds());
    return out;
}

RoomServerThread::RoomServerThread(ServerConfig config) : m_server(std::move(config)) {
    m_ok = m_server.Start(&m_error);
    if (m_ok) m_thread = std::thread([this] { m_server.Run(m_stop, 1); });
}

RoomServerThread::~RoomServerThread() { Stop(); }

void RoomServerThread::Stop() {
    // May run twice, by hand and from the destructor: after the first join the thread is no longer
    // joinable.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace eng::net
