#pragma once
// The messages between room server and clients, and their msgpack coding.
// A packet is one msgpack array [wire version, message type, fields...];
// every field is type- and length-checked on decode, and anything that does
// not fit is refused as a whole.
#include "engine/net/NetValue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng::net {

inline constexpr std::int64_t kWireVersion = 1;

struct Limits {
    static constexpr std::size_t kMaxPacket = 16 * 1024;
    static constexpr std::size_t kMaxNickname = 32;      // bytes of UTF-8
    static constexpr std::size_t kMaxString = 256;       // every other text
    static constexpr std::size_t kMaxProps = 64;         // per player or room
    static constexpr std::size_t kMaxTableBytes = 8192;  // keys + texts of one table
    static constexpr std::size_t kMaxArgs = 16;          // per call
    static constexpr std::size_t kMaxViews = 16;         // per instantiation
    static constexpr std::size_t kMaxSyncParams = 64;    // animator parameters per update
    static constexpr std::size_t kMaxListedRooms = 48;
    static constexpr std::int32_t kMaxPlayersPerRoom = 32;
    static constexpr std::int32_t kViewsPerActor = 1000;  // actor a owns ids a*1000+1 .. a*1000+999
    static constexpr std::int32_t kMaxActor = 2'000'000;
};

enum class MsgType : std::uint8_t {
    // client -> server
    Hello = 1,
    JoinLobby = 2,
    CreateRoom = 3,
    JoinRoom = 4,
    JoinRandom = 5,
    LeaveRoom = 6,
    // server -> client
    Welcome = 32,
    Rejected = 33,
    LobbyInfo = 34,
    OpFailed = 35,
    RoomEnter = 36,
    RoomJoined = 37,
    PlayerJoined = 38,
    PlayerLeft = 39,
    MasterChanged = 40,
    LeftRoom = 41,
    // both ways (the server stamps actor / sender)
    PlayerNick = 64,
    PlayerProps = 65,
    PlayerTeam = 66,
    RoomProps = 67,
    RoomOpen = 68,
    Instantiate = 69,
    Call = 70,
    Sync = 71,
};

// Failure causes of room operations (OpFailed::code).
enum class FailCode : std::int32_t {
    None = 0,
    NameTaken = 1,
    RoomFull = 2,
    RoomClosed = 3,
    RoomUnknown = 4,
    NoMatch = 5,
    Invalid = 6,
    NotAllowed = 7,
    VersionMismatch = 8,
    State = 9,
};

struct PlayerInfo {
    std::int32_t actor = 0;
    std::string nickname;
    NetTeam team = 0;
    PlayerProps props;
    bool operator==(const PlayerInfo&) const = default;
};

struct RoomEntry {
    std::string name;
    std::int32_t playerCount = 0;
    std::int32_t maxPlayers = 0;
    bool open = true;
    bool operator==(const RoomEntry&) const = default;
};

struct InstInfo {
    std::int32_t owner = 0;
    std::string templateName;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    std::uint8_t group = 0;
    std::vector<std::int32_t> viewIds;
    bool operator==(const InstInfo&) const = default;
};

namespace msg {
struct Hello { std::string version; std::string nickname; bool operator==(const Hello&) const = default; };
struct JoinLobby { bool operator==(const JoinLobby&) const = default; };
struct CreateRoom { std::string name; std::int32_t maxPlayers = 0; bool open = true; bool operator==(const CreateRoom&) const = default; };
struct JoinRoom { std::string name; bool operator==(const JoinRoom&) const = default; };
struct JoinRandom { bool operator==(const JoinRandom&) const = default; };
struct LeaveRoom { bool operator==(const LeaveRoom&) const = default; };

struct Welcome { bool operator==(const Welcome&) const = default; };
struct Rejected { FailCode code = FailCode::None; std::string message; bool operator==(const Rejected&) const = default; };
struct LobbyInfo {
    std::int32_t playersOnline = 0;
    std::int32_t roomCount = 0;
    std::vector<RoomEntry> rooms;
    bool operator==(const LobbyInfo&) const = default;
};
struct OpFailed { MsgType op = MsgType::CreateRoom; FailCode code = FailCode::None; std::string message; bool operator==(const OpFailed&) const = default; };
// First message of a join: the room itself; the players already inside
// follow as PlayerJoined (existing), then RoomJoined, then the buffered
// instantiations.
struct RoomEnter {
    std::string name;
    std::int32_t maxPlayers = 0;
    bool open = true;
    std::int32_t self = 0;
    std::int32_t master = 0;
    bool created = false;
    eng::RoomProps props;
    bool operator==(const RoomEnter&) const = default;
};
struct RoomJoined { bool operator==(const RoomJoined&) const = default; };
struct PlayerJoined { PlayerInfo player; bool existing = false; bool operator==(const PlayerJoined&) const = default; };
struct PlayerLeft { std::int32_t actor = 0; bool operator==(const PlayerLeft&) const = default; };
struct MasterChanged { std::int32_t actor = 0; bool operator==(const MasterChanged&) const = default; };
struct LeftRoom { bool operator==(const LeftRoom&) const = default; };

struct PlayerNick { std::int32_t actor = 0; std::string nickname; bool operator==(const PlayerNick&) const = default; };
struct PlayerProps { std::int32_t actor = 0; eng::PlayerProps props; bool operator==(const PlayerProps&) const = default; };
struct PlayerTeam { std::int32_t actor = 0; NetTeam team = 0; bool operator==(const PlayerTeam&) const = default; };
struct RoomProps { eng::RoomProps props; bool operator==(const RoomProps&) const = default; };
struct RoomOpen { bool open = true; bool operator==(const RoomOpen&) const = default; };
struct Instantiate { InstInfo info; bool operator==(const Instantiate&) const = default; };
struct Call {
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    NetTarget target = NetTarget::All;
    std::string name;
    std::vector<NetValue> args;
    bool operator==(const Call&) const = default;
};
// Owner-to-copy state of one view (unreliable channel).
struct Sync {
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    bool hasAnimator = false;
    std::int32_t stateHash = 0;
    std::vector<NetValue> params;
    bool operator==(const Sync&) const = default;
};
}  // namespace msg

using Message = std::variant<msg::Hello, msg::JoinLobby, msg::CreateRoom, msg::JoinRoom, msg::JoinRandom, msg::LeaveRoom,
                             msg::Welcome, msg::Rejected, msg::LobbyInfo, msg::OpFailed, msg::RoomEnter, msg::RoomJoined,
                             msg::PlayerJoined, msg::PlayerLeft, msg::MasterChanged, msg::LeftRoom, msg::PlayerNick,
                             msg::PlayerProps, msg::PlayerTeam, msg::RoomProps, msg::RoomOpen, msg::Instantiate, msg::Call,
                             msg::Sync>;

MsgType TypeOf(const Message& m);

// Appends the packet of m to out (out is cleared first).
void Encode(const Message& m, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> Encode(const Message& m);

enum class DecodeError { None, Oversized, Malformed, Version, UnknownType, Field };
// The message of one packet, or nothing (err says why).
std::optional<Message> Decode(std::span<const std::uint8_t> bytes, DecodeError* err = nullptr);

bool IsValidUtf8(std::string_view s);
// Bytes a table counts against Limits::kMaxTableBytes.
std::size_t TableBytes(const eng::RoomProps& t);
std::size_t TableBytes(const eng::PlayerProps& t);

}  // namespace eng::net
