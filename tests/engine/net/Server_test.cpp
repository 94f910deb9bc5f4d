// The room server against bare wire clients: room rules, the authority it
// enforces on forged messages, and its handling of bad input and silence.
#include "engine/net/server/RoomServer.h"
#include "tests/engine/net/RawClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>

namespace eng::net {
// Readable failures for lobby rows.
void PrintTo(const RoomEntry& e, std::ostream* os) {
    *os << "{" << e.name << ", " << e.playerCount << "/" << e.maxPlayers << (e.open ? ", open}" : ", closed}");
}
}  // namespace eng::net

using namespace eng::net;
using eng::NetTarget;
using nettest::RawClient;
using namespace std::chrono_literals;

namespace {

// Gives the settings that the fixture copies into its config member; a derived fixture can still
// change that copy before the server starts.
ServerConfig TestConfig() {
    ServerConfig c;
    c.bindAddress = "127.0.0.1";
    c.port = 0;  // any free loopback port: tests never collide
    // A scene's position here is its index, so four entries give 0 to 3 and the curScn index 4 in
    // the authority test is the first one outside. Adding a scene would make that index valid and
    // break the test.
    c.buildList = {"Title", "Lobby", "DemoWorkerGame-Scene", "World_01"};
    // Soldier() uses the first of these by default. The forged "Models/NPC/NPCBoss_01" is refused
    // because it is absent here.
    c.allowedTemplates = {"PlayerSoldier", "PlayerSoldier02", "PlayerSoldier03"};
    c.lobbyIntervalMs = 20;
    return c;
}

// Every rule holds on one shard and across shards (peers and rooms then
// live on different threads).
class NetServerTest : public ::testing::TestWithParam<int> {
protected:
    // The parameter has to reach config before the server is built from it. A fatal failure here
    // makes GoogleTest skip the test body, so tests can use the server without checking it again.
    void SetUp() override {
        config.threads = GetParam();
        server = std::make_unique<RoomServerThread>(config);
        ASSERT_TRUE(server->ok()) << server->error();
    }
    // Returns a peer that has already introduced itself. The checks are EXPECT because ASSERT
    // needs a function returning void, so a failed connection is reported but the test goes on
    // with that client.
    std::unique_ptr<RawClient> Client(const std::string& nick, const std::string& version = "0.9") {
        auto c = std::make_unique<RawClient>(server->port());
        EXPECT_TRUE(c->connected());
        EXPECT_TRUE(c->Hello(nick, version));
        return c;
    }
    // Waits until the server counted n refusals more than before.
    bool RefusedReaches(std::uint64_t n) {
        // The server counts on its own threads, so the total is polled until a deadline; after 3
        // seconds the answer is false instead of a hang.
        const auto end = std::chrono::steady_clock::now() + 3s;
        // n is compared with the running total, not with a difference. Callers pass the earlier
        // total plus the refusals they expect, as the authority test does with ++refused.
        while (server->stats().refused < n) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Initialised with the fixture object, before SetUp runs, which lets a derived SetUp adjust it
    // first.
    ServerConfig config = TestConfig();
    std::unique_ptr<RoomServerThread> server;
};

// Create and Join return the actor number on success and 0 on failure, with the cause left in
// lastFailure. Each step sets up the one state that makes the next refusal unambiguous.
TEST_P(NetServerTest, RoomOperationsReportTheirFailureCauses) {
    auto a = Client("a");
    auto b = Client("b");
    auto c = Client("c");
    ASSERT_EQ(a->Create("duo", 2), 1);

    // b is in no room during these three failures and must stay free to act, since it joins "duo"
    // right after them.
    EXPECT_EQ(b->Create("duo"), 0);
    EXPECT_EQ(b->lastFailure.code, FailCode::NameTaken);
    EXPECT_EQ(b->Join("nowhere"), 0);
    EXPECT_EQ(b->lastFailure.code, FailCode::RoomUnknown);
    EXPECT_EQ(b->Create("bad", 0), 0);
    EXPECT_EQ(b->lastFailure.code, FailCode::Invalid);

    // b takes the second of two seats, so c's join can only fail for lack of space.
    ASSERT_EQ(b->Join("duo"), 2);
    EXPECT_EQ(c->Join("duo"), 0);
    EXPECT_EQ(c->lastFailure.code, FailCode::RoomFull);
    EXPECT_EQ(c->lastFailure.message, "Game full");
    // The only room is full, so a random join has nothing to offer and answers NoMatch, not
    // RoomFull.
    c->Send(msg::JoinRandom{});
    auto none = c->Wait<msg::OpFailed>();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->code, FailCode::NoMatch);

