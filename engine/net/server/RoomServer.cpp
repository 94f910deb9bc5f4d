#include "engine/net/server/RoomServer.h"

#include "engine/net/Transport.h"
#include "engine/net/Wire.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <list>
#include <map>
#include <set>
#include <unordered_map>

namespace eng::net {

namespace {

using Clock = std::chrono::steady_clock;

bool IsSceneViewId(std::int32_t id) { return id > 0 && id < Limits::kViewsPerActor; }

bool ViewInBlock(std::int32_t id, std::int32_t actor) {
    const std::int64_t lo = static_cast<std::int64_t>(actor) * Limits::kViewsPerActor;
    return id > lo && id < lo + Limits::kViewsPerActor;
}

bool ReadJsonFile(const std::string& path, nlohmann::json& out) {
    std::ifstream in(path);
    if (!in) return false;
    out = nlohmann::json::parse(in, nullptr, false);
    return !out.is_discarded();
}

}  // namespace

void LoadServerData(ServerConfig& config, const std::string& dataDir, std::string* warnings) {
    auto warn = [&](const std::string& w) {
        if (warnings) *warnings += w + "\n";
    };
    nlohmann::json j;
    if (ReadJsonFile(dataDir + "/config/network.json", j) && j.is_object()) {
        if (auto it = j.find("templates"); it != j.end() && it->is_array()) {
            config.allowedTemplates.clear();
            for (auto& t : *it)
                if (t.is_string()) config.allowedTemplates.push_back(t.get<std::string>());
        }
    } else {
        warn("no readable " + dataDir + "/config/network.json; built-in template list");
    }
    if (ReadJsonFile(dataDir + "/build.json", j) && j.is_object() && j.contains("scenes") && j["scenes"].is_array()) {
        config.buildList.clear();
        for (auto& s : j["scenes"])
            if (s.is_string()) config.buildList.push_back(s.get<std::string>());
    } else {
        warn("no readable " + dataDir + "/build.json; synced scene loads will be refused");
    }
}

struct RoomServer::Impl {
    struct Room;

    struct Peer {
        std::uint32_t id = 0;
        Clock::time_point connectedAt;
        bool introduced = false;
        bool inLobby = false;
        std::string version;
        std::string nickname;
        Room* room = nullptr;
        std::int32_t actor = 0;
        int bad = 0;
        bool dropping = false;
    };

    struct Member {
        std::uint32_t peer = 0;
        PlayerInfo info;
    };

    struct Room {
        std::string version;
        std::string name;
        std::int32_t maxPlayers = 0;
        bool open = true;
        eng::RoomProps props;
        std::int32_t nextActor = 1;
        std::int32_t master = 0;
        std::map<std::int32_t, Member> members;            // by actor number: lowest first
        std::vector<InstInfo> buffered;                     // replayed to joiners, in order
        std::unordered_map<std::int32_t, std::int32_t> viewOwner;
    };

    ServerConfig& cfg;
    ServerStats& stats;
    std::unique_ptr<Transport> transport;
    std::unordered_map<std::uint32_t, Peer> peers;
    std::list<Room> rooms;  // creation order (random joins pick the oldest fitting room)
    std::set<std::string> allowed;
    bool lobbyDirty = false;
    Clock::time_point lastLobby{};
    std::vector<std::uint8_t> buf;

    Impl(ServerConfig& c, ServerStats& s) : cfg(c), stats(s), allowed(c.allowedTemplates.begin(), c.allowedTemplates.end()) {}

    // ---- sending ------------------------------------------------------------
    void Send(std::uint32_t peer, const Message& m, Channel ch = Channel::Reliable) {
        Encode(m, buf);
        transport->Send(peer, ch, buf);
    }
    void Broadcast(Room& room, const Message& m, std::int32_t exceptActor, Channel ch = Channel::Reliable) {
        Encode(m, buf);
        for (auto& [actor, mem] : room.members)
            if (actor != exceptActor) transport->Send(mem.peer, ch, buf);
    }
    void Fail(Peer& p, MsgType op, FailCode code, std::string text) {
        Send(p.id, msg::OpFailed{op, code, std::move(text)});
    }

    // ---- bookkeeping --------------------------------------------------------
    Room* FindRoom(const std::string& version, std::string_view name) {
        for (auto& r : rooms)
            if (r.version == version && r.name == name) return &r;
        return nullptr;
    }
    void Refuse() { ++stats.refused; }
    void Bad(Peer& p) {
        ++stats.malformed;
        if (++p.bad >= cfg.maxBadMessages && !p.dropping) {
            p.dropping = true;
            ++stats.kicked;
            Leave(p, false);
            transport->Disconnect(p.id);
        }
    }

