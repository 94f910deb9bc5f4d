/*
 * Runs one ENet host, listening or client, and hides its peers behind numeric ids. Connect or an
 * incoming connection puts a peer in the table, and Service turns ENet events into TransportEvents
 * for the caller's handler. Send hands packets to ENet directly, except while Service runs: then
 * they wait in a deferred list until its loop ends. Packets given to ENet point back at their
 * peer's entry, so an entry may be erased only after ENet has freed them. The table and counters
 * have no lock, so calls must not overlap across threads.
 */
#include "engine/net/Transport.h"

#include "engine/net/Wire.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/socket.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng::net {

namespace {

constexpr std::size_t kChannels = 2;
constexpr enet_uint32 kGoodbye = 1;  // disconnect data of a polite goodbye; a time-out carries 0
// Events handled by one Service call: a flood must not keep it from sending.
constexpr int kMaxEventsPerService = 8192;

void InitEnetOnce() {
    // enet_initialize only sets up the platform's sockets layer; once per process.
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}

// Returns at once, as the poll time-out is 0. An error pending on the socket also counts as
// readable, while a failed poll counts as nothing waiting.
bool SocketReadable(ENetSocket socket) {
    pollfd fd{static_cast<int>(socket), POLLIN, 0};
    return poll(&fd, 1, 0) > 0;
}

// A literal IP address is tried first, so only other text reaches the name resolver, which can
// block the calling thread.
bool ResolveHost(std::string_view text, ENetAddress& addr) {
    const std::string h(text);
    return enet_address_set_host_ip(&addr, h.c_str()) == 0 || enet_address_set_host(&addr, h.c_str()) == 0;
}

}  // namespace

struct Transport::Impl {
    struct PeerEntry {
        ENetPeer* peer = nullptr;
        std::size_t queued = 0;
        Impl* owner = nullptr;
    };
    struct Deferred {
        std::uint32_t peer;
        enet_uint8 channel;
        ENetPacket* packet;
    };

    ENetHost* host = nullptr;
    // Starts at 1 because 0 means "no peer": Connect returns it on failure, and a slot whose data
    // is null reads as 0.
    std::uint32_t nextId = 1;
    std::unordered_map<std::uint32_t, PeerEntry> peers;  // nodes stay put: packets point at their entry
    std::size_t totalQueued = 0;
    bool inService = false;
    // Packets still owned by this class and not yet in the byte counters; they are counted once
    // Submit takes them.
    std::vector<Deferred> deferred;

    ~Impl() {
        if (host) {
            for (auto& [id, e] : peers) enet_peer_disconnect_now(e.peer, kGoodbye);
            enet_host_flush(host);
            enet_host_destroy(host);  // frees the last packets while their entries still exist
        }
    }
    PeerEntry* Find(std::uint32_t id) {
        auto it = peers.find(id);
        return it == peers.end() ? nullptr : &it->second;
    }
    const PeerEntry* Find(std::uint32_t id) const {
        auto it = peers.find(id);
        return it == peers.end() ? nullptr : &it->second;
    }
    // The id is kept in the ENet peer's own data pointer, so IdOf gets from an event to the id
    // without a search.
    std::uint32_t Adopt(ENetPeer* p) {
        const std::uint32_t id = nextId++;
        p->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        peers[id] = PeerEntry{p, 0, this};
        return id;
    }
    static std::uint32_t IdOf(const ENetPeer* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p->data)); }
    void Configure() {
        // ENet refuses incoming packets above the first limit; the second caps the received bytes
        // it holds undelivered for one peer.
        host->maximumPacketSize = Limits::kMaxPacket;
        host->maximumWaitingData = 4 * Limits::kMaxPacket;
    }

    // ENet frees a packet once it is sent (unreliable) or acknowledged
    // (reliable), or when its peer is reset.
    static void OnPacketFreed(ENetPacket* packet) {
        auto* e = static_cast<PeerEntry*>(packet->userData);
        if (!e) return;
        // Undoes what Submit added. With two 100-byte packets under way queued is 200, and it
        // falls to 100 when ENet frees the first.
        e->queued -= packet->dataLength;
        e->owner->totalQueued -= packet->dataLength;
    }
    // Takes ownership of the packet whatever the result. A deferred packet may find its peer gone
    // or closing by now; it is then destroyed before the callback is set, so the counters stay
    // untouched.
    bool Submit(std::uint32_t id, enet_uint8 channel, ENetPacket* packet) {
        PeerEntry* e = Find(id);
        if (!e || e->peer->state != ENET_PEER_STATE_CONNECTED) {
            enet_packet_destroy(packet);
            return false;
        }
        packet->userData = e;
        packet->freeCallback = &OnPacketFreed;
        e->queued += packet->dataLength;
        totalQueued += packet->dataLength;
        if (enet_peer_send(e->peer, channel, packet) != 0) {
            // ENet does not take a packet it refuses. Destroying it runs OnPacketFreed, which
            // takes the bytes just added out of both counters.
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }
    // What a handler sent a peer before disconnecting it goes first (or,
    // when its queue is discarded, goes with it).
    void SettleDeferred(std::uint32_t id, bool submit) {
        std::erase_if(deferred, [&](const Deferred& d) {
            if (d.peer != id) return false;
            if (submit) Submit(d.peer, d.channel, d.packet);
            else enet_packet_destroy(d.packet);
            // Handled either way, so the entry leaves the list and SubmitDeferred cannot use the
            // packet a second time.
            return true;
        });
    }
    void SubmitDeferred() {
        auto list = std::move(deferred);
        deferred.clear();
        for (auto& d : list) Submit(d.peer, d.channel, d.packet);
    }
};

