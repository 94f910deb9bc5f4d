/*
 * Four 32-bit words of state are filled by Seed and stepped by NextUInt, and the integer, float
 * and vector draws all come from that one stream. Results therefore depend on the seed and on how
 * many draws came before. The Rand functions draw from the current world's Random service, so they
 * share its stream with other users of that service.
 */
#include "engine/core/Random.h"

#include "engine/core/World.h"

#include <cmath>

namespace eng {

namespace {

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// splitmix64 spreads a small seed over the whole state (never all zero).
std::uint64_t SplitMix64(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

Random::Random(World& world) { Seed(world.options().seed); }

Random::Random(std::uint32_t seed) { Seed(seed); }

void Random::Seed(std::uint32_t seed) {
    std::uint64_t s = seed;
    const std::uint64_t a = SplitMix64(s);
    const std::uint64_t b = SplitMix64(s);
    m_state = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(b),
               static_cast<std::uint32_t>(b >> 32)};
    // An all-zero state would stay zero, since the step only xors, shifts and rotates.
    if ((m_state[0] | m_state[1] | m_state[2] | m_state[3]) == 0) m_state[0] = 1;
}

std::uint32_t Random::NextUInt() {
    const std::uint32_t result = Rotl(m_state[1] * 5, 7) * 9;
    // Taken before the xors below change m_state[1]; the result above also uses the old word.
    const std::uint32_t t = m_state[1] << 9;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = Rotl(m_state[3], 11);
    return result;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Subtracting in 64 bits avoids int overflow: -2000000000 to 2000000000 gives 4000000000,
    // which fits the unsigned span.
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    // Reject the top sliver so every value is equally likely.
    const std::uint32_t limit = 0xFFFFFFFFu - (0xFFFFFFFFu % span + 1) % span;
    // For span 10 the limit is 4294967289, leaving 4294967290 accepted values, exactly 429496729
    // per remainder. A rejected value costs another draw.
    std::uint32_t r;
    do r = NextUInt();
    while (r > limit);
    return static_cast<int>(static_cast<std::int64_t>(a) + r % span);
}

float Random::value() {
    // 24 bits map exactly onto floats, 0 and 1 both reachable.
    return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float a, float b) { return a + (b - a) * value(); }

Vec3 Random::insideUnitSphere() {
    // Draws from the enclosing cube until a point lands in the sphere, about 52% of tries.
    for (;;) {
        const Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::onUnitSphere() {
    for (;;) {
        const Vec3 p = insideUnitSphere();
        const float len2 = glm::dot(p, p);
        // Skips points too near the centre, where the division would blow up.
        if (len2 > 1e-6f) return p / std::sqrt(len2);
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        const Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

namespace Rand {

namespace {
Random& Current() { return World::current().Service<Random>(); }
}  // namespace

int Range(int a, int b) { return Current().Range(a, b); }
float Range(float a, float b) { return Current().Range(a, b); }
float Value() { return Current().value(); }
Vec3 InsideUnitSphere() { return Current().insideUnitSphere(); }
Vec2 InsideUnitCircle() { return Current().insideUnitCircle(); }

}  // namespace Rand

}  // namespace eng