    void Enter(Peer& p, Room& room, bool created) {
        const std::int32_t actor = room.nextActor++;
        p.room = &room;
        p.actor = actor;
        p.inLobby = false;
        Member mem{p.id, PlayerInfo{actor, p.nickname, 0, {}}};
        if (created) room.master = actor;
        Send(p.id, msg::RoomEnter{room.name, room.maxPlayers, room.open, actor, room.master, created, room.props});
        for (auto& [a, other] : room.members) Send(p.id, msg::PlayerJoined{other.info, true});
        Send(p.id, msg::RoomJoined{});
        for (auto& inst : room.buffered) Send(p.id, msg::Instantiate{inst});
        Broadcast(room, msg::PlayerJoined{mem.info, false}, actor);
        room.members.emplace(actor, std::move(mem));
        lobbyDirty = true;
        stats.rooms = static_cast<int>(rooms.size());
    }

    // Takes the peer out of its room: its objects go, the others hear of it,
    // the lowest remaining actor becomes master if it was the master.
    void Leave(Peer& p, bool tellPeer) {
        Room* room = p.room;
        if (!room) return;
        const std::int32_t actor = p.actor;
        room->members.erase(actor);
        std::erase_if(room->buffered, [&](const InstInfo& i) { return i.owner == actor; });
        std::erase_if(room->viewOwner, [&](const auto& kv) { return kv.second == actor; });
        p.room = nullptr;
        p.actor = 0;
        if (tellPeer) Send(p.id, msg::LeftRoom{});
        if (room->members.empty()) {
            rooms.remove_if([&](const Room& r) { return &r == room; });
        } else {
            Broadcast(*room, msg::PlayerLeft{actor}, 0);
            if (room->master == actor) {
                room->master = room->members.begin()->first;
                Broadcast(*room, msg::MasterChanged{room->master}, 0);
            }
        }
        lobbyDirty = true;
        stats.rooms = static_cast<int>(rooms.size());
    }

    // The lobby view of one client version: players online, rooms, the list.
    msg::LobbyInfo LobbyOf(const std::string& version) const {
        msg::LobbyInfo info;
        for (auto& [id, q] : peers)
            if (q.introduced && q.version == version) ++info.playersOnline;
        for (auto& r : rooms) {
            if (r.version != version) continue;
            ++info.roomCount;
            if (info.rooms.size() < Limits::kMaxListedRooms)
                info.rooms.push_back({r.name, static_cast<std::int32_t>(r.members.size()), r.maxPlayers, r.open});
        }
        return info;
    }
    void SendLobby(Peer& p) { Send(p.id, LobbyOf(p.version)); }

    bool SceneAllowed(const PropValue& v) const {
        if (auto* i = std::get_if<std::int32_t>(&v)) return *i >= 0 && static_cast<std::size_t>(*i) < cfg.buildList.size();
        const auto& s = std::get<std::string>(v);
        return std::find(cfg.buildList.begin(), cfg.buildList.end(), s) != cfg.buildList.end();
    }

    // Whether the sender may act through a view: its own objects' views, and
    // scene views for the master (or, for calls, anyone addressing the master).
    bool MayUseView(const Room& room, std::int32_t sender, std::int32_t viewId, bool toMaster) const {
        if (IsSceneViewId(viewId)) return sender == room.master || toMaster;
        auto it = room.viewOwner.find(viewId);
        return it != room.viewOwner.end() && it->second == sender;
    }

