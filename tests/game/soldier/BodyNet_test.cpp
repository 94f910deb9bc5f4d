// The soldier's life across three devices in one process against an
// in-process room server: forged calls naming another soldier are refused on
// every device, a revive comes only from a teammate and its message reaches
// every kill feed, copies follow knock-down, getting up, death and respawn.
#include "BodyRig.h"

#include "engine/net/NetView.h"
#include "engine/net/server/RoomServer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using DAMAGETYPE = PlayerNode::DAMAGETYPE;

struct Device {
    std::unique_ptr<eng::World> world;
    eng::Network* net = nullptr;
    TeamRegistry* registry = nullptr;
    KillFeed* feed = nullptr;

    Device(std::uint16_t port, const std::string& nick) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng::WorldOptions o;
        o.dataDir = MURK_DATA_DIR;
        o.server = "127.0.0.1:" + std::to_string(port);
        world = std::make_unique<eng::World>(o);
        eng::World::Scope scope(*world);
        world->log().SetCapture(true);
        world->CreatePrimitive("Plane", "Ground")->transform().SetLocalScale(eng::Vec3(5, 1, 5));
        registry = world->CreateObject("PlayerManager")->AddComponent<TeamRegistry>();
        feed = world->CreateObject("GameState")->AddComponent<KillFeed>();
        net = &world->Service<eng::Network>();
        net->SetNickname(nick);
    }
    void Step() { world->Step(0.02f); }
    bool Logged(const std::string& s) const { return world->log().Contains(s); }
    PlayerNode* SoldierOf(int actor) const {
        for (PlayerNode* s : world->FindObjectsOfType<PlayerNode>())
            if (s->view() && s->view()->ownerActor() == actor) return s;
        return nullptr;
    }
};

class BodyNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::net::ServerConfig c;
        c.port = 0;
        c.lobbyIntervalMs = 20;
        server = std::make_unique<eng::net::RoomServerThread>(c);
        ASSERT_TRUE(server->ok()) << server->error();
        for (const char* n : {"Ann", "Ben", "Cid"}) devices.push_back(std::make_unique<Device>(server->port(), n));
        for (auto& d : devices) {
            ASSERT_TRUE(d->net->ConnectUsingSettings("0.9"));
            ASSERT_TRUE(Until([&] { return d->net->connected(); }));
        }
        ASSERT_TRUE(A().net->CreateRoom("body", 4) && Until([&] { return A().net->inRoom(); }));
        for (Device* d : {&B(), &C()}) ASSERT_TRUE(d->net->JoinRoom("body") && Until([&] { return d->net->inRoom(); }));
        // Ann plays alone; Ben and Cid are teammates.
        for (auto& d : devices) d->registry->teams = {{actor(A()), 1}, {actor(B()), 2}, {actor(C()), 2}};
        const eng::Vec3 at[] = {{-3, 0, 0}, {0, 0, 3}, {3, 0, 0}};
        for (std::size_t i = 0; i < devices.size(); ++i) {
            eng::World::Scope scope(*devices[i]->world);
            ASSERT_TRUE(devices[i]->net->Instantiate("PlayerSoldier", at[i], eng::Quat(1, 0, 0, 0)));
        }
        ASSERT_TRUE(Until([&] {
            for (auto& d : devices)
                for (auto& o : devices)
                    if (!d->SoldierOf(actor(*o))) return false;
            return true;
        })) << "every device holds every soldier";
        Frames(5);
        for (auto& d : devices) ASSERT_TRUE(Local(*d) && Local(*d)->m_bUser);
    }
    void TearDown() override {
        devices.clear();
        server.reset();
    }

    Device& A() { return *devices[0]; }
    Device& B() { return *devices[1]; }
    Device& C() { return *devices[2]; }
    static int actor(Device& d) { return d.net->localActor(); }
    static PlayerNode* Local(Device& d) { return d.SoldierOf(actor(d)); }
    // On device `on`, its copy of the soldier of device `of`.
    static PlayerNode* Copy(Device& on, Device& of) { return on.SoldierOf(actor(of)); }
    static int View(Device& d) { return Local(d)->viewId(); }

    void StepAll() {
        for (auto& d : devices) d->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Bounded by wall-clock time, generous: some waits span seconds of game
    // time, which a loaded machine steps slowly.
    bool Until(const std::function<bool()>& pred, int maxMs = 60000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            StepAll();
        }
        return true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) StepAll();
    }
    void Send(Device& from, const char* name, std::vector<eng::NetValue> args) {
        eng::World::Scope scope(*from.world);
        ASSERT_TRUE(Local(from)->view()->CallWithArgs(name, eng::NetTarget::Others, std::move(args)));
    }

    std::unique_ptr<eng::net::RoomServerThread> server;
    std::vector<std::unique_ptr<Device>> devices;
};

