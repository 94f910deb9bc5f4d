/*
 * Gives network tests a running server and as many devices as they ask for. SetUp starts the
 * server, Add creates a Device that connects to its port, and Connect, Create and Join take it
 * into a room. The waiting helpers all go through StepAll, which steps every device, so both sides
 * of an exchange make progress while one of them is waited for. Callbacks end up in each device's
 * Recorder, where tests look them up as text.
 */
#pragma once
// Several devices (worlds) in one process against an in-process room server
// on a free loopback port. Every wait is bounded.
#include "engine/core/Core.h"
#include "engine/net/NetView.h"
#include "engine/net/Network.h"
#include "engine/net/server/RoomServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

// Records every callback as a short line.
struct Recorder : eng::NetListener {
    std::vector<std::string> lines;
    // Set by a failed create, join or random join and not cleared by a later success, so it tells
    // the latest failure, not the present state.
    eng::NetFail lastFail = eng::NetFail::None;
    std::string failCause;
    std::vector<std::string> removed;
    std::vector<eng::NetInstantiateInfo> spawned;

    // Matches the whole line, so the actor number has to be included, as in "entered 2".
    bool Has(const std::string& l) const { return std::find(lines.begin(), lines.end(), l) != lines.end(); }
    int Count(const std::string& l) const { return static_cast<int>(std::count(lines.begin(), lines.end(), l)); }

    void OnConnectedToServer() override { lines.push_back("connected"); }
    void OnConnectionFailed(std::string_view c) override {
        lines.push_back("connectFailed");
        failCause = std::string(c);
    }
    void OnDisconnected(std::string_view) override { lines.push_back("disconnected"); }
    void OnJoinedLobby() override { lines.push_back("lobby"); }
    void OnRoomListUpdate() override { lines.push_back("roomList"); }
    void OnCreatedRoom() override { lines.push_back("created"); }
    void OnCreateRoomFailed(eng::NetFail c, std::string_view) override { lastFail = c; lines.push_back("createFailed"); }
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnJoinRoomFailed(eng::NetFail c, std::string_view) override { lastFail = c; lines.push_back("joinFailed"); }
    void OnJoinRandomFailed(eng::NetFail c, std::string_view) override { lastFail = c; lines.push_back("randomFailed"); }
    void OnLeftRoom() override { lines.push_back("left"); }
    void OnPlayerEntered(const eng::NetPlayer& p) override { lines.push_back("entered " + std::to_string(p.actorNumber)); }
    void OnPlayerLeft(const eng::NetPlayer& p) override { lines.push_back("playerLeft " + std::to_string(p.actorNumber)); }
    void OnMasterSwitched(const eng::NetPlayer& p) override { lines.push_back("master " + std::to_string(p.actorNumber)); }
    void OnPlayerPropertiesChanged(const eng::NetPlayer& p, const eng::PlayerProps& ch) override {
        // One line for each changed key, so a change of two properties adds two lines.
        for (auto& [k, v] : ch) lines.push_back("props " + std::to_string(p.actorNumber) + " " + k + "=" + std::to_string(v));
    }
    void OnRoomPropertiesChanged(const eng::RoomProps& ch) override {
        for (auto& [k, v] : ch) lines.push_back("roomProps " + k);
    }
    void OnNetworkInstantiate(eng::GameObject& go, const eng::NetInstantiateInfo& info) override {
        spawned.push_back(info);
        lines.push_back("spawned " + info.templateName + " by " + std::to_string(info.sender));
    }
    // Keeps the name rather than the object, which is about to go away.
    void OnRemovingNetworkObject(eng::GameObject& go) override { removed.push_back(go.name()); }
};

// One simulated player. The network holds a pointer to rec, so a Device must stay at one address;
// the fixture keeps each behind a unique_ptr for that reason, and references returned by Add stay
// valid as more are added.
struct Device {
    std::unique_ptr<eng::World> world;
    eng::Network* net = nullptr;
    Recorder rec;

    Device(std::uint16_t port, const std::string& nick) {
        eng::WorldOptions o;
        o.dataDir = std::string(MURK_SOURCE_DIR_TESTS) + "/data";
        o.server = "127.0.0.1:" + std::to_string(port);
        world = std::make_unique<eng::World>(o);
        // Several worlds live in one process, so this one is made current while its scene is
        // loaded and its network set up.
        eng::World::Scope scope(*world);
        world->scenes().LoadScene("Menu");
        net = &world->Service<eng::Network>();
        net->AddListener(&rec);
        net->SetNickname(nick);
    }
    ~Device() {
        // rec is declared after world and so is destroyed before it; without this the network
        // would be left with a pointer to a dead listener.
        if (net) net->RemoveListener(&rec);
    }
    void Step() { world->Step(0.02f); }
};

class NetTest : public ::testing::Test {
protected:
    static eng::net::ServerConfig DefaultConfig() {
        eng::net::ServerConfig c;
        // Port 0 lets the system choose a free one; devices ask server->port() for the actual
        // number.
        c.port = 0;
        c.buildList = {"Menu", "Room", "Arena"};
        c.allowedTemplates = {"PlayerSoldier", "PlayerSoldier02", "PlayerSoldier03", "EarlySoldier"};
        c.lobbyIntervalMs = 20;
        return c;
    }
    void SetUp() override { StartServer(DefaultConfig()); }
    // Before any device is added.
    void StartServer(const eng::net::ServerConfig& c) {
        // The old server goes first, so a test can call this again with its own configuration.
        // Devices keep the port they were created with, hence the order.
        server.reset();
        server = std::make_unique<eng::net::RoomServerThread>(c);
        // A failure during SetUp keeps the test body from running, but when a test calls
        // StartServer itself, the assertion only leaves this function.
        ASSERT_TRUE(server->ok()) << server->error();
    }
    void TearDown() override {
        // Devices go before the server, so they shut down while it is still there.
        devices.clear();
        server.reset();
    }

    Device& Add(const std::string& nick) {
        devices.push_back(std::make_unique<Device>(server->port(), nick));
        return *devices.back();
    }
    // Steps every device (real time passes too, so packets travel).
    void StepAll() {
        // Each round advances every world by 0.02 s but sleeps only about 1 ms, so simulated time
        // can run well ahead of the clock: Frames(20) is 0.4 s for the worlds.
        for (auto& d : devices) d->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The condition is tested before the first step, so one that already holds costs no frame. The
    // limit is real time, not simulated time, and returns false instead of hanging the test.
    bool Until(const std::function<bool()>& pred, int maxMs = 4000) {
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
    // Connects and waits for the welcome.
    bool Connect(Device& d) {
        if (!d.net->ConnectUsingSettings("0.9")) return false;
        return Until([&] { return d.net->connected(); });
    }
    bool Create(Device& d, const std::string& room, int maxPlayers = 10) {
        // Each part runs only if the one before succeeded; a refused request returns false at once
        // instead of waiting out the limit.
        return Connect(d) && d.net->CreateRoom(room, maxPlayers) && Until([&] { return d.net->inRoom(); });
    }
    bool Join(Device& d, const std::string& room) {
        // Connects only if needed, so a device that has left a room can join another over the same
        // connection.
        if (!d.net->connected() && !Connect(d)) return false;
        return d.net->JoinRoom(room) && Until([&] { return d.net->inRoom(); });
    }

    std::unique_ptr<eng::net::RoomServerThread> server;
    std::vector<std::unique_ptr<Device>> devices;
};

}  // namespace nettest
