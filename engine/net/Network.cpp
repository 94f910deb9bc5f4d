/*
 * Runs the client's connection, its lobby and room membership and the objects shared in a room,
 * driven by two frame hooks. Receive queues decoded messages and passes them to Dispatch, which
 * updates the state and tells the listeners; Flush sends the state of the views this device
 * controls. Instantiate and SpawnRemote create the same object on different devices, and
 * ClaimViews gives its views matching ids, by which calls and syncs find them in m_views. A level
 * load holds the queue until the new scene has arrived, but syncs bypass it.
 */
#include "engine/net/Network.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetView.h"
#include "engine/net/Transport.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Cap on the snapshots kept per view; ApplySync drops the oldest beyond it, so a view that is not
// being blended (syncTransform off) cannot pile them up.
constexpr std::size_t kMaxSnapshots = 8;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// What the server would refuse as malformed is caught here, so a game bug
// never gets the client dropped for bad messages.
bool ArgsFit(const std::vector<NetValue>& args, std::string* why) {
    // The limits in these refusal texts are written out as literals, so a change in net::Limits
    // needs a change here too.
    if (args.size() > net::Limits::kMaxArgs) { *why = "more than 16 arguments"; return false; }
    for (auto& a : args) {
        if (auto* s = std::get_if<std::string>(&a); s && (s->size() > net::Limits::kMaxString || !net::IsValidUtf8(*s))) {
            *why = "a text argument longer than 256 bytes or not UTF-8";
            return false;
        }
        if (auto* f = std::get_if<float>(&a); f && !std::isfinite(*f)) { *why = "a float that is not finite"; return false; }
        if (auto* v = std::get_if<Vec2>(&a); v && !(std::isfinite(v->x) && std::isfinite(v->y))) { *why = "a vector that is not finite"; return false; }
        if (auto* v = std::get_if<Vec3>(&a); v && !Finite(*v)) { *why = "a vector that is not finite"; return false; }
    }
    return true;
}

// Property keys must not be empty; the length is counted in bytes, not characters.
bool KeyFits(std::string_view k) { return !k.empty() && k.size() <= net::Limits::kMaxString && net::IsValidUtf8(k); }

// Display text for stateText. Some texts differ from the enumerator names, so they cannot be used
// to look a state up.
const char* StateName(NetState s) {
    switch (s) {
    case NetState::Disconnected: return "Disconnected";
    case NetState::Connecting: return "Connecting";
    case NetState::Introducing: return "Authenticating";
    case NetState::ConnectedToMaster: return "ConnectedToMaster";
    case NetState::JoiningLobby: return "JoiningLobby";
    case NetState::InLobby: return "JoinedLobby";
    case NetState::Joining: return "Joining";
    case NetState::InRoom: return "Joined";
    case NetState::Leaving: return "Leaving";
    }
    return "?";
}

}  // namespace

Network::Network(World& world) : m_world(world) {
    std::string warnings;
    m_settings = LoadNetSettings(world.dataDir(), world.options().server, &warnings);
    // The last character of the collected warnings is cut off before logging; the empty check also
    // keeps size() - 1 from wrapping around.
    if (!warnings.empty()) world.log().Write(LogLevel::Warning, warnings.substr(0, warnings.size() - 1));
    m_hooks[0] = world.AddHook(FrameStep::Network, [this] { Receive(); });
    m_hooks[1] = world.AddHook(FrameStep::NetSend, [this] { Flush(); });
    // Only notes that the scene came in. Receive restarts the queue later, and loads that did not
    // pause the network are ignored.
    m_sceneHandler = world.scenes().AddSceneLoadedHandler([this](Scene&) {
        if (m_loadingPaused) m_sceneArrived = true;
    });
}

Network::~Network() {
    m_world.RemoveHook(m_hooks[0]);
    m_world.RemoveHook(m_hooks[1]);
    m_world.scenes().RemoveSceneLoadedHandler(m_sceneHandler);
    // Views can outlive this object, so each one loses its back pointer here and counts as
    // unregistered.
    for (auto& [id, v] : m_views) {
        v->m_registered = false;
        v->m_net = nullptr;
    }
    if (m_transport) {
        m_transport->Disconnect(m_peer, true);
        m_transport->Flush();
    }
}

// ---- connection -----------------------------------------------------------------

bool Network::ConnectUsingSettings(std::string_view gameVersion) {
    return Connect(m_settings.host, m_settings.port, gameVersion);
}

// Returns false in two cases: a transport already exists and nothing is changed, or the attempt
// failed at once, in which case OnConnectionFailed follows from the next Receive. True means only
// that the attempt has started; its outcome also comes through the listeners.
bool Network::Connect(std::string_view host, std::uint16_t port, std::string_view gameVersion) {
    if (m_transport) return false;  // connected or on the way
    m_everConnected = true;
    m_settings.host = std::string(host);
    m_settings.port = port;
    m_version = std::string(gameVersion);
    m_lastCause.clear();
    std::string err;
    if (host.empty()) {
        err = "no server address";
    } else {
        m_transport = net::Transport::Client(1, &err);
        if (m_transport) m_peer = m_transport->Connect(host, port, m_settings.connectTimeoutMs);
    }
    // A peer of 0 means the connection could not be started. Dropping the transport is what lets
    // Connect be called again, since it refuses while one exists.
    if (!m_transport || m_peer == 0) {
        m_transport.reset();
        // Reported from the next pump like every other outcome, so a listener
        // added right after this call still hears why.
        Fail(err.empty() ? "cannot resolve " + serverAddress() : err, true);
        return false;
    }
    EnterState(NetState::Connecting);
    return true;
}

// Common end of an attempt that never reached Welcome. The state is Disconnected before any
// listener runs. With later set, the cause waits in m_connectFailure for Receive to report it.
void Network::Fail(std::string cause, bool later) {
    m_lastCause = cause;
    EnterState(NetState::Disconnected);
    m_world.log().Write(LogLevel::Warning, "Network: connection to " + serverAddress() + " failed: " + cause);
    if (later) {
        m_connectFailure = std::move(cause);
        return;
    }
    Emit([&](NetListener& l) { l.OnConnectionFailed(cause); });
}

