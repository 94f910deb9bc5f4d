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
    std::uint32_t address = 0;           // Connect: the peer's IPv4 address (an opaque key)
};

struct ListenOptions {
    // Several hosts may share a port: the first binds it as its own (so it
    // never lands on a port in use) and opens it, the others join it. The
    // kernel spreads peers over them by address, and each keeps its peers.
    enum class Share { No, Open, Join } share = Share::No;
    // Connections one address may hold on this host (0: no limit of our own).
    std::size_t peersPerAddress = 0;
};

class Transport {
public:
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    // A host that accepts peers on bind:port (port 0: any free port).
    static std::unique_ptr<Transport> Listen(std::string_view bindAddress, std::uint16_t port, std::size_t maxPeers,
                                             std::string* error = nullptr, ListenOptions options = {});
    // A host that connects out to one or a few servers, from bindAddress
    // when given (a loopback test may speak from 127.0.0.2).
    static std::unique_ptr<Transport> Client(std::size_t maxPeers = 1, std::string* error = nullptr,
                                             std::string_view bindAddress = {});

    std::uint16_t port() const;
    // The socket, for waiting on it together with other handles.
    int descriptor() const;

    // Starts a connection; the Connect (or Disconnect) event tells the outcome.
    // Returns the peer id, 0 when the address does not resolve.
    std::uint32_t Connect(std::string_view host, std::uint16_t port, std::uint32_t timeoutMs = 5000);

    // Waits up to timeoutMs for traffic, then receives and handles everything
    // pending. What the handler sends goes out after the last receive, so
    // that one datagram per peer carries a whole round of answers.
    // Returns the number of events handled.
    int Service(std::uint32_t timeoutMs, const std::function<void(const TransportEvent&)>& onEvent);

    bool Send(std::uint32_t peer, Channel channel, std::span<const std::uint8_t> bytes);
    void Flush();
    // Polite disconnect (the peer hears of it); now: drop without waiting.
    void Disconnect(std::uint32_t peer, bool now = false);
    // Disconnects discarding what waits to be sent; the peer hears of it and
    // the Disconnect event follows.
    void Drop(std::uint32_t peer);
    // A peer is dropped when it has not answered for this long.
    void SetTimeout(std::uint32_t peer, std::uint32_t ms);
    std::uint32_t RoundTripMs(std::uint32_t peer) const;
    bool IsConnected(std::uint32_t peer) const;
    // Bytes sent to the peer that are not yet out (unreliable) or not yet
    // acknowledged (reliable).
    std::size_t QueuedBytes(std::uint32_t peer) const;
    // The same over every peer.
    std::size_t QueuedBytes() const;

private:
    struct Impl;
    explicit Transport(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace eng::net
