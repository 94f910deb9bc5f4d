#pragma once
// The networking client of one world: connection, lobby, rooms, players and
// their properties, network instantiation, named calls and owner-to-copy
// sync, talking to murkvale-roomd. A per-world service
// (`world.Service<eng::Network>()`), pumped on the main thread: incoming
// messages are dispatched at the frame's Network step, outgoing state is
// flushed at its NetSend step. Every callback runs inside that pump.
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/net/NetSettings.h"
#include "engine/net/NetValue.h"
#include "engine/net/Wire.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class World;
class GameObject;
class NetView;
namespace net { class Transport; }

enum class NetState {
    Disconnected,
    Connecting,       // transport handshake
    Introducing,      // waiting for the server's welcome
    ConnectedToMaster,
    JoiningLobby,
    InLobby,
    Joining,          // create / join / join random under way
    InRoom,
    Leaving,
};

using NetFail = net::FailCode;

struct NetPlayer {
    int actorNumber = 0;
    std::string nickname;
    NetTeam team = 0;
    PlayerProps props;
    bool isLocal = false;

    // Absent keys read fallback.
    std::int32_t Get(std::string_view key, std::int32_t fallback = 0) const {
        auto it = props.find(key);
        return it == props.end() ? fallback : it->second;
    }
};

struct NetRoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool open = true;
};

struct NetRoom {
    std::string name;
    int maxPlayers = 0;
    bool open = true;
    RoomProps props;
    int masterActor = 0;
};

struct NetInstantiateInfo {
    int sender = 0;  // owner's actor number
    std::string templateName;
    std::uint8_t group = 0;
    std::vector<int> viewIds;
};

