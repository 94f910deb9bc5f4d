/*
 * Builds an identifier text from the device's local clock and the engine's random service. The
 * time fills the first three groups, a generator reseeded with the current second fills the
 * fourth, and random bytes fill the last. The generator state lives in the current world's
 * services, so a world must be current before an identifier is made.
 */
#include "game/lobby/QDUUID.h"

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

#include <chrono>
#include <cstdio>
#include <ctime>

ENG_COMPONENT(QD::UUID) {}

namespace QD {

namespace {

struct Seed {
    std::uint64_t value = 0;
};

// Seconds since 1970 of the device's local date and time (the clock's own).
std::int64_t LocalSeconds() {
    std::tm local = eng::World::current().Service<eng::DateClock>().Now();
    return static_cast<std::int64_t>(timegm(&local));
}

}  // namespace

std::uint64_t& UUID::g_nSeed() { return eng::World::current().Service<Seed>().value; }

std::uint64_t UUID::time() {
    const std::int64_t s = LocalSeconds();
    return s < 0 ? 0 : static_cast<std::uint64_t>(s);
}

// Steps the state first and then returns its bits 16 to 30. A state of 0 becomes 0x269EC3 and
// yields 0x26, which is 38.
std::uint32_t UUID::_rand() {
    std::uint64_t& seed = g_nSeed();
    seed = seed * 0x343FDULL + 0x269EC3ULL;
    return static_cast<std::uint32_t>((seed >> 16) & 0x7FFF);
}

std::uint64_t UUID::get_system_time() {
    using namespace std::chrono;
    const auto sinceEpoch = system_clock::now().time_since_epoch();
    // Keeps just the part below one second, because the whole seconds come from time():
    // 123,456,789 ns adds 1,234,567 ticks.
    const auto sub = duration_cast<nanoseconds>(sinceEpoch - duration_cast<seconds>(sinceEpoch)).count();
    const std::uint64_t ticks = time() * 10'000'000ULL + static_cast<std::uint64_t>(sub / 100);
    return ticks * 10ULL + kGregorianOffset;
}

void UUID::get_random(std::array<std::uint8_t, 16>& seed) {
    seed.fill(0);
    auto& random = eng::World::current().Service<eng::Random>();
    for (int i = 0; i < 7; ++i) {
        const int v = random.Range(0, 65535);
        seed[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
        seed[2 * i + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
}

std::string UUID::M_Create_UUID() {
    const std::uint64_t t = get_system_time();
    std::array<std::uint8_t, 16> seed{};
    get_random(seed);
    // Sets the multicast bit, which marks the node as random so that it cannot equal a real
    // network card's address.
    seed[0] |= 1;
    g_nSeed() = time();
    const std::uint32_t r = _rand();

    char head[32];
    std::snprintf(head, sizeof head, "%08X-%04X-%04X-%02X%02X-", static_cast<unsigned>(t & 0xFFFFFFFFULL),
                  static_cast<unsigned>((t >> 32) & 0xFFFF), static_cast<unsigned>(((t >> 48) & 0xFFFF) | 0x1000),
                  static_cast<unsigned>(0x80 | ((r >> 8) & 0x3F)), static_cast<unsigned>(r & 0xFF));
    std::string text = head;
    for (int i = 0; i < 6; ++i) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02X", seed[static_cast<std::size_t>(i)]);
        text += byte;
    }
    return text;
}

}  // namespace QD