// Leaves at the caller's request. The goodbye is flushed before the transport is destroyed, or it
// might not go out. An attempt still under way is dropped without a callback; OnDisconnected is
// sent only if the connection was up.
void Network::Disconnect() {
    if (!m_transport) return;
    m_transport->Disconnect(m_peer, true);
    m_transport->Flush();
    m_transport.reset();
    // Must be read before EnterState below, because connected() looks only at m_state.
    const bool wasConnected = connected();
    ResetRoom(true);
    m_incoming.clear();
    m_wantLobby = false;
    EnterState(NetState::Disconnected);
    m_lastCause = "disconnected by the client";
    if (wasConnected) Emit([&](NetListener& l) { l.OnDisconnected(m_lastCause); });
}

void Network::HandleDisconnect(bool timedOut) {
    // Receive drains the queue before it calls this, so a queued Rejected may already have dropped
    // the transport and reported the failure. Without this test the listeners would hear of it
    // twice.
    if (!m_transport && m_state == NetState::Disconnected) return;  // already handled (refused)
    const bool wasConnected = connected();
    m_transport.reset();
    ResetRoom(true);
    m_incoming.clear();
    m_wantLobby = false;
    // A drop before Welcome counts as a failed attempt and is reported by OnConnectionFailed; a
    // later one goes to OnDisconnected below.
    if (!wasConnected) {
        Fail(timedOut ? "no answer from the server" : "refused by the server");
        return;
    }
    EnterState(NetState::Disconnected);
    m_lastCause = timedOut ? "the server stopped answering" : "the server closed the connection";
    m_world.log().Write(LogLevel::Info, "Network: disconnected: " + m_lastCause);
    Emit([&](NetListener& l) { l.OnDisconnected(m_lastCause); });
}

// True from Welcome on, so also while a lobby or room request is under way and while leaving a
// room.
bool Network::connected() const {
    return m_state != NetState::Disconnected && m_state != NetState::Connecting && m_state != NetState::Introducing;
}

// Status line for display, such as "Joined (Arena)" in a room named Arena, or "Disconnected (no
// answer from the server)" after a timeout.
std::string Network::stateText() const {
    std::string s = StateName(m_state);
    if (m_state == NetState::InRoom) s += " (" + m_room.name + ")";
    if (!m_lastCause.empty() && m_state == NetState::Disconnected) s += " (" + m_lastCause + ")";
    return s;
}

// ---- player and lobby --------------------------------------------------------------

void Network::SetNickname(std::string name) {
    if (name.size() > net::Limits::kMaxNickname || !net::IsValidUtf8(name)) {
        m_world.log().Write(LogLevel::Warning, "Network: nickname must be at most 32 bytes of UTF-8; kept \"" + m_nickname + "\"");
        return;
    }
    if (name == m_nickname) return;
    m_nickname = std::move(name);
    // The server's echo is not needed for the own entry: it is updated here at once. A name set
    // before the Hello goes out travels in that message instead.
    if (auto it = m_players.find(m_self); inRoom() && it != m_players.end()) it->second.nickname = m_nickname;
    if (connected()) SendMsg(net::msg::PlayerNick{m_self, m_nickname});
}

bool Network::JoinLobby() {
    if (m_state != NetState::ConnectedToMaster && m_state != NetState::InLobby) return false;
    // Remembered beyond this request: after a room is left, or a join fails, the client goes back
    // to the lobby because of it. Only Disconnect and HandleDisconnect clear it.
    m_wantLobby = true;
    // When already in the lobby the state stays, so the answer brings OnRoomListUpdate but no
    // second OnJoinedLobby.
    if (m_state == NetState::ConnectedToMaster) EnterState(NetState::JoiningLobby);
    SendMsg(net::msg::JoinLobby{});
    return true;
}

// ---- rooms ------------------------------------------------------------------------

bool Network::CreateRoom(std::string_view name, int maxPlayers, bool open) {
    if (m_state != NetState::ConnectedToMaster && m_state != NetState::InLobby) return false;
    if (name.empty() || name.size() > net::Limits::kMaxString || !net::IsValidUtf8(name)) return false;
    // Joining blocks a second room request until the answer comes, and Dispatch accepts RoomEnter
    // only in this state. OpFailed leads back out of it.
    EnterState(NetState::Joining);
    SendMsg(net::msg::CreateRoom{std::string(name), maxPlayers, open});
    return true;
}

bool Network::JoinRoom(std::string_view name) {
    if (m_state != NetState::ConnectedToMaster && m_state != NetState::InLobby) return false;
    if (name.size() > net::Limits::kMaxString || !net::IsValidUtf8(name)) return false;
    EnterState(NetState::Joining);
    SendMsg(net::msg::JoinRoom{std::string(name)});
    return true;
}

bool Network::JoinRandomRoom() {
    if (m_state != NetState::ConnectedToMaster && m_state != NetState::InLobby) return false;
    EnterState(NetState::Joining);
    SendMsg(net::msg::JoinRandom{});
    return true;
}

// Leaving takes two steps: the room's data goes now, and OnLeftRoom follows when the server
// answers. In between, Dispatch discards the room messages still on their way.
bool Network::LeaveRoom() {
    if (!inRoom()) return false;
    SendMsg(net::msg::LeaveRoom{});
    ResetRoom(true);  // our copies of the room's objects go at once
    EnterState(NetState::Leaving);
    return true;
}

const NetPlayer* Network::localPlayer() const { return inRoom() ? FindPlayer(m_self) : nullptr; }

// The pointer leads into m_players, so it must not be kept across frames or callbacks: the entry
// goes when the player leaves or the room is reset. Outside a room, and while still entering one,
// the result is null.
const NetPlayer* Network::FindPlayer(int actorNumber) const {
    if (!inRoom()) return nullptr;
    auto it = m_players.find(actorNumber);
    return it == m_players.end() ? nullptr : &it->second;
}

std::vector<const NetPlayer*> Network::players() const {
    std::vector<const NetPlayer*> out;
    if (!inRoom()) return out;
    for (auto& [a, p] : m_players) out.push_back(&p);
    return out;
}

