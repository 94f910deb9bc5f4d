// Shots between three devices in one process against an in-process room
// server: each device spawns its own "PlayerSoldier"; a shot reaches every
// device, a forged one is refused, a peer's power is bounded and the score of
// a hit is added once.
#include "SoldierFixture.h"

#include "engine/core/Core.h"
#include "engine/graph/Graph.h"
#include "engine/net/NetView.h"
#include "engine/net/server/RoomServer.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/SoldierCombat.h"
#include "game/weapons/GearCore.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

namespace {

// The player registry as far as shots need it: network players by actor
// number; nobody shares a team; grenades are recorded.
struct NetRegistry : eng::Component, IPlayerManagerSoldier {
    // The first value is whatever the soldier passes as actor; the last test finds the thrower's
    // view id there, not an actor number.
    std::vector<std::pair<int, float>> shells;
    void SetUserNode(PlayerNode*, const eng::NetPlayer*) override {}
    PlayerNode* GetUserNode() const override { return nullptr; }
    void AddPlayer(int, PlayerNode*) override {}
    // Looks in the network of the world this registry lives in, so each device answers from its
    // own view of the room.
    const eng::NetPlayer* GetPlayer(int id) const override { return world().Service<eng::Network>().FindPlayer(id); }
    eng::Vec3 GetPositionByIndex(int, bool) override { return eng::Vec3(0); }
    PlayerNode* GetNearPlayer(PlayerNode*, float, bool) override { return nullptr; }
    bool IsOurTeamComp(int, int) const override { return false; }
    void AddShell(int actor, float fPower) override { shells.emplace_back(actor, fPower); }
    void UpdatePlayerRank() override {}
};

// One player's machine: a world with its own network, registry and log. The raw pointers refer to
// objects that belong to the world and are valid only as long as it lives.
struct Device {
    std::unique_ptr<eng::World> world;
    eng::Network* net = nullptr;
    NetRegistry* registry = nullptr;

    Device(std::uint16_t port, const std::string& nick) {
        // SDL's dummy driver lets the worlds run without sound hardware. It must be set before the
        // world is created.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng::WorldOptions o;
        o.dataDir = MURK_DATA_DIR;
        o.server = "127.0.0.1:" + std::to_string(port);
        world = std::make_unique<eng::World>(o);
        // Several worlds share this process, so the set-up here, like the shots in the tests, runs
        // inside a scope naming the world it is meant for.
        eng::World::Scope scope(*world);
        // The tests read much of what happened from the captured log, so capture has to be on from
        // the start.
        world->log().SetCapture(true);
        world->scenes().LoadScene("CoverTest");
        registry = world->CreateObject("PlayerManager")->AddComponent<NetRegistry>();
        net = &world->Service<eng::Network>();
        net->SetNickname(nick);
    }
    void Step() { world->Step(0.02f); }
    bool Logged(const std::string& s) const { return world->log().Contains(s); }
    // An unknown player gives -1 and not 0, so a missing player cannot pass for one without
    // points.
    int Score(int actor) const {
        const eng::NetPlayer* p = net->FindPlayer(actor);
        return p ? p->Get("score") : -1;
    }
    // This device's copy of the soldier owned by that actor.
    PlayerNode* SoldierOf(int actor) const {
        for (PlayerNode* s : world->FindObjectsOfType<PlayerNode>())
            if (s->view() && s->view()->ownerActor() == actor) return s;
        // Stays null until the owner's spawn has reached this device, which is why SetUp waits for
        // every pair.
        return nullptr;
    }
};

// Starts a server and brings three devices into one room, each with a spawned and armed soldier,
// before a test body runs. The server works on a thread of its own, so tests wait for results with
// Until and use Frames to show that nothing more happens.
class CombatNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::net::ServerConfig c;
        // Port 0 lets the system pick a free port, so parallel runs do not collide; server->port()
        // then tells the devices which one it is.
        c.port = 0;
        c.buildList = {"CoverTest"};
        c.lobbyIntervalMs = 20;
        server = std::make_unique<eng::net::RoomServerThread>(c);
        ASSERT_TRUE(server->ok()) << server->error();
        const char* nicks[] = {"Ann", "Ben", "Cid"};
        for (const char* n : nicks) devices.push_back(std::make_unique<Device>(server->port(), n));
        for (auto& d : devices) {
            ASSERT_TRUE(d->net->ConnectUsingSettings("0.9"));
            ASSERT_TRUE(Until([&] { return d->net->connected(); }));
        }
        // The room must exist before the others can join it by name, so the first device is waited
        // for before they try.
        ASSERT_TRUE(A().net->CreateRoom("combat", 4) && Until([&] { return A().net->inRoom(); }));
        for (Device* d : {&B(), &C()}) ASSERT_TRUE(d->net->JoinRoom("combat") && Until([&] { return d->net->inRoom(); }));
        // Each device spawns its soldier, carrying a sniper rifle (weapon 17).
        const eng::Vec3 at[] = {{-3, 0, 0}, {0, 0, 6}, {3, 0, 0}};
        for (std::size_t i = 0; i < devices.size(); ++i) {
            Device& d = *devices[i];
            eng::World::Scope scope(*d.world);
            // The slot holds the weapon number plus one, 18 for weapon 17. It is set before the
            // spawn, so that it is there when the soldier is created.
            d.net->SetPlayerProperties(d.net->localActor(), {{"slot1", 18}});
            ASSERT_TRUE(d.net->Instantiate("PlayerSoldier", at[i], eng::Quat(1, 0, 0, 0)));
        }
        // Three devices with three soldiers each make nine copies that must be present.
        ASSERT_TRUE(Until([&] {
            for (auto& d : devices)
                for (auto& o : devices)
                    if (!d->SoldierOf(o->net->localActor())) return false;
            return true;
        })) << "every device holds every soldier";
        Frames(5);
        for (auto& d : devices) {
            PlayerNode* mine = d->SoldierOf(d->net->localActor());
            ASSERT_TRUE(mine && mine->m_bUser);
            mine->OnActive();
        }
    }
    void TearDown() override {
        // The devices go first, so that they disconnect from a server that is still running.
        devices.clear();
        server.reset();
    }

    Device& A() { return *devices[0]; }
    Device& B() { return *devices[1]; }
    Device& C() { return *devices[2]; }
    int actor(Device& d) { return d.net->localActor(); }
    PlayerNode* Local(Device& d) { return d.SoldierOf(actor(d)); }

    // Steps the devices in turn on this thread, then sleeps a moment to give the server's thread
    // time to pass messages on.
    void StepAll() {
        for (auto& d : devices) d->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Steps all devices until the condition holds. The limit is in real time because the server
    // does not follow the simulated clock. The condition is tested before the first step, so one
    // that already holds costs no frame.
    bool Until(const std::function<bool()>& pred, int maxMs = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            StepAll();
        }
        return true;
    }
    // Used where nothing should change: an unwanted late effect gets this many frames to show
    // itself.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) StepAll();
    }

    // Declared before the devices, so that on destruction, too, the members that connect to it go
    // first.
    std::unique_ptr<eng::net::RoomServerThread> server;
    std::vector<std::unique_ptr<Device>> devices;
};