    // Frees a seat before the room is closed. With one of two seats taken, the next refusal has to
    // come from the closed flag and not from RoomFull.
    b->Send(msg::LeaveRoom{});
    ASSERT_TRUE(b->Wait<msg::LeftRoom>());
    a->Send(msg::RoomOpen{false});  // master closes
    // The test waits for no reply to RoomOpen, so this pause gives the server time to apply it.
    // Without it, c's join on another connection could overtake the change and succeed.
    a->Settle(100ms);
    EXPECT_EQ(c->Join("duo"), 0);
    EXPECT_EQ(c->lastFailure.code, FailCode::RoomClosed);
    c->Send(msg::JoinRandom{});
    none = c->Wait<msg::OpFailed>();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->code, FailCode::NoMatch);
}

// b gives up number 2, yet c gets 3 and the returning b gets 4. A number therefore names one stay
// in a room, not a seat or a peer.
TEST_P(NetServerTest, ActorNumbersRiseInJoinOrderAndAreNeverReused) {
    auto a = Client("a");
    auto b = Client("b");
    auto c = Client("c");
    ASSERT_EQ(a->Create("r"), 1);
    ASSERT_EQ(b->Join("r"), 2);
    b->Send(msg::LeaveRoom{});
    // The leave must be confirmed before c joins, because messages on different connections have
    // no order between them.
    ASSERT_TRUE(b->Wait<msg::LeftRoom>());
    ASSERT_EQ(c->Join("r"), 3);
    EXPECT_EQ(b->Join("r"), 4);
}

TEST_P(NetServerTest, MasterPassesToLowestRemainingActorOnLeaveAndOnDrop) {
    auto a = Client("a");
    auto b = Client("b");
    auto c = Client("c");
    auto d = Client("d");
    ASSERT_EQ(a->Create("r"), 1);
    ASSERT_EQ(b->Join("r"), 2);
    ASSERT_EQ(c->Join("r"), 3);
    ASSERT_EQ(d->Join("r"), 4);

    a->Send(msg::LeaveRoom{});
    // Actor 1 created the room and was its master. With 2, 3 and 4 left, the role goes to 2.
    auto m = c->Wait<msg::MasterChanged>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->actor, 2);
    // Takes d's copy of the first change out of the way, so that the next wait on d sees the
    // second one.
    ASSERT_TRUE(d->Wait<msg::MasterChanged>());

    b.reset();  // drops without leaving
    // Actors 3 and 4 remain after the drop, so the role goes to 3 just as it would after a proper
    // leave.
    m = d->Wait<msg::MasterChanged>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->actor, 3);
}

// Creates and joins sent at the same moment by many peers, each from its own
// socket and so spread over the shards: one name, one creator; a room of
// four seats takes exactly three joiners, each with its own actor number.
TEST_P(NetServerTest, RacingCreatesAndJoinsNeverShareANameOrASeat) {
    constexpr int kPeers = 12, kSeats = 4;
    std::vector<std::unique_ptr<RawClient>> peers;
    for (int i = 0; i < kPeers; ++i) peers.push_back(Client("p" + std::to_string(i)));
    auto watcher = Client("w");
    watcher->Send(msg::JoinLobby{});
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string name = "contested" + std::to_string(round);
        // All requests go out before any answer is read, which keeps them in flight together.
        // Reading each answer inside this loop would serialise the creates and remove the race.
        for (auto& p : peers) p->Send(msg::CreateRoom{name, kSeats, true});
        std::vector<RawClient*> members, losers;
        for (auto& p : peers) {
            // A result of 0 is a refusal. The winner must be actor 1, and the others must fail
            // because of the name and for no other reason.
            if (const std::int32_t actor = p->EnterResult()) {
                EXPECT_EQ(actor, 1);
                members.push_back(p.get());
            } else {
                EXPECT_EQ(p->lastFailure.code, FailCode::NameTaken);
                losers.push_back(p.get());
            }
        }
        ASSERT_EQ(members.size(), 1u);

        // Eleven losers compete for the three seats the creator left, so eight of them must see
        // RoomFull.
        for (RawClient* p : losers) p->Send(msg::JoinRoom{name});
        std::vector<std::int32_t> actors;
        for (RawClient* p : losers) {
            if (const std::int32_t actor = p->EnterResult()) {
                actors.push_back(actor);
                members.push_back(p);
            } else {
                EXPECT_EQ(p->lastFailure.code, FailCode::RoomFull);
            }
        }
        // Answers are read in peer order, which need not be the order in which the server seated
        // them, so the numbers are sorted before the comparison.
        std::sort(actors.begin(), actors.end());
        EXPECT_EQ(actors, (std::vector<std::int32_t>{2, 3, 4}));

        std::optional<msg::LobbyInfo> last;
        // Lists sent while the room fills show lower counts, so the newest one is kept until it
        // shows a single full room. The result of Until is not checked here; the expectations
        // below fail with readable rows instead.
        watcher->Until([&] {
            while (auto i = watcher->Wait<msg::LobbyInfo>(5ms)) last = i;
            return last && last->rooms.size() == 1 && last->rooms[0].name == name && last->rooms[0].playerCount == kSeats;
        });
        ASSERT_TRUE(last);
        EXPECT_EQ(last->rooms[0], (RoomEntry{name, kSeats, kSeats, true}));
        // Twelve peers and the watcher make 13: players count as online whether or not they are in
        // a room.
        EXPECT_EQ(last->playersOnline, kPeers + 1);

        // The room goes with its last member; the next round races on an empty server.
        for (RawClient* p : members) p->Send(msg::LeaveRoom{});
        // Waiting for each confirmation keeps these leaves ahead of the next round's creates, so
        // every peer starts that round outside a room.
        for (RawClient* p : members) ASSERT_TRUE(p->Wait<msg::LeftRoom>());
    }
}

