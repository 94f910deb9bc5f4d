#pragma once
// Counters kept in files (ledgers, cloud copies, saved profiles) are outside
// input: read them into a range the code can add to, and add without
// wrapping, so that a stored maximum plus one stays the maximum.
#include <concepts>
#include <limits>
#include <utility>

namespace eng {

template <std::integral T>
constexpr T SaturatingAdd(T a, T b) {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// v clamped into [lo, hi], whatever integer type it was read as.
template <std::integral T, std::integral V>
constexpr T ClampCounter(V v, T lo, T hi) {
    if (std::cmp_less(v, lo)) return lo;
    if (std::cmp_greater(v, hi)) return hi;
    return static_cast<T>(v);
}

}  // namespace eng
