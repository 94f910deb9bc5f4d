// Room server load on loopback: R rooms of P players, each player sending
// its soldier's state N times a second to the others of its room. Reports
// the server's CPU share and the delivery latency percentiles, prints the
// goals and whether they were met, and fails (never hangs) when a player
// cannot join or loses its connection.
//
//   net_load --rooms 125 --players 8        (1,000 players)
//   net_load --rooms 625 --players 8        (5,000 players)
//
// Exit code: 0 goals met, 1 a goal missed, 2 the run broke (setup or a lost connection).
#include "engine/net/Transport.h"
#include "engine/net/Wire.h"
#include "engine/net/server/RoomServer.h"

#include <CLI/CLI.hpp>

#include <sys/epoll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

using namespace eng::net;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// The defaults make 125 x 8 = 1,000 players. At 20 updates a second that is 20,000 sends, each
// meant for the 7 others of the room, so 140,000 deliveries a second.
struct Options {
    int rooms = 125;
    int players = 8;
    double seconds = 10;
    int rate = 20;
    int clientThreads = 0;  // 0: one per 625 players, 2 to 8
    int serverThreads = 0;  // 0: the server's own choice
    double goalCpuPct = 50;  // checked up to goalCpuPlayers players
    int goalCpuPlayers = 1000;
    double goalP99Ms = 5;
    double goalDeliveredPct = 99;
};

// Latencies in 10 µs buckets up to 2 s; the last bucket holds the rest.
struct Histogram {
    // 2000 ms / 0.01 ms gives 200,000 buckets, and one more takes everything from 2 s up.
    static constexpr double kBucketMs = 0.01;
    std::vector<std::uint64_t> counts = std::vector<std::uint64_t>(200001, 0);
    std::uint64_t total = 0;
    void Add(double ms) {
        // A latency of 1.234 ms lands in bucket 123. Negative values count as 0, and 2000 ms or
        // more goes to the last bucket.
        const auto i = static_cast<std::size_t>(std::clamp(ms, 0.0, 2000.0) / kBucketMs);
        ++counts[std::min(i, counts.size() - 1)];
        ++total;
    }
    // Adds bucket by bucket, which works because every histogram is built with the same number of
    // buckets.
    void Merge(const Histogram& o) {
        for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += o.counts[i];
        total += o.total;
    }
    double Percentile(double p) const {
        if (total == 0) return 0;
        // The 1-based rank of the wanted sample: for p = 0.99 of 1,000 samples, 0.99 * 999 =
        // 989.01, so rank 990. The loop stops at the bucket where the running count reaches it and
        // returns the bucket's middle, so bucket 123 reads as 1.235 ms.
        const auto want = static_cast<std::uint64_t>(p * static_cast<double>(total - 1)) + 1;
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < counts.size(); ++i)
            if ((seen += counts[i]) >= want) return (static_cast<double>(i) + 0.5) * kBucketMs;
        return 2000;
    }
};

struct Failure {
    std::atomic<bool> set{false};
    std::mutex mu;
    std::string text;
    void Raise(std::string why) {
        std::lock_guard lock(mu);
        // Only the first reason is kept, as later failures are often just consequences of it. The
        // flag goes up before the text is written, so read the text under the lock or, as main
        // does, after joining the client threads.
        if (!set.exchange(true)) text = std::move(why);
    }
};

// One simulated player, used by a single client thread and therefore without locks. Its flags are
// only ever raised, so a condition seen once stays true.
struct Player {
    std::unique_ptr<Transport> t = Transport::Client();
    std::uint32_t peer = 0;
    bool up = false;
    bool lost = false;
    bool timedOut = false;
    Clock::time_point lastHeard{};
    std::uint64_t heard = 0;
    bool welcomed = false;
    bool joined = false;
    std::int32_t actor = 0;
    Clock::time_point due;