// Builds a spawn request whose view id lies in the given actor's block. Blocks are 1000 wide, as
// the replay test shows: actor 1 with n = 1 gives 1001, and actor 2 with n = 2 gives 2002. Actor 0
// gives a scene view id such as 7. The owner is not filled in, because the server is expected to
// set it.
msg::Instantiate Soldier(std::int32_t actor, int n = 1, std::string templ = "PlayerSoldier") {
    msg::Instantiate in;
    in.info.templateName = std::move(templ);
    in.info.position = {1, 0, 2};
    in.info.viewIds = {actor * Limits::kViewsPerActor + n};
    return in;
}

TEST_P(NetServerTest, InstantiationsAreReplayedToLateJoinersAndGoWithTheirOwner) {
    auto a = Client("a");
    auto b = Client("b");
    auto c = Client("c");
    ASSERT_EQ(a->Create("r"), 1);
    a->Send(Soldier(1));
    // Lets the soldier reach the server before b joins, so that b receives a replay and not a live
    // relay.
    a->Settle(50ms);
    ASSERT_EQ(b->Join("r"), 2);
    auto got = b->Wait<msg::Instantiate>();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->info.owner, 1);
    EXPECT_EQ(got->info.templateName, "PlayerSoldier");
    EXPECT_EQ(got->info.viewIds, std::vector<std::int32_t>{1001});
    EXPECT_EQ(got->info.position, eng::Vec3(1, 0, 2));

    // b's soldier must survive a's departure while a's own is removed, so c should be shown one
    // object and not two.
    b->Send(Soldier(2));
    a->Send(msg::LeaveRoom{});
    ASSERT_TRUE(a->Wait<msg::LeftRoom>());
    ASSERT_EQ(c->Join("r"), 3);
    ASSERT_TRUE(c->Until([&] { return c->Count<msg::Instantiate>() >= 1; }));
    // Once the first object has arrived, a further pause gives a wrongly replayed second one time
    // to show up before the count.
    c->Settle(50ms);
    ASSERT_EQ(c->Count<msg::Instantiate>(), 1);
    // std::get throws if the first message is of another type, so this also relies on the replay
    // standing at the front of c's inbox.
    EXPECT_EQ(std::get<msg::Instantiate>(c->inbox().front()).info.owner, 2);
}