    // ---- messages -----------------------------------------------------------
    void Handle(Peer& p, Message& m, Channel ch) {
        const MsgType type = TypeOf(m);
        if (!p.introduced && type != MsgType::Hello) return Bad(p);
        // Only the state stream may use the unreliable channel.
        if ((ch == Channel::Unreliable) != (type == MsgType::Sync)) return Bad(p);
        switch (type) {
        case MsgType::Hello: {
            auto& h = std::get<msg::Hello>(m);
            if (p.introduced) return Bad(p);
            if (h.version.empty()) {
                Send(p.id, msg::Rejected{FailCode::VersionMismatch, "no client version"});
                transport->Disconnect(p.id);
                p.dropping = true;
                return;
            }
            p.introduced = true;
            p.version = h.version;
            p.nickname = h.nickname;
            Send(p.id, msg::Welcome{});
            lobbyDirty = true;
            return;
        }
        case MsgType::JoinLobby:
            p.inLobby = true;
            return SendLobby(p);
        case MsgType::CreateRoom: {
            auto& c = std::get<msg::CreateRoom>(m);
            if (p.room) return Fail(p, type, FailCode::State, "already in a room");
            if (c.name.empty()) return Fail(p, type, FailCode::Invalid, "room name is empty");
            if (c.maxPlayers < 1 || c.maxPlayers > Limits::kMaxPlayersPerRoom)
                return Fail(p, type, FailCode::Invalid, "player limit out of range");
            if (FindRoom(p.version, c.name)) return Fail(p, type, FailCode::NameTaken, "A game with that name already exists.");
            Room& r = rooms.emplace_back();
            r.version = p.version;
            r.name = c.name;
            r.maxPlayers = c.maxPlayers;
            r.open = c.open;
            return Enter(p, r, true);
        }
        case MsgType::JoinRoom: {
            auto& j = std::get<msg::JoinRoom>(m);
            if (p.room) return Fail(p, type, FailCode::State, "already in a room");
            Room* r = FindRoom(p.version, j.name);
            if (!r) return Fail(p, type, FailCode::RoomUnknown, "Game does not exist");
            if (!r->open) return Fail(p, type, FailCode::RoomClosed, "Game closed");
            if (static_cast<std::int32_t>(r->members.size()) >= r->maxPlayers || r->nextActor >= Limits::kMaxActor)
                return Fail(p, type, FailCode::RoomFull, "Game full");
            return Enter(p, *r, false);
        }
        case MsgType::JoinRandom: {
            if (p.room) return Fail(p, type, FailCode::State, "already in a room");
            for (auto& r : rooms)
                if (r.version == p.version && r.open && static_cast<std::int32_t>(r.members.size()) < r.maxPlayers &&
                    r.nextActor < Limits::kMaxActor)
                    return Enter(p, r, false);
            return Fail(p, type, FailCode::NoMatch, "No match found");
        }
        case MsgType::LeaveRoom:
            if (!p.room) return Refuse();
            return Leave(p, true);
        case MsgType::PlayerNick: {
            auto& n = std::get<msg::PlayerNick>(m);
            p.nickname = n.nickname;
            if (!p.room) return;
            p.room->members[p.actor].info.nickname = n.nickname;
            n.actor = p.actor;
            return Broadcast(*p.room, n, p.actor);
        }
        case MsgType::PlayerProps: {
            auto& pp = std::get<msg::PlayerProps>(m);
            if (!p.room || pp.actor != p.actor) return Refuse();
            auto& props = p.room->members[p.actor].info.props;
            eng::PlayerProps merged = props;
            for (auto& [k, v] : pp.props) merged[k] = v;
            if (merged.size() > Limits::kMaxProps || TableBytes(merged) > Limits::kMaxTableBytes) return Refuse();
            props = std::move(merged);
            return Broadcast(*p.room, pp, p.actor);
        }
        case MsgType::PlayerTeam: {
            auto& t = std::get<msg::PlayerTeam>(m);
            if (!p.room || t.actor != p.actor) return Refuse();
            p.room->members[p.actor].info.team = t.team;
            return Broadcast(*p.room, t, p.actor);
        }
        case MsgType::RoomProps: {
            auto& rp = std::get<msg::RoomProps>(m);
            if (!p.room || p.room->master != p.actor) return Refuse();
            if (auto it = rp.props.find("curScn"); it != rp.props.end() && !SceneAllowed(it->second)) return Refuse();
            eng::RoomProps merged = p.room->props;
            for (auto& [k, v] : rp.props) merged[k] = v;
            if (merged.size() > Limits::kMaxProps || TableBytes(merged) > Limits::kMaxTableBytes) return Refuse();
            p.room->props = std::move(merged);
            return Broadcast(*p.room, rp, p.actor);
        }
        case MsgType::RoomOpen: {
            auto& o = std::get<msg::RoomOpen>(m);
            if (!p.room || p.room->master != p.actor) return Refuse();
            p.room->open = o.open;
            lobbyDirty = true;
            return Broadcast(*p.room, o, p.actor);
        }
        case MsgType::Instantiate: {
            auto& in = std::get<msg::Instantiate>(m).info;
            if (!p.room || !allowed.contains(in.templateName) || in.viewIds.empty()) return Refuse();
            Room& r = *p.room;
            std::set<std::int32_t> seen;
            for (auto id : in.viewIds)
                if (!ViewInBlock(id, p.actor) || r.viewOwner.contains(id) || !seen.insert(id).second) return Refuse();
            in.owner = p.actor;
            for (auto id : in.viewIds) r.viewOwner[id] = p.actor;
            r.buffered.push_back(in);
            return Broadcast(r, msg::Instantiate{in}, p.actor);
        }
        case MsgType::Call: {
            auto& c = std::get<msg::Call>(m);
            if (!p.room) return Refuse();
            Room& r = *p.room;
            if (!MayUseView(r, p.actor, c.viewId, c.target == NetTarget::Master)) return Refuse();
            c.sender = p.actor;  // whatever the client wrote
            ++stats.relayedCalls;
            if (c.target == NetTarget::Master) {
                if (r.master == p.actor) return;  // the master ran it itself
                auto it = r.members.find(r.master);
                if (it != r.members.end()) Send(it->second.peer, c);
                return;
            }
            return Broadcast(r, c, p.actor);
        }
        case MsgType::Sync: {
            auto& s = std::get<msg::Sync>(m);
            if (!p.room || !MayUseView(*p.room, p.actor, s.viewId, false)) return Refuse();
            s.sender = p.actor;
            ++stats.relayedSyncs;
            return Broadcast(*p.room, s, p.actor, Channel::Unreliable);
        }
        default:
            // Server-to-client messages have no business arriving here.
            return Bad(p);
        }
    }

