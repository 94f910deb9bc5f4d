/*
 * Turns each Message into its msgpack packet and back. Encode visits the variant with Encoder,
 * which writes the array head and then the fields through Packer. Decode goes in stages: packet
 * size, unpacking under limits, wire version, message type, field count, and then DecodeBody,
 * which pulls the fields through Reader. The small readers throw Bad on the first value that does
 * not fit, and Decode turns that into an empty result with an error code. Encoder, FieldCount and
 * DecodeBody each spell out the same layout by hand, so a change to one message has to be made in
 * all three.
 */
#include "engine/net/Wire.h"

#include <msgpack.hpp>

#include <cmath>
#include <cstring>
#include <limits>

namespace eng::net {

namespace {

// ---- encoding ---------------------------------------------------------------

// msgpack-cxx packs whole-valued floats as integers; a float argument must
// stay a float on the wire, so floats are written as float32 by hand.
class Packer : public msgpack::packer<msgpack::sbuffer> {
public:
    // The base packer and m_buf refer to the same buffer, so bytes written by f32 land in sequence
    // with those of the pack calls around them.
    explicit Packer(msgpack::sbuffer& b) : msgpack::packer<msgpack::sbuffer>(b), m_buf(b) {}
    void f32(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        // 0xCA is msgpack's float32 marker, followed by the bits with the highest byte first. For
        // 1.0f the bits are 0x3F800000, so the bytes are CA 3F 80 00 00 whatever the byte order of
        // the machine.
        const char c[5] = {static_cast<char>(0xCA), static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                           static_cast<char>(bits >> 8), static_cast<char>(bits)};
        m_buf.write(c, 5);
    }

private:
    msgpack::sbuffer& m_buf;
};

// A msgpack string is a length header followed by the raw bytes; both calls must be given the same
// size, or the reader takes the next field for text or the reverse.
void PackStr(Packer& p, std::string_view s) {
    p.pack_str(static_cast<std::uint32_t>(s.size()));
    p.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
}
// v must point at n floats lying next to each other. Callers pass the address of a vector's x,
// which relies on y and z following it in memory without gaps.
void PackVec(Packer& p, const float* v, int n) {
    p.pack_array(static_cast<std::uint32_t>(n));
    for (int i = 0; i < n; ++i) p.f32(v[i]);
}
// The wire carries no tag for the NetValue alternative: Value recovers it from the msgpack type,
// and tells Vec2 from Vec3 by the array length. Two alternatives with the same wire form could
// therefore not be told apart.
void PackValue(Packer& p, const NetValue& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // pack_int32 picks the shortest form for the number, so 5 takes a single byte. The
            // decoder goes by range, not by width.
            if constexpr (std::is_same_v<T, std::int32_t>) p.pack_int32(x);
            else if constexpr (std::is_same_v<T, float>) p.f32(x);
            else if constexpr (std::is_same_v<T, bool>) { if (x) p.pack_true(); else p.pack_false(); }
            else if constexpr (std::is_same_v<T, std::string>) PackStr(p, x);
            else if constexpr (std::is_same_v<T, Vec2>) PackVec(p, &x.x, 2);
            else PackVec(p, &x.x, 3);
        },
        v);
}
void PackValues(Packer& p, const std::vector<NetValue>& vs) {
    p.pack_array(static_cast<std::uint32_t>(vs.size()));
    for (auto& v : vs) PackValue(p, v);
}
// Values are either an int32 or a text, and ReadRoomTable tells them apart by wire type. Neither
// entry count nor total size is checked here; a table above the Limits is refused by the decoder
// together with the whole packet.
void PackTable(Packer& p, const eng::RoomProps& t) {
    p.pack_map(static_cast<std::uint32_t>(t.size()));
    for (auto& [k, v] : t) {
        PackStr(p, k);
        if (auto* i = std::get_if<std::int32_t>(&v)) p.pack_int32(*i);
        else PackStr(p, std::get<std::string>(v));
    }
}
void PackTable(Packer& p, const eng::PlayerProps& t) {
    p.pack_map(static_cast<std::uint32_t>(t.size()));
    for (auto& [k, v] : t) {
        PackStr(p, k);
        p.pack_int32(v);
    }
}
// The player is one nested array, so it counts as a single field of its message. ReadPlayer takes
// the four elements by position, so their order is part of the format.
void PackPlayer(Packer& p, const PlayerInfo& pl) {
    p.pack_array(4);
    p.pack_int32(pl.actor);
    PackStr(p, pl.nickname);
    p.pack_uint8(pl.team);
    PackTable(p, pl.props);
}
// The wire order is x, y, z, w. Copying into an array first keeps that order independent of how
// Quat lays out its members.
void PackQuat(Packer& p, const Quat& q) {
    const float v[4] = {q.x, q.y, q.z, q.w};
    PackVec(p, v, 4);
}

