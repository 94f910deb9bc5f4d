// Room server benchmarks on loopback, measured in one run:
//  - a relayed call (client -> server -> client) against a raw ENet
//    ping-pong of the same size through an echo host (ratio);
//  - one server carrying 50 rooms x 8 players, each sending 20 state updates
//    a second: server CPU and delivery latency percentiles.
// MURK_NET_LOAD_SECONDS sets the load run's length (default 10),
// MURK_NET_LOAD_THREADS the client threads (default 4; 400 players must split evenly).
#include "engine/net/Transport.h"
#include "engine/net/Wire.h"
#include "engine/net/server/RoomServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace eng::net;
using Clock = std::chrono::steady_clock;

namespace {

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

// A wire client driven by the benchmark thread.
struct Client {
    std::unique_ptr<Transport> t = Transport::Client();
    std::uint32_t peer = 0;
    bool up = false;
    std::deque<Message> inbox;
    std::int32_t actor = 0;

    void Pump(std::uint32_t ms, const std::function<void(Message&)>& onMsg = {}) {
        t->Service(ms, [&](const TransportEvent& ev) {
            if (ev.kind == TransportEvent::Kind::Connect) up = true;
            if (ev.kind != TransportEvent::Kind::Receive) return;
            auto m = Decode(ev.data);
            if (!m) return;
            if (onMsg) onMsg(*m);
            else inbox.push_back(std::move(*m));
        });
    }
    void Send(const Message& m, Channel ch = Channel::Reliable) { t->Send(peer, ch, Encode(m)); }
    template <class T>
    bool Await(std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            while (!inbox.empty()) {
                auto m = std::move(inbox.front());
                inbox.pop_front();
                if (auto* e = std::get_if<msg::RoomEnter>(&m)) actor = e->self;
                if (std::holds_alternative<T>(m)) return true;
            }
            Pump(1);
        }
        return false;
    }
    bool Open(std::uint16_t port, const std::string& nick) {
        peer = t->Connect("127.0.0.1", port, 3000);
        const auto end = Clock::now() + std::chrono::seconds(3);
        while (!up && Clock::now() < end) Pump(1);
        if (!up) return false;
        Send(msg::Hello{"0.9", nick});
        t->Flush();
        return Await<msg::Welcome>();
    }
};

ServerConfig BenchConfig() {
    ServerConfig c;
    c.port = 0;
    c.maxPeers = 1024;
    return c;
}