    void OnEvent(const TransportEvent& ev) {
        switch (ev.kind) {
        case TransportEvent::Kind::Connect: {
            Peer& p = peers[ev.peer];
            p.id = ev.peer;
            p.connectedAt = Clock::now();
            transport->SetTimeout(ev.peer, cfg.peerTimeoutMs);
            stats.peers = static_cast<int>(peers.size());
            return;
        }
        case TransportEvent::Kind::Disconnect: {
            auto it = peers.find(ev.peer);
            if (it == peers.end()) return;
            if (ev.timedOut) ++stats.timedOut;
            Leave(it->second, false);
            if (it->second.introduced) lobbyDirty = true;
            peers.erase(it);
            stats.peers = static_cast<int>(peers.size());
            return;
        }
        case TransportEvent::Kind::Receive: {
            auto it = peers.find(ev.peer);
            if (it == peers.end()) return;
            Peer& p = it->second;
            if (p.dropping) return;
            ++stats.received;
            DecodeError err;
            auto m = Decode(ev.data, &err);
            if (!m) return Bad(p);
            return Handle(p, *m, ev.channel);
        }
        }
    }

    void Housekeeping() {
        const auto now = Clock::now();
        for (auto& [id, p] : peers) {
            if (!p.introduced && !p.dropping &&
                now - p.connectedAt > std::chrono::milliseconds(cfg.helloTimeoutMs)) {
                p.dropping = true;
                ++stats.timedOut;
                transport->Disconnect(id);
            }
        }
        if (lobbyDirty && now - lastLobby >= std::chrono::milliseconds(cfg.lobbyIntervalMs)) {
            lobbyDirty = false;
            lastLobby = now;
            std::map<std::string, msg::LobbyInfo> byVersion;  // one count per version, not per peer
            for (auto& [id, p] : peers) {
                if (!p.inLobby || p.room || p.dropping) continue;
                auto it = byVersion.find(p.version);
                if (it == byVersion.end()) it = byVersion.emplace(p.version, LobbyOf(p.version)).first;
                Send(id, it->second);
            }
        }
    }
};

RoomServer::RoomServer(ServerConfig config) : m_config(std::move(config)) {}
RoomServer::~RoomServer() = default;

bool RoomServer::Start(std::string* error) {
    m_impl = std::make_unique<Impl>(m_config, m_stats);
    m_impl->transport = Transport::Listen(m_config.bindAddress, m_config.port, m_config.maxPeers, error);
    if (!m_impl->transport) {
        m_impl.reset();
        return false;
    }
    return true;
}

std::uint16_t RoomServer::port() const { return m_impl && m_impl->transport ? m_impl->transport->port() : 0; }

void RoomServer::Poll(std::uint32_t timeoutMs) {
    if (!m_impl) return;
    m_impl->transport->Service(timeoutMs, [this](const TransportEvent& ev) { m_impl->OnEvent(ev); });
    m_impl->Housekeeping();
    m_impl->transport->Flush();
}

void RoomServer::Run(const std::atomic<bool>& stop, std::uint32_t pollMs) {
    while (!stop.load(std::memory_order_relaxed)) Poll(pollMs);
}

RoomServerThread::RoomServerThread(ServerConfig config) : m_server(std::move(config)) {
    m_ok = m_server.Start(&m_error);
    if (m_ok) m_thread = std::thread([this] { m_server.Run(m_stop, 1); });
}

RoomServerThread::~RoomServerThread() { Stop(); }

void RoomServerThread::Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace eng::net
