#pragma once
// UDP transport (ENet behind a small interface). Peers are small integer
// ids; channel 0 is reliable and ordered, channel 1 unreliable.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace eng::net {

enum class Channel : std::uint8_t { Reliable = 0, Unreliable = 1 };

struct TransportEvent {
    enum class Kind { Connect, Disconnect, Receive } kind = Kind::Receive;
    std::uint32_t peer = 0;
    Channel channel = Channel::Reliable;
    std::span<const std::uint8_t> data;  // valid during the callback only
    bool timedOut = false;               // Disconnect: no answer (rather than a goodbye)
};

class Transport {
public:
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    // A host that accepts peers on bind:port (port 0: any free port).
    static std::unique_ptr<Transport> Listen(std::string_view bindAddress, std::uint16_t port, std::size_t maxPeers,
                                             std::string* error = nullptr);
    // A host that connects out to one or a few servers.
    static std::unique_ptr<Transport> Client(std::size_t maxPeers = 1, std::string* error = nullptr);

    std::uint16_t port() const;

    // Starts a connection; the Connect (or Disconnect) event tells the outcome.
    // Returns the peer id, 0 when the address does not resolve.
    std::uint32_t Connect(std::string_view host, std::uint16_t port, std::uint32_t timeoutMs = 5000);

    // Waits up to timeoutMs for traffic, then handles every pending event.
    // Returns the number of events handled.
    int Service(std::uint32_t timeoutMs, const std::function<void(const TransportEvent&)>& onEvent);

    bool Send(std::uint32_t peer, Channel channel, std::span<const std::uint8_t> bytes);
    void Flush();
    // Polite disconnect (the peer hears of it); now: drop without waiting.
    void Disconnect(std::uint32_t peer, bool now = false);
    // A peer is dropped when it has not answered for this long.
    void SetTimeout(std::uint32_t peer, std::uint32_t ms);
    std::uint32_t RoundTripMs(std::uint32_t peer) const;
    bool IsConnected(std::uint32_t peer) const;

private:
    struct Impl;
    explicit Transport(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace eng::net