// Merges props into the own player's table, sends only the changes and tells the local listeners
// at once. With {a:1, b:2} stored, a call with {b:3} stores {a:1, b:3} and sends {b:3}. Keys not
// mentioned stay as they are.
bool Network::SetPlayerProperties(int actorNumber, const PlayerProps& props) {
    if (!inRoom()) return false;
    if (actorNumber != m_self) {
        m_world.log().Write(LogLevel::Warning, "Network: a device writes only its own player's properties (actor " +
                                                   std::to_string(actorNumber) + " ignored)");
        return false;
    }
    auto& me = m_players[m_self];
    // The merge is done on a copy, so a bad key or a table over its limit leaves the stored
    // properties untouched.
    PlayerProps merged = me.props;
    for (auto& [k, v] : props) {
        if (!KeyFits(k)) return false;
        merged[k] = v;
    }
    // The limits apply to the whole merged table, not to the change alone, so even a small change
    // can be refused when the table is nearly full.
    if (merged.size() > net::Limits::kMaxProps || net::TableBytes(merged) > net::Limits::kMaxTableBytes) {
        m_world.log().Write(LogLevel::Warning, "Network: player properties over their limit; not written");
        return false;
    }
    me.props = std::move(merged);
    SendMsg(net::msg::PlayerProps{m_self, props});
    Emit([&](NetListener& l) { l.OnPlayerPropertiesChanged(me, props); });
    return true;
}

// Sets the own team and reports it as a property change, so listeners need only one callback for
// both. Choosing the present team is refused and nothing is sent.
bool Network::SetTeam(NetTeam team) {
    if (!inRoom()) return false;
    auto& me = m_players[m_self];
    if (me.team == team) {
        m_world.log().Write(LogLevel::Warning, "Network: team is already " + std::to_string(team));
        return false;
    }
    me.team = team;
    SendMsg(net::msg::PlayerTeam{m_self, team});
    // The "team" key exists only in this notice; the value is kept in the team field and not added
    // to props. Dispatch builds the same notice for other players.
    const PlayerProps changed{{"team", team}};
    Emit([&](NetListener& l) { l.OnPlayerPropertiesChanged(me, changed); });
    return true;
}

// Master only. Like the player version it checks a merged copy first and sends just the changes,
// so a refused call changes nothing here or on the server.
bool Network::SetRoomProperties(const RoomProps& props) {
    if (!isMasterClient()) return false;
    RoomProps merged = m_room.props;
    for (auto& [k, v] : props) {
        if (!KeyFits(k)) return false;
        if (auto* s = std::get_if<std::string>(&v); s && (s->size() > net::Limits::kMaxString || !net::IsValidUtf8(*s)))
            return false;
        merged[k] = v;
    }
    // "curScn" tells the other devices which scene to load, as a scene name or a build index. With
    // 3 scenes in the build list, 0 to 2 pass and 3 is refused, before anyone is sent to a scene
    // that does not exist.
    if (auto it = props.find("curScn"); it != props.end()) {
        const auto& scenes = m_world.scenes();
        const bool known = std::holds_alternative<std::string>(it->second)
                               ? scenes.HasScene(std::get<std::string>(it->second))
                               : std::get<std::int32_t>(it->second) >= 0 &&
                                     std::get<std::int32_t>(it->second) < static_cast<int>(scenes.buildList().size());
        if (!known) {
            m_world.log().Write(LogLevel::Warning, "Network: \"curScn\" must name a scene of the build list");
            return false;
        }
    }
    if (merged.size() > net::Limits::kMaxProps || net::TableBytes(merged) > net::Limits::kMaxTableBytes) return false;
    m_room.props = std::move(merged);
    SendMsg(net::msg::RoomProps{props});
    Emit([&](NetListener& l) { l.OnRoomPropertiesChanged(props); });
    return true;
}

// The flag is changed locally and sent, but no listener is told; code that shows it has to read
// the room again.
bool Network::SetRoomOpen(bool open) {
    if (!isMasterClient()) return false;
    m_room.open = open;
    SendMsg(net::msg::RoomOpen{open});
    return true;
}

// ---- objects --------------------------------------------------------------------------

bool Network::AllowedTemplate(std::string_view name) const {
    // Exact, case-sensitive match against the configured list. Instantiate and SpawnRemote both
    // ask here, so the list also limits what other devices can create on this one.
    return std::find(m_settings.templates.begin(), m_settings.templates.end(), name) != m_settings.templates.end();
}

// Creates an object here and on the other devices, owned by this player. The local copy is
// complete, with its ids, before the message goes out, because the message has to carry those ids.
// Returns null when nothing was created or when a listener destroyed the object at once.
GameObject* Network::Instantiate(std::string_view templateName, Vec3 position, Quat rotation, std::uint8_t group) {
    if (!inRoom()) {
        m_world.log().Write(LogLevel::Warning, "Network: Instantiate outside a room ignored");
        return nullptr;
    }
    if (!AllowedTemplate(templateName)) {
        m_world.log().Write(LogLevel::Warning, "Network: template \"" + std::string(templateName) + "\" is not allowed over the network");
        return nullptr;
    }
    if (!Finite(position) || !Finite(rotation)) return nullptr;
    World::Scope scope(m_world);
    // An empty id list tells ClaimViews to make new ids from this device's own range.
    m_claim = Claim{true, m_self, group, {}, {}};
    GameObject* go = Spawn(templateName, position, rotation);
    // Both results must be copied out before the claim is reset, which also ends the time in which
    // views can take ids.
    const std::vector<int> ids = m_claim.assigned;
    const bool exhausted = m_claim.exhausted;
    m_claim = Claim{};
    if (!go) return nullptr;
    // An object with only part of its views numbered could not be matched on the other devices, so
    // it is taken back whole and nothing is sent.
    if (exhausted || ids.size() > net::Limits::kMaxViews) {
        m_world.log().Write(LogLevel::Warning, "Network: no view ids left for \"" + std::string(templateName) + "\"");
        for (int id : ids)
            if (NetView* v = FindView(id)) UnregisterView(*v);
        m_world.DestroyNow(go);
        return nullptr;
    }
    const net::InstInfo info{m_self, std::string(templateName), position, rotation, group, ids};
    // Recorded before the listeners run, so if one of them leaves the room, ResetRoom already
    // knows of this object and destroys it.
    m_spawned.push_back({Ref<GameObject>(go), m_self, ids});
    SendMsg(net::msg::Instantiate{info});
    const NetInstantiateInfo note{m_self, info.templateName, group, ids};
    // A listener may destroy the object, so the reference is tested before each call and decides
    // the return value.
    Ref<GameObject> ref(go);
    Emit([&](NetListener& l) {
        if (ref) l.OnNetworkInstantiate(*ref, note);
    });
    return ref.get();
}