    template <class OnSync>
    void Pump(OnSync&& onSync) {
        // A zero timeout handles what is already there and returns, so one thread can go round
        // many players. Handshake replies become flags for AllUntil to test, and only state
        // updates go to the callback.
        t->Service(0, [&](const TransportEvent& ev) {
            if (ev.kind == TransportEvent::Kind::Connect) up = true;
            if (ev.kind == TransportEvent::Kind::Disconnect) lost = true, timedOut = ev.timedOut;
            // Noted before decoding, so a message that cannot be decoded still counts as a sign of
            // life in the failure report.
            if (ev.kind == TransportEvent::Kind::Receive) lastHeard = Clock::now(), ++heard;
            if (ev.kind != TransportEvent::Kind::Receive) return;
            auto m = Decode(ev.data);
            if (!m) return;
            if (std::holds_alternative<msg::Welcome>(*m)) welcomed = true;
            else if (auto* e = std::get_if<msg::RoomEnter>(&*m)) actor = e->self;
            else if (std::holds_alternative<msg::RoomJoined>(*m)) joined = true;
            else if (auto* s = std::get_if<msg::Sync>(&*m)) onSync(*s);
        });
    }
    void Send(const Message& m, Channel ch = Channel::Reliable) {
        t->Send(peer, ch, Encode(m));
        // Flushed at once, because a message left in the queue would add its waiting time to the
        // measured latency.
        t->Flush();
    }
};

// Pumps a group of players until pred holds for each, or the deadline passes.
template <class Pred>
bool AllUntil(std::vector<Player*>& group, Pred pred, std::chrono::milliseconds limit = 5000ms) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        // Each pass pumps the whole group even after one player has failed pred, so nobody's
        // connection is neglected. A lost player ends the wait at once instead of using up the
        // deadline.
        bool all = true;
        for (Player* p : group) {
            p->Pump([](const msg::Sync&) {});
            if (p->lost) return false;
            all = all && pred(*p);
        }
        if (all) return true;
        std::this_thread::sleep_for(200us);
    }
    return false;
}

// Connects and seats the players of one room: the first creates it, the
// others join, each then instantiates its soldier.
bool SeatRoom(std::vector<Player>& room, int index, std::uint16_t port, std::string& why) {
    // The pointers stay good only while the room vector is not resized.
    std::vector<Player*> group;
    for (auto& p : room) group.push_back(&p);
    for (auto& p : room) p.peer = p.t->Connect("127.0.0.1", port, 5000);
    // The comma expression stores the reason and then returns false. The later steps do the same,
    // so the caller learns which step broke.
    if (!AllUntil(group, [](Player& p) { return p.up; })) return why = "connect timed out", false;
    for (auto& p : room) p.Send(msg::Hello{"0.9", "p"});
    if (!AllUntil(group, [](Player& p) { return p.welcomed; })) return why = "no welcome", false;
    const std::string name = "room" + std::to_string(index);
    room[0].Send(msg::CreateRoom{name, static_cast<std::int32_t>(room.size()), true});
    // The room must be confirmed before anyone asks to join it: the players use separate
    // connections, so nothing orders a join after the create.
    std::vector<Player*> creator{&room[0]};
    if (!AllUntil(creator, [](Player& p) { return p.joined; })) return why = "create failed", false;
    for (std::size_t i = 1; i < room.size(); ++i) room[i].Send(msg::JoinRoom{name});
    if (!AllUntil(group, [](Player& p) { return p.joined; })) return why = "join failed", false;
    for (auto& p : room) {
        msg::Instantiate in;
        in.info.templateName = "PlayerSoldier";
        // Uses the actor number taken from RoomEnter. The updates sent in ClientThread must
        // compute the same view id, or they would not refer to this soldier.
        in.info.viewIds = {p.actor * Limits::kViewsPerActor + 1};
        p.Send(in);
    }
    return true;
}

// What main and the client threads share. start is a plain field: main writes it before raising
// go, and clients use it after seeing go. The latency histogram is merged under mu.
struct Shared {
    Options opt;
    std::uint16_t port = 0;
    Failure failure;
    std::atomic<int> seated{0};
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    Clock::time_point start;
    std::atomic<std::uint64_t> sent{0};
    std::mutex mu;
    Histogram latency;
};

