/*
 * Checks the msgpack wire format with values that must survive encoding and decoding, hand-packed
 * packets around each bound, and random damage to valid packets. SampleMessages feeds both the
 * round trip and the fuzz seeds, so a message added there is covered twice. Build and its helpers
 * write raw msgpack without Encode, which lets a test state a wrong count, type or size. Whatever
 * the fuzz test manages to decode goes through ExpectWithinLimits and then through a second round
 * trip.
 */
#include "engine/net/Wire.h"

#include <gtest/gtest.h>
#include <msgpack.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace eng::net;
using eng::NetTarget;

namespace {

// The fields hold values unlike each other where possible, so that swapped or dropped fields show
// up in the comparison. Among them are a nickname with multi-byte characters, negative numbers,
// the smallest 32-bit integer and a call with int, float, bool, vector and string arguments.
// Several messages without content are here as well.
std::vector<Message> SampleMessages() {
    InstInfo inst{7, "PlayerSoldier02", {1.5f, -2, 3}, eng::Quat(0.5f, 0.5f, -0.5f, 0.5f), 3, {7001, 7002}};
    PlayerInfo pl{3, "Guest42", 2, {{"score", 120}, {"respawn", -1}}};
    return {
        msg::Hello{"0.9", "Ünïcode✓"},
        msg::JoinLobby{},
        msg::CreateRoom{"myRoom", 10, false},
        msg::JoinRoom{"myRoom"},
        msg::JoinRandom{},
        msg::LeaveRoom{},
        msg::Welcome{},
        msg::Rejected{FailCode::VersionMismatch, "no"},
        msg::LobbyInfo{12, 2, {{"a", 1, 10, true}, {"b", 10, 10, false}}},
        msg::OpFailed{MsgType::JoinRoom, FailCode::RoomFull, "Game full"},
        msg::RoomEnter{"myRoom", 10, true, 4, 1, false, {{"curScn", std::string("DemoWorkerGame-Scene")}, {"n", -5}}},
        msg::RoomJoined{},
        msg::PlayerJoined{pl, true},
        msg::PlayerLeft{2},
        msg::MasterChanged{3},
        msg::LeftRoom{},
        msg::PlayerNick{3, "Bob"},
        msg::PlayerProps{3, {{"kill", 2}, {"death", std::numeric_limits<std::int32_t>::min()}}},
        msg::PlayerTeam{3, 1},
        msg::RoomProps{{{"RoomState", std::string("2")}}},
        msg::RoomOpen{false},
        msg::Instantiate{inst},
        msg::Call{3, 3001, NetTarget::Others, "OnShootRPC",
                  {std::int32_t{3001}, std::int32_t{-1}, 12.5f, true, eng::Vec3(1, 2, 3), eng::Vec2(4, 5), std::string("x")}},
        msg::Sync{3, 3001, {1, 2, 3}, eng::Quat(1, 0, 0, 0), true, -123456, {0.25f, true, std::int32_t{7}}},
    };
}

TEST(NetWire, EveryMessageRoundTrips) {
    for (auto& m : SampleMessages()) {
        auto bytes = Encode(m);
        DecodeError err;
        auto back = Decode(bytes, &err);
        // Stops before the optional is read when decoding failed, and prints the numeric type and
        // error because the message itself has no printer here.
        ASSERT_TRUE(back.has_value()) << "type " << int(TypeOf(m)) << " err " << int(err);
        // Compares the variants, so both the message type and its fields have to match.
        EXPECT_EQ(*back, m) << "type " << int(TypeOf(m));
    }
}

// Hand-built packets: [version, type, fields...] with one field out of bounds.
using Builder = std::function<void(msgpack::packer<msgpack::sbuffer>&)>;

// Runs the builder on a fresh buffer and copies the bytes out, since the buffer releases its
// memory when the function returns.
std::vector<std::uint8_t> Build(const Builder& b) {
    msgpack::sbuffer buf;
    msgpack::packer<msgpack::sbuffer> p(buf);
    b(p);
    return {reinterpret_cast<const std::uint8_t*>(buf.data()), reinterpret_cast<const std::uint8_t*>(buf.data()) + buf.size()};
}

// Starts a packet whose array length is the field count plus two, for version and type: a Hello
// with 2 fields is an array of 4. The caller must then pack exactly that many fields, because the
// packer does not check it and a mismatch would be refused for the wrong reason.
void Head(msgpack::packer<msgpack::sbuffer>& p, MsgType t, int fields, std::int64_t version = kWireVersion) {
    p.pack_array(static_cast<std::uint32_t>(fields + 2));
    p.pack(version);
    p.pack(static_cast<int>(t));
}

// A call has five fields, and the argument array counts as one of them however long it is.
// Everything but its length is acceptable, so nArgs alone decides the outcome.
void CallWithArgs(msgpack::packer<msgpack::sbuffer>& p, int nArgs) {
    Head(p, MsgType::Call, 5);
    p.pack(1);
    p.pack(1001);
    p.pack(0);
    p.pack(std::string("OnShootRPC"));
    p.pack_array(static_cast<std::uint32_t>(nArgs));
    for (int i = 0; i < nArgs; ++i) p.pack(i);
}

// The keys k0, k1 and so on are distinct, because a repeated key is refused for its own reason and
// would hide the limit on the count.
void PropsWith(msgpack::packer<msgpack::sbuffer>& p, int n) {
    Head(p, MsgType::PlayerProps, 2);
    p.pack(1);
    p.pack_map(static_cast<std::uint32_t>(n));
    for (int i = 0; i < n; ++i) { p.pack("k" + std::to_string(i)); p.pack(i); }
}

TEST(NetWire, OutOfBoundsFieldsAreRefused) {
    // All characters are one byte, so these lengths are also byte counts, one on each side of the
    // nickname limit.
    const std::string longNick(33, 'a');
    const std::string okNick(32, 'a');
    struct Case {
        const char* what;
        Builder build;
        bool accepted;
    };
    // Where a limit has a row exactly at the bound, that row must be accepted. It shows that the
    // builder makes a sound packet, so the refusal one step further comes from the limit and not
    // from a packing mistake.
    const std::vector<Case> cases = {
        {"nickname of 32 bytes", [&](auto& p) { Head(p, MsgType::Hello, 2); p.pack("0.9"); p.pack(okNick); }, true},
        {"nickname of 33 bytes", [&](auto& p) { Head(p, MsgType::Hello, 2); p.pack("0.9"); p.pack(longNick); }, false},
        {"nickname with broken UTF-8", [&](auto& p) { Head(p, MsgType::Hello, 2); p.pack("0.9"); p.pack(std::string("a\xC3(")); }, false},
        {"overlong UTF-8 slash", [&](auto& p) { Head(p, MsgType::Hello, 2); p.pack("0.9"); p.pack(std::string("\xC0\xAF")); }, false},
        {"UTF-16 surrogate in UTF-8", [&](auto& p) { Head(p, MsgType::Hello, 2); p.pack("0.9"); p.pack(std::string("\xED\xA0\x80")); }, false},
        {"room name of 256 bytes", [&](auto& p) { Head(p, MsgType::JoinRoom, 1); p.pack(std::string(256, 'r')); }, true},
        {"room name of 257 bytes", [&](auto& p) { Head(p, MsgType::JoinRoom, 1); p.pack(std::string(257, 'r')); }, false},
        {"16 call arguments", [&](auto& p) { CallWithArgs(p, 16); }, true},
        {"17 call arguments", [&](auto& p) { CallWithArgs(p, 17); }, false},
        {"64 properties", [&](auto& p) { PropsWith(p, 64); }, true},
        {"65 properties", [&](auto& p) { PropsWith(p, 65); }, false},
        {"other wire version", [&](auto& p) { Head(p, MsgType::JoinLobby, 0, kWireVersion + 1); }, false},
        {"unknown message type", [&](auto& p) { p.pack_array(2); p.pack(kWireVersion); p.pack(200); }, false},
        {"missing field", [&](auto& p) { Head(p, MsgType::CreateRoom, 2); p.pack("r"); p.pack(10); }, false},
        {"extra field", [&](auto& p) { Head(p, MsgType::JoinRoom, 2); p.pack("r"); p.pack(1); }, false},
        {"string where int belongs", [&](auto& p) { Head(p, MsgType::PlayerLeft, 1); p.pack("3"); }, false},
        {"int beyond 32 bits", [&](auto& p) { Head(p, MsgType::PlayerLeft, 1); p.pack(std::int64_t{1} << 40); }, false},
        {"team beyond a byte", [&](auto& p) { Head(p, MsgType::PlayerTeam, 2); p.pack(1); p.pack(256); }, false},
        {"call target 3", [&](auto& p) { Head(p, MsgType::Call, 5); p.pack(0); p.pack(1001); p.pack(3); p.pack("F"); p.pack_array(0); }, false},
        {"empty call name", [&](auto& p) { Head(p, MsgType::Call, 5); p.pack(0); p.pack(1001); p.pack(0); p.pack(""); p.pack_array(0); }, false},
        {"NaN position", [&](auto& p) {
             // The seven fields are complete and of the right types; only the first coordinate is
             // not a finite number.
             Head(p, MsgType::Sync, 7); p.pack(0); p.pack(1001);
             p.pack_array(3); p.pack(std::nanf("")); p.pack(0.f); p.pack(0.f);
             p.pack_array(4); for (int i = 0; i < 4; ++i) p.pack(0.5f);
             p.pack(false); p.pack(0); p.pack_array(0); }, false},
        {"four-float argument", [&](auto& p) {
             // The outer array is the argument list with one entry, and the inner one is that
             // entry. Vectors of two and three floats are valid arguments in the samples, but four
             // floats are not.
             Head(p, MsgType::Call, 5); p.pack(0); p.pack(1001); p.pack(0); p.pack("F");
             p.pack_array(1); p.pack_array(4); for (int i = 0; i < 4; ++i) p.pack(1.f); }, false},
        {"17 view ids", [&](auto& p) {
             // The packet has the six fields that an instantiation needs, in order, and the ids
             // 1001 to 1017 are distinct, which leaves their number as the reason for refusal.
             Head(p, MsgType::Instantiate, 6); p.pack(0); p.pack("PlayerSoldier");
             p.pack_array(3); for (int i = 0; i < 3; ++i) p.pack(0.f);
             p.pack_array(4); for (int i = 0; i < 4; ++i) p.pack(0.5f);
             p.pack(0); p.pack_array(17); for (int i = 0; i < 17; ++i) p.pack(1001 + i); }, false},
        {"binary blob", [&](auto& p) { Head(p, MsgType::JoinRoom, 1); p.pack_bin(3); p.pack_bin_body("abc", 3); }, false},
        {"duplicate property key", [&](auto& p) {
             // The map header announces two entries and two follow, so the packet is well formed
             // and only the repeated "k" is at fault.
             Head(p, MsgType::PlayerProps, 2); p.pack(1); p.pack_map(2); p.pack("k"); p.pack(1); p.pack("k"); p.pack(2); }, false},
        {"not an array", [&](auto& p) { p.pack(5); }, false},
        {"deep nesting", [&](auto& p) { for (int i = 0; i < 40; ++i) p.pack_array(1); p.pack(1); }, false},
    };
    for (auto& c : cases) {
        auto bytes = Build(c.build);
        // Only acceptance is compared, not the error code, so a row does not show which check
        // refused it.
        EXPECT_EQ(Decode(bytes).has_value(), c.accepted) << c.what;
    }
}

TEST(NetWire, PacketsBeyond16KiBAndTrailingBytesAreRefused) {
    auto ok = Encode(msg::JoinLobby{});
    // The copy decodes up to its last byte, so it can only be refused for what follows the
    // complete message.
    auto trailing = ok;
    trailing.push_back(0xC0);
    EXPECT_FALSE(Decode(trailing).has_value());
    std::vector<std::uint8_t> big(Limits::kMaxPacket + 1, 0x90);
    DecodeError err;
    EXPECT_FALSE(Decode(big, &err).has_value());
    // The content is not a valid message either, so expecting Oversized pins down that length is
    // reported ahead of any complaint about content.
    EXPECT_EQ(err, DecodeError::Oversized);
    EXPECT_FALSE(Decode({}).has_value());
}

// Every decoded message must respect the limits the server relies on.
void ExpectWithinLimits(const Message& m) {
    // Length is counted in bytes, and the text must also be valid UTF-8, since cutting or flipping
    // a byte can break a character without changing the length.
    auto str = [](const std::string& s, std::size_t n) { EXPECT_LE(s.size(), n); EXPECT_TRUE(IsValidUtf8(s)); };
    auto args = [&](const std::vector<eng::NetValue>& vs, std::size_t n) {
        EXPECT_LE(vs.size(), n);
        // get_if returns null for the other alternatives, so each value meets only the check for
        // the type it holds.
        for (auto& v : vs) {
            if (auto* s = std::get_if<std::string>(&v)) str(*s, Limits::kMaxString);
            if (auto* f = std::get_if<float>(&v)) { EXPECT_TRUE(std::isfinite(*f)); }
        }
    };
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // A message type with no branch here passes unchecked, so a new type with limits needs
            // its own line.
            if constexpr (std::is_same_v<T, msg::Hello>) { str(x.nickname, Limits::kMaxNickname); str(x.version, Limits::kMaxString); }
            if constexpr (std::is_same_v<T, msg::PlayerNick>) str(x.nickname, Limits::kMaxNickname);
            if constexpr (std::is_same_v<T, msg::PlayerProps>) { EXPECT_LE(x.props.size(), Limits::kMaxProps); }
            // Room properties are measured by the total size of the table, unlike player
            // properties, which are counted by entries.
            if constexpr (std::is_same_v<T, msg::RoomProps>) { EXPECT_LE(TableBytes(x.props), Limits::kMaxTableBytes); }
            if constexpr (std::is_same_v<T, msg::Call>) { args(x.args, Limits::kMaxArgs); str(x.name, Limits::kMaxString); }
            if constexpr (std::is_same_v<T, msg::Sync>) args(x.params, Limits::kMaxSyncParams);
            if constexpr (std::is_same_v<T, msg::Instantiate>) { EXPECT_LE(x.info.viewIds.size(), Limits::kMaxViews); }
        },
        m);
}

