#pragma once
// A bare wire-level client for server tests: it can send what the client
// library never would (forged senders, other players' views, garbage).
#include "engine/net/Transport.h"
#include "engine/net/Wire.h"

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <thread>

namespace nettest {

using namespace std::chrono_literals;

class RawClient {
public:
    // from: the loopback address to speak from (tests of per-address limits).
    explicit RawClient(std::uint16_t port, std::string_view from = {}, std::uint32_t timeoutMs = 3000)
        : m_t(eng::net::Transport::Client(1, nullptr, from)) {
        m_peer = m_t->Connect("127.0.0.1", port, timeoutMs);
        Until([&] { return m_connected || m_closed; });
    }
    bool connected() const { return m_connected && !m_closed; }
    bool closed() const { return m_closed; }

    void Send(const eng::net::Message& m, eng::net::Channel ch = eng::net::Channel::Reliable) {
        SendBytes(eng::net::Encode(m), ch);
    }
    void SendBytes(std::span<const std::uint8_t> bytes, eng::net::Channel ch = eng::net::Channel::Reliable) {
        m_t->Send(m_peer, ch, bytes);
        m_t->Flush();
    }

    // Services the socket until pred holds or the deadline passes.
    bool Until(const std::function<bool()>& pred, std::chrono::milliseconds limit = 3000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Pump(2);
        }
        return true;
    }
    eng::net::Transport& transport() { return *m_t; }
    void Pump(std::uint32_t ms = 0) {
        m_t->Service(ms, [&](const eng::net::TransportEvent& ev) {
            using K = eng::net::TransportEvent::Kind;
            if (ev.kind == K::Connect) m_connected = true;
            else if (ev.kind == K::Disconnect) m_closed = true;
            else if (auto m = eng::net::Decode(ev.data)) m_inbox.push_back(std::move(*m));
        });
    }
    // Lets traffic settle for a while (used to show that nothing arrives).
    void Settle(std::chrono::milliseconds d = 150ms) {
        const auto end = std::chrono::steady_clock::now() + d;
        while (std::chrono::steady_clock::now() < end) Pump(2);
    }

    // Waits for the first message of type T, removing it and everything before it.
    template <class T>
    std::optional<T> Wait(std::chrono::milliseconds limit = 3000ms) {
        std::optional<T> out;
        Until([&] {
            while (!m_inbox.empty()) {
                auto m = std::move(m_inbox.front());
                m_inbox.pop_front();
                if (auto* t = std::get_if<T>(&m)) { out = std::move(*t); return true; }
            }
            return false;
        }, limit);
        return out;
    }
    template <class T>
    int Count() const {
        int n = 0;
        for (auto& m : m_inbox) n += std::holds_alternative<T>(m) ? 1 : 0;
        return n;
    }
    std::deque<eng::net::Message>& inbox() { return m_inbox; }

    // Hello + create or join; returns the actor number (0 on failure).
    bool Hello(const std::string& nick = "raw", const std::string& version = "0.9") {
        Send(eng::net::msg::Hello{version, nick});
        return Wait<eng::net::msg::Welcome>().has_value();
    }
    std::int32_t Create(const std::string& room, int maxPlayers = 10) {
        Send(eng::net::msg::CreateRoom{room, maxPlayers, true});
        return EnterResult();
    }
    std::int32_t Join(const std::string& room) {
        Send(eng::net::msg::JoinRoom{room});
        return EnterResult();
    }
    eng::net::msg::OpFailed lastFailure;

    // The answer to a create or join already sent: the actor number, or 0
    // with lastFailure set.
    std::int32_t EnterResult() {
        std::int32_t self = 0;
        Until([&] {
            for (auto it = m_inbox.begin(); it != m_inbox.end(); ++it) {
                if (auto* e = std::get_if<eng::net::msg::RoomEnter>(&*it)) { self = e->self; }
                if (std::holds_alternative<eng::net::msg::RoomJoined>(*it) && self) { m_inbox.erase(m_inbox.begin(), it + 1); return true; }
                if (auto* f = std::get_if<eng::net::msg::OpFailed>(&*it)) { lastFailure = *f; m_inbox.erase(m_inbox.begin(), it + 1); self = 0; return true; }
            }
            return false;
        });
        return self;
    }

private:
    std::unique_ptr<eng::net::Transport> m_t;
    std::uint32_t m_peer = 0;
    bool m_connected = false;
    bool m_closed = false;
    std::deque<eng::net::Message> m_inbox;
};

}  // namespace nettest