// Counterpart of Instantiate for a message from another device. The ids come from the message and
// are handed to the views in the same hierarchy order. With ids {2001, 2002} and only one view in
// the template here, that view gets 2001, used is 1 and the mismatch is logged, but the object
// stays.
void Network::SpawnRemote(const net::InstInfo& info) {
    if (!AllowedTemplate(info.templateName)) return;
    m_claim = Claim{true, info.owner, info.group, info.viewIds, {}};
    GameObject* go = Spawn(info.templateName, info.position, info.rotation);
    const std::size_t used = m_claim.assigned.size();
    m_claim = Claim{};
    if (!go) {
        m_world.log().Write(LogLevel::Warning, "Network: cannot instantiate \"" + info.templateName + "\"");
        return;
    }
    if (used != info.viewIds.size())
        m_world.log().Write(LogLevel::Warning, "Network: \"" + info.templateName + "\" has a different number of views here");
    m_spawned.push_back({Ref<GameObject>(go), info.owner, info.viewIds});
    const NetInstantiateInfo note{info.owner, info.templateName, info.group, info.viewIds};
    Ref<GameObject> ref(go);
    Emit([&](NetListener& l) {
        if (ref) l.OnNetworkInstantiate(*ref, note);
    });
}

// Views get their ids as they are created (so components see them from
// OnCreate on), in hierarchy order, which is the same on every device.
GameObject* Network::Spawn(std::string_view templateName, Vec3 position, Quat rotation) {
    // Shared by both ways of creating an object; the caller must have set m_claim before. The flag
    // covers just the creation, including the view that may be added below.
    m_instantiating = true;
    GameObject* go = m_world.Instantiate(templateName, position, rotation);
    if (go) {
        ClaimViews(*go);  // views under inactive objects had no OnCreate yet
        // A template without a view gets one, as the object needs an id to be addressed by. The
        // claim is still active at this point. After running out of ids another view would not
        // help, so none is added.
        if (m_claim.assigned.empty() && !m_claim.exhausted) go->AddComponent<NetView>();
    }
    m_instantiating = false;
    return go;
}

// Gives ids to the views of the object being created that have none yet. It can run several times
// for one object, since a component may ask for its id during creation; views already claimed are
// skipped, so the later runs only fill the gaps.
void Network::ClaimViews(GameObject& any) {
    if (!m_claim.active) return;
    // Climbs to the root so that the numbering does not depend on which component asked first.
    // Starting lower down would hand out the ids in another order than on the other devices.
    GameObject* top = &any;
    while (Transform* p = top->transform().parent()) top = &p->gameObject();
    for (NetView* v : top->GetComponentsInChildren<NetView>(true)) {
        if (v->m_claimed) continue;
        int id = 0;
        // Own objects get new ids. If kViewsPerActor were 1000, actor 3 would get 3001, 3002 and
        // so on up to 3999. The counter starts at 1 and only goes up until the room changes, so
        // the ids of destroyed objects are not used again within a room.
        if (m_claim.ids.empty() && m_claim.owner == m_self) {
            if (m_nextViewSub < net::Limits::kViewsPerActor) id = m_self * net::Limits::kViewsPerActor + m_nextViewSub++;
        } else if (m_claim.assigned.size() < m_claim.ids.size()) {
            // The number of ids already given is the index of the next one, so the list is used up
            // in order even over several runs.
            id = m_claim.ids[m_claim.assigned.size()];
        }
        if (id == 0) {
            // Only running out of new ids counts as exhausted. When a received list ends early,
            // the template here has more views than the sender's, and the rest stay without an id.
            m_claim.exhausted = m_claim.ids.empty();
            return;
        }
        // The fields are filled in before RegisterView, which takes the key for m_views from
        // viewID.
        v->m_net = this;
        v->m_claimed = true;
        v->viewID = id;
        v->m_owner = m_claim.owner;
        v->m_scene = false;
        v->m_group = m_claim.group;
        RegisterView(*v);
        m_claim.assigned.push_back(id);
    }
}

NetView* Network::FindView(int viewId) const {
    auto it = m_views.find(viewId);
    return it == m_views.end() ? nullptr : it->second;
}

// Enters the view under its id. If another view already holds that id, the first one keeps it; the
// second stays unregistered, so Call refuses it and messages do not reach it.
void Network::RegisterView(NetView& v) {
    v.m_net = this;
    auto [it, fresh] = m_views.emplace(v.viewID, &v);
    if (!fresh && it->second != &v) {
        m_world.log().Write(LogLevel::Warning, "Network: view id " + std::to_string(v.viewID) + " is already in use");
        return;
    }
    v.m_registered = true;
}

// Safe to call twice, as the second call finds m_registered false.
void Network::UnregisterView(NetView& v) {
    if (!v.m_registered) return;
    auto it = m_views.find(v.viewID);
    // The entry goes only if it belongs to this view, so a different view under the same id is
    // left in place.
    if (it != m_views.end() && it->second == &v) m_views.erase(it);
    v.m_registered = false;
    v.m_snapshots.clear();
}

// Removes the objects an actor created, after that actor has left the room. Ids of 0 or below
// belong to no player and are refused.
void Network::RemoveObjectsOf(int actor) {
    if (actor <= 0) {
        m_world.log().Write(LogLevel::Error, "Network: cannot remove objects of actor " + std::to_string(actor));
        return;
    }
    // The entries are moved out of m_spawned first, because the listeners called below may create
    // or remove objects and so change that list.
    std::vector<Spawned> gone;
    std::erase_if(m_spawned, [&](Spawned& s) {
        if (s.owner != actor) return false;
        gone.push_back(std::move(s));
        return true;
    });
    for (auto& s : gone) {
        // Views go before the object and before the notice, so messages that still come for them
        // are dropped.
        for (int id : s.viewIds)
            if (NetView* v = FindView(id)) UnregisterView(*v);
        if (!s.object) continue;
        Emit([&](NetListener& l) {
            if (s.object) l.OnRemovingNetworkObject(*s.object);
        });
        // Tested again, since a listener may have destroyed the object during the notice.
        if (s.object) m_world.Destroy(s.object.get());
    }
}