TEST(NetWire, FuzzedPacketsAreDroppedOrDecodedWithinLimits) {
    // The standard fixes the output of mt19937, and plain remainders are used instead of library
    // distributions, so a failing iteration can be repeated.
    std::mt19937 rng(20261226);
    std::vector<std::vector<std::uint8_t>> seeds;
    for (auto& m : SampleMessages()) seeds.push_back(Encode(m));
    int decoded = 0, dropped = 0;
    for (int i = 0; i < 100000; ++i) {
        std::vector<std::uint8_t> pkt;
        // About one packet in eight is pure noise of 0 to 95 bytes. The rest start from a valid
        // message, because noise alone would rarely get past the first checks.
        const int mode = static_cast<int>(rng() % 8);
        if (mode == 0) {
            pkt.resize(rng() % 96);
            for (auto& b : pkt) b = static_cast<std::uint8_t>(rng());
        } else {
            pkt = seeds[rng() % seeds.size()];
            const int edits = 1 + static_cast<int>(rng() % 4);
            // A cut at position 0 leaves nothing, so emptiness is tested before every edit;
            // otherwise the remainder below would divide by zero.
            for (int e = 0; e < edits && !pkt.empty(); ++e) {
                const std::size_t at = rng() % pkt.size();
                switch (rng() % 5) {
                case 0: pkt[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
                case 1: pkt[at] = static_cast<std::uint8_t>(rng()); break;
                // Keeps the first at bytes, so the packet ends in the middle of what its headers
                // announce.
                case 2: pkt.resize(at); break;
                // An extra byte shifts everything behind it, which makes later fields be read from
                // the wrong place.
                case 3: pkt.insert(pkt.begin() + static_cast<long>(at), static_cast<std::uint8_t>(rng())); break;
                case 4: {  // a length byte pushed to the maximum makes the unpacker look far ahead
                    static constexpr std::uint8_t kBig[] = {0xDD, 0xDF, 0xDB, 0xC6, 0xFF};
                    pkt[at] = kBig[rng() % std::size(kBig)];
                    break;
                }
                }
            }
        }
        auto m = Decode(pkt);
        // A refusal is a valid outcome and needs no further check; reading the packet must simply
        // end in an answer.
        if (!m) { ++dropped; continue; }
        ++decoded;
        ExpectWithinLimits(*m);
        // What decodes re-encodes to something that decodes to the same message.
        auto again = Decode(Encode(*m));
        // A decoded message that Encode turns into something unreadable would mean that the two
        // disagree about a bound.
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, *m);
    }
    // Each iteration adds to exactly one counter, so the sum shows that the loop ran to its end.
    EXPECT_EQ(decoded + dropped, 100000);
    EXPECT_GT(dropped, 50000);  // most mutations break a packet
    EXPECT_GT(decoded, 100);    // and some survive, so the decoder paths were walked
}

TEST(NetWire, Utf8Validation) {
    // The valid rows take one, two, three and four bytes per character. Among the invalid ones,
    // "\x80" is a continuation byte with no lead, while "\xC3" and "\xE2\x9C" end before their
    // sequence is complete.
    const std::pair<std::string, bool> cases[] = {
        {"plain", true}, {"\xC3\xA9", true}, {"\xE2\x9C\x93", true}, {"\xF0\x9F\x98\x80", true},
        {"\x80", false}, {"\xC3", false}, {"\xE2\x9C", false}, {"\xF4\x90\x80\x80", false},  // > U+10FFFF
        {"\xE0\x80\xAF", false},  // overlong
        {"\xFF", false},
    };
    for (auto& [s, ok] : cases) EXPECT_EQ(IsValidUtf8(s), ok) << s;
}

}  // namespace