Transport::Transport(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Transport::~Transport() {
    // ENet has not been given these packets, so destroying the host would not free them.
    for (auto& d : m_impl->deferred) enet_packet_destroy(d.packet);
}

std::unique_ptr<Transport> Transport::Listen(std::string_view bindAddress, std::uint16_t port, std::size_t maxPeers,
                                             std::string* error, ListenOptions options) {
    InitEnetOnce();
    ENetAddress addr{};
    const std::string host(bindAddress);
    if (host.empty() || host == "0.0.0.0" || host == "*") {
        addr.host = ENET_HOST_ANY;
    } else if (!ResolveHost(host, addr)) {
        if (error) *error = "cannot resolve bind address " + host;
        return nullptr;
    }
    addr.port = port;
    auto impl = std::make_unique<Impl>();
    const int one = 1;
    if (options.share != ListenOptions::Share::Join) {
        impl->host = enet_host_create(&addr, maxPeers, kChannels, 0, 0);
        // Opened only after an exclusive bind: a port picked by the kernel is then truly free.
        if (impl->host && options.share == ListenOptions::Share::Open &&
            setsockopt(impl->host->socket, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) != 0) {
            enet_host_destroy(impl->host);
            impl->host = nullptr;
        }
    } else if ((impl->host = enet_host_create(nullptr, maxPeers, kChannels, 0, 0))) {
        // The socket is still unbound: it joins the port's group as it binds.
        if (setsockopt(impl->host->socket, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) != 0 ||
            enet_socket_bind(impl->host->socket, &addr) != 0) {
            enet_host_destroy(impl->host);
            impl->host = nullptr;
        } else {
            // ENet records the bound address only when it does the binding itself, so it is read
            // back here, including a port chosen by the kernel.
            enet_socket_get_address(impl->host->socket, &impl->host->address);
        }
    }
    if (!impl->host) {
        if (error) *error = "cannot bind " + host + ":" + std::to_string(port);
        return nullptr;
    }
    impl->Configure();
    // Zero keeps ENet's own limit on connections from one address.
    if (options.peersPerAddress > 0) impl->host->duplicatePeers = options.peersPerAddress;
    return std::unique_ptr<Transport>(new Transport(std::move(impl)));
}

std::unique_ptr<Transport> Transport::Client(std::size_t maxPeers, std::string* error, std::string_view bindAddress) {
    InitEnetOnce();
    auto impl = std::make_unique<Impl>();
    ENetAddress addr{};
    if (!bindAddress.empty() && !ResolveHost(bindAddress, addr)) {
        if (error) *error = "cannot resolve bind address " + std::string(bindAddress);
        return nullptr;
    }
    // Without a bind address the socket starts unbound; with one, the port is still 0, so the
    // kernel picks it.
    impl->host = enet_host_create(bindAddress.empty() ? nullptr : &addr, maxPeers, kChannels, 0, 0);
    if (!impl->host) {
        if (error) *error = "cannot create a client socket";
        return nullptr;
    }
    impl->Configure();
    return std::unique_ptr<Transport>(new Transport(std::move(impl)));
}

// Asks the socket rather than repeating the requested port, so listening on port 0 yields the real
// one. Returns 0 when the query fails.
std::uint16_t Transport::port() const {
    ENetAddress a{};
    if (enet_socket_get_address(m_impl->host->socket, &a) != 0) return 0;
    return a.port;
}

int Transport::descriptor() const { return static_cast<int>(m_impl->host->socket); }

// Returns the id before the handshake is done; the later Connect event carries the same id.
// Returns 0 when the host does not resolve or ENet has no free peer slot.
std::uint32_t Transport::Connect(std::string_view host, std::uint16_t port, std::uint32_t timeoutMs) {
    ENetAddress addr{};
    if (!ResolveHost(host, addr)) return 0;
    addr.port = port;
    ENetPeer* p = enet_host_connect(m_impl->host, &addr, kChannels, 0);
    if (!p) return 0;
    // With equal minimum and maximum, ENet's retry limit no longer matters: the peer is given up
    // after about timeoutMs without an acknowledgement.
    enet_peer_timeout(p, 0, timeoutMs, timeoutMs);
    return m_impl->Adopt(p);
}

int Transport::Service(std::uint32_t timeoutMs, const std::function<void(const TransportEvent&)>& onEvent) {
    struct InService {
        Impl& impl;
        explicit InService(Impl& i) : impl(i) { impl.inService = true; }
        ~InService() {
            impl.inService = false;
            // Runs on every way out of Service. The packets only enter ENet's queues here; they
            // leave with the next Service or Flush.
            impl.SubmitDeferred();
        }
    } scope(*m_impl);
    int handled = 0;
    ENetEvent ev;
    int r = enet_host_service(m_impl->host, &ev, timeoutMs);
    while (r > 0) {
        TransportEvent te;
        switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            std::uint32_t id = Impl::IdOf(ev.peer);
            // A peer from Connect already has its id in the table and keeps it; an incoming one
            // has none and is adopted here.
            if (id == 0 || !m_impl->Find(id)) id = m_impl->Adopt(ev.peer);  // incoming
            te.kind = TransportEvent::Kind::Connect;
            te.peer = id;
            te.address = ev.peer->address.host;
            onEvent(te);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            // ENet has reset the peer: its packets are freed.
            const std::uint32_t id = Impl::IdOf(ev.peer);
            m_impl->peers.erase(id);
            // ENet reuses peer slots, so an id left behind would be read as belonging to the next
            // connection. The entry is gone before the handler runs, so a Send to this id from
            // there returns false.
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
            // The bytes belong to the ENet packet destroyed right after the handler returns, so a
            // handler must copy what it wants to keep.
            te.data = std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength);
            if (te.peer != 0) onEvent(te);
            enet_packet_destroy(ev.packet);
            break;
        }
        case ENET_EVENT_TYPE_NONE: break;
        }
        // Checked before the next event is fetched, so stopping at the limit loses none: the rest
        // wait for the next call.
        if (++handled >= kMaxEventsPerService) break;
        // Queued events first; the socket again only when something is
        // waiting there (each service call walks every peer slot twice).
        r = enet_host_check_events(m_impl->host, &ev);
        if (r == 0 && SocketReadable(m_impl->host->socket)) r = enet_host_service(m_impl->host, &ev, 0);
    }
    return handled;
}