// Each row forges one message from a player who may not send it; the other
// player must receive nothing and the server must count a refusal.
TEST_P(NetServerTest, AuthorityRulesRefuseForgedMessages) {
    auto master = Client("m");
    auto guest = Client("g");
    ASSERT_EQ(master->Create("r"), 1);
    ASSERT_EQ(guest->Join("r"), 2);
    // Each player owns one soldier, view 1001 for the master and 2001 for the guest. The rows
    // below use these ids as existing views with a known owner.
    master->Send(Soldier(1));
    guest->Send(Soldier(2));
    ASSERT_TRUE(master->Wait<msg::Instantiate>());
    ASSERT_TRUE(guest->Wait<msg::Instantiate>());
    master->Settle(50ms);
    guest->Settle(50ms);
    // The inboxes must be empty before the table starts, since every row takes anything found
    // there as a forged message that got through.
    master->inbox().clear();
    guest->inbox().clear();

    // rule is the text shown on failure, from sends the message, and observer is the player who
    // must see nothing.
    struct Case {
        const char* rule;
        RawClient* from;
        RawClient* observer;
        Message message;
        Channel channel = Channel::Reliable;
    };
    RawClient* m = master.get();
    RawClient* g = guest.get();
    // The ids choose the rule under test. 1999 lies in actor 1's block but was never instantiated,
    // and 5 is a scene view. Soldier(1, 5) asks for 1005 from actor 2, which is another player's
    // block, while Soldier(2, 1) asks for 2001, which is already in use.
    const std::vector<Case> cases = {
        {"only the master writes room properties", g, m, msg::RoomProps{{{"MapType", std::string("1")}}}},
        {"only the master sets the open flag", g, m, msg::RoomOpen{false}},
        {"curScn must name a scene of the build list", m, g, msg::RoomProps{{{"curScn", std::string("../etc/passwd")}}}},
        {"curScn index must be inside the build list", m, g, msg::RoomProps{{{"curScn", std::int32_t{4}}}}},
        {"a player writes only its own properties", g, m, msg::PlayerProps{1, {{"score", 999}}}},
        {"a player sets only its own team", g, m, msg::PlayerTeam{1, 2}},
        {"a soldier view takes calls only from its owner", g, m, msg::Call{0, 1001, NetTarget::All, "OnDeathRPC", {}}},
        {"a scene view takes calls to all only from the master", g, m, msg::Call{0, 5, NetTarget::Others, "OnPlayTimeRPC", {}}},
        {"unknown views take no calls", g, m, msg::Call{0, 1999, NetTarget::All, "X", {}}},
        {"negative view ids take no calls", g, m, msg::Call{0, -1, NetTarget::All, "X", {}}},
        {"state of a soldier comes only from its owner", g, m, msg::Sync{0, 1001, {}, {}, false, 0, {}}, Channel::Unreliable},
        {"state of a scene view comes only from the master", g, m, msg::Sync{0, 5, {}, {}, false, 0, {}}, Channel::Unreliable},
        {"only allow-listed templates", g, m, Soldier(2, 2, "Models/NPC/NPCBoss_01")},
        {"view ids come from the sender's own block", g, m, Soldier(1, 5)},
        {"view ids are not reused", g, m, Soldier(2, 1)},
        {"scene view ids cannot be instantiated", g, m, Soldier(0, 7)},
    };
    // Setup may have added to the counter, so rows are measured from this total.
    std::uint64_t refused = server->stats().refused;
    for (auto& c : cases) {
        c.from->Send(c.message, c.channel);
        // The refusal is awaited first, as it shows that the server has dealt with the message.
        // Only then does the pause on the observer mean that nothing was passed on.
        ASSERT_TRUE(RefusedReaches(++refused)) << c.rule;
        c.observer->Settle(30ms);
        EXPECT_TRUE(c.observer->inbox().empty()) << c.rule;
        // Empties the inbox so that a message leaked by one row does not fail the rows after it.
        c.observer->inbox().clear();
    }

    // Allowed counterparts arrive, with the sender stamped by the server.
    g->Send(msg::Call{1, 2001, NetTarget::Others, "OnShootRPC", {std::int32_t{2001}}});  // forged sender 1
    auto call = m->Wait<msg::Call>();
    ASSERT_TRUE(call);
    EXPECT_EQ(call->sender, 2);
    // The guest may call scene view 5 when the target is the master, although the same view
    // refused its call to Others above.
    g->Send(msg::Call{0, 5, NetTarget::Master, "OnRequestZoneInfoRPC", {true}});
    call = m->Wait<msg::Call>();
    ASSERT_TRUE(call);
    EXPECT_EQ(call->sender, 2);
    EXPECT_EQ(call->name, "OnRequestZoneInfoRPC");
    // "World_01" is in the build list, so the property that was refused twice above now reaches
    // the guest.
    m->Send(msg::RoomProps{{{"curScn", std::string("World_01")}}});
    EXPECT_TRUE(g->Wait<msg::RoomProps>());
    // The same call was refused from the guest; coming from the master it is delivered.
    m->Send(msg::Call{0, 5, NetTarget::Others, "OnPlayTimeRPC", {std::int32_t{300}}});
    call = g->Wait<msg::Call>();
    ASSERT_TRUE(call);
    EXPECT_EQ(call->sender, 1);
}

