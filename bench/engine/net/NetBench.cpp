// A relayed call (client -> server -> client) against a raw ENet ping-pong
// of the same size through an echo host, measured in one run (ratio). The
// server under load is net_load (NetLoad.cpp).
#include "bench/Goals.h"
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
#include <string>
#include <thread>
#include <vector>

using namespace eng::net;
using Clock = std::chrono::steady_clock;

namespace {

// The server's turn costs less than the two network legs of a call, and a
// call lands well inside a 60 fps frame.
constexpr double kRelayRatioGoal = 2.0;
constexpr double kRelayedP50GoalUs = 1000;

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
        const std::string name = "RelayedCallVsRawPingPong/" + std::to_string(state.range(0));
        murkbench::Measure(state, name, "relayed/raw median round trip", relay50 / raw50, murkbench::Aim::AtMost, kRelayRatioGoal, "x");
        murkbench::Measure(state, name, "relayed median", relay50, murkbench::Aim::AtMost, kRelayedP50GoalUs, "us");
        state.counters["payload_bytes"] = static_cast<double>(payload.size());
    }
}
BENCHMARK(BM_RelayedCallVsRawPingPong)->Arg(16)->Arg(1024)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

MURK_BENCH_MAIN();