// Forgets the room: the spawned objects, players, properties, own actor number and id counter.
// Scene views stay registered, because they belong to the loaded scene and not to the room. With
// destroyObjects false the spawned objects remain in the world, but without registered views.
void Network::ResetRoom(bool destroyObjects) {
    for (auto& s : m_spawned) {
        for (int id : s.viewIds)
            if (NetView* v = FindView(id); v && !v->m_scene) UnregisterView(*v);
        if (destroyObjects && s.object) m_world.Destroy(s.object.get());
    }
    // Scene views live on into the next room and must not be blended from positions of this one.
    for (auto& [id, v] : m_views) v->m_snapshots.clear();
    m_spawned.clear();
    m_players.clear();
    m_room = NetRoom{};
    // Zero also tells Dispatch that no room is being entered.
    m_self = 0;
    m_nextViewSub = 1;
    m_followPending.reset();
}

// ---- calls ------------------------------------------------------------------------------

bool Network::Call(NetView& view, std::string_view name, NetTarget target, std::vector<NetValue> args) {
    // Logs the reason and returns false, so each check below can refuse in one line.
    auto refuse = [&](const std::string& why) {
        m_world.log().Write(LogLevel::Warning, "Network: call \"" + std::string(name) + "\" not sent: " + why);
        return false;
    };
    if (!inRoom()) return refuse("not in a room");
    if (!view.m_registered) return refuse("the view has no id");
    if (name.empty() || name.size() > net::Limits::kMaxString) return refuse("bad name");
    std::string why;
    if (!ArgsFit(args, &why)) return refuse(why);
    // The server refuses the same; checking here keeps the local run honest.
    if (!view.isMine() && !(view.m_scene && target == NetTarget::Master))
        return refuse("view " + std::to_string(view.viewID) + " is controlled by another device");
    // All runs here and is sent. Master runs here without being sent when this device is the
    // master, and is otherwise only sent. Other targets are only sent.
    const bool runHere = target == NetTarget::All || (target == NetTarget::Master && isMasterClient());
    const bool send = !(target == NetTarget::Master && isMasterClient());
    // Sent before the local handler runs, so that calls the handler makes itself follow this one
    // on the wire.
    if (send) SendMsg(net::msg::Call{m_self, view.viewID, target, std::string(name), args});
    // A missing or unfitting local handler only raises the counter; the result is still true,
    // because the call was accepted.
    if (runHere && !view.Dispatch(name, args, m_self)) ++m_stats.droppedCalls;
    return true;
}

// ---- scene synchronisation ------------------------------------------------------------------

bool Network::LoadLevel(std::string_view scene) {
    if (!m_world.scenes().HasScene(scene)) {
        m_world.log().Write(LogLevel::Warning, "Network: no scene \"" + std::string(scene) + "\" in the build list");
        return false;
    }
    // Announced before the load, so the others can start loading at the same time. On other
    // devices than the master this does nothing.
    SetLevelInPropsIfSynced(PropValue{std::string(scene)});
    // Must come before LoadScene: the scene handler notes an arrival only while the pause is set.
    SetLoadingLevelAndPausedNetwork();
    return m_world.scenes().LoadScene(scene);
}

bool Network::LoadLevel(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_world.scenes().buildList().size())) return false;
    SetLevelInPropsIfSynced(PropValue{std::int32_t{buildIndex}});
    SetLoadingLevelAndPausedNetwork();
    return m_world.scenes().LoadScene(buildIndex);
}

void Network::SetLevelInPropsIfSynced(const PropValue& level) {
    if (!m_autoSync || !isMasterClient()) return;
    // An unchanged value is not sent again. A name and an index count as different, even when they
    // mean the same scene.
    if (auto it = m_room.props.find("curScn"); it != m_room.props.end() && it->second == level) return;
    SetRoomProperties({{"curScn", level}});
}

// Holds or releases the queued messages by hand. Releasing works during a level load too, and a
// finished load that paused the network turns the queue on again whatever was set here.
void Network::SetMessageQueueRunning(bool running) { m_queueRunning = running; }

void Network::SetLoadingLevelAndPausedNetwork() {
    // Messages meant for the new scene wait in the queue instead of acting on the old one. The
    // arrival flag is cleared so an earlier load cannot end this pause.
    m_loadingPaused = true;
    m_sceneArrived = false;
    m_queueRunning = false;
}

// Compares the active scene with the room's "curScn" and follows it if they differ. It runs after
// joining, after a change of master and after a change of that property. The master is left out,
// as it sets the value.
void Network::CheckSceneSync() {
    if (!m_autoSync || !inRoom() || isMasterClient()) return;
    auto it = m_room.props.find("curScn");
    if (it == m_room.props.end()) return;
    const Scene* active = m_world.scenes().activeScene();
    if (auto* idx = std::get_if<std::int32_t>(&it->second)) {
        if (!active || active->buildIndex() != *idx) FollowScene(it->second);
    } else if (!active || active->name() != std::get<std::string>(it->second)) {
        FollowScene(it->second);
    }
}

void Network::FollowScene(const PropValue& v) {
    // Several events can ask for the same scene while it loads; without this test each would start
    // the load again. The mark is cleared when a paused load arrives or the room is reset.
    if (m_followPending && *m_followPending == v) return;  // already on the way
    m_followPending = v;
    // A game may take over the loading with its own function. The queue is then not paused here,
    // and the scene is not checked against the build list.
    if (m_follow) {
        m_follow(v);
        return;
    }
    auto& scenes = m_world.scenes();
    // Only the build list: a scene file outside it is not part of the game.
    const bool ok = std::holds_alternative<std::string>(v) ? scenes.BuildIndexOf(std::get<std::string>(v)) >= 0
                                                           : std::get<std::int32_t>(v) >= 0 &&
                                                                 std::get<std::int32_t>(v) < static_cast<int>(scenes.buildList().size());
    // m_followPending keeps the refused value, so repeated checks do not log the same warning
    // again.
    if (!ok) {
        m_world.log().Write(LogLevel::Warning, "Network: the room's scene is not in this build");
        return;
    }
    SetLoadingLevelAndPausedNetwork();
    if (auto* s = std::get_if<std::string>(&v)) scenes.LoadScene(*s);
    else scenes.LoadScene(std::get<std::int32_t>(v));
}

