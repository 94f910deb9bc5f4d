/*
 * Runs a room server on its own thread and simulated devices on the test's thread, so online play
 * is tested inside one process. SetUp starts the server first, because each added device takes its
 * port from it. Nothing arrives at a device unless it is stepped, so Until alternates between
 * testing its condition and stepping them all. Create and Join build on that and succeed only once
 * the device is in the room.
 */
#include "OnlineFixture.h"

#include "engine/gui/Gui.h"
#include "engine/net/NetSettings.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <thread>

namespace onlinetest {

namespace {
std::vector<std::string> BuildList() {
    std::ifstream in(std::string(MURK_DATA_DIR) + "/build.json");
    const auto j = nlohmann::json::parse(in);
    return j.at("scenes").get<std::vector<std::string>>();
}
}  // namespace

Device::Device(std::uint16_t port, const std::string& nick) {
    eng::WorldOptions o;
    o.server = "127.0.0.1:" + std::to_string(port);
    world = std::make_unique<eng::World>(o);
    eng::World::Scope scope(*world);
    eng::UseMemoryPrefs(*world);
    world->log().SetCapture(true);
    eng::GUI::Install(*world);
    net = &world->Service<eng::Network>();
    net->SetNickname(nick);
}

void Device::Step() { world->Step(kDt); }

bool Device::Logged(const std::string& line) const { return CountLogged(line) > 0; }

int Device::CountLogged(const std::string& line) const {
    int n = 0;
    for (const auto& l : world->log().Captured()) n += l.message == line ? 1 : 0;
    return n;
}

bool Device::LoggedPrefix(const std::string& prefix) const {
    for (const auto& l : world->log().Captured())
        if (l.message.rfind(prefix, 0) == 0) return true;
    return false;
}

void OnlineTest::SetUp() {
    eng::net::ServerConfig c;
    // Port 0 lets the system pick a free one; devices read the real number from server->port().
    c.port = 0;
    c.buildList = BuildList();
    c.allowedTemplates = eng::LoadNetSettings(MURK_DATA_DIR, "", nullptr).templates;
    c.lobbyIntervalMs = 20;
    server = std::make_unique<eng::net::RoomServerThread>(c);
    ASSERT_TRUE(server->ok()) << server->error();
}

void OnlineTest::TearDown() {
    // Devices go first, so their connections close while the server still runs.
    devices.clear();
    server.reset();
}

Device& OnlineTest::Add(const std::string& nick) {
    // Held by pointer, so references returned earlier stay valid when the vector grows.
    devices.push_back(std::make_unique<Device>(server->port(), nick));
    return *devices.back();
}

void OnlineTest::StepAll() {
    for (auto& d : devices) d->Step();
    // World time moves 20 ms per step against roughly 1 ms of real time, so timers in a world run
    // ahead of the server's clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void OnlineTest::Frames(int n) {
    for (int i = 0; i < n; ++i) StepAll();
}

bool OnlineTest::Until(const std::function<bool()>& pred, int maxMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    // A condition that already holds returns true without a step.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        StepAll();
    }
    return true;
}

bool OnlineTest::Connect(Device& d) {
    if (!d.net->ConnectUsingSettings("0.9")) return false;
    return Until([&] { return d.net->connected(); });
}

bool OnlineTest::Create(Device& d, const std::string& room, int maxPlayers) {
    return Connect(d) && d.net->CreateRoom(room, maxPlayers) && Until([&] { return d.net->inRoom(); });
}

bool OnlineTest::Join(Device& d, const std::string& room) {
    // A device that is already connected is reused; Create connects in every case.
    if (!d.net->connected() && !Connect(d)) return false;
    return d.net->JoinRoom(room) && Until([&] { return d.net->inRoom(); });
}

}  // namespace onlinetest