TEST_F(BodyNetTest, EachOfTheElevenCallsNamingAnotherSoldierIsRefusedOnEveryDevice) {
    const int a = View(A()), b = View(B()), c = View(C());
    // Ann's device sends every call through its own soldier's view, naming
    // Ben's soldier as the one acting (for the revive message: as revived).
    struct Case {
        const char* name;
        std::vector<eng::NetValue> args;
        const char* effect;  // what a receiver would log on acceptance
    };
    const Case cases[] = {
        {"OnShootRPC", {b, c, 40.0f, false, eng::Vec3(3, 1, 0)}, "SetEffectByMotion = "},
        {"OnMeleeRPC", {b, c, 30.0f}, "OnMeleeRPC = "},
        {"OnGearChageRPC", {b, 1}, "OnGearChageRPC = "},
        {"OnDownRPC", {b, true}, "OnDownRPC = "},
        {"OnReviveRPC", {b, c}, "OnReviveRPC = "},
        {"OnReviveMsgRPC", {a, b}, "OnReviveMsgRPC = "},
        {"OnDeathRPC", {b, a, 1, 0}, "OnDeathRPC = "},
        {"OnRespwanRPC", {b}, "OnRespwanRPC = "},
        {"OnSlideRPC", {b}, "OnSlideRPC = "},
        {"OnVaultRPC", {b}, "OnVaultRPC = "},
        {"OnClimbRPC", {b}, "OnClimbRPC = "},
    };
    const std::string refused = "naming view " + std::to_string(b) + " arrived through view " + std::to_string(a);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (Device* d : {&B(), &C()}) d->world->log().ClearCaptured();
        Send(A(), k.name, k.args);
        ASSERT_TRUE(Until([&] { return B().Logged(refused) && C().Logged(refused); }));
        Frames(3);
        for (Device* d : {&B(), &C()}) {
            EXPECT_FALSE(d->Logged(k.effect));
            for (Device* o : {&A(), &B(), &C()}) {
                PlayerNode* s = d->SoldierOf(actor(*o));
                EXPECT_FALSE(s->IsDeath() || s->IsDown() || s->m_bRespwan || s->m_bVault || s->m_bClimb || s->m_bGear);
                EXPECT_FLOAT_EQ(s->m_fHP, 100);
            }
            EXPECT_TRUE(d->feed->lines.empty());
        }
    }
}

TEST_F(BodyNetTest, ARevivedSoldierIsRevivedOnlyByATeammateAndEveryFeedShowsIt) {
    PlayerNode* ben = Local(B());
    {
        eng::World::Scope scope(*B().world);
        ben->OnDamage(80, nullptr, DAMAGETYPE::WEAPON);
    }
    ASSERT_TRUE(ben->IsDown());
    ASSERT_TRUE(Until([&] { return Copy(A(), B())->IsDown() && Copy(C(), B())->IsDown(); }));

    // Ann is not Ben's teammate: her revive is refused where it lands.
    Send(A(), "OnReviveRPC", {View(A()), View(B())});
    ASSERT_TRUE(Until([&] { return B().Logged("not its teammate") && C().Logged("not its teammate"); }));
    EXPECT_LT(ben->m_fHP, 50);
    EXPECT_FALSE(B().Logged("OnReviveFinish!"));

    // Cid revives him: half a second of his revive pose, then the call.
    PlayerNode* cid = Local(C());
    {
        eng::World::Scope scope(*C().world);
        cid->OnReviveNode(Copy(C(), B()));
        cid->OnRevive();
    }
    ASSERT_EQ(cid->m_idxRevive, View(B()));
    ASSERT_TRUE(Until([&] { return B().Logged("OnReviveFinish!"); }));
    EXPECT_TRUE(ben->m_fHP == 50 || ben->m_fHP == 30) << ben->m_fHP;
    // Ben's device names the revive to the others through his own view.
    auto revive = [](Device& d, PlayerNode* reviver, PlayerNode* revived) {
        for (const KillFeed::Line& l : d.feed->lines)
            if (l.actor == reviver && l.target == revived && l.type == static_cast<int>(DAMAGETYPE::REVIVE)) return true;
        return false;
    };
    ASSERT_TRUE(Until([&] {
        return revive(A(), Copy(A(), C()), Copy(A(), B())) && revive(C(), cid, Copy(C(), B())) &&
               revive(B(), Copy(B(), C()), ben);
    }));
    EXPECT_TRUE(A().Logged("OnReviveMsgRPC = " + std::to_string(View(C())) + "/" + std::to_string(View(B()))));

    // He stands up with 30 (and what the lying motion adds before it gives
    // way), and every copy of him is up again after his getting-up.
    ASSERT_TRUE(Until([&] { return !ben->IsDown(); }));
    EXPECT_NEAR(ben->m_fHP, 30, 1);
    ASSERT_TRUE(Until([&] { return !Copy(A(), B())->IsDown() && !Copy(C(), B())->IsDown(); }));
}

TEST_F(BodyNetTest, ADeathAndTheRespawnReplayOnEveryCopy) {
    PlayerNode* ben = Local(B());
    {
        eng::World::Scope scope(*B().world);
        ben->OnDamage(500, Copy(B(), A()), DAMAGETYPE::GRENADE);
    }
    ASSERT_TRUE(ben->IsDeath());
    EXPECT_EQ(B().feed->failed, 1);
    ASSERT_TRUE(Until([&] { return Copy(A(), B())->IsDeath() && Copy(C(), B())->IsDeath(); }));
    for (Device* d : {&A(), &C()}) {
        ASSERT_EQ(d->feed->lines.size(), 1u);
        EXPECT_EQ(d->feed->lines[0].actor, Copy(*d, A()));
        EXPECT_EQ(d->feed->lines[0].type, static_cast<int>(DAMAGETYPE::GRENADE));
        EXPECT_EQ(d->feed->failed, 0);
    }
    {
        eng::World::Scope scope(*B().world);
        ben->Respwan();
    }
    EXPECT_TRUE(ben->m_bRespwan);
    ASSERT_TRUE(Until([&] { return !Copy(A(), B())->IsDeath() && !Copy(C(), B())->IsDeath(); }));
    EXPECT_TRUE(Copy(A(), B())->m_bRespwan);
    // Protected on every device: a grenade there changes nothing.
    {
        eng::World::Scope scope(*A().world);
        Copy(A(), B())->OnDamage(80, Local(A()), DAMAGETYPE::GRENADE);
    }
    EXPECT_FLOAT_EQ(Copy(A(), B())->m_fHP, 100);
}

}  // namespace
