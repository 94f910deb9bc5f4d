// The room server against hostile peers: request floods, peers that take
// no data, and crowds of idle connections from one address. Traffic stays
// on loopback (several 127.0.0.x addresses stand for several machines) and
// every loop is bounded in count and time.
#include "engine/net/server/RoomServer.h"
#include "tests/engine/net/RawClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace eng::net;
using eng::NetTarget;
using nettest::RawClient;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

ServerConfig HostileConfig() {
    ServerConfig c;
    c.port = 0;
    c.lobbyIntervalMs = 100;
    c.housekeepingMs = 20;
    c.peersPerAddress = 16;
    c.idleTimeoutMs = 800;
    c.helloTimeoutMs = 800;
    c.maxQueuedBytes = 64 * 1024;
    return c;
}

class NetHostileTest : public ::testing::Test {
protected:
    void Start() {
        server = std::make_unique<RoomServerThread>(config);
        ASSERT_TRUE(server->ok()) << server->error();
    }
    std::unique_ptr<RawClient> Client(const std::string& nick, std::string_view from = "127.0.0.2") {
        auto c = std::make_unique<RawClient>(server->port(), from);
        EXPECT_TRUE(c->connected()) << nick;
        EXPECT_TRUE(c->Hello(nick)) << nick;
        return c;
    }
    // Rooms with long names: every room list is then a few kilobytes.
    void OpenRooms(int n) {
        for (int i = 0; i < n; ++i) {
            hosts.push_back(Client("host" + std::to_string(i), "127.0.0.3"));
            ASSERT_EQ(hosts.back()->Create(std::string(240, static_cast<char>('a' + i))), 1);
        }
    }
    const ServerStats& stats() const { return server->stats(); }

    ServerConfig config = HostileConfig();
    std::unique_ptr<RoomServerThread> server;
    std::vector<std::unique_ptr<RawClient>> hosts;
};

TEST(NetTransport, CountsWhatAPeerHasNotTakenUntilItDoes) {
    auto host = Transport::Listen("127.0.0.1", 0, 4);
    auto client = Transport::Client();
    ASSERT_TRUE(host && client);
    client->Connect("127.0.0.1", host->port(), 2000);
    std::uint32_t peer = 0;
    bool up = false;
    const auto end = Clock::now() + 3s;
    while ((!peer || !up) && Clock::now() < end) {
        host->Service(1, [&](const TransportEvent& ev) { if (ev.kind == TransportEvent::Kind::Connect) peer = ev.peer; });
        client->Service(1, [&](const TransportEvent& ev) { up = up || ev.kind == TransportEvent::Kind::Connect; });
    }
    ASSERT_TRUE(peer && up);

    const std::vector<std::uint8_t> kilobyte(1000, 7);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(host->Send(peer, Channel::Reliable, kilobyte));
    host->Flush();
    EXPECT_EQ(host->QueuedBytes(peer), 20000u);  // sent, but nobody acknowledged it
    EXPECT_EQ(host->QueuedBytes(), 20000u);

    int received = 0;
    const auto end2 = Clock::now() + 3s;
    while ((received < 20 || host->QueuedBytes(peer) > 0) && Clock::now() < end2) {
        client->Service(1, [&](const TransportEvent& ev) { received += ev.kind == TransportEvent::Kind::Receive; });
        client->Flush();
        host->Service(1, [](const TransportEvent&) {});
    }
    EXPECT_EQ(received, 20);
    EXPECT_EQ(host->QueuedBytes(peer), 0u);
    EXPECT_EQ(host->QueuedBytes(), 0u);
}

TEST_F(NetHostileTest, LobbyRequestsAreAnsweredAtMostOncePerIntervalAndNoneIsLost) {
    Start();
    auto c = Client("asker");
    const auto t0 = Clock::now();
    for (int i = 0; i < 60; ++i) {
        c->Send(msg::JoinLobby{});
        c->Pump(5);
    }
    c->Settle(300ms);
    const double elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const int answers = c->Count<msg::LobbyInfo>();
    EXPECT_GE(answers, 2);  // the first at once, the owed one after the requests stopped
    EXPECT_LE(answers, static_cast<int>(elapsedMs / config.lobbyIntervalMs) + 2);
    EXPECT_GE(stats().lobbyDeferred, 50u);
}

