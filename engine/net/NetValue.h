#pragma once
// Values that travel between devices: call arguments and property values.
#include "engine/core/Types.h"

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <variant>

namespace eng {

// One typed argument of a named call (order of the alternatives is the wire tag order).
using NetValue = std::variant<std::int32_t, float, bool, std::string, Vec2, Vec3>;

// Room properties hold integers or texts; player properties only integers.
using PropValue = std::variant<std::int32_t, std::string>;
using RoomProps = std::map<std::string, PropValue, std::less<>>;
using PlayerProps = std::map<std::string, std::int32_t, std::less<>>;

enum class NetTarget : std::uint8_t { All = 0, Others = 1, Master = 2 };

// Team byte of a player: none 0, red 1, blue 2 (the game gives the meaning).
using NetTeam = std::uint8_t;

namespace detail {
template <class T>
NetValue ToNetValue(T&& v) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, bool>) return NetValue{v};
    else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) return NetValue{static_cast<float>(v)};
    else if constexpr (std::is_enum_v<D>) return NetValue{static_cast<std::int32_t>(v)};
    else if constexpr (std::is_integral_v<D>) {
        static_assert(sizeof(D) <= 4, "net calls carry 32-bit integers");
        return NetValue{static_cast<std::int32_t>(v)};
    } else if constexpr (std::is_convertible_v<D, std::string>) return NetValue{std::string(v)};
    else if constexpr (std::is_same_v<D, std::string_view>) return NetValue{std::string(v)};
    else if constexpr (std::is_same_v<D, Vec2> || std::is_same_v<D, Vec3>) return NetValue{v};
    else static_assert(sizeof(D) == 0, "unsupported net call argument type");
}
}  // namespace detail

}  // namespace eng