// ---- listeners ---------------------------------------------------------------------------------

void Network::AddListener(NetListener* l) {
    // Listeners are raw pointers that are not owned here, so they must be removed before they are
    // destroyed. Adding one twice has no effect.
    if (l && std::find(m_listeners.begin(), m_listeners.end(), l) == m_listeners.end()) m_listeners.push_back(l);
}

void Network::RemoveListener(NetListener* l) { std::erase(m_listeners, l); }

// Goes through a copy, because a listener may add or remove listeners, itself included. One
// removed by an earlier listener is skipped, and one added during the round first hears the next
// event.
void Network::Emit(const std::function<void(NetListener&)>& fn) {
    const auto copy = m_listeners;
    for (NetListener* l : copy)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) fn(*l);
}

// ---- pumping --------------------------------------------------------------------------------------

void Network::SendMsg(const net::Message& m, bool reliable) {
    // Without a transport the message is dropped silently, so callers need not check for one.
    if (!m_transport) return;
    net::Encode(m, m_buf);
    m_transport->Send(m_peer, reliable ? net::Channel::Reliable : net::Channel::Unreliable, m_buf);
}

// The receiving step of the frame: it reports a failed Connect, collects what arrived, deals with
// a lost connection, lets the queue run and finally moves the copies.
void Network::Receive() {
    World::Scope scope(m_world);
    if (m_connectFailure) {
        const std::string cause = std::move(*m_connectFailure);
        // Cleared before the listeners run: one of them may call Connect, and a new failure must
        // not be wiped out.
        m_connectFailure.reset();
        Emit([&](NetListener& l) { l.OnConnectionFailed(cause); });
    }
    if (m_transport) {
        // The callback only decodes and collects. Listeners run after Service has returned,
        // because they may call Disconnect, which destroys the transport.
        m_transport->Service(0, [this](const net::TransportEvent& ev) {
            using K = net::TransportEvent::Kind;
            if (ev.kind == K::Connect) {
                EnterState(NetState::Introducing);
                SendMsg(net::msg::Hello{m_version, m_nickname});
            } else if (ev.kind == K::Disconnect) {
                // Handled after the transport is done servicing (listeners may reconnect).
                m_pendingDrop = true;
                m_pendingDropTimedOut = ev.timedOut;
            } else {
                ++m_stats.received;
                auto m = net::Decode(ev.data);
                if (!m) { ++m_stats.undecodable; return; }
                // Syncs are applied at once, even while the queue is held, since a position is
                // only of use when fresh. Other messages keep their order.
                if (auto* s = std::get_if<net::msg::Sync>(&*m)) ApplySync(*s);
                else m_incoming.push_back(std::move(*m));
            }
        });
    }
    // The queue is emptied here even when it is paused, as there is no later frame in which these
    // messages would still count.
    if (m_pendingDrop) {
        m_pendingDrop = false;
        // Whatever arrived before the drop is still delivered first.
        while (!m_incoming.empty()) {
            auto m = std::move(m_incoming.front());
            m_incoming.pop_front();
            Dispatch(m);
        }
        HandleDisconnect(m_pendingDropTimedOut);
    }
    // The held queue resumes once the new scene's objects have started (the
    // start pass runs before this step in the frame after the load).
    if (m_loadingPaused && m_sceneArrived) {
        m_loadingPaused = false;
        m_sceneArrived = false;
        m_followPending.reset();
        m_queueRunning = true;
    }
    // The condition is read anew for each message, so a message that starts a level load holds
    // back the ones behind it.
    while (m_queueRunning && !m_incoming.empty()) {
        // Taken out of the queue before handling, because a listener may disconnect and so clear
        // the queue while this message is still in use.
        auto m = std::move(m_incoming.front());
        m_incoming.pop_front();
        Dispatch(m);
    }
    Interpolate();
}

