/*
 * Runs one network thread of the room server, with its own transport, the peers connected to it
 * and the rooms created on it. Each round of Run waits, handles transport events, drains the
 * inbox, does housekeeping when due, then posts the outboxes and flushes. A packet meant for a
 * room passes OnEvent and HandlePeer, which check the peer's state, and goes on as a task to the
 * shard holding the room, where RoomMessage checks and relays it. Peers and rooms are touched only
 * by their shard's thread; shards meet in the locked inbox, the directory and atomic values.
 */
#include "engine/net/server/ServerShard.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

namespace eng::net {

namespace {

// Scene views take the ids below the first actor's block: with 1000 views per actor, 1 to 999.
bool IsSceneViewId(std::int32_t id) { return id > 0 && id < Limits::kViewsPerActor; }

bool ViewInBlock(std::int32_t id, std::int32_t actor) {
    // With 1000 views per actor, actor 2 may use 2001 to 2999; 2000 itself is in no block. The
    // product is taken in 64 bits so that a large actor number cannot overflow it.
    const std::int64_t lo = static_cast<std::int64_t>(actor) * Limits::kViewsPerActor;
    return id > lo && id < lo + Limits::kViewsPerActor;
}

std::chrono::milliseconds Ms(std::uint32_t ms) { return std::chrono::milliseconds(ms); }

}  // namespace

ServerShard::ServerShard(ServerCore& core, std::uint16_t index)
    : m_core(core), m_cfg(core.cfg), m_index(index), m_wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

ServerShard::~ServerShard() {
    if (m_wake >= 0) close(m_wake);
}

bool ServerShard::Listen(std::uint16_t port, std::size_t capacity, ListenOptions::Share share, std::string* error) {
    // The constructor cannot report a failed eventfd, so the failure comes out here, before the
    // port is taken.
    if (m_wake < 0) {
        if (error) *error = "cannot create a wake-up handle";
        return false;
    }
    m_transport = Transport::Listen(m_cfg.bindAddress, port, capacity, error, {share, m_cfg.peersPerAddress});
    return m_transport != nullptr;
}

// May be called from another thread. The clock id is used only while m_running is set, since it
// refers to a thread that may have ended; if that happens in between, a failed read falls back to
// the stored value.
double ServerShard::CpuSeconds() const {
    if (!m_running.load()) return m_cpuDone.load();
    timespec ts{};
    if (clock_gettime(m_cpuClock, &ts) != 0) return m_cpuDone.load();
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// ---- a round ----------------------------------------------------------------------------

void ServerShard::Run(const std::atomic<bool>& stop, std::uint32_t pollMs) {
    pthread_getcpuclockid(pthread_self(), &m_cpuClock);
    // Set after the clock id, so whoever sees true also finds the clock filled in; at the end
    // m_cpuDone is written first for the same reason.
    m_running = true;
    // Sized here and not in the constructor, because Start is still adding shards while they are
    // built.
    m_outbox.resize(m_core.shards.size());
    while (!stop.load(std::memory_order_relaxed)) {
        Wait(pollMs);
        // Everything that arrived is read and handled before anything is sent.
        m_transport->Service(0, [this](const TransportEvent& ev) { OnEvent(ev); });
        DrainInbox();
        const auto now = Clock::now();
        if (now >= m_nextHousekeeping) {
            Housekeeping(now);
            m_nextHousekeeping = now + Ms(m_cfg.housekeepingMs);
        }
        PostOutboxes();
        m_transport->Flush();
    }
    timespec ts{};
    clock_gettime(m_cpuClock, &ts);
    m_cpuDone = static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    m_running = false;
}

void ServerShard::Wait(std::uint32_t pollMs) {
    pollfd fds[2] = {{m_transport->descriptor(), POLLIN, 0}, {m_wake, POLLIN, 0}};
    // Reading resets the eventfd counter; left alone it would make later polls return at once. It
    // must happen before DrainInbox: Post signals only on an empty inbox, so a signal cleared
    // after the drain could be the only one for a waiting batch.
    if (poll(fds, 2, static_cast<int>(pollMs)) > 0 && (fds[1].revents & POLLIN)) {
        std::uint64_t n;
        [[maybe_unused]] const auto r = read(m_wake, &n, sizeof n);
    }
}

void ServerShard::Post(ShardBatch&& batch) {
    bool wake;
    {
        std::lock_guard lock(m_inboxMu);
        // Only the batch that makes the inbox non-empty signals; later ones are picked up by the
        // same drain.
        wake = m_inbox.empty();
        m_inbox.push_back(std::move(batch));
    }
    if (wake) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto r = write(m_wake, &one, sizeof one);
    }
}

void ServerShard::DrainInbox() {
    std::vector<ShardBatch> inbox;
    {
        std::lock_guard lock(m_inboxMu);
        inbox.swap(m_inbox);
    }
    for (ShardBatch& b : inbox) {
        for (const auto& d : b.deliveries)
            m_transport->Send(d.peer, d.channel, std::span(b.bytes).subspan(d.offset, d.size));
        for (auto& t : b.tasks) HandleRoomTask(t);
    }
}

void ServerShard::PostOutboxes() {
    for (std::size_t i = 0; i < m_outbox.size(); ++i) {
        if (m_outbox[i].empty()) continue;
        m_core.shards[i]->Post(std::move(m_outbox[i]));
        // A moved-from batch has an unspecified state, so a fresh one takes its place.
        m_outbox[i] = ShardBatch{};
    }
}

void ServerShard::OnEvent(const TransportEvent& ev) {
    switch (ev.kind) {
    case TransportEvent::Kind::Connect: {
        // A refused peer gets no Peer record, so its later events find nothing in m_peers and are
        // ignored.
        if (!m_core.directory.Admit(ev.address, m_cfg.peersPerAddress, m_cfg.maxPeers)) {
            ++m_core.stats.addressRefused;
            m_transport->Disconnect(ev.peer, true);
            return;
        }
        Peer& p = m_peers[ev.peer];
        p.id = ev.peer;
        p.address = ev.address;
        p.admitted = true;
        p.connectedAt = Clock::now();
        m_transport->SetTimeout(ev.peer, m_cfg.peerTimeoutMs);
        ++m_core.stats.peers;
        return;
    }
    case TransportEvent::Kind::Disconnect: {
        auto it = m_peers.find(ev.peer);
        if (it == m_peers.end()) return;
        if (ev.timedOut && !it->second.dropping) ++m_core.stats.timedOut;
        Disconnected(it->second);
        m_peers.erase(it);
        return;
    }
    case TransportEvent::Kind::Receive: {
        auto it = m_peers.find(ev.peer);
        if (it == m_peers.end()) return;
        Peer& p = it->second;
        // Packets still arriving from a peer on its way out are ignored: its seat and player count
        // have already been given back.
        if (p.dropping) return;
        ++m_core.stats.received;
        auto m = Decode(ev.data);
        if (!m) return Bad(p);
        return HandlePeer(p, *m, ev.channel);
    }
    }
}

void ServerShard::Housekeeping(Clock::time_point now) {
    // Taken once before the loop: changes made by the kicks below raise the number further and are
    // noticed in the next pass.
    const std::uint64_t generation = m_core.directory.generation();
    const bool lobbyChanged = generation != m_lobbySeen;
    m_lobbySeen = generation;
    for (auto& [id, p] : m_peers) {
        if (p.dropping) continue;
        if (!p.introduced && now - p.connectedAt > Ms(m_cfg.helloTimeoutMs)) {
            ++m_core.stats.timedOut;
            // Kick leaves the m_peers entry in place, so the loop stays valid; the Disconnect
            // event erases it later.
            Kick(p);
            continue;
        }
        if (p.introduced && !p.inLobby && !p.room && now - p.idleSince > Ms(m_cfg.idleTimeoutMs)) {
            ++m_core.stats.idleDropped;
            Kick(p);
            continue;
        }
        // A peer that does not take what it is sent must not hold it here.
        if (m_cfg.maxQueuedBytes > 0 && m_transport->QueuedBytes(id) > m_cfg.maxQueuedBytes) {
            ++m_core.stats.overQueue;
            // Kick would not do here: its goodbye would wait behind the very data this peer does
            // not take.
            p.dropping = true;
            Disconnected(p);
            m_transport->Drop(id);
            continue;
        }
        if (p.inLobby && !p.room) {
            // lobbyDue stays set until a list goes out, so a change inside the interval is delayed
            // and not lost.
            if (lobbyChanged) p.lobbyDue = true;
            if (p.lobbyDue && now >= p.nextLobby) SendLobby(p, now);
        }
    }
    m_queued = m_transport->QueuedBytes();
    std::size_t queued = 0;
    for (auto& shard : m_core.shards) queued += shard->m_queued.load(std::memory_order_relaxed);
    m_core.stats.queuedBytes = queued;
    m_core.stats.rooms = m_core.directory.rooms();
}

// ---- peers ----------------------------------------------------------------------------------

void ServerShard::SendLocal(std::uint32_t peer, const Message& m, Channel ch) {
    Encode(m, m_buf);
    m_transport->Send(peer, ch, m_buf);
}

void ServerShard::Fail(Peer& p, MsgType op, FailCode code, std::string text) {
    SendLocal(p.id, msg::OpFailed{op, code, std::move(text)});
}

void ServerShard::Bad(Peer& p) {
    ++m_core.stats.malformed;
    // With a limit of 8 the eighth bad message drops the peer; good messages in between do not
    // lower the count.
    if (++p.bad >= m_cfg.maxBadMessages && !p.dropping) {
        ++m_core.stats.kicked;
        Kick(p);
    }
}

// Leaves its room at once; the goodbye goes after what is queued.
void ServerShard::Kick(Peer& p) {
    p.dropping = true;
    Disconnected(p);
    m_transport->Disconnect(p.id);
}

// What the server keeps of a peer goes: its seat, its count, its address.
// Safe to call twice (a kicked peer's Disconnect event follows).
void ServerShard::Disconnected(Peer& p) {
    if (p.room) {
        ToRoom(*p.room, {ShardBatch::Op::Leave, {m_index, p.id}, p.room->room, false, {}, {}});
        p.room.reset();
    }
    if (p.introduced) {
        // Has to name the version counted at Hello, which is why HandlePeer turns down a second
        // Hello.
        m_core.directory.Introduced(p.version, -1);
        p.introduced = false;
    }
    if (p.admitted) {
        m_core.directory.Leave(p.address);
        --m_core.stats.peers;
        p.admitted = false;
    }
    p.inLobby = false;
}

void ServerShard::SendLobby(Peer& p, Clock::time_point now) {
    auto it = m_lobby.find(p.version);
    if (it == m_lobby.end()) {
        if (m_lobby.size() >= 64) m_lobby.clear();  // versions are whatever clients say: keep few
        it = m_lobby.emplace(p.version, LobbyCache{}).first;
    }
    LobbyCache& cache = it->second;
    // One list per version and directory change, however many peers ask.
    if (const std::uint64_t g = m_core.directory.generation(); cache.generation != g) {
        // The number is read before the list is built: a change in between makes the bytes newer
        // than the number, which costs one extra encoding. The other order could mark an outdated
        // list as current.
        cache.generation = g;
        Encode(m_core.directory.Lobby(p.version), cache.bytes);
    }
    m_transport->Send(p.id, Channel::Reliable, cache.bytes);
    p.lobbyDue = false;
    // With a 200 ms interval, a list sent at 1000 makes a request at 1050 wait for the first
    // housekeeping at or after 1200.
    p.nextLobby = now + Ms(m_cfg.lobbyIntervalMs);
}

void ServerShard::JoinLobby(Peer& p, Clock::time_point now) {
    p.inLobby = true;
    if (now >= p.nextLobby) return SendLobby(p, now);
    // Asked again too soon: answered once the interval has passed.
    ++m_core.stats.lobbyDeferred;
    p.lobbyDue = true;
}

void ServerShard::ToRoom(const RoomSeat& seat, ShardBatch::RoomTask task) {
    if (seat.shard == m_index) return HandleRoomTask(task);
    m_outbox[seat.shard].tasks.push_back(std::move(task));
}

void ServerShard::EnterRoom(Peer& p, RoomSeat seat, bool created) {
    // Set before a remote shard has seen the Enter. Should the peer go at once, its Leave follows
    // in the same queue, so the seat is still given back.
    p.room = seat;
    p.inLobby = false;
    p.lobbyDue = false;
    ToRoom(seat, {ShardBatch::Op::Enter, {m_index, p.id}, seat.room, created, p.nickname, {}});
}

void ServerShard::HandlePeer(Peer& p, Message& m, Channel ch) {
    const MsgType type = TypeOf(m);
    if (!p.introduced && type != MsgType::Hello) return Bad(p);
    // Only the state stream may use the unreliable channel.
    if ((ch == Channel::Unreliable) != (type == MsgType::Sync)) return Bad(p);
    switch (type) {
    case MsgType::Hello: {
        auto& h = std::get<msg::Hello>(m);
        if (p.introduced) return Bad(p);
        if (h.version.empty()) {
            SendLocal(p.id, msg::Rejected{FailCode::VersionMismatch, "no client version"});
            Kick(p);
            return;
        }
        p.introduced = true;
        p.version = h.version;
        p.nickname = h.nickname;
        p.idleSince = Clock::now();
        m_core.directory.Introduced(p.version, +1);
        SendLocal(p.id, msg::Welcome{});
        return;
    }
    case MsgType::JoinLobby:
        return JoinLobby(p, Clock::now());
    case MsgType::CreateRoom: {
        auto& c = std::get<msg::CreateRoom>(m);
        if (p.room) return Fail(p, type, FailCode::State, "already in a room");
        if (c.name.empty()) return Fail(p, type, FailCode::Invalid, "room name is empty");
        // Create seats the creator without testing the limit, so the limit has to be at least 1
        // here.
        if (c.maxPlayers < 1 || c.maxPlayers > Limits::kMaxPlayersPerRoom)
            return Fail(p, type, FailCode::Invalid, "player limit out of range");
        auto seat = m_core.directory.Create(p.version, c.name, c.maxPlayers, c.open, m_index);
        if (!seat) return Fail(p, type, FailCode::NameTaken, "A game with that name already exists.");
        // The record must exist before EnterRoom, which runs the local Enter at once. Other shards
        // can already find the room in the directory, but their joiners wait in the inbox until
        // this call is over, so the creator enters first.
        Room& r = m_rooms[seat->room];
        r.id = seat->room;
        r.version = p.version;
        r.name = c.name;
        r.maxPlayers = c.maxPlayers;
        r.open = c.open;
        return EnterRoom(p, *seat, true);
    }
    case MsgType::JoinRoom: {
        auto& j = std::get<msg::JoinRoom>(m);
        if (p.room) return Fail(p, type, FailCode::State, "already in a room");
        RoomSeat seat;
        // Ok means the seat is already taken, so EnterRoom has to follow or the seat would be
        // lost.
        switch (m_core.directory.JoinByName(p.version, j.name, seat)) {
        case RoomDirectory::Join::Unknown: return Fail(p, type, FailCode::RoomUnknown, "Game does not exist");
        case RoomDirectory::Join::Closed: return Fail(p, type, FailCode::RoomClosed, "Game closed");
        case RoomDirectory::Join::Full: return Fail(p, type, FailCode::RoomFull, "Game full");
        case RoomDirectory::Join::Ok: return EnterRoom(p, seat, false);
        }
        return;
    }
    case MsgType::JoinRandom: {
        if (p.room) return Fail(p, type, FailCode::State, "already in a room");
        RoomSeat seat;
        if (!m_core.directory.JoinRandom(p.version, seat)) return Fail(p, type, FailCode::NoMatch, "No match found");
        return EnterRoom(p, seat, false);
    }
    case MsgType::LeaveRoom:
        if (!p.room) return Refuse();
        ToRoom(*p.room, {ShardBatch::Op::Leave, {m_index, p.id}, p.room->room, true, {}, {}});
        p.room.reset();
        p.idleSince = Clock::now();
        return;
    case MsgType::PlayerNick:
        p.nickname = std::get<msg::PlayerNick>(m).nickname;
        if (!p.room) return;
        break;
    case MsgType::PlayerProps:
    case MsgType::PlayerTeam:
    case MsgType::RoomProps:
    case MsgType::RoomOpen:
    case MsgType::Instantiate:
    case MsgType::Call:
    case MsgType::Sync:
        if (!p.room) return Refuse();
        break;
    default:
        // Server-to-client messages have no business arriving here.
        return Bad(p);
    }
    ToRoom(*p.room, {ShardBatch::Op::Message, {m_index, p.id}, p.room->room, false, {}, std::move(m)});
}

// ---- rooms ------------------------------------------------------------------------------------

void ServerShard::SendTo(PeerRef peer, std::span<const std::uint8_t> bytes, Channel ch) {
    if (peer.shard == m_index) {
        m_transport->Send(peer.id, ch, bytes);
        return;
    }
    ShardBatch& b = m_outbox[peer.shard];
    // The offset is the size before the append: with 40 bytes queued, a 25-byte message is
    // recorded as offset 40, size 25. Offsets stay right when the vector grows, where pointers
    // would not.
    b.deliveries.push_back({peer.id, ch, static_cast<std::uint32_t>(b.bytes.size()), static_cast<std::uint32_t>(bytes.size())});
    b.bytes.insert(b.bytes.end(), bytes.begin(), bytes.end());
}

void ServerShard::SendTo(PeerRef peer, const Message& m, Channel ch) {
    Encode(m, m_buf);
    SendTo(peer, m_buf, ch);
}

void ServerShard::Broadcast(Room& room, const Message& m, std::int32_t exceptActor, Channel ch) {
    // Encoded once for all receivers; the span version of SendTo leaves m_buf alone, so it stays
    // intact during the loop.
    Encode(m, m_buf);
    for (auto& [actor, mem] : room.members)
        if (actor != exceptActor) SendTo(mem.peer, m_buf, ch);
}

void ServerShard::HandleRoomTask(ShardBatch::RoomTask& t) {
    auto it = m_rooms.find(t.room);
    if (it == m_rooms.end()) {
        // A seat was taken in a room that is gone: cannot happen while seats
        // keep rooms alive, but a seat must never leak.
        if (t.op == ShardBatch::Op::Enter) m_core.directory.Release(t.room);
        return;
    }
    Room& room = it->second;
    switch (t.op) {
    case ShardBatch::Op::Enter: return RoomEnter(room, t.from, std::move(t.nickname), t.flag);
    case ShardBatch::Op::Leave: return RoomLeave(room, t.from, t.flag);
    case ShardBatch::Op::Message: {
        // The actor number comes from this map and not from the message, so what a client writes
        // there does not decide who it is.
        auto a = room.actors.find(t.from);
        if (a == room.actors.end()) return Refuse();  // left before its message arrived
        return RoomMessage(room, a->second, t.message);
    }
    }
}

void ServerShard::RoomEnter(Room& room, PeerRef peer, std::string nickname, bool created) {
    // members can be empty although the room exists: a joiner's seat, taken in advance, keeps the
    // room alive after the last member has left.
    const std::int32_t actor = room.nextActor++;
    Member mem{peer, PlayerInfo{actor, std::move(nickname), 0, {}}};
    // The creator is master, and so is whoever finds the room empty.
    if (created || room.members.empty()) room.master = actor;
    // The newcomer learns its actor number and the room state first, then the players, then the
    // buffered objects, whose owners it thus already knows.
    SendTo(peer, msg::RoomEnter{room.name, room.maxPlayers, room.open, actor, room.master, created, room.props});
    for (auto& [a, other] : room.members) SendTo(peer, msg::PlayerJoined{other.info, true});
    SendTo(peer, msg::RoomJoined{});
    for (auto& inst : room.buffered) SendTo(peer, msg::Instantiate{inst});
    Broadcast(room, msg::PlayerJoined{mem.info, false}, actor);
    // Added last: mem.info was needed for the broadcast, and the loop above must not list the
    // newcomer to itself.
    room.members.emplace(actor, std::move(mem));
    room.actors[peer] = actor;
}

// Takes the peer out of the room: its objects go, the others hear of it,
// the lowest remaining actor becomes master if it was the master.
void ServerShard::RoomLeave(Room& room, PeerRef peer, bool tellPeer) {
    auto a = room.actors.find(peer);
    // Even a peer without an actor falls through to Release, since each Leave stands for one seat.
    if (a != room.actors.end()) {
        const std::int32_t actor = a->second;
        room.actors.erase(a);
        room.members.erase(actor);
        // Later joiners must not receive the objects of a player who is gone; the next line frees
        // the view ids.
        std::erase_if(room.buffered, [&](const InstInfo& i) { return i.owner == actor; });
        std::erase_if(room.viewOwner, [&](const auto& kv) { return kv.second == actor; });
        if (tellPeer) SendTo(peer, msg::LeftRoom{});
        if (!room.members.empty()) {
            Broadcast(room, msg::PlayerLeft{actor}, 0);
            if (room.master == actor) {
                room.master = room.members.begin()->first;
                Broadcast(room, msg::MasterChanged{room.master}, 0);
            }
        }
    }
    // Release counts the seats of joiners still on their way, so the room can outlive its last
    // member. The erase destroys room, so it has to come last.
    if (m_core.directory.Release(room.id)) m_rooms.erase(room.id);
}

bool ServerShard::SceneAllowed(const PropValue& v) const {
    const auto& list = m_cfg.buildList;
    // With three scenes, 0 to 2 pass and 3 or -1 do not; the sign test guards the cast, which
    // would turn -1 into a huge index.
    if (auto* i = std::get_if<std::int32_t>(&v)) return *i >= 0 && static_cast<std::size_t>(*i) < list.size();
    return std::find(list.begin(), list.end(), std::get<std::string>(v)) != list.end();
}

// Whether the sender may act through a view: its own objects' views, and
// scene views for the master (or, for calls, anyone addressing the master).
bool ServerShard::MayUseView(const Room& room, std::int32_t sender, std::int32_t viewId, bool toMaster) const {
    if (IsSceneViewId(viewId)) return sender == room.master || toMaster;
    auto it = room.viewOwner.find(viewId);
    return it != room.viewOwner.end() && it->second == sender;
}

void ServerShard::RoomMessage(Room& r, std::int32_t actor, Message& m) {
    switch (TypeOf(m)) {
    case MsgType::PlayerNick: {
        auto& n = std::get<msg::PlayerNick>(m);
        r.members[actor].info.nickname = n.nickname;
        n.actor = actor;
        return Broadcast(r, n, actor);
    }
    case MsgType::PlayerProps: {
        auto& pp = std::get<msg::PlayerProps>(m);
        if (pp.actor != actor) return Refuse();
        auto& props = r.members[actor].info.props;
        // Merged in a copy: the limits apply to the whole table, so small updates cannot add up
        // past them, and a refusal leaves the stored props untouched.
        eng::PlayerProps merged = props;
        for (auto& [k, v] : pp.props) merged[k] = v;
        if (merged.size() > Limits::kMaxProps || TableBytes(merged) > Limits::kMaxTableBytes) return Refuse();
        props = std::move(merged);
        return Broadcast(r, pp, actor);
    }
    case MsgType::PlayerTeam: {
        auto& t = std::get<msg::PlayerTeam>(m);
        if (t.actor != actor) return Refuse();
        r.members[actor].info.team = t.team;
        return Broadcast(r, t, actor);
    }
    case MsgType::RoomProps: {
        auto& rp = std::get<msg::RoomProps>(m);
        if (r.master != actor) return Refuse();
        if (auto it = rp.props.find("curScn"); it != rp.props.end() && !SceneAllowed(it->second)) return Refuse();
        eng::RoomProps merged = r.props;
        for (auto& [k, v] : rp.props) merged[k] = v;
        if (merged.size() > Limits::kMaxProps || TableBytes(merged) > Limits::kMaxTableBytes) return Refuse();
        r.props = std::move(merged);
        return Broadcast(r, rp, actor);
    }
    case MsgType::RoomOpen: {
        auto& o = std::get<msg::RoomOpen>(m);
        if (r.master != actor) return Refuse();
        r.open = o.open;
        // The flag has two copies: newcomers are told r.open, while the directory's decides who
        // may join.
        m_core.directory.SetOpen(r.id, o.open);
        return Broadcast(r, o, actor);
    }
    case MsgType::Instantiate: {
        auto& in = std::get<msg::Instantiate>(m).info;
        // Requiring a view id bounds the buffer: ids are not reused until their owner leaves, so
        // with 1000 views per actor a player can add at most 999 objects.
        if (!m_core.allowed.contains(in.templateName) || in.viewIds.empty()) return Refuse();
        // Catches an id listed twice in one message, which viewOwner does not know yet. All ids
        // are checked before the first is recorded, so a refusal leaves nothing behind.
        std::set<std::int32_t> seen;
        for (auto id : in.viewIds)
            if (!ViewInBlock(id, actor) || r.viewOwner.contains(id) || !seen.insert(id).second) return Refuse();
        in.owner = actor;
        for (auto id : in.viewIds) r.viewOwner[id] = actor;
        r.buffered.push_back(in);
        return Broadcast(r, msg::Instantiate{in}, actor);
    }
    case MsgType::Call: {
        auto& c = std::get<msg::Call>(m);
        if (!MayUseView(r, actor, c.viewId, c.target == NetTarget::Master)) return Refuse();
        c.sender = actor;  // whatever the client wrote
        ++m_core.stats.relayedCalls;
        if (c.target == NetTarget::Master) {
            if (r.master == actor) return;  // the master ran it itself
            auto it = r.members.find(r.master);
            if (it != r.members.end()) SendTo(it->second.peer, c);
            return;
        }
        return Broadcast(r, c, actor);
    }
    case MsgType::Sync: {
        auto& s = std::get<msg::Sync>(m);
        // State has no exception for addressing the master: scene views take it from the master
        // only.
        if (!MayUseView(r, actor, s.viewId, false)) return Refuse();
        s.sender = actor;
        ++m_core.stats.relayedSyncs;
        return Broadcast(r, s, actor, Channel::Unreliable);
    }
    default: return;
    }
}

}  // namespace eng::net