// One overload per message type. The number given to Head must equal both the values packed after
// it and the entry in FieldCount: with too few values the array is cut short, with too many the
// rest becomes trailing bytes, and Decode refuses either.
struct Encoder {
    Packer& p;
    void Head(MsgType t, std::uint32_t fields) {
        // The two extra elements are the wire version and the message type. Hello has 2 fields and
        // so opens an array of 4.
        p.pack_array(fields + 2);
        p.pack_int64(kWireVersion);
        p.pack_uint8(static_cast<std::uint8_t>(t));
    }
    void operator()(const msg::Hello& m) { Head(MsgType::Hello, 2); PackStr(p, m.version); PackStr(p, m.nickname); }
    void operator()(const msg::JoinLobby&) { Head(MsgType::JoinLobby, 0); }
    void operator()(const msg::CreateRoom& m) { Head(MsgType::CreateRoom, 3); PackStr(p, m.name); p.pack_int32(m.maxPlayers); p.pack(m.open); }
    void operator()(const msg::JoinRoom& m) { Head(MsgType::JoinRoom, 1); PackStr(p, m.name); }
    void operator()(const msg::JoinRandom&) { Head(MsgType::JoinRandom, 0); }
    void operator()(const msg::LeaveRoom&) { Head(MsgType::LeaveRoom, 0); }
    void operator()(const msg::Welcome&) { Head(MsgType::Welcome, 0); }
    void operator()(const msg::Rejected& m) { Head(MsgType::Rejected, 2); p.pack_int32(static_cast<std::int32_t>(m.code)); PackStr(p, m.message); }
    // The room list is nested, so the message keeps 3 fields however many rooms it holds. The list
    // is written in full; more than Limits::kMaxListedRooms entries make DecodeBody refuse the
    // packet.
    void operator()(const msg::LobbyInfo& m) {
        Head(MsgType::LobbyInfo, 3);
        p.pack_int32(m.playersOnline);
        p.pack_int32(m.roomCount);
        p.pack_array(static_cast<std::uint32_t>(m.rooms.size()));
        for (auto& r : m.rooms) {
            p.pack_array(4);
            PackStr(p, r.name);
            p.pack_int32(r.playerCount);
            p.pack_int32(r.maxPlayers);
            p.pack(r.open);
        }
    }
    void operator()(const msg::OpFailed& m) {
        Head(MsgType::OpFailed, 3);
        p.pack_uint8(static_cast<std::uint8_t>(m.op));
        p.pack_int32(static_cast<std::int32_t>(m.code));
        PackStr(p, m.message);
    }
    void operator()(const msg::RoomEnter& m) {
        Head(MsgType::RoomEnter, 7);
        PackStr(p, m.name);
        p.pack_int32(m.maxPlayers);
        p.pack(m.open);
        p.pack_int32(m.self);
        p.pack_int32(m.master);
        p.pack(m.created);
        PackTable(p, m.props);
    }
    void operator()(const msg::RoomJoined&) { Head(MsgType::RoomJoined, 0); }
    void operator()(const msg::PlayerJoined& m) { Head(MsgType::PlayerJoined, 2); PackPlayer(p, m.player); p.pack(m.existing); }
    void operator()(const msg::PlayerLeft& m) { Head(MsgType::PlayerLeft, 1); p.pack_int32(m.actor); }
    void operator()(const msg::MasterChanged& m) { Head(MsgType::MasterChanged, 1); p.pack_int32(m.actor); }
    void operator()(const msg::LeftRoom&) { Head(MsgType::LeftRoom, 0); }
    void operator()(const msg::PlayerNick& m) { Head(MsgType::PlayerNick, 2); p.pack_int32(m.actor); PackStr(p, m.nickname); }
    void operator()(const msg::PlayerProps& m) { Head(MsgType::PlayerProps, 2); p.pack_int32(m.actor); PackTable(p, m.props); }
    void operator()(const msg::PlayerTeam& m) { Head(MsgType::PlayerTeam, 2); p.pack_int32(m.actor); p.pack_uint8(m.team); }
    void operator()(const msg::RoomProps& m) { Head(MsgType::RoomProps, 1); PackTable(p, m.props); }
    void operator()(const msg::RoomOpen& m) { Head(MsgType::RoomOpen, 1); p.pack(m.open); }
    // InstInfo is laid flat into the message as six fields; position, rotation and the view ids
    // are one nested array each.
    void operator()(const msg::Instantiate& m) {
        Head(MsgType::Instantiate, 6);
        p.pack_int32(m.info.owner);
        PackStr(p, m.info.templateName);
        PackVec(p, &m.info.position.x, 3);
        PackQuat(p, m.info.rotation);
        p.pack_uint8(m.info.group);
        p.pack_array(static_cast<std::uint32_t>(m.info.viewIds.size()));
        for (auto id : m.info.viewIds) p.pack_int32(id);
    }
    // The arguments sit in an array of their own, which keeps the field count at 5 for any number
    // of them.
    void operator()(const msg::Call& m) {
        Head(MsgType::Call, 5);
        p.pack_int32(m.sender);
        p.pack_int32(m.viewId);
        p.pack_uint8(static_cast<std::uint8_t>(m.target));
        PackStr(p, m.name);
        PackValues(p, m.args);
    }
    void operator()(const msg::Sync& m) {
        Head(MsgType::Sync, 7);
        p.pack_int32(m.sender);
        p.pack_int32(m.viewId);
        PackVec(p, &m.position.x, 3);
        PackQuat(p, m.rotation);
        p.pack(m.hasAnimator);
        p.pack_int32(m.stateHash);
        PackValues(p, m.params);
    }
};