void Network::Dispatch(net::Message& msg) {
    namespace M = net::msg;
    // Messages of a room we are leaving (or never entered) are stale.
    const bool roomMsg = !std::holds_alternative<M::Welcome>(msg) && !std::holds_alternative<M::Rejected>(msg) &&
                         !std::holds_alternative<M::LobbyInfo>(msg) && !std::holds_alternative<M::OpFailed>(msg) &&
                         !std::holds_alternative<M::RoomEnter>(msg) && !std::holds_alternative<M::LeftRoom>(msg);
    // Between RoomEnter and RoomJoined the state is still Joining but the own actor number is
    // known. The room's players, objects and calls that arrive in this stretch must get through.
    const bool entering = m_state == NetState::Joining && m_self != 0;
    if (roomMsg && !inRoom() && !entering) return;

    // Chooses the handling by message type at compile time. A return inside ends only the handling
    // of this message.
    std::visit(
        [&](auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, M::Welcome>) {
                EnterState(NetState::ConnectedToMaster);
                m_world.log().Write(LogLevel::Info, "Network: connected to " + serverAddress());
                Emit([](NetListener& l) { l.OnConnectedToServer(); });
            } else if constexpr (std::is_same_v<T, M::Rejected>) {
                // Dropped before the report, so a listener may connect again right away, and so
                // HandleDisconnect can tell that this failure was already reported.
                m_transport.reset();
                Fail(m.message);
            } else if constexpr (std::is_same_v<T, M::LobbyInfo>) {
                m_playersOnline = m.playersOnline;
                m_roomCount = m.roomCount;
                m_roomList.clear();
                for (auto& r : m.rooms) m_roomList.push_back({r.name, r.playerCount, r.maxPlayers, r.open});
                // The first list after JoinLobby also confirms the join, so OnJoinedLobby comes
                // just before the first OnRoomListUpdate. Later lists bring only the update.
                if (m_state == NetState::JoiningLobby) {
                    EnterState(NetState::InLobby);
                    Emit([](NetListener& l) { l.OnJoinedLobby(); });
                }
                Emit([](NetListener& l) { l.OnRoomListUpdate(); });
            } else if constexpr (std::is_same_v<T, M::OpFailed>) {
                // Back to where the request came from: the lobby if it was asked for, otherwise
                // the plain connected state.
                if (m_state == NetState::Joining) EnterState(m_wantLobby ? NetState::InLobby : NetState::ConnectedToMaster);
                m_world.log().Write(LogLevel::Info, "Network: " + m.message);
                if (m.op == net::MsgType::CreateRoom) Emit([&](NetListener& l) { l.OnCreateRoomFailed(m.code, m.message); });
                else if (m.op == net::MsgType::JoinRoom) Emit([&](NetListener& l) { l.OnJoinRoomFailed(m.code, m.message); });
                else if (m.op == net::MsgType::JoinRandom) Emit([&](NetListener& l) { l.OnJoinRandomFailed(m.code, m.message); });
            } else if constexpr (std::is_same_v<T, M::RoomEnter>) {
                // Stores the room and the own player, but the state stays Joining, so inRoom()
                // turns true only with RoomJoined, when the room's contents have come in.
                if (m_state != NetState::Joining) return;
                m_room = NetRoom{m.name, m.maxPlayers, m.open, m.props, m.master};
                m_self = m.self;
                m_roomCreated = m.created;
                m_nextViewSub = 1;
                m_players.clear();
                m_players[m_self] = NetPlayer{m_self, m_nickname, 0, {}, true};
            } else if constexpr (std::is_same_v<T, M::RoomJoined>) {
                EnterState(NetState::InRoom);
                m_world.log().Write(LogLevel::Info, "Network: joined room " + m_room.name + " as actor " + std::to_string(m_self));
                if (m_roomCreated) Emit([](NetListener& l) { l.OnCreatedRoom(); });
                // Asked again because a listener of OnCreatedRoom may already have left the room.
                if (inRoom()) Emit([](NetListener& l) { l.OnJoinedRoom(); });
                CheckSceneSync();
            } else if constexpr (std::is_same_v<T, M::PlayerJoined>) {
                NetPlayer p{m.player.actor, m.player.nickname, m.player.team, m.player.props, false};
                auto& slot = m_players[p.actorNumber] = std::move(p);
                // Players who were there before us are entered quietly; OnPlayerEntered is only
                // for those who come later.
                if (!m.existing) {
                    // Listeners get a copy here and in the cases below, since one that leaves the
                    // room clears m_players.
                    const NetPlayer copy = slot;
                    Emit([&](NetListener& l) { l.OnPlayerEntered(copy); });
                }
            } else if constexpr (std::is_same_v<T, M::PlayerLeft>) {
                // Objects go first, so listeners of their removal can still look up the player.
                // The player is looked up only afterwards, as those listeners may have changed
                // m_players.
                RemoveObjectsOf(m.actor);
                auto it = m_players.find(m.actor);
                if (it == m_players.end()) return;
                const NetPlayer gone = it->second;
                m_players.erase(it);
                Emit([&](NetListener& l) { l.OnPlayerLeft(gone); });
            } else if constexpr (std::is_same_v<T, M::MasterChanged>) {
                m_room.masterActor = m.actor;
                if (auto* p = FindPlayer(m.actor)) {
                    const NetPlayer copy = *p;
                    Emit([&](NetListener& l) { l.OnMasterSwitched(copy); });
                }
                // The master before may have been this device, which did not follow the scene then
                // but has to now.
                CheckSceneSync();
            } else if constexpr (std::is_same_v<T, M::LeftRoom>) {
                if (m_state != NetState::Leaving) return;
                EnterState(NetState::ConnectedToMaster);
                Emit([](NetListener& l) { l.OnLeftRoom(); });
                // The state is asked again, since a listener of OnLeftRoom may have joined another
                // room or disconnected.
                if (m_wantLobby && m_state == NetState::ConnectedToMaster) JoinLobby();
            } else if constexpr (std::is_same_v<T, M::PlayerNick>) {
                if (auto it = m_players.find(m.actor); it != m_players.end()) it->second.nickname = m.nickname;
            } else if constexpr (std::is_same_v<T, M::PlayerProps>) {
                auto it = m_players.find(m.actor);
                // Own changes were applied when they were made; an echo could put back an older
                // value.
                if (it == m_players.end() || m.actor == m_self) return;
                for (auto& [k, v] : m.props) it->second.props[k] = v;
                const NetPlayer copy = it->second;
                Emit([&](NetListener& l) { l.OnPlayerPropertiesChanged(copy, m.props); });
            } else if constexpr (std::is_same_v<T, M::PlayerTeam>) {
                auto it = m_players.find(m.actor);
                if (it == m_players.end() || m.actor == m_self) return;
                it->second.team = m.team;
                const NetPlayer copy = it->second;
                const eng::PlayerProps changed{{"team", m.team}};
                Emit([&](NetListener& l) { l.OnPlayerPropertiesChanged(copy, changed); });
            } else if constexpr (std::is_same_v<T, M::RoomProps>) {
                for (auto& [k, v] : m.props) m_room.props[k] = v;
                Emit([&](NetListener& l) { l.OnRoomPropertiesChanged(m.props); });
                if (m.props.contains("curScn")) CheckSceneSync();
            } else if constexpr (std::is_same_v<T, M::RoomOpen>) {
                m_room.open = m.open;
            } else if constexpr (std::is_same_v<T, M::Instantiate>) {
                SpawnRemote(m.info);
            } else if constexpr (std::is_same_v<T, M::Call>) {
                // Calls on a scene view are accepted from any sender, because every device may
                // send one to the master. Calls for an unknown view are counted and dropped.
                NetView* v = FindView(m.viewId);
                // A soldier's calls come only from its owner (the server checks too).
                if (!v || (!v->m_scene && v->m_owner != m.sender)) { ++m_stats.droppedCalls; return; }
                if (!v->Dispatch(m.name, m.args, m.sender)) {
                    ++m_stats.droppedCalls;
                    m_world.log().Write(LogLevel::Warning, "Network: no handler \"" + m.name + "\" with these arguments on view " +
                                                               std::to_string(m.viewId));
                }
            }
            // Hello, JoinLobby, CreateRoom, JoinRoom, JoinRandom, LeaveRoom, Sync: not for clients here.
        },
        msg);
}

// ---- owner-to-copy state -------------------------------------------------------------------------------

