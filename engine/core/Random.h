#pragma once
// Seedable random numbers, identical on every platform: our own generator
// (xoshiro128**) and our own conversions, no std distributions.
#include "engine/core/Types.h"

#include <array>
#include <cstdint>

namespace eng {

class World;

class Random {
public:
    // Seeded from the world's options (--seed).
    explicit Random(World& world);
    explicit Random(std::uint32_t seed);

    void Seed(std::uint32_t seed);

    // Uniform in [a, b); a when b <= a.
    int Range(int a, int b);
    // Uniform in [a, b] (both bounds reachable).
    float Range(float a, float b);
    // Uniform in [0, 1].
    float value();
    Vec3 insideUnitSphere();
    Vec3 onUnitSphere();
    Vec2 insideUnitCircle();

    // The raw 32-bit output.
    std::uint32_t NextUInt();

private:
    std::array<std::uint32_t, 4> m_state{};
};

// The current world's Random service.
namespace Rand {
int Range(int a, int b);
float Range(float a, float b);
float Value();
Vec3 InsideUnitSphere();
Vec2 InsideUnitCircle();
}  // namespace Rand

}  // namespace eng