TEST_F(NetHostileTest, APeerThatTakesNoDataIsDroppedAtItsQueueCap) {
    config.lobbyIntervalMs = 20;
    config.maxQueuedBytes = 32 * 1024;
    Start();
    OpenRooms(12);
    auto mute = Client("mute", "127.0.0.4");
    const int peersBefore = stats().peers;
    // It asks for room lists but never reads, so none is ever acknowledged.
    const auto end = Clock::now() + 4s;
    while (stats().overQueue == 0 && Clock::now() < end) {
        mute->Send(msg::JoinLobby{});
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(stats().overQueue, 1u);
    EXPECT_TRUE(mute->Until([&] { return stats().peers < peersBefore; }, 2000ms));
    EXPECT_LE(stats().queuedBytes, 2 * config.maxQueuedBytes);
    // Everyone else is unaffected.
    for (auto& h : hosts) EXPECT_TRUE(h->connected());
}

TEST_F(NetHostileTest, OneAddressHoldsAtMostItsShareOfTheSlots) {
    config.peersPerAddress = 4;
    config.helloTimeoutMs = 10000;  // the crowd never introduces itself
    Start();
    auto crowd = Transport::Client(12);
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 12; ++i) ids.push_back(crowd->Connect("127.0.0.1", server->port(), 800));
    // Long enough for refused attempts to time out or be turned away.
    const auto end = Clock::now() + 2500ms;
    while (Clock::now() < end) crowd->Service(2, [](const TransportEvent&) {});
    const auto held = std::count_if(ids.begin(), ids.end(), [&](std::uint32_t id) { return crowd->IsConnected(id); });
    EXPECT_EQ(held, 4);
    EXPECT_EQ(stats().peers, 4);

    // Another address still gets in.
    auto other = Client("other", "127.0.0.2");
    EXPECT_TRUE(other->connected());
    EXPECT_EQ(other->Create("r"), 1);
}

TEST_F(NetHostileTest, PeersIdlingOutsideTheLobbyAndRoomsAreDropped) {
    config.idleTimeoutMs = 300;
    Start();
    auto idle = Client("idle");
    auto lobby = Client("lobby");
    lobby->Send(msg::JoinLobby{});
    auto player = Client("player");
    ASSERT_EQ(player->Create("r"), 1);
    auto leaver = Client("leaver");
    ASSERT_EQ(leaver->Create("r2"), 1);
    leaver->Send(msg::LeaveRoom{});
    ASSERT_TRUE(leaver->Wait<msg::LeftRoom>());

    RawClient* all[] = {idle.get(), lobby.get(), player.get(), leaver.get()};
    const auto end = Clock::now() + 1500ms;
    while (Clock::now() < end && !(idle->closed() && leaver->closed()))
        for (RawClient* c : all) c->Pump(1);
    for (RawClient* c : all) c->Settle(100ms);
    EXPECT_TRUE(idle->closed());
    EXPECT_TRUE(leaver->closed());
    EXPECT_TRUE(lobby->connected());
    EXPECT_TRUE(player->connected());
    EXPECT_EQ(stats().idleDropped, 2u);
}