TEST_P(NetServerTest, CallTargetsReachTheRightPlayers) {
    auto a = Client("a");
    auto b = Client("b");
    auto c = Client("c");
    ASSERT_EQ(a->Create("r"), 1);
    ASSERT_EQ(b->Join("r"), 2);
    ASSERT_EQ(c->Join("r"), 3);
    b->Send(Soldier(2));
    a->Settle(50ms);
    c->Settle(50ms);
    // Clears what joining and spawning produced, leaving only the calls to be counted.
    a->inbox().clear();
    b->inbox().clear();
    c->inbox().clear();

    b->Send(msg::Call{0, 2001, NetTarget::All, "All", {}});  // the sender ran it itself
    b->Send(msg::Call{0, 2001, NetTarget::Master, "ToMaster", {}});
    // a is the master and gets both calls, c gets only the one to All, and b gets none.
    ASSERT_TRUE(a->Until([&] { return a->Count<msg::Call>() >= 2; }));
    ASSERT_TRUE(c->Until([&] { return c->Count<msg::Call>() >= 1; }));
    // The counts so far are lower bounds. The pauses let surplus copies arrive, so that the exact
    // counts below can catch a duplicate or an echo to the sender.
    a->Settle(50ms);
    b->Settle(50ms);
    c->Settle(50ms);
    EXPECT_EQ(a->Count<msg::Call>(), 2);
    EXPECT_EQ(b->Count<msg::Call>(), 0);
    EXPECT_EQ(c->Count<msg::Call>(), 1);
}

// Peers of different versions are kept apart in every lookup tried here: by name, at random and in
// the lobby.
TEST_P(NetServerTest, VersionsNeverMeet) {
    auto old = Client("old", "0.8");
    auto cur = Client("cur", "0.9");
    ASSERT_EQ(cur->Create("r"), 1);
    EXPECT_EQ(old->Join("r"), 0);
    // The other version's room is reported as unknown, so its existence does not show.
    EXPECT_EQ(old->lastFailure.code, FailCode::RoomUnknown);
    old->Send(msg::JoinRandom{});
    auto f = old->Wait<msg::OpFailed>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->code, FailCode::NoMatch);
    old->Send(msg::JoinLobby{});
    auto info = old->Wait<msg::LobbyInfo>();
    ASSERT_TRUE(info);
    // The counts are per version too: one room and two peers exist on the server, but the 0.8 peer
    // sees no room and only itself.
    EXPECT_EQ(info->roomCount, 0);
    EXPECT_EQ(info->playersOnline, 1);
    EXPECT_EQ(old->Create("r"), 1);  // its own "r"
}

TEST_P(NetServerTest, LobbyListsRoomsAndCounts) {
    auto watcher = Client("w");
    watcher->Send(msg::JoinLobby{});
    // Consumes a first list before the others connect, so the watcher is known to be subscribed
    // when the room appears.
    ASSERT_TRUE(watcher->Wait<msg::LobbyInfo>());
    auto a = Client("a");
    auto b = Client("b");
    ASSERT_EQ(a->Create("alpha", 10), 1);
    ASSERT_EQ(b->Join("alpha"), 2);
    std::optional<msg::LobbyInfo> last;
    // Lists with no room or with one player may come first, so the loop keeps the newest and stops
    // at two players.
    watcher->Until([&] {
        while (auto i = watcher->Wait<msg::LobbyInfo>(5ms)) last = i;
        return last && last->rooms.size() == 1 && last->rooms[0].playerCount == 2;
    });
    ASSERT_TRUE(last);
    // The watcher, a and b are online, although only two of them are in a room.
    EXPECT_EQ(last->playersOnline, 3);
    EXPECT_EQ(last->roomCount, 1);
    ASSERT_EQ(last->rooms.size(), 1u);
    EXPECT_EQ(last->rooms[0], (RoomEntry{"alpha", 2, 10, true}));
}