// ---- decoding ---------------------------------------------------------------

struct Bad {};  // thrown inside the decoder only, caught at its edge

// Hands out the elements of the root array one after another. It reads the array member without
// testing the type, so the caller must have done so, and it keeps only a reference, so the
// unpacked objects must outlive it. size() includes the version and type elements.
class Reader {
public:
    explicit Reader(const msgpack::object& arr) : m_arr(arr.via.array) {}
    std::size_t size() const { return m_arr.size; }
    const msgpack::object& Next() {
        if (m_i >= m_arr.size) throw Bad{};
        return m_arr.ptr[m_i++];
    }
    bool done() const { return m_i == m_arr.size; }

private:
    const msgpack::object_array& m_arr;
    std::uint32_t m_i = 0;
};

// Reads an integer and holds it to lo..hi, both inclusive: 300 read with 0..255 throws instead of
// wrapping to 44. The unpacker files numbers by sign, zero and up in u64 and negatives in i64, so
// both kinds are accepted.
std::int64_t Int(const msgpack::object& o, std::int64_t lo, std::int64_t hi) {
    std::int64_t v;
    if (o.type == msgpack::type::POSITIVE_INTEGER) {
        // Must come before the cast, which would turn such a value negative and might let it slip
        // into the range.
        if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) throw Bad{};
        v = static_cast<std::int64_t>(o.via.u64);
    } else if (o.type == msgpack::type::NEGATIVE_INTEGER) {
        v = o.via.i64;
    } else {
        throw Bad{};
    }
    if (v < lo || v > hi) throw Bad{};
    return v;
}
std::int32_t Int32(const msgpack::object& o) {
    return static_cast<std::int32_t>(Int(o, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
std::uint8_t Byte(const msgpack::object& o) { return static_cast<std::uint8_t>(Int(o, 0, 255)); }
bool Bool(const msgpack::object& o) {
    if (o.type != msgpack::type::BOOLEAN) throw Bad{};
    return o.via.boolean;
}
bool IsFloat(const msgpack::object& o) { return o.type == msgpack::type::FLOAT32 || o.type == msgpack::type::FLOAT64; }
// Integers are refused here, which matches the sender: Packer::f32 keeps the float marker even for
// whole numbers such as 2.0f.
float Float(const msgpack::object& o) {
    if (!IsFloat(o)) throw Bad{};
    // The unpacker widens a float32 to double, so f64 is the right member for both float types.
    // NaN, infinities and doubles beyond the float range are turned away before the narrowing
    // cast.
    const double d = o.via.f64;
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) throw Bad{};
    return static_cast<float>(d);
}
// The length is compared in bytes, not characters, and before anything is copied. The result is a
// copy of its own, so it stays valid once the unpacked objects are gone.
std::string Str(const msgpack::object& o, std::size_t maxBytes, bool utf8 = true) {
    if (o.type != msgpack::type::STR) throw Bad{};
    if (o.via.str.size > maxBytes) throw Bad{};
    std::string s(o.via.str.ptr, o.via.str.size);
    if (utf8 && !IsValidUtf8(s)) throw Bad{};
    return s;
}
// via is a union, so its size means something only after the type test has passed; the order of
// the two conditions matters.
const msgpack::object_array& Arr(const msgpack::object& o, std::size_t maxSize) {
    if (o.type != msgpack::type::ARRAY || o.via.array.size > maxSize) throw Bad{};
    return o.via.array;
}
// Exactly n numbers or nothing: Arr refuses a longer array and the next test a shorter one, so out
// needs room for n floats and is filled completely on return.
void Floats(const msgpack::object& o, float* out, std::uint32_t n) {
    auto& a = Arr(o, n);
    if (a.size != n) throw Bad{};
    for (std::uint32_t i = 0; i < n; ++i) out[i] = Float(a.ptr[i]);
}
Vec3 ReadVec3(const msgpack::object& o) { Vec3 v; Floats(o, &v.x, 3); return v; }
Quat ReadQuat(const msgpack::object& o) {
    float v[4];
    Floats(o, v, 4);
    // The constructor takes w first while the wire has it last: elements 0, 1, 2, 3 are x, y, z,
    // w.
    return Quat(v[3], v[0], v[1], v[2]);
}
// The counterpart of PackValue. Integers outside int32 throw, as do nil, maps and arrays of any
// length but 2 or 3.
NetValue Value(const msgpack::object& o) {
    switch (o.type) {
    case msgpack::type::POSITIVE_INTEGER:
    case msgpack::type::NEGATIVE_INTEGER: return Int32(o);
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64: return Float(o);
    case msgpack::type::BOOLEAN: return o.via.boolean;
    case msgpack::type::STR: return Str(o, Limits::kMaxString);
    case msgpack::type::ARRAY:
        if (o.via.array.size == 2) { Vec2 v; Floats(o, &v.x, 2); return v; }
        if (o.via.array.size == 3) return ReadVec3(o);
        throw Bad{};
    default: throw Bad{};
    }
}
// The count is checked before reserve, so a packet cannot ask for more than maxCount slots.
std::vector<NetValue> Values(const msgpack::object& o, std::size_t maxCount) {
    auto& a = Arr(o, maxCount);
    std::vector<NetValue> out;
    out.reserve(a.size);
    for (std::uint32_t i = 0; i < a.size; ++i) out.push_back(Value(a.ptr[i]));
    return out;
}
const msgpack::object_map& Map(const msgpack::object& o) {
    if (o.type != msgpack::type::MAP || o.via.map.size > Limits::kMaxProps) throw Bad{};
    return o.via.map;
}
eng::RoomProps ReadRoomTable(const msgpack::object& o) {
    auto& m = Map(o);
    eng::RoomProps t;
    for (std::uint32_t i = 0; i < m.size; ++i) {
        std::string k = Str(m.ptr[i].key, Limits::kMaxString);
        if (k.empty()) throw Bad{};
        const auto& v = m.ptr[i].val;
        // Whatever is not a text has to be an int32; a bool or a float makes Int32 throw.
        PropValue pv = v.type == msgpack::type::STR ? PropValue{Str(v, Limits::kMaxString)} : PropValue{Int32(v)};
        if (!t.emplace(std::move(k), std::move(pv)).second) throw Bad{};  // duplicate key
    }
    // The limits per entry do not bound the sum: 64 entries with 256-byte keys and 256-byte texts
    // would count 64 * (256 + 8 + 256) = 33280, far above 8192.
    if (TableBytes(t) > Limits::kMaxTableBytes) throw Bad{};
    return t;
}
// Same rules as ReadRoomTable (no empty or repeated key, a cap on the total), but every value must
// be an int32.
eng::PlayerProps ReadPlayerTable(const msgpack::object& o) {
    auto& m = Map(o);
    eng::PlayerProps t;
    for (std::uint32_t i = 0; i < m.size; ++i) {
        std::string k = Str(m.ptr[i].key, Limits::kMaxString);
        if (k.empty()) throw Bad{};
        if (!t.emplace(std::move(k), Int32(m.ptr[i].val)).second) throw Bad{};
    }
    if (TableBytes(t) > Limits::kMaxTableBytes) throw Bad{};
    return t;
}
// Arr only refuses more than four elements, so the exact size is tested before the elements are
// indexed.
PlayerInfo ReadPlayer(const msgpack::object& o) {
    auto& a = Arr(o, 4);
    if (a.size != 4) throw Bad{};
    PlayerInfo p;
    p.actor = Int32(a.ptr[0]);
    p.nickname = Str(a.ptr[1], Limits::kMaxNickname);
    p.team = Byte(a.ptr[2]);
    p.props = ReadPlayerTable(a.ptr[3]);
    return p;
}

// Takes the fields in the order Encoder packs them. Each Next() moves the reader on, so swapping
// two reads changes the format. Any throw abandons the half-filled message, and the caller never
// sees it.
Message DecodeBody(MsgType type, Reader& r) {
    switch (type) {
    case MsgType::Hello: { msg::Hello m; m.version = Str(r.Next(), Limits::kMaxString); m.nickname = Str(r.Next(), Limits::kMaxNickname); return m; }
    case MsgType::JoinLobby: return msg::JoinLobby{};
    case MsgType::CreateRoom: { msg::CreateRoom m; m.name = Str(r.Next(), Limits::kMaxString); m.maxPlayers = Int32(r.Next()); m.open = Bool(r.Next()); return m; }
    case MsgType::JoinRoom: { msg::JoinRoom m; m.name = Str(r.Next(), Limits::kMaxString); return m; }
    case MsgType::JoinRandom: return msg::JoinRandom{};
    case MsgType::LeaveRoom: return msg::LeaveRoom{};
    case MsgType::Welcome: return msg::Welcome{};
    // Any int32 is accepted as the code, so a number without a FailCode name arrives just as it
    // was sent.
    case MsgType::Rejected: { msg::Rejected m; m.code = static_cast<FailCode>(Int32(r.Next())); m.message = Str(r.Next(), Limits::kMaxString); return m; }
    case MsgType::LobbyInfo: {
        msg::LobbyInfo m;
        m.playersOnline = Int32(r.Next());
        m.roomCount = Int32(r.Next());
        // A tighter bound than the 64 elements the unpacker lets through for any array.
        auto& rooms = Arr(r.Next(), Limits::kMaxListedRooms);
        for (std::uint32_t i = 0; i < rooms.size; ++i) {
            auto& e = Arr(rooms.ptr[i], 4);
            if (e.size != 4) throw Bad{};
            m.rooms.push_back({Str(e.ptr[0], Limits::kMaxString), Int32(e.ptr[1]), Int32(e.ptr[2]), Bool(e.ptr[3])});
        }
        return m;
    }
    case MsgType::OpFailed: {
        msg::OpFailed m;
        m.op = static_cast<MsgType>(Byte(r.Next()));
        m.code = static_cast<FailCode>(Int32(r.Next()));
        m.message = Str(r.Next(), Limits::kMaxString);
        return m;
    }
    case MsgType::RoomEnter: {
        msg::RoomEnter m;
        m.name = Str(r.Next(), Limits::kMaxString);
        m.maxPlayers = Int32(r.Next());
        m.open = Bool(r.Next());
        m.self = Int32(r.Next());
        m.master = Int32(r.Next());
        m.created = Bool(r.Next());
        m.props = ReadRoomTable(r.Next());
        return m;
    }
    case MsgType::RoomJoined: return msg::RoomJoined{};
    case MsgType::PlayerJoined: { msg::PlayerJoined m; m.player = ReadPlayer(r.Next()); m.existing = Bool(r.Next()); return m; }
    case MsgType::PlayerLeft: return msg::PlayerLeft{Int32(r.Next())};
    case MsgType::MasterChanged: return msg::MasterChanged{Int32(r.Next())};
    case MsgType::LeftRoom: return msg::LeftRoom{};
    case MsgType::PlayerNick: { msg::PlayerNick m; m.actor = Int32(r.Next()); m.nickname = Str(r.Next(), Limits::kMaxNickname); return m; }
    case MsgType::PlayerProps: { msg::PlayerProps m; m.actor = Int32(r.Next()); m.props = ReadPlayerTable(r.Next()); return m; }
    case MsgType::PlayerTeam: { msg::PlayerTeam m; m.actor = Int32(r.Next()); m.team = Byte(r.Next()); return m; }
    case MsgType::RoomProps: return msg::RoomProps{ReadRoomTable(r.Next())};
    case MsgType::RoomOpen: return msg::RoomOpen{Bool(r.Next())};
    case MsgType::Instantiate: {
        msg::Instantiate m;
        m.info.owner = Int32(r.Next());
        m.info.templateName = Str(r.Next(), Limits::kMaxString);
        m.info.position = ReadVec3(r.Next());
        m.info.rotation = ReadQuat(r.Next());
        m.info.group = Byte(r.Next());
        auto& ids = Arr(r.Next(), Limits::kMaxViews);
        for (std::uint32_t i = 0; i < ids.size; ++i) m.info.viewIds.push_back(Int32(ids.ptr[i]));
        return m;
    }
    case MsgType::Call: {
        msg::Call m;
        m.sender = Int32(r.Next());
        m.viewId = Int32(r.Next());
        const auto t = Byte(r.Next());
        // Tested on the raw byte before the cast. Master is taken as the highest target; one
        // numbered above it would be refused until this bound moves.
        if (t > static_cast<std::uint8_t>(NetTarget::Master)) throw Bad{};
        m.target = static_cast<NetTarget>(t);
        m.name = Str(r.Next(), Limits::kMaxString);
        // A call must name something, while the other texts, such as nicknames and room names, may
        // be empty as far as decoding goes.
        if (m.name.empty()) throw Bad{};
        m.args = Values(r.Next(), Limits::kMaxArgs);
        return m;
    }
    case MsgType::Sync: {
        msg::Sync m;
        m.sender = Int32(r.Next());
        m.viewId = Int32(r.Next());
        m.position = ReadVec3(r.Next());
        m.rotation = ReadQuat(r.Next());
        m.hasAnimator = Bool(r.Next());
        m.stateHash = Int32(r.Next());
        m.params = Values(r.Next(), Limits::kMaxSyncParams);
        return m;
    }
    }
    // Reached only for a type without a case above; Decode has already sorted those out through
    // FieldCount.
    throw Bad{};
}

// Field counts, checked before the body is read (a packet must match exactly).
int FieldCount(MsgType t) {
    // The counts leave out the version and type elements, and a nested array or table counts as
    // one field.
    switch (t) {
    case MsgType::Hello: return 2;
    case MsgType::JoinLobby: case MsgType::JoinRandom: case MsgType::LeaveRoom: case MsgType::Welcome:
    case MsgType::RoomJoined: case MsgType::LeftRoom: return 0;
    case MsgType::CreateRoom: return 3;
    case MsgType::JoinRoom: return 1;
    case MsgType::Rejected: return 2;
    case MsgType::LobbyInfo: return 3;
    case MsgType::OpFailed: return 3;
    case MsgType::RoomEnter: return 7;
    case MsgType::PlayerJoined: return 2;
    case MsgType::PlayerLeft: case MsgType::MasterChanged: return 1;
    case MsgType::PlayerNick: case MsgType::PlayerProps: case MsgType::PlayerTeam: return 2;
    case MsgType::RoomProps: case MsgType::RoomOpen: return 1;
    case MsgType::Instantiate: return 6;
    case MsgType::Call: return 5;
    case MsgType::Sync: return 7;
    }
    // A byte that matches no enumerator ends here, for example 7, and Decode reports UnknownType.
    return -1;
}

}  // namespace

// Maps the position in the variant to the wire number. They differ, as the enum has gaps: Welcome
// is alternative 6 but has the value 32.
MsgType TypeOf(const Message& m) {
    static constexpr MsgType kTypes[] = {
        MsgType::Hello, MsgType::JoinLobby, MsgType::CreateRoom, MsgType::JoinRoom, MsgType::JoinRandom, MsgType::LeaveRoom,
        MsgType::Welcome, MsgType::Rejected, MsgType::LobbyInfo, MsgType::OpFailed, MsgType::RoomEnter, MsgType::RoomJoined,
        MsgType::PlayerJoined, MsgType::PlayerLeft, MsgType::MasterChanged, MsgType::LeftRoom, MsgType::PlayerNick,
        MsgType::PlayerProps, MsgType::PlayerTeam, MsgType::RoomProps, MsgType::RoomOpen, MsgType::Instantiate, MsgType::Call,
        MsgType::Sync};
    // Catches a type added to Message but not to the table. It compares only the counts, so the
    // order has to be kept equal to that of the variant by hand.
    static_assert(std::size(kTypes) == std::variant_size_v<Message>);
    return kTypes[m.index()];
}

// 256 is only the starting capacity; the buffer grows as needed. The size is not held against
// Limits::kMaxPacket here, and Decode answers a larger packet with Oversized.
void Encode(const Message& m, std::vector<std::uint8_t>& out) {
    msgpack::sbuffer buf(256);
    Packer p(buf);
    std::visit(Encoder{p}, m);
    // assign replaces the old contents but can reuse the vector's storage, which helps a caller
    // that encodes many messages into the same vector.
    out.assign(reinterpret_cast<const std::uint8_t*>(buf.data()), reinterpret_cast<const std::uint8_t*>(buf.data()) + buf.size());
}

std::vector<std::uint8_t> Encode(const Message& m) {
    std::vector<std::uint8_t> out;
    Encode(m, out);
    return out;
}

// No exception raised while unpacking or reading fields leaves this function. Pass err to learn
// the cause; it is None after a success.
std::optional<Message> Decode(std::span<const std::uint8_t> bytes, DecodeError* err) {
    auto fail = [&](DecodeError e) -> std::optional<Message> {
        if (err) *err = e;
        return std::nullopt;
    };
    if (err) *err = DecodeError::None;
    if (bytes.empty()) return fail(DecodeError::Malformed);
    if (bytes.size() > Limits::kMaxPacket) return fail(DecodeError::Oversized);
    // Owns the unpacked objects. It is declared outside the try because root and the Reader below
    // point into it.
    msgpack::object_handle oh;
    try {
        std::size_t off = 0;
        // Limits make the unpacker refuse big containers before it allocates them.
        const msgpack::unpack_limit limit(/*array*/ 64, /*map*/ Limits::kMaxProps, /*str*/ Limits::kMaxString,
                                          /*bin*/ 0, /*ext*/ 0, /*depth*/ 5);
        // off comes back as the number of bytes consumed. A truncated packet or a container over
        // the limits throws and so ends as Malformed, not as Field. Depth 5 is enough, since the
        // deepest messages nest three containers, such as root, room list and room entry.
        oh = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size(), off, nullptr, nullptr, limit);
        if (off != bytes.size()) return fail(DecodeError::Malformed);  // trailing bytes
    } catch (...) {
        return fail(DecodeError::Malformed);
    }
    const msgpack::object& root = oh.get();
    // Guarantees what Reader relies on: the root is an array and holds at least the version and
    // the type.
    if (root.type != msgpack::type::ARRAY || root.via.array.size < 2) return fail(DecodeError::Malformed);
    try {
        Reader r(root);
        // The version comes before type and field count, so a packet of another version is
        // reported as Version even if its layout differs. The full int64 range lets any integer
        // below 2^63 reach the comparison; a non-integer throws and gives Field.
        if (Int(r.Next(), std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()) != kWireVersion)
            return fail(DecodeError::Version);
        // A type number outside 0..255 throws and gives Field; one inside that matches no message
        // gives UnknownType just below.
        const auto type = static_cast<MsgType>(Byte(r.Next()));
        const int fields = FieldCount(type);
        if (fields < 0) return fail(DecodeError::UnknownType);
        // Neither missing nor extra fields are tolerated: Hello needs a size of exactly 4. This
        // also means that DecodeBody does not run past the end of the array.
        if (r.size() != static_cast<std::size_t>(fields) + 2) return fail(DecodeError::Field);
        Message m = DecodeBody(type, r);
        return m;
    } catch (...) {
        return fail(DecodeError::Field);
    }
}