// Two probe players in one room bounce a call off each other through the
// server; the round trip under attack is compared with the quiet one.
class Probe {
public:
    explicit Probe(std::uint16_t port) : m_a(port, "127.0.0.2"), m_b(port, "127.0.0.2") {}
    bool Seat() {
        if (!m_a.Hello("probe-a") || !m_b.Hello("probe-b") || m_a.Create("probe") != 1 || m_b.Join("probe") != 2) return false;
        m_a.Send(Soldier(1));
        m_b.Send(Soldier(2));
        m_a.Settle(100ms);
        m_b.Settle(100ms);
        m_a.inbox().clear();
        m_b.inbox().clear();
        return true;
    }
    // One round trip a -> server -> b -> server -> a, in ms (nothing when lost).
    std::optional<double> RoundTrip(std::int32_t n) {
        const auto t0 = Clock::now();
        m_a.Send(msg::Call{0, 1001, NetTarget::Others, "Ping", {n}});
        if (!Bounce(m_b, n)) return std::nullopt;
        m_b.Send(msg::Call{0, 2001, NetTarget::Others, "Pong", {n}});
        if (!Bounce(m_a, n)) return std::nullopt;
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    // Median of count round trips, or of those that fit in the time given.
    std::optional<double> Median(int count, Clock::time_point until = Clock::time_point::max()) {
        std::vector<double> rtt;
        for (int i = 0; i < count && Clock::now() < until; ++i) {
            auto r = RoundTrip(i);
            if (!r) return std::nullopt;
            rtt.push_back(*r);
        }
        if (rtt.empty()) return std::nullopt;
        std::nth_element(rtt.begin(), rtt.begin() + static_cast<long>(rtt.size() / 2), rtt.end());
        return rtt[rtt.size() / 2];
    }
    bool connected() const { return m_a.connected() && m_b.connected(); }

private:
    static msg::Instantiate Soldier(std::int32_t actor) {
        msg::Instantiate in;
        in.info.templateName = "PlayerSoldier";
        in.info.viewIds = {actor * Limits::kViewsPerActor + 1};
        return in;
    }
    // Services both players until c holds call n (the other one acknowledges meanwhile).
    bool Bounce(RawClient& c, std::int32_t n) {
        RawClient& other = &c == &m_a ? m_b : m_a;
        const auto end = Clock::now() + 2s;
        while (Clock::now() < end) {
            c.Pump(1);  // sleeps on the socket rather than spinning
            other.Pump(0);
            while (!c.inbox().empty()) {
                auto m = std::move(c.inbox().front());
                c.inbox().pop_front();
                if (auto* call = std::get_if<msg::Call>(&m); call && call->args == std::vector<eng::NetValue>{n}) return true;
            }
            other.inbox().clear();
        }
        return false;
    }
    RawClient m_a, m_b;
};

TEST_F(NetHostileTest, ALobbyFloodAMuteFlooderAndAnIdleCrowdLeaveAProbeItsRoundTrip) {
    config.maxQueuedBytes = 24 * 1024;  // a few room lists
    Start();
    OpenRooms(12);
    Probe probe(server->port());
    ASSERT_TRUE(probe.Seat());
    const auto quiet = probe.Median(80);
    ASSERT_TRUE(quiet);

    // The attack: everything from 127.0.0.1, for a bounded time.
    const auto until = Clock::now() + 2500ms;
    auto flooder = Client("flooder", "127.0.0.1");
    auto mute = Client("mute", "127.0.0.1");
    std::atomic<int> answers{0}, asked{0};
    std::thread flood([&] {
        for (int i = 0; i < 20000 && Clock::now() < until; ++i) {
            flooder->Send(msg::JoinLobby{});
            flooder->Pump(0);
            ++asked;
            std::this_thread::sleep_for(100us);
        }
        answers = flooder->Count<msg::LobbyInfo>();
    });
    std::thread muteFlood([&] {
        // Asks and never reads: nothing it is sent is acknowledged. (Asking
        // faster would only stall it: its own unacknowledged requests fill
        // its send window.)
        for (int i = 0; i < 1000 && Clock::now() < until; ++i) {
            mute->Send(msg::JoinLobby{});
            std::this_thread::sleep_for(5ms);
        }
    });
    std::thread crowd([&] {
        auto t = Transport::Client(1100, nullptr, "127.0.0.1");
        for (int i = 0; i < 1100; ++i) t->Connect("127.0.0.1", server->port(), 1000);
        const auto hello = Encode(msg::Hello{"0.9", "idle"});
        while (Clock::now() < until)
            t->Service(1, [&](const TransportEvent& ev) {
                if (ev.kind == TransportEvent::Kind::Connect) t->Send(ev.peer, Channel::Reliable, hello);  // then idle
            });
    });

    std::this_thread::sleep_for(300ms);  // the crowd is at the door
    auto late = Client("late", "127.0.0.5");
    EXPECT_TRUE(late->connected());
    std::size_t peakQueued = 0;
    int peakPeers = 0;
    std::vector<double> attacked;
    while (Clock::now() + 100ms < until) {
        const auto m = probe.Median(5, until);
        if (!m) break;
        attacked.push_back(*m);
        peakQueued = std::max<std::size_t>(peakQueued, stats().queuedBytes.load());
        peakPeers = std::max(peakPeers, stats().peers.load());
    }
    flood.join();
    muteFlood.join();
    crowd.join();

    ASSERT_FALSE(attacked.empty());
    std::nth_element(attacked.begin(), attacked.begin() + static_cast<long>(attacked.size() / 2), attacked.end());
    const double attackedMs = attacked[attacked.size() / 2];
    // A flooded server used to answer in 0.85-1.6 s. On a loaded test machine the
    // scheduler alone adds milliseconds, so the floor here only tells starvation
    // from noise; the tight figure is net_load's to measure.
    const double base = std::max(*quiet, 25.0);
    std::printf("probe round trip: quiet %.3f ms, under attack %.3f ms\n", *quiet, attackedMs);
    EXPECT_LE(attackedMs, 2 * base) << "quiet " << *quiet << " ms";
    EXPECT_TRUE(probe.connected());

    // The lobby flooder got one list per interval at most, the mute one was
    // dropped at its cap, and the crowd never held more than the address's share.
    EXPECT_LE(answers.load(), 2500 / static_cast<int>(config.lobbyIntervalMs) + 3);
    EXPECT_GE(stats().lobbyDeferred, static_cast<std::uint64_t>(asked / 2)) << asked << " asked";
    EXPECT_EQ(stats().overQueue, 1u) << "peak queued " << peakQueued << ", deferred " << stats().lobbyDeferred
                                     << ", kicked " << stats().kicked << ", timed out " << stats().timedOut;
    // Hosts, probes and the late player come from other addresses.
    EXPECT_LE(peakPeers, static_cast<int>(hosts.size()) + 3 + static_cast<int>(config.peersPerAddress));
    EXPECT_GE(stats().idleDropped, 1u);
    EXPECT_LE(peakQueued, 4 * config.maxQueuedBytes);
}

}  // namespace