// Follows one shot from the weapon to the shooter's log, to the copies on the other devices and to
// the score. Powers of 9 and 10 are then sent directly to check the rounding.
TEST_F(CombatNetTest, AShotReachesEveryDeviceAndIsScoredOnceByTheShooter) {
    PlayerNode* shooter = Local(A());
    PlayerNode* target = A().SoldierOf(actor(B()));
    ASSERT_TRUE(shooter && target);
    ASSERT_EQ(shooter->GetGearType(), 3) << "the sniper rifle of the player's slot";
    // The weapon is not ready at once after the spawn, so the shot has to wait for it.
    ASSERT_TRUE(Until([&] { return shooter->IsGearEnable(); }));
    {
        eng::World::Scope scope(*A().world);
        // Target and hit point are set by hand, so the shot does not depend on what the camera
        // happens to look at.
        shooter->m_pAimObject = &target->gameObject();
        shooter->m_vHitPoint = target->GetPosition() + eng::Vec3(0, 1.0f, 0);
        shooter->OnShoot(true, false);
    }
    // Read before any further frame runs, as the value the copies are compared with.
    const eng::Vec3 aim = shooter->GetAimPosition();
    const std::string sent = "OnSendShoot = " + std::to_string(target->viewId()) + "/";
    ASSERT_TRUE(A().Logged(sent)) << "the carried weapon reports a sniper hit at once";
    // The power sent, from the shooter's line.
    float power = 0;
    // The power follows the slash after the target's view id. There is no break, so the last
    // matching line counts.
    for (const auto& l : A().world->log().Captured())
        if (l.message.starts_with(sent)) power = std::stof(l.message.substr(sent.size()));
    // Above 10, the hit is worth at least one point. With none, the wait for the score could
    // succeed before anything had arrived.
    ASSERT_GT(power, 10);
    // The fraction is cut off: a power of 95 would give 9.5 and so 9 points.
    const int points = static_cast<int>(power * 0.1f);

    // Every other device shows the shot on its copy of the shooter, aimed where the shooter aimed.
    for (Device* d : {&B(), &C()}) {
        PlayerNode* copy = d->SoldierOf(actor(A()));
        ASSERT_TRUE(Until([&] { return d->Logged("SetEffectByMotion = soldier_1"); })) << d->net->nickname();
        EXPECT_NEAR(glm::length(copy->GetAimPosition() - aim), 0, 1e-3f);
    }
    // The score, once, on every device.
    ASSERT_TRUE(Until([&] {
        for (auto& d : devices)
            if (d->Score(actor(A())) != points) return false;
        return true;
    })) << "score " << A().Score(actor(A())) << " on the shooter's device, " << points << " expected";
    // If every device added the points, the total would go on rising to three times the value
    // during these frames.
    Frames(20);
    for (auto& d : devices) EXPECT_EQ(d->Score(actor(A())), points) << "not once per device";
    // A device that only received the shot does not try to score it.
    for (Device* d : {&B(), &C()}) EXPECT_FALSE(d->Logged("writes only its own player's properties"));

    // A tenth of 9 is no point; of 10, one.
    for (auto [p, more] : {std::pair{9.0f, 0}, std::pair{10.0f, 1}}) {
        const int before = A().Score(actor(A()));
        {
            eng::World::Scope scope(*A().world);
            // Skips the weapon, whose own power could not be chosen, and sends the exact amount.
            shooter->OnSendShoot(target->viewId(), p, false);
        }
        // A fixed number of frames, because a power of 9 must change nothing and so offers no
        // event to wait for.
        Frames(30);
        for (auto& d : devices) EXPECT_EQ(d->Score(actor(A())), before + more) << p;
    }
}