TEST_P(NetServerTest, BadInputIsCountedAndPersistentSendersAreDropped) {
    auto bad = Client("bad");
    // The counter belongs to the whole server, so the checks below use the increase from here.
    const std::uint64_t before = server->stats().malformed;
    std::mt19937 rng(7);
    // The loop ends early once the server has closed the connection. The fixed seed above gives
    // the same junk of 1 to 40 bytes on each run.
    for (int i = 0; i < config.maxBadMessages && bad->connected(); ++i) {
        std::vector<std::uint8_t> junk(1 + rng() % 40);
        for (auto& x : junk) x = static_cast<std::uint8_t>(rng());
        junk[0] = 0xC1;  // never valid msgpack
        bad->SendBytes(junk);
        bad->Pump(5);
    }
    EXPECT_TRUE(bad->Until([&] { return bad->closed(); }));
    EXPECT_GE(server->stats().malformed - before, static_cast<std::uint64_t>(config.maxBadMessages));
    EXPECT_GE(server->stats().kicked, 1u);

    // A message before the introduction counts as bad too.
    RawClient early(server->port());
    early.Send(msg::JoinLobby{});
    early.Settle(50ms);
    // Strictly greater, because the flood alone may bring the count to exactly maxBadMessages and
    // the early message has to add to it.
    EXPECT_GT(server->stats().malformed - before, static_cast<std::uint64_t>(config.maxBadMessages));
}

TEST_P(NetServerTest, SurvivesAFloodOfMutatedMessagesFromManyPeers) {
    std::vector<std::vector<std::uint8_t>> seeds = {
        Encode(msg::CreateRoom{"x", 4, true}), Encode(msg::Call{0, 1001, NetTarget::All, "A", {1.f, std::string("s")}}),
        Encode(Soldier(1)), Encode(msg::PlayerProps{1, {{"k", 1}}}), Encode(msg::RoomProps{{{"curScn", std::int32_t{1}}}})};
    std::mt19937 rng(99);
    // Each round uses a new peer, since the server may have dropped the previous one for its bad
    // messages.
    for (int round = 0; round < 6; ++round) {
        auto c = Client("f" + std::to_string(round));
        // The peer enters a room first, so that damaged calls and spawns that still decode can
        // reach the room rules.
        c->Create("flood" + std::to_string(round));
        for (int i = 0; i < 400 && c->connected(); ++i) {
            auto p = seeds[rng() % seeds.size()];
            // The mask runs from 1 to 255 and is never 0, so the chosen byte changes every time.
            p[rng() % p.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
            c->SendBytes(p, rng() % 2 ? Channel::Reliable : Channel::Unreliable);
            if (i % 50 == 0) c->Pump(1);
        }
        c->Settle(20ms);
    }
    // What the damaged messages did is not checked. The proof is that a new peer can still connect
    // and create a room.
    auto fresh = Client("fresh");
    EXPECT_EQ(fresh->Create("after-flood"), 1);
}

// Uses short timeouts so that silence is punished within the test. The limits are set before the
// base SetUp, which builds the server from config.
class NetServerTimeoutTest : public NetServerTest {
protected:
    void SetUp() override {
        config.peerTimeoutMs = 800;
        config.helloTimeoutMs = 300;
        NetServerTest::SetUp();
    }
};

TEST_P(NetServerTimeoutTest, SilentPeersAreDroppedAndTheirRoomMovesOn) {
    auto a = Client("a");
    auto b = Client("b");
    ASSERT_EQ(a->Create("r"), 1);
    ASSERT_EQ(b->Join("r"), 2);
    // a stops answering entirely (its socket is never serviced again).
    auto left = b->Wait<msg::PlayerLeft>(6000ms);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->actor, 1);
    // a was actor 1 and master, so its timeout has to hand the role to b, exactly as a leave or a
    // drop would.
    auto m = b->Wait<msg::MasterChanged>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->actor, 2);
    EXPECT_GE(server->stats().timedOut, 1u);

    RawClient mute(server->port());  // connects but never introduces itself
    // Until keeps servicing the socket, so what ends this connection is the missing introduction,
    // with a limit of 300 ms against a wait of 3 seconds.
    EXPECT_TRUE(mute.Until([&] { return mute.closed(); }, 3000ms));
}

// GoogleTest needs parameter names that are unique and made of letters, digits or underscores;
// this gives "1Shards" and "3Shards".
std::string Shards(const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Shards"; }
INSTANTIATE_TEST_SUITE_P(Shards, NetServerTest, ::testing::Values(1, 3), Shards);
// A derived fixture is a suite of its own, so the line above does not cover it and its test would
// not run without this one.
INSTANTIATE_TEST_SUITE_P(Shards, NetServerTimeoutTest, ::testing::Values(1, 3), Shards);

}  // namespace