// Arg: peer capacity of both hosts (ENet walks every peer slot on each
// service pass, so echo host and room server get the same capacity).
void BM_RelayedCallVsRawPingPong(benchmark::State& state) {
    constexpr int kRounds = 3000;
    const auto capacity = static_cast<std::size_t>(state.range(0));
    // The call the soldier sends most: five typed arguments.
    const msg::Call call{0, 5, eng::NetTarget::Others, "OnShootRPC",
                         {std::int32_t{1001}, std::int32_t{2001}, 12.5f, true, eng::Vec3(1, 2, 3)}};
    const std::vector<std::uint8_t> payload = Encode(call);

    for (auto _ : state) {
        // Raw: client -> echo host -> client.
        std::atomic<bool> stop{false};
        auto echo = Transport::Listen("127.0.0.1", 0, capacity);
        const std::uint16_t echoPort = echo->port();
        std::thread echoThread([&] {
            while (!stop) {
                echo->Service(1, [&](const TransportEvent& ev) {
                    if (ev.kind == TransportEvent::Kind::Receive) echo->Send(ev.peer, ev.channel, ev.data);
                });
                echo->Flush();
            }
        });
        Client raw;
        raw.peer = raw.t->Connect("127.0.0.1", echoPort, 3000);
        while (!raw.up) raw.Pump(1);

        // Relayed: a's call through the server reaches b.
        ServerConfig cfg = BenchConfig();
        cfg.maxPeers = capacity;
        RoomServerThread server(cfg);
        Client a, b;
        a.Open(server.port(), "a");
        b.Open(server.port(), "b");
        a.Send(msg::CreateRoom{"bench", 2, true});
        a.t->Flush();
        a.Await<msg::RoomJoined>();
        b.Send(msg::JoinRoom{"bench"});
        b.t->Flush();
        b.Await<msg::RoomJoined>();

        // Rounds alternate so that machine noise hits both sides alike.
        std::vector<double> rawUs, relayUs;
        for (int i = 0; i < kRounds; ++i) {
            bool back = false;
            auto t0 = Clock::now();
            raw.t->Send(raw.peer, Channel::Reliable, payload);
            raw.t->Flush();
            while (!back) raw.t->Service(1, [&](const TransportEvent& ev) { back = back || ev.kind == TransportEvent::Kind::Receive; });
            rawUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());

            bool got = false;
            t0 = Clock::now();
            a.t->Send(a.peer, Channel::Reliable, payload);
            a.t->Flush();
            while (!got) b.t->Service(1, [&](const TransportEvent& ev) { got = got || ev.kind == TransportEvent::Kind::Receive; });
            relayUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            a.Pump(0);  // acknowledgements
        }
        stop = true;
        echoThread.join();
        const double raw50 = Percentile(rawUs, 0.5), relay50 = Percentile(relayUs, 0.5);
        state.counters["raw_p50_us"] = raw50;
        state.counters["relayed_p50_us"] = relay50;
        state.counters["raw_p99_us"] = Percentile(rawUs, 0.99);
        state.counters["relayed_p99_us"] = Percentile(relayUs, 0.99);
        state.counters["ratio_p50"] = relay50 / raw50;
        state.counters["payload_bytes"] = static_cast<double>(payload.size());
    }
}
BENCHMARK(BM_RelayedCallVsRawPingPong)->Arg(16)->Arg(1024)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ServerLoad50Rooms8Players(benchmark::State& state) {
    constexpr int kRooms = 50, kPlayers = 8, kRate = 20;
    const char* env = std::getenv("MURK_NET_LOAD_SECONDS");
    const double seconds = env ? std::max(1.0, std::atof(env)) : 10.0;
    // Client threads driving the 400 players (each polls its share in turn).
    const char* envThreads = std::getenv("MURK_NET_LOAD_THREADS");
    const int kThreads = std::clamp(envThreads ? std::atoi(envThreads) : 4, 1, 50);

    for (auto _ : state) {
        ServerConfig cfg = BenchConfig();
        RoomServer server(cfg);
        server.Start();
        std::atomic<bool> stop{false};
        double serverCpu = 0, serverWall = 0;
        std::thread serverThread([&] {
            const double c0 = ThreadCpuSeconds();
            const auto w0 = Clock::now();
            server.Run(stop, 1);
            serverCpu = ThreadCpuSeconds() - c0;
            serverWall = std::chrono::duration<double>(Clock::now() - w0).count();
        });

        // Join every player and give each one its own soldier view.
        std::vector<std::unique_ptr<Client>> clients;
        for (int r = 0; r < kRooms; ++r) {
            for (int p = 0; p < kPlayers; ++p) {
                auto c = std::make_unique<Client>();
                c->Open(server.port(), "p");
                if (p == 0) c->Send(msg::CreateRoom{"room" + std::to_string(r), kPlayers, true});
                else c->Send(msg::JoinRoom{"room" + std::to_string(r)});
                c->t->Flush();
                c->Await<msg::RoomJoined>();
                msg::Instantiate in;
                in.info.templateName = "PlayerSoldier";
                in.info.viewIds = {c->actor * Limits::kViewsPerActor + 1};
                c->Send(in);
                c->t->Flush();
                clients.push_back(std::move(c));
            }
        }
        for (auto& c : clients) c->Pump(1);

        const auto start = Clock::now();
        auto micros = [&] { return static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count()); };
        std::mutex mu;
        std::vector<double> latencies;
        std::atomic<std::uint64_t> sent{0};
        std::vector<std::thread> workers;
        const std::size_t per = clients.size() / static_cast<std::size_t>(kThreads);
        for (int w = 0; w < kThreads; ++w) {
            workers.emplace_back([&, w] {
                std::vector<double> mine;
                const std::size_t lo = static_cast<std::size_t>(w) * per, hi = lo + per;
                std::vector<Clock::time_point> due(hi - lo);
                for (std::size_t i = 0; i < due.size(); ++i)  // spread the sends over the period
                    due[i] = start + std::chrono::microseconds((1000000 / kRate) * static_cast<long>(i) / static_cast<long>(due.size()));
                const auto end = start + std::chrono::duration<double>(seconds);
                while (Clock::now() < end) {
                    for (std::size_t i = lo; i < hi; ++i) {
                        Client& c = *clients[i];
                        if (Clock::now() >= due[i - lo]) {
                            due[i - lo] += std::chrono::microseconds(1000000 / kRate);
                            msg::Sync s;
                            s.viewId = c.actor * Limits::kViewsPerActor + 1;
                            s.position = {1, 2, 3};
                            s.hasAnimator = true;
                            s.stateHash = micros();  // send time rides in the state hash
                            s.params = {0.5f, true, std::int32_t{3}};
                            c.Send(s, Channel::Unreliable);
                            c.t->Flush();
                            ++sent;
                        }
                        c.Pump(0, [&](Message& m) {
                            if (auto* s = std::get_if<msg::Sync>(&m)) mine.push_back((micros() - s->stateHash) / 1000.0);
                        });
                    }
                }
                std::lock_guard lock(mu);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
            });
        }
        for (auto& t : workers) t.join();
        stop = true;
        serverThread.join();

        const double expected = static_cast<double>(sent.load()) * (kPlayers - 1);
        state.counters["seconds"] = seconds;
        state.counters["updates_sent"] = static_cast<double>(sent.load());
        state.counters["delivered_pct"] = 100.0 * static_cast<double>(latencies.size()) / expected;
        state.counters["server_cpu_pct"] = 100.0 * serverCpu / serverWall;
        state.counters["p50_ms"] = Percentile(latencies, 0.5);
        state.counters["p99_ms"] = Percentile(latencies, 0.99);
        state.counters["relayed_per_s"] = static_cast<double>(server.stats().relayedSyncs.load()) / seconds;
    }
}
BENCHMARK(BM_ServerLoad50Rooms8Players)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