void Network::ApplySync(const net::msg::Sync& s) {
    if (!inRoom()) return;
    NetView* v = FindView(s.viewId);
    if (!v || v->isMine()) return;
    if (v->m_scene ? s.sender != m_room.masterActor : s.sender != v->m_owner) return;
    auto& q = v->m_snapshots;
    // Stamped with the local time of arrival, so the devices' clocks need not agree. Unscaled time
    // keeps the blending going when the game time is slowed or stopped.
    q.push_back({m_world.time().unscaledTime, s.position, s.rotation});
    while (q.size() > kMaxSnapshots) q.pop_front();
    if (s.hasAnimator) {
        // Only the latest animator state is kept; Interpolate applies it once.
        v->m_anim.valid = true;
        v->m_anim.stateHash = s.stateHash;
        v->m_anim.params = s.params;
    }
}

void Network::Interpolate() {
    if (!inRoom()) return;
    const double now = m_world.time().unscaledTime;
    // Copies are shown one and a half send intervals late, so there is usually a newer snapshot to
    // blend towards. At 10 syncs a second that is 0.15 s: with snapshots at 10.0 and 10.1 and a
    // time of 10.2, rt is 10.05 and t is 0.5, halfway between them.
    const double delay = 1.5 / static_cast<double>(m_settings.sendRate);
    const double rt = now - delay;
    for (auto& [id, v] : m_views) {
        if (v->isMine()) continue;
        auto& q = v->m_snapshots;
        // The last snapshot stays in the queue, so a copy holds its position when syncs stop
        // coming, and local changes to its transform are overwritten each frame.
        if (!q.empty() && v->syncTransform) {
            while (q.size() >= 2 && q[1].time <= rt) q.pop_front();
            Vec3 pos = q.front().position;
            Quat rot = q.front().rotation;
            // After the loop above the second snapshot, if there is one, is later than rt. If the
            // first is not yet due either, the copy is placed on it without blending.
            if (q.size() >= 2 && q[0].time <= rt && q[1].time > q[0].time) {
                const float t = static_cast<float>((rt - q[0].time) / (q[1].time - q[0].time));
                pos = glm::mix(q[0].position, q[1].position, t);
                rot = glm::slerp(q[0].rotation, q[1].rotation, t);
            }
            v->transform().SetPositionAndRotation(pos, glm::normalize(rot));
        }
        if (v->m_anim.valid && v->syncAnimator) {
            // Marks the state as used, so the animator is not set again every frame between two
            // syncs.
            v->m_anim.valid = false;
            if (auto* a = v->GetComponent<Animator>(); a && a->runtimeController()) {
                const auto& params = a->runtimeController()->parameters;
                // Parameters are matched by position, not by name, so both devices need the same
                // controller. The sender may cut the list short, hence the smaller count.
                const std::size_t n = std::min(params.size(), v->m_anim.params.size());
                for (std::size_t i = 0; i < n; ++i) {
                    const auto& p = params[i];
                    const auto& val = v->m_anim.params[i];
                    if (p.type == AnimParamType::Float && std::holds_alternative<float>(val)) a->SetFloat(p.name, std::get<float>(val));
                    else if (p.type == AnimParamType::Int && std::holds_alternative<std::int32_t>(val)) a->SetInteger(p.name, std::get<std::int32_t>(val));
                    else if (p.type == AnimParamType::Bool && std::holds_alternative<bool>(val)) a->SetBool(p.name, std::get<bool>(val));
                }
                // The base layer follows the owner's state even when a parameter edge was missed.
                const int hash = v->m_anim.stateHash;
                // A fade starts only if the owner's state is neither playing nor already being
                // entered; otherwise each sync would start it again.
                if (a->layerCount() > 0 && a->GetCurrentAnimatorStateInfo(0).fullPathHash != hash &&
                    a->GetNextAnimatorStateInfo(0).fullPathHash != hash && a->HasState(0, hash))
                    a->CrossFade(hash, 0.1f, 0);
            }
        }
    }
}

void Network::SendSyncs() {
    const double now = m_world.time().unscaledTime;
    if (now < m_nextSync) return;
    // Counted from now and not from the missed time, so a slow frame is not followed by a burst.
    // At 10 syncs a second with frames of 0.04 s, syncs go out every third frame, 0.12 s apart.
    m_nextSync = now + 1.0 / static_cast<double>(m_settings.sendRate);
    for (auto& [id, v] : m_views) {
        if (!v->isMine() || !(v->syncTransform || v->syncAnimator)) continue;
        net::msg::Sync s;
        s.sender = m_self;
        s.viewId = id;
        s.position = v->transform().position();
        s.rotation = v->transform().rotation();
        // A view with a broken transform is skipped for this round, its animator state included.
        if (!Finite(s.position) || !Finite(s.rotation)) continue;
        if (v->syncAnimator) {
            if (auto* a = v->GetComponent<Animator>(); a && a->runtimeController() && a->layerCount() > 0) {
                s.hasAnimator = true;
                s.stateHash = a->GetCurrentAnimatorStateInfo(0).fullPathHash;
                for (const auto& p : a->runtimeController()->parameters) {
                    // A controller with more parameters than the limit sends only the first ones;
                    // the receiver leaves the rest alone.
                    if (s.params.size() >= net::Limits::kMaxSyncParams) break;
                    if (p.type == AnimParamType::Float) {
                        const float f = a->GetFloat(p.name);
                        s.params.push_back(std::isfinite(f) ? f : 0.0f);
                    } else if (p.type == AnimParamType::Int) {
                        s.params.push_back(std::int32_t{a->GetInteger(p.name)});
                    } else if (p.type == AnimParamType::Bool) {
                        s.params.push_back(a->GetBool(p.name));
                    } else {
                        s.params.push_back(false);  // triggers keep their slot; not replayed
                    }
                }
            }
        }
        // Sent unreliably: a lost sync is soon replaced by the next, and sending it again would
        // only bring old data.
        SendMsg(s, false);
        ++m_stats.sentSyncs;
    }
}

void Network::Flush() {
    if (!m_transport) return;
    World::Scope scope(m_world);
    // Before the transport is flushed, so the syncs leave in this same frame.
    if (inRoom()) SendSyncs();
    m_transport->Flush();
}

}  // namespace eng