// Drives every threads-th room: with 2 threads, thread 0 takes rooms 0, 2, 4 and thread 1 takes 1,
// 3, 5. It seats them, waits for go, sends and receives until stop, then hands in its results.
void ClientThread(Shared& s, int index, int threads) {
    pthread_setname_np(pthread_self(), "client");
    // Growing the outer vector moves the inner ones but not their elements, so the Player pointers
    // in mine stay valid as rooms are added.
    std::vector<std::vector<Player>> rooms;
    std::vector<Player*> mine;
    for (int r = index; r < s.opt.rooms; r += threads) {
        for (Player* p : mine) p->Pump([](const msg::Sync&) {});  // seated players keep answering
        auto& room = rooms.emplace_back(static_cast<std::size_t>(s.opt.players));
        std::string why;
        if (!s.failure.set && !SeatRoom(room, r, s.port, why)) s.failure.Raise("room " + std::to_string(r) + ": " + why);
        for (auto& p : room) mine.push_back(&p);
        // Counted even when seating failed or was skipped. Main looks at the failure flag as well,
        // so the count alone does not mean success.
        ++s.seated;
    }

    const int epoll = epoll_create1(EPOLL_CLOEXEC);
    for (std::size_t i = 0; i < mine.size(); ++i) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        // Stores the player's index in mine, which leads from a ready socket straight back to its
        // player.
        ev.data.u64 = i;
        epoll_ctl(epoll, EPOLL_CTL_ADD, mine[i]->t->descriptor(), &ev);
    }
    while (!s.go && !s.failure.set) {
        for (Player* p : mine) p->Pump([](const msg::Sync&) {});  // keep acknowledging
        std::this_thread::sleep_for(1ms);
    }

    const auto period = std::chrono::microseconds(1000000 / s.opt.rate);
    // Spread the players' sends over the period.
    const std::size_t all = static_cast<std::size_t>(s.opt.rooms) * static_cast<std::size_t>(s.opt.players);
    // The slot is i * threads + index. With 1,000 players, 2 threads and a 50 ms period, player 3
    // of thread 1 has slot 7 and first sends 350 µs after the start. Multiplying before dividing
    // keeps the fraction that whole microseconds would lose.
    for (std::size_t i = 0; i < mine.size(); ++i)
        mine[i]->due = s.start + period * static_cast<long>(i * static_cast<std::size_t>(threads) + static_cast<std::size_t>(index)) / static_cast<long>(all);
    auto micros = [&] {
        // 32 bits hold about 2,147 s of microseconds, and --seconds stops at 600. Raising that
        // limit needs a look at this type.
        return static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - s.start).count());
    };
    Histogram hist;
    std::uint64_t sent = 0;
    std::vector<epoll_event> ready(256);
    // Sender and receiver read the same steady clock against the same start, so the difference is
    // a true one-way delay: sent at 1,000,000 and read at 1,000,450 gives 0.45 ms.
    auto onSync = [&](const msg::Sync& m) { hist.Add((micros() - m.stateHash) / 1000.0); };
    while (!s.stop && !s.failure.set) {
        auto now = Clock::now();
        // Waiting at most about a millisecond per turn lets the thread notice stop or a failure
        // even when nothing arrives.
        auto next = now + 1ms;
        for (Player* p : mine) {
            if (now >= p->due) {
                // Advances from the due time, not from now, so lateness does not pile up: a send
                // due at 50 ms but made at 51.2 ms is followed by one due at 100 ms.
                p->due += period;
                msg::Sync m;
                m.viewId = p->actor * Limits::kViewsPerActor + 1;
                m.position = {1, 2, 3};
                m.hasAnimator = true;
                m.stateHash = micros();  // the send time rides in the state hash
                m.params = {0.5f, true, std::int32_t{3}};
                // Unreliable, so a lost update is not sent again and lowers the delivered share.
                p->Send(m, Channel::Unreliable);
                ++sent;
            }
            next = std::min(next, p->due);
        }
        // Rounded up: a player sends a little late rather than spinning.
        const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
        // The floor of 0 matters: epoll_wait takes a timeout of -1 as no limit, so an overdue send
        // could otherwise block the thread until a packet came.
        const int n = epoll_wait(epoll, ready.data(), static_cast<int>(ready.size()), static_cast<int>(std::max<long>(0, waitMs)));
        for (int i = 0; i < n; ++i) {
            Player* p = mine[ready[static_cast<std::size_t>(i)].data.u64];
            // Only players with something to read are pumped. Sockets beyond the 256 that fit in
            // one call stay ready and are reported next turn.
            p->Pump(onSync);
            if (p->lost)
                s.failure.Raise("player " + std::to_string(p->actor) + " lost its connection (" +
                                (p->timedOut ? "no answer" : "the server said goodbye") + ") " +
                                std::to_string(micros() / 1000) + " ms into the run; last heard " +
                                std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - p->lastHeard).count()) +
                                " ms ago, " + std::to_string(p->heard) + " messages in all");
        }
    }
    close(epoll);
    // Counts and latencies are kept per thread and added up only here, so the threads do not
    // contend during the measurement.
    s.sent += sent;
    std::lock_guard lock(s.mu);
    s.latency.Merge(hist);
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    CLI::App app{"Room server load: rooms x players sending state at a fixed rate"};
    app.add_option("--rooms", opt.rooms, "Rooms")->capture_default_str()->check(CLI::Range(1, 2000));
    app.add_option("--players", opt.players, "Players per room")->capture_default_str()->check(CLI::Range(1, 16));
    app.add_option("--seconds", opt.seconds, "Measured seconds")->capture_default_str()->check(CLI::Range(1.0, 600.0));
    app.add_option("--rate", opt.rate, "State updates per player and second")->capture_default_str()->check(CLI::Range(1, 100));
    app.add_option("--client-threads", opt.clientThreads, "Threads driving the players (0: by count)")->check(CLI::Range(0, 64));
    app.add_option("--server-threads", opt.serverThreads, "Server shard threads (0: the server's choice)")->check(CLI::Range(0, 64));
    app.add_option("--goal-cpu", opt.goalCpuPct, "Goal: server CPU, % of one core")->capture_default_str();
    app.add_option("--goal-cpu-players", opt.goalCpuPlayers, "The CPU goal holds up to this many players")->capture_default_str();
    app.add_option("--goal-p99", opt.goalP99Ms, "Goal: p99 delivery latency, ms")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    const int players = opt.rooms * opt.players;
    // One thread per 625 players, rounded up and held between 2 and 8: 1,000 players get 2
    // threads, 5,000 get 8.
    const int threads = opt.clientThreads > 0 ? opt.clientThreads : std::clamp((players + 624) / 625, 2, 8);

    ServerConfig cfg;
    cfg.port = 0;
    // Leaves 64 slots beyond the players, so the peer limit itself never turns one of them away.
    cfg.maxPeers = static_cast<std::size_t>(players + 64);
    cfg.threads = opt.serverThreads;
    cfg.peersPerAddress = 0;  // every player speaks from 127.0.0.1
    RoomServer server(cfg);
    std::string error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "net_load: %s\n", error.c_str());
        return 2;
    }
    std::atomic<bool> serverStop{false};
    // The server runs inside this process, on its own thread, so its CPU time has to be read per
    // thread and not for the whole process.
    std::thread serverThread([&] {
        pthread_setname_np(pthread_self(), "server");
        server.Run(serverStop, 1);
    });
    // Per shard thread: the busiest one is the server's headroom, the sum its cost.
    auto serverCpu = [&] { return server.ThreadCpuSeconds(); };

    Shared s;
    s.opt = opt;
    s.port = server.port();
    std::vector<std::thread> clients;
    const auto setup0 = Clock::now();
    // The threads hold a reference to s, so they must be joined before main returns.
    for (int i = 0; i < threads; ++i) clients.emplace_back(ClientThread, std::ref(s), i, threads);
    while (s.seated < opt.rooms && !s.failure.set && Clock::now() - setup0 < 120s) std::this_thread::sleep_for(10ms);
    if (s.seated < opt.rooms && !s.failure.set) s.failure.Raise("seating the players took over 120 s");
    const double setupSeconds = std::chrono::duration<double>(Clock::now() - setup0).count();

    std::this_thread::sleep_for(500ms);  // join traffic settles
    // Read after the joins have settled, so that seating the players is not charged to the
    // measured run.
    const std::vector<double> cpu0 = serverCpu();
    s.start = Clock::now();
    s.go = true;
    while (!s.failure.set && Clock::now() - s.start < std::chrono::duration<double>(opt.seconds))
        std::this_thread::sleep_for(10ms);
    const double wall = std::chrono::duration<double>(Clock::now() - s.start).count();
    // Read before stop is raised, which keeps the shutdown out of the figures. Subtracting the
    // first reading leaves each thread's CPU seconds for the run alone.
    std::vector<double> cpu = serverCpu();
    for (std::size_t i = 0; i < cpu.size(); ++i) cpu[i] -= cpu0[i];
    // The clients finish before the server is told to stop. The other way round, its goodbyes
    // would look like lost connections and fail a good run.
    s.stop = true;
    for (auto& t : clients) t.join();
    serverStop = true;
    serverThread.join();

    const auto& st = server.stats();
    auto drops = [&] {
        std::printf("  server dropped: %llu timed out, %llu over their queue, %llu idle, %llu kicked\n",
                    static_cast<unsigned long long>(st.timedOut.load()), static_cast<unsigned long long>(st.overQueue.load()),
                    static_cast<unsigned long long>(st.idleDropped.load()), static_cast<unsigned long long>(st.kicked.load()));
    };
    // A broken run prints no goals, because its numbers would cover only part of the load.
    if (s.failure.set) {
        std::printf("net_load: FAILED: %s\n", s.failure.text.c_str());
        drops();
        return 2;
    }
    // Each update should reach everyone else in the room: 200,000 sent in rooms of 8 make
    // 1,400,000 expected. Rooms of one player expect none and count as 100 % delivered. Updates
    // still on their way at the stop count as missing.
    const double expected = static_cast<double>(s.sent.load()) * (opt.players - 1);
    const double delivered = expected > 0 ? 100.0 * static_cast<double>(s.latency.total) / expected : 100.0;
    double busiest = 0, sum = 0;
    for (double c : cpu) {
        busiest = std::max(busiest, c);
        sum += c;
    }
    // Judged by the busiest thread, since that one saturates first: 3 CPU seconds in a 10 s run is
    // 30 %. The sum over all threads may pass 100 %.
    const double cpuPct = 100.0 * busiest / wall;
    const double p50 = s.latency.Percentile(0.5), p99 = s.latency.Percentile(0.99);
    std::printf("net_load: %d rooms x %d players = %d players at %d Hz for %.1f s (seated in %.1f s, %d client threads)\n",
                opt.rooms, opt.players, players, opt.rate, wall, setupSeconds, threads);
    std::printf("  updates sent %llu, delivered %.2f %%, relayed %.0f/s\n",
                static_cast<unsigned long long>(s.sent.load()), delivered,
                static_cast<double>(server.stats().relayedSyncs.load()) / wall);
    std::printf("  server cpu: busiest of %zu threads %.1f %% of one core, all threads %.1f %%\n", cpu.size(), cpuPct,
                100.0 * sum / wall);
    std::printf("  latency p50 %.3f ms, p99 %.3f ms, p99.9 %.3f ms\n", p50, p99, s.latency.Percentile(0.999));

    bool met = true;
    auto goal = [&](bool ok, const std::string& text) {
        std::printf("  goal: %s: %s\n", text.c_str(), ok ? "met" : "NOT met");
        met = met && ok;
    };
    char text[160];
    // Above this many players the CPU goal is neither printed nor judged, so a 5,000 player run
    // with the default limit depends on latency and delivery alone.
    if (players <= opt.goalCpuPlayers) {
        std::snprintf(text, sizeof text, "busiest server thread under %.0f %% of one core at up to %d players", opt.goalCpuPct,
                      opt.goalCpuPlayers);
        goal(cpuPct < opt.goalCpuPct, text);
    }
    std::snprintf(text, sizeof text, "p99 at most %.1f ms with at least %.0f %% delivered", opt.goalP99Ms, opt.goalDeliveredPct);
    // Both halves are needed: the percentile sees only updates that arrived, so heavy loss could
    // otherwise pass with a good latency.
    goal(p99 <= opt.goalP99Ms && delivered >= opt.goalDeliveredPct, text);
    return met ? 0 : 1;
}
