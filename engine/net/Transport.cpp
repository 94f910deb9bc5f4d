#include "engine/net/Transport.h"

#include "engine/net/Wire.h"

#include <enet/enet.h>

#include <mutex>
#include <string>
#include <unordered_map>

namespace eng::net {

namespace {

constexpr std::size_t kChannels = 2;
constexpr enet_uint32 kGoodbye = 1;  // disconnect data of a polite goodbye; a time-out carries 0

void InitEnetOnce() {
    // enet_initialize only sets up the platform's sockets layer; once per process.
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}

}  // namespace

struct Transport::Impl {
    ENetHost* host = nullptr;
    std::uint32_t nextId = 1;
    std::unordered_map<std::uint32_t, ENetPeer*> peers;

    ~Impl() {
        if (host) {
            for (auto& [id, p] : peers) enet_peer_disconnect_now(p, kGoodbye);
            enet_host_flush(host);
            enet_host_destroy(host);
        }
    }
    ENetPeer* Find(std::uint32_t id) const {
        auto it = peers.find(id);
        return it == peers.end() ? nullptr : it->second;
    }
    std::uint32_t Adopt(ENetPeer* p) {
        const std::uint32_t id = nextId++;
        p->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        peers[id] = p;
        return id;
    }
    static std::uint32_t IdOf(const ENetPeer* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p->data)); }
    void Configure() {
        host->maximumPacketSize = Limits::kMaxPacket;
        host->maximumWaitingData = 4 * Limits::kMaxPacket;
    }
};

Transport::Transport(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Transport::~Transport() = default;

std::unique_ptr<Transport> Transport::Listen(std::string_view bindAddress, std::uint16_t port, std::size_t maxPeers,
                                             std::string* error) {
    InitEnetOnce();
    ENetAddress addr{};
    const std::string host(bindAddress);
    if (host.empty() || host == "0.0.0.0" || host == "*") {
        addr.host = ENET_HOST_ANY;
    } else if (enet_address_set_host_ip(&addr, host.c_str()) != 0 && enet_address_set_host(&addr, host.c_str()) != 0) {
        if (error) *error = "cannot resolve bind address " + host;
        return nullptr;
    }
    addr.port = port;
    auto impl = std::make_unique<Impl>();
    impl->host = enet_host_create(&addr, maxPeers, kChannels, 0, 0);
    if (!impl->host) {
        if (error) *error = "cannot bind " + host + ":" + std::to_string(port);
        return nullptr;
    }
    impl->Configure();
    return std::unique_ptr<Transport>(new Transport(std::move(impl)));
}

std::unique_ptr<Transport> Transport::Client(std::size_t maxPeers, std::string* error) {
    InitEnetOnce();
    auto impl = std::make_unique<Impl>();
    impl->host = enet_host_create(nullptr, maxPeers, kChannels, 0, 0);
    if (!impl->host) {
        if (error) *error = "cannot create a client socket";
        return nullptr;
    }
    impl->Configure();
    return std::unique_ptr<Transport>(new Transport(std::move(impl)));
}

std::uint16_t Transport::port() const {
    ENetAddress a{};
    if (enet_socket_get_address(m_impl->host->socket, &a) != 0) return 0;
    return a.port;
}

std::uint32_t Transport::Connect(std::string_view host, std::uint16_t port, std::uint32_t timeoutMs) {
    ENetAddress addr{};
    const std::string h(host);
    if (enet_address_set_host_ip(&addr, h.c_str()) != 0 && enet_address_set_host(&addr, h.c_str()) != 0) return 0;
    addr.port = port;
    ENetPeer* p = enet_host_connect(m_impl->host, &addr, kChannels, 0);
    if (!p) return 0;
    enet_peer_timeout(p, 0, timeoutMs, timeoutMs);
    return m_impl->Adopt(p);
}

int Transport::Service(std::uint32_t timeoutMs, const std::function<void(const TransportEvent&)>& onEvent) {
    int handled = 0;
    ENetEvent ev;
    int r = enet_host_service(m_impl->host, &ev, timeoutMs);
    while (r > 0) {
        TransportEvent te;
        switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            std::uint32_t id = Impl::IdOf(ev.peer);
            if (id == 0 || !m_impl->Find(id)) id = m_impl->Adopt(ev.peer);  // incoming
            te.kind = TransportEvent::Kind::Connect;
            te.peer = id;
            onEvent(te);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const std::uint32_t id = Impl::IdOf(ev.peer);
            m_impl->peers.erase(id);
            ev.peer->data = nullptr;
            te.kind = TransportEvent::Kind::Disconnect;
            te.peer = id;
            te.timedOut = ev.data != kGoodbye;
            if (id != 0) onEvent(te);
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            te.kind = TransportEvent::Kind::Receive;
            te.peer = Impl::IdOf(ev.peer);
            te.channel = ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
            te.data = std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength);
            if (te.peer != 0) onEvent(te);
            enet_packet_destroy(ev.packet);
            break;
        }
        case ENET_EVENT_TYPE_NONE: break;
        }
        ++handled;
        r = enet_host_check_events(m_impl->host, &ev);
        if (r == 0) r = enet_host_service(m_impl->host, &ev, 0);
    }
    return handled;
}

bool Transport::Send(std::uint32_t peer, Channel channel, std::span<const std::uint8_t> bytes) {
    ENetPeer* p = m_impl->Find(peer);
    if (!p || p->state != ENET_PEER_STATE_CONNECTED || bytes.size() > Limits::kMaxPacket) return false;
    const enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (!packet) return false;
    if (enet_peer_send(p, static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void Transport::Flush() { enet_host_flush(m_impl->host); }

void Transport::Disconnect(std::uint32_t peer, bool now) {
    ENetPeer* p = m_impl->Find(peer);
    if (!p) return;
    if (now) {
        enet_peer_disconnect_now(p, kGoodbye);
        p->data = nullptr;
        m_impl->peers.erase(peer);
    } else {
        // Queued data goes out first; the Disconnect event follows.
        enet_peer_disconnect_later(p, kGoodbye);
    }
}

void Transport::SetTimeout(std::uint32_t peer, std::uint32_t ms) {
    if (ENetPeer* p = m_impl->Find(peer)) enet_peer_timeout(p, 0, ms, ms);
}

std::uint32_t Transport::RoundTripMs(std::uint32_t peer) const {
    const ENetPeer* p = m_impl->Find(peer);
    return p ? p->roundTripTime : 0;
}

bool Transport::IsConnected(std::uint32_t peer) const {
    const ENetPeer* p = m_impl->Find(peer);
    return p && p->state == ENET_PEER_STATE_CONNECTED;
}

}  // namespace eng::net