// Calls are sent by hand from the third device: first in another soldier's name, then in its own
// with powers no weapon has. Every device must judge them alike, the sender included.
TEST_F(CombatNetTest, ForgedShotsAreRefusedAndAPeersPowerIsBounded) {
    PlayerNode* forger = Local(C());
    const int a = actor(A()), c = actor(C());
    // A view id means the same soldier on every device, so ids read on one can be used in calls
    // from another.
    const int aView = A().SoldierOf(a)->viewId();
    const int bView = C().SoldierOf(actor(B()))->viewId();
    eng::NetView* own = forger->view();
    {
        eng::World::Scope scope(*C().world);
        // Through its own view, naming another device's soldier as the shooter.
        own->Call("OnShootRPC", eng::NetTarget::All, aView, bView, 90.0f, true, eng::Vec3(0, 1, 6));
        // Through the copy of that soldier's view: not this device's to send on.
        EXPECT_FALSE(C().SoldierOf(a)->view()->Call("OnShootRPC", eng::NetTarget::All, aView, bView, 90.0f, true,
                                                    eng::Vec3(0, 1, 6)));
    }
    // Waiting for the refusal in each log proves that the call arrived. Only then does the lack of
    // an effect or score below mean something.
    for (auto& d : devices)
        ASSERT_TRUE(Until([&] { return d->Logged("naming view " + std::to_string(aView) + " arrived through view"); }))
            << d->net->nickname();
    Frames(20);
    for (auto& d : devices) {
        EXPECT_FALSE(d->Logged("SetEffectByMotion")) << d->net->nickname();
        EXPECT_EQ(d->Score(a), 0);
    }

    // Its own soldier's shot with an impossible power counts as its weapon's most.
    const float bound = SoldierCombat::ShotPowerBound(*forger->gear());
    {
        eng::World::Scope scope(*C().world);
        // 480 is far too much for the weapon but below 500, so it is still handled as a shot and
        // not as a grenade.
        own->Call("OnShootRPC", eng::NetTarget::All, own->viewId(), bView, 480.0f, true, eng::Vec3(0, 1, 6));
        // NaN compares false with every number, so a simple upper and lower limit may let it
        // through; here it must add no points.
        own->Call("OnShootRPC", eng::NetTarget::All, own->viewId(), bView, std::nanf(""), false, eng::Vec3(0, 1, 6));
        // A negative power must not take points away, even with an infinite hit point.
        own->Call("OnShootRPC", eng::NetTarget::All, own->viewId(), bView, -50.0f, false,
                  eng::Vec3(std::numeric_limits<float>::infinity()));
    }
    // Three calls were sent, but the expected total is that of a single hit at full power: only
    // the 480 counts.
    const int most = static_cast<int>(bound * 0.1f);
    // With a bound worth no points, the check below would hold even if no shot had been scored.
    ASSERT_GT(most, 0);
    ASSERT_TRUE(Until([&] {
        for (auto& d : devices)
            if (d->Score(c) != most) return false;
        return true;
    })) << "score " << C().Score(c) << ", at most " << most;
    // A power of 500 or more is a grenade of 500, thrown on every device.
    {
        eng::World::Scope scope(*C().world);
        // View -1 names no target, and the power of 1e9 is cut to 500.
        own->Call("OnShootRPC", eng::NetTarget::All, own->viewId(), -1, 1e9f, false, eng::Vec3(0, 1, 6));
    }
    for (auto& d : devices) {
        ASSERT_TRUE(Until([&] { return !d->registry->shells.empty(); })) << d->net->nickname();
        EXPECT_EQ(d->registry->shells.front(), std::make_pair(own->viewId(), 500.0f));
        EXPECT_TRUE(d->SoldierOf(c)->IsGrenade());
        // The throw itself adds nothing to the score.
        EXPECT_EQ(d->Score(c), most);
    }
}

}  // namespace