// Callbacks of the networking client; override what you need and register
// with Network::AddListener (remove before the listener goes away).
class NetListener {
public:
    virtual ~NetListener() = default;
    virtual void OnConnectedToServer() {}
    // Why the attempt failed: "no answer from the server", "refused by the
    // server", the server's refusal message, "cannot resolve <address>"...
    virtual void OnConnectionFailed(std::string_view cause) {}
    virtual void OnDisconnected(std::string_view cause) {}
    virtual void OnJoinedLobby() {}
    virtual void OnRoomListUpdate() {}
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(NetFail code, std::string_view message) {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(NetFail code, std::string_view message) {}
    virtual void OnJoinRandomFailed(NetFail code, std::string_view message) {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEntered(const NetPlayer& player) {}
    virtual void OnPlayerLeft(const NetPlayer& player) {}
    virtual void OnMasterSwitched(const NetPlayer& newMaster) {}
    // Team changes arrive here too, as the key "team".
    virtual void OnPlayerPropertiesChanged(const NetPlayer& player, const PlayerProps& changed) {}
    virtual void OnRoomPropertiesChanged(const RoomProps& changed) {}
    virtual void OnNetworkInstantiate(GameObject& object, const NetInstantiateInfo& info) {}
    // A leaving player's object, just before it is destroyed.
    virtual void OnRemovingNetworkObject(GameObject& object) {}
};

class Network {
public:
    explicit Network(World& world);
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // ---- settings and connection --------------------------------------------
    NetSettings& settings() { return m_settings; }
    std::string serverAddress() const { return m_settings.address(); }
    // Connects to the server of the settings, introducing this game version.
    bool ConnectUsingSettings(std::string_view gameVersion);
    bool Connect(std::string_view host, std::uint16_t port, std::string_view gameVersion);
    void Disconnect();
    NetState state() const { return m_state; }
    // The state in words, with the last failure cause.
    std::string stateText() const;
    bool connected() const;         // welcomed by the server
    bool connecting() const { return m_state == NetState::Connecting || m_state == NetState::Introducing; }
    bool insideLobby() const { return m_state == NetState::InLobby; }
    bool inRoom() const { return m_state == NetState::InRoom; }
    bool everConnected() const { return m_everConnected; }  // a connection was ever attempted

    // ---- player and lobby ----------------------------------------------------
    void SetNickname(std::string name);
    const std::string& nickname() const { return m_nickname; }
    bool JoinLobby();
    const std::vector<NetRoomInfo>& roomList() const { return m_roomList; }
    int playersOnline() const { return m_playersOnline; }
    int roomCount() const { return m_roomCount; }

    // ---- rooms ---------------------------------------------------------------
    bool CreateRoom(std::string_view name, int maxPlayers, bool open = true);
    bool JoinRoom(std::string_view name);
    bool JoinRandomRoom();
    bool LeaveRoom();
    const NetRoom* room() const { return inRoom() ? &m_room : nullptr; }

    const NetPlayer* localPlayer() const;
    const NetPlayer* FindPlayer(int actorNumber) const;
    std::vector<const NetPlayer*> players() const;  // by actor number
    const NetPlayer* masterClient() const { return FindPlayer(m_room.masterActor); }
    bool isMasterClient() const { return inRoom() && m_room.masterActor == m_self; }
    int localActor() const { return inRoom() ? m_self : 0; }

    // Merged into the local copy at once and sent to the room. Writes for
    // another player or outside a room are ignored (false).
    bool SetPlayerProperties(int actorNumber, const PlayerProps& props);
    bool SetTeam(NetTeam team);
    // Master only.
    bool SetRoomProperties(const RoomProps& props);
    bool SetRoomOpen(bool open);

    // ---- objects and calls -----------------------------------------------------
    // Instantiates an allow-listed template on every device of the room; its
    // views (one is added when the template has none) get ids identical on
    // every device. Null outside a room or for other templates.
    GameObject* Instantiate(std::string_view templateName, Vec3 position, Quat rotation, std::uint8_t group = 0);
    NetView* FindView(int viewId) const;
    // All: every device, this one at once inside the call; Others: every other
    // device; Master: the master (at once when this device is the master).
    bool Call(NetView& view, std::string_view name, NetTarget target, std::vector<NetValue> args);

    // ---- scene synchronisation -------------------------------------------------
    void SetAutoSyncScene(bool on) { m_autoSync = on; }
    bool autoSyncScene() const { return m_autoSync; }
    // Synced load: the master records the scene as the room's "curScn"; the
    // queue is held until the scene's first start pass has run.
    bool LoadLevel(std::string_view scene);
    bool LoadLevel(int buildIndex);
    // The master records the level in "curScn" when scenes are synced.
    void SetLevelInPropsIfSynced(const PropValue& level);
    void SetMessageQueueRunning(bool running);
    bool messageQueueRunning() const { return m_queueRunning; }
    // Received messages waiting while the queue is held.
    std::size_t queuedMessages() const { return m_incoming.size(); }
    // Resume the held queue once the next scene load has started its objects.
    void SetLoadingLevelAndPausedNetwork();
    bool loadingLevelAndPaused() const { return m_loadingPaused; }
    // How a non-master follows the room's scene ("curScn" differs from the
    // active scene). Default: a synced load of its own.
    void SetSceneFollowHandler(std::function<void(const PropValue&)> fn) { m_follow = std::move(fn); }
    // Checks "curScn" against the active scene now (joining and property
    // changes check by themselves).
    void CheckSceneSync();

    // ---- listeners and pumping ------------------------------------------------
    void AddListener(NetListener* l);
    void RemoveListener(NetListener* l);
    // The frame hooks call these; tools without frames may call them directly.
    void Receive();
    void Flush();

    struct Stats {
        std::uint64_t received = 0;
        std::uint64_t undecodable = 0;
        std::uint64_t droppedCalls = 0;  // unknown or gone view, no handler, wrong arguments
        std::uint64_t sentSyncs = 0;
    };
    const Stats& stats() const { return m_stats; }

private:
    friend class NetView;
    void RegisterView(NetView& v);
    void UnregisterView(NetView& v);
    void Dispatch(net::Message& m);
    void Emit(const std::function<void(NetListener&)>& fn);
    void SendMsg(const net::Message& m, bool reliable = true);
    void EnterState(NetState s) { m_state = s; }
    void ResetRoom(bool destroyObjects);
    void RemoveObjectsOf(int actor);
    void SpawnRemote(const net::InstInfo& info);
    GameObject* Spawn(std::string_view templateName, Vec3 position, Quat rotation);
    void ClaimViews(GameObject& anyInTree);
    void ApplySync(const net::msg::Sync& s);
    void Interpolate();
    void SendSyncs();
    void FollowScene(const PropValue& v);
    // later: the listeners hear of it at the next pump.
    void Fail(std::string cause, bool later = false);
    bool AllowedTemplate(std::string_view name) const;
    void HandleDisconnect(bool timedOut);

    World& m_world;
    NetSettings m_settings;
    std::unique_ptr<net::Transport> m_transport;
    std::uint32_t m_peer = 0;
    NetState m_state = NetState::Disconnected;
    std::string m_version;
    std::string m_nickname;
    std::string m_lastCause;
    bool m_everConnected = false;
    bool m_wantLobby = false;

    std::vector<NetRoomInfo> m_roomList;
    int m_playersOnline = 0;
    int m_roomCount = 0;

    NetRoom m_room;
    bool m_roomCreated = false;
    int m_self = 0;
    std::map<int, NetPlayer> m_players;
    int m_nextViewSub = 1;
    bool m_instantiating = false;  // NetViews created now take ids from m_claim
    struct Claim {
        bool active = false;
        int owner = 0;
        std::uint8_t group = 0;
        std::vector<int> ids;       // remote: the owner's ids, in order; local: empty (allocate)
        std::vector<int> assigned;
        bool exhausted = false;
    };
    Claim m_claim;
    std::optional<std::string> m_connectFailure;   // reported at the next pump
    bool m_pendingDrop = false;
    bool m_pendingDropTimedOut = false;

    std::unordered_map<int, NetView*> m_views;
    struct Spawned {
        Ref<GameObject> object;
        int owner;
        std::vector<int> viewIds;
    };
    std::vector<Spawned> m_spawned;

    std::deque<net::Message> m_incoming;
    bool m_queueRunning = true;
    bool m_loadingPaused = false;
    bool m_sceneArrived = false;
    bool m_autoSync = false;
    std::optional<PropValue> m_followPending;
    std::function<void(const PropValue&)> m_follow;

    std::vector<NetListener*> m_listeners;
    double m_nextSync = 0;
    std::vector<std::uint8_t> m_buf;
    Stats m_stats;
    int m_hooks[2] = {0, 0};
    int m_sceneHandler = 0;
};

}  // namespace eng