// Inside Service, true means only that the packet was deferred; it is still dropped if the peer
// closes before the loop ends.
bool Transport::Send(std::uint32_t peer, Channel channel, std::span<const std::uint8_t> bytes) {
    const Impl::PeerEntry* e = m_impl->Find(peer);
    if (!e || e->peer->state != ENET_PEER_STATE_CONNECTED || bytes.size() > Limits::kMaxPacket) return false;
    const enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (!packet) return false;
    if (m_impl->inService) {
        m_impl->deferred.push_back({peer, static_cast<enet_uint8>(channel), packet});
        return true;
    }
    return m_impl->Submit(peer, static_cast<enet_uint8>(channel), packet);
}

void Transport::Flush() {
    m_impl->SubmitDeferred();
    enet_host_flush(m_impl->host);
}

// With now set, the id is invalid on return and no Disconnect event follows. Otherwise deferred
// packets must be submitted first, since Submit refuses a peer that is no longer in the connected
// state.
void Transport::Disconnect(std::uint32_t peer, bool now) {
    Impl::PeerEntry* e = m_impl->Find(peer);
    if (!e) return;
    m_impl->SettleDeferred(peer, !now);
    if (now) {
        enet_peer_disconnect_now(e->peer, kGoodbye);  // resets the peer: its packets are freed
        e->peer->data = nullptr;
        m_impl->peers.erase(peer);
    } else {
        // Queued data goes out first; the Disconnect event follows.
        enet_peer_disconnect_later(e->peer, kGoodbye);
    }
}

// Discards queued data instead of sending it first. Unlike an immediate Disconnect it leaves the
// entry in the table, for Service to erase on the Disconnect event.
void Transport::Drop(std::uint32_t peer) {
    if (Impl::PeerEntry* e = m_impl->Find(peer)) {
        m_impl->SettleDeferred(peer, false);
        enet_peer_disconnect(e->peer, kGoodbye);
    }
}

void Transport::SetTimeout(std::uint32_t peer, std::uint32_t ms) {
    if (Impl::PeerEntry* e = m_impl->Find(peer)) enet_peer_timeout(e->peer, 0, ms, ms);
}

std::uint32_t Transport::RoundTripMs(std::uint32_t peer) const {
    const Impl::PeerEntry* e = m_impl->Find(peer);
    return e ? e->peer->roundTripTime : 0;
}

// False during the handshake and once a disconnect is under way, even while the peer still has its
// entry.
bool Transport::IsConnected(std::uint32_t peer) const {
    const Impl::PeerEntry* e = m_impl->Find(peer);
    return e && e->peer->state == ENET_PEER_STATE_CONNECTED;
}

// Counts bytes handed to ENet and not yet freed: reliable data until acknowledged, unreliable
// until sent. Deferred packets are not included.
std::size_t Transport::QueuedBytes(std::uint32_t peer) const {
    const Impl::PeerEntry* e = m_impl->Find(peer);
    return e ? e->queued : 0;
}

std::size_t Transport::QueuedBytes() const { return m_impl->totalQueued; }

}  // namespace eng::net
