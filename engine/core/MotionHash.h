#pragma once
// Hash of an animator state path ("Base Layer.Run"): the zlib CRC-32 of its
// bytes read as a signed 32-bit int, so stored hashes keep their values.
#include <string_view>

namespace eng {

int MotionHash(std::string_view path);

}  // namespace eng
