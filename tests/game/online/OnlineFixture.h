#pragma once
// Devices (worlds) of the game's own data against an in-process room server on
// a free loopback port. Every wait is bounded.
#include "engine/core/Core.h"
#include "engine/net/NetView.h"
#include "engine/net/Network.h"
#include "engine/net/server/RoomServer.h"
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace onlinetest {

constexpr float kDt = 0.02f;

struct Device {
    std::unique_ptr<eng::World> world;
    eng::Network* net = nullptr;

    Device(std::uint16_t port, const std::string& nick);
    void Step();
    // The world is current inside fn.
    template <class Fn>
    decltype(auto) In(Fn&& fn) {
        eng::World::Scope scope(*world);
        return fn();
    }
    bool Logged(const std::string& line) const;
    bool LoggedPrefix(const std::string& prefix) const;
    int CountLogged(const std::string& line) const;
};

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Device& Add(const std::string& nick);
    // Steps every device once (real time passes too, so packets travel).
    void StepAll();
    void Frames(int n);
    // Frames until pred holds; false after maxMs of real time.
    bool Until(const std::function<bool()>& pred, int maxMs = 6000);
    bool Connect(Device& d);
    bool Create(Device& d, const std::string& room, int maxPlayers = 10);
    bool Join(Device& d, const std::string& room);

    std::unique_ptr<eng::net::RoomServerThread> server;
    std::vector<std::unique_ptr<Device>> devices;
};

}  // namespace onlinetest
