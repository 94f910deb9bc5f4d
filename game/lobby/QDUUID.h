#pragma once
// The support library's device identifier: a version-1-style UUID text
// (RFC 4122 layout) from the local clock and the engine's random numbers.
#include "engine/core/Component.h"

#include <array>
#include <cstdint>
#include <string>

namespace QD {

class UUID : public eng::Component {
public:
    struct velq_uuid_t {
        std::uint32_t time_low = 0;
        std::uint16_t time_mid = 0;
        std::uint16_t time_hi_and_version = 0;
        std::uint8_t clock_seq_hi_and_reserved = 0;
        std::uint8_t clock_seq_low = 0;
        std::array<std::uint8_t, 6> node{};
    };

    // The 100-ns intervals from 1582-10-15 to 1970-01-01.
    static constexpr std::uint64_t kGregorianOffset = 0x01B21DD213814000ULL;

    // 36 characters, XXXXXXXX-XXXX-1XXX-YYZZ-NNNNNNNNNNNN.
    static std::string M_Create_UUID();

    // Whole seconds from 1970-01-01 00:00 to now, local time.
    static std::uint64_t time();
    // The next 15 bits of the seeded generator.
    static std::uint32_t _rand();
    // 100-ns ticks from 1970 to now (local time), times 10, plus the offset.
    static std::uint64_t get_system_time();
    // Bytes 0..13 from seven values in [0, 65535), low byte first; 14, 15 zero.
    static void get_random(std::array<std::uint8_t, 16>& seed);

    // The generator state, per world (the current one's).
    static std::uint64_t& g_nSeed();
};

}  // namespace QD
