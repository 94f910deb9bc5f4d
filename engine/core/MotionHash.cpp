#include "engine/core/MotionHash.h"

#include <zlib.h>

#include <cstdint>

namespace eng {

int MotionHash(std::string_view path) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // crc32 takes a uInt length: feed long input in chunks.
    const auto* bytes = reinterpret_cast<const Bytef*>(path.data());
    std::size_t left = path.size();
    while (left > 0) {
        const auto n = static_cast<uInt>(left > 0x40000000u ? 0x40000000u : left);
        crc = crc32(crc, bytes, n);
        bytes += n;
        left -= n;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(crc));
}

}  // namespace eng
