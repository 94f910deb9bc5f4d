// murkvale-netclient --server HOST:PORT --room NAME [--create] [--calls N] [--timeout S]
// The creator (master) sends N "Ping" calls to the others through a scene
// view; the joiner answers each with a "Pong" to the master. Both leave the
// room when their count is complete. Exit 0 on success, 2 on time-out.
#include "engine/core/Core.h"
#include "engine/net/NetView.h"
#include "engine/net/Network.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Trades numbered calls between two running copies of the program through one networked view, and
// counts the answers that come back intact. Main builds a world with one object carrying the view
// and the Link component, then drives everything by stepping that world. The callbacks only set
// flags and counters in Events and Link, which main polls between steps. Handlers and listener are
// registered before connecting; after that come the room, the trade, leaving and disconnecting.
struct Link : eng::Component {
    int pings = 0;
    int pongs = 0;
    int lastSender = 0;
    bool answer = false;
    void Hook(eng::NetView& v) {
        v.RegisterCall("Ping", this, &Link::Ping);
        v.RegisterCall("Pong", this, &Link::Pong);
    }
    void Ping(int seq, std::string text, const eng::NetCallInfo& info) {
        ++pings;
        lastSender = info.sender;
        // The sequence number travels back in x, where Pong compares it with the integer sent
        // beside it. A float holds whole numbers exactly up to 16777216, so the equality test is
        // sound for counts below that.
        if (answer) info.view->Call("Pong", eng::NetTarget::Master, seq, eng::Vec3(static_cast<float>(seq), 0, 1));
    }
    void Pong(int seq, eng::Vec3 echo, const eng::NetCallInfo& info) {
        if (echo.x == static_cast<float>(seq)) ++pongs;
        lastSender = info.sender;
    }
};

struct Events : eng::NetListener {
    bool joined = false, left = false, failedJoin = false, lost = false, otherLeft = false;
    int others = 0;
    void OnJoinedRoom() override { joined = true; }
    void OnJoinRoomFailed(eng::NetFail, std::string_view) override { failedJoin = true; }
    // Setting lost ends the current wait at once instead of letting it run to the time-out. A
    // failed join has its own flag because main retries it. A string_view need not end in a zero,
    // hence the explicit length.
    void OnCreateRoomFailed(eng::NetFail, std::string_view m) override { std::fprintf(stderr, "netclient: create failed: %.*s\n", int(m.size()), m.data()); lost = true; }
    void OnLeftRoom() override { left = true; }
    void OnPlayerEntered(const eng::NetPlayer&) override { ++others; }
    void OnPlayerLeft(const eng::NetPlayer&) override { otherLeft = true; }
    void OnDisconnected(std::string_view) override { lost = true; }
    void OnConnectionFailed(std::string_view c) override { std::fprintf(stderr, "netclient: %.*s\n", int(c.size()), c.data()); lost = true; }
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Murkvale test client"};
    std::string server, room = "e2e", name = "netclient", dataDir = MURK_DEFAULT_DATA_DIR;
    bool create = false;
    int calls = 10;
    double timeout = 30;
    app.add_option("--server", server, "Room server HOST:PORT (default: data/config/network.json)");
    app.add_option("--room", room, "Room name");
    app.add_option("--name", name, "Nickname");
    app.add_option("--data", dataDir, "Data folder");
    app.add_flag("--create", create, "Create the room and send the pings");
    app.add_option("--calls", calls, "Pings to trade");
    app.add_option("--timeout", timeout, "Give up after this many seconds");
    CLI11_PARSE(app, argc, argv);

    eng::WorldOptions options;
    options.dataDir = dataDir;
    options.server = server;
    eng::World world(options);
    auto& net = world.Service<eng::Network>();
    Events ev;
    net.AddListener(&ev);
    net.SetNickname(name);

    eng::GameObject* go = world.CreateObject("Link");
    auto* view = go->AddComponent<eng::NetView>();
    view->syncTransform = false;
    // Both ends run this same line, so their views share one id and a call sent through one finds
    // its partner.
    view->SetSceneViewId(7);
    auto* link = go->AddComponent<Link>();
    link->Hook(*view);
    link->answer = !create;

    using Clock = std::chrono::steady_clock;
    // One deadline covers all the waits together: a slow connection leaves less time for the
    // trade.
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeout);
    // Steps the world until done() holds. The condition is tested before the deadline, so a result
    // that has already arrived still counts; false means time-out or a lost connection.
    auto run = [&](const std::function<bool()>& done) {
        while (!done()) {
            if (Clock::now() > deadline || ev.lost) return false;
            world.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    };
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "netclient %s: %s (state %s)\n", name.c_str(), what, net.stateText().c_str());
        // The listener is a local declared after world and so is destroyed before it; it must be
        // unhooked while it still exists.
        net.RemoveListener(&ev);
        return 2;
    };

    if (!net.ConnectUsingSettings(net.settings().version) || !run([&] { return net.connected(); })) return fail("no connection");
    if (create) {
        net.CreateRoom(room, 2);
        if (!run([&] { return ev.joined; })) return fail("could not create the room");
        if (!run([&] { return ev.others > 0; })) return fail("nobody joined");
        for (int i = 0; i < calls; ++i) {
            view->Call("Ping", eng::NetTarget::Others, i, std::string("ping ") + std::to_string(i));
            for (int f = 0; f < 3; ++f) world.Step(1.0f / 60);
        }
        if (!run([&] { return link->pongs >= calls; })) return fail("pongs missing");
        // Stay until the other side has left, so its last answers are not cut off.
        if (!run([&] { return ev.otherLeft; })) return fail("the other player never left");
    } else {
        // The creator may not be there yet: retry the join until the deadline.
        while (!ev.joined) {
            // Cleared before each attempt, or the previous failure would end the next wait
            // immediately.
            ev.failedJoin = false;
            net.JoinRoom(room);
            if (!run([&] { return ev.joined || ev.failedJoin; })) return fail("could not join");
            // Pauses 200 ms while still stepping the world. The result can be ignored: if the
            // deadline passes here, the next attempt's wait reports it.
            if (!ev.joined) run([&, until = Clock::now() + std::chrono::milliseconds(200)] { return Clock::now() > until; });
        }
        // Compares with this side's own --calls, so both sides need the same count.
        if (!run([&] { return link->pings >= calls; })) return fail("pings missing");
        for (int f = 0; f < 10; ++f) world.Step(1.0f / 60);  // let the last answers go out
    }
    net.LeaveRoom();
    if (!run([&] { return ev.left; })) return fail("leaving failed");
    // With 10 calls the creator normally reports 0 pings and 10 pongs, the joiner 10 and 0.
    std::printf("netclient %s: %d pings and %d pongs traded, last sender actor %d\n", name.c_str(), link->pings, link->pongs,
                link->lastSender);
    net.Disconnect();
    net.RemoveListener(&ev);
    return 0;
}