// Walks the text one character at a time: the lead byte gives the length and the top bits, each
// further byte adds six bits. C3 A9 gives (3 << 6) | 0x29 = 0xE9. An empty text is valid, and so
// is a zero byte.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) { ++i; continue; }
        int len;
        std::uint32_t cp;
        // The count of leading one bits is the length of the sequence. A continuation byte in lead
        // position (0x80 to 0xBF) and anything from 0xF8 up match no pattern and are refused.
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        // Has to precede the loop, which would otherwise read past the end when the text stops in
        // the middle of a character.
        if (i + static_cast<std::size_t>(len) > n) return false;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
        // ED A0 80 decodes to 0xD800, a surrogate, and F4 90 80 80 to 0x110000; both have
        // well-formed bytes and are caught only here.
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += static_cast<std::size_t>(len);
    }
    return true;
}

std::size_t TableBytes(const eng::RoomProps& t) {
    std::size_t n = 0;
    // Each entry counts its key, a flat 8 and the length of a text value. Key "map" with text
    // "arena" gives 3 + 8 + 5 = 16, with a number 3 + 8 = 11.
    for (auto& [k, v] : t) n += k.size() + 8 + (std::holds_alternative<std::string>(v) ? std::get<std::string>(v).size() : 0);
    return n;
}

// The values are all numbers here, so only the keys and the flat 8 per entry count; an empty table
// gives 0.
std::size_t TableBytes(const eng::PlayerProps& t) {
    std::size_t n = 0;
    for (auto& [k, v] : t) n += k.size() + 8;
    return n;
}

}  // namespace eng::net
