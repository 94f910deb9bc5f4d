/*
 * Supplies the local time, from the injected source if there is one, and turns dates into text.
 * The static Format and MakeDate use only their arguments, so they give the same result whatever
 * the source.
 */
#include "engine/core/Clock.h"

#include <array>
#include <cstdio>

namespace eng {

DateClock::DateClock(World&) {}

std::tm DateClock::Now() const {
    if (m_source) return m_source();
    const std::time_t now = std::time(nullptr);
    std::tm out{};
    localtime_r(&now, &out);
    return out;
}

std::string DateClock::Format(std::string_view pattern) const { return Format(Now(), pattern); }

std::string DateClock::Format(const std::tm& t, std::string_view pattern) {
    struct Token {
        std::string_view text;
        int width;
        int value;
    };
    const std::array<Token, 6> tokens{{
        {"yyyy", 4, t.tm_year + 1900},
        {"MM", 2, t.tm_mon + 1},
        {"dd", 2, t.tm_mday},
        {"HH", 2, t.tm_hour},
        {"mm", 2, t.tm_min},
        {"ss", 2, t.tm_sec},
    }};
    std::string out;
    out.reserve(pattern.size() + 4);
    std::size_t i = 0;
    while (i < pattern.size()) {
        const Token* hit = nullptr;
        // Tokens are case-sensitive, which keeps MM (month) apart from mm (minute). For 5 March,
        // "dd.MM" gives "05.03"; a lone "d" matches nothing and is copied.
        for (const Token& tok : tokens)
            if (pattern.substr(i, tok.text.size()) == tok.text) {
                hit = &tok;
                break;
            }
        if (!hit) {
            out += pattern[i++];
            continue;
        }
        char buf[16];
        // The width is a minimum: short values are padded with zeros, longer ones are not cut.
        std::snprintf(buf, sizeof buf, "%0*d", hit->width, hit->value);
        out += buf;
        i += hit->text.size();
    }
    return out;
}

// Month counts from 1 here and from 0 in tm. Excess carries over: 2024, 13, 1 gives 1 January
// 2025.
std::tm DateClock::MakeDate(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // Normalize as UTC so the result does not depend on the machine's zone or DST.
    const std::time_t flat = timegm(&t);
    std::tm out{};
    gmtime_r(&flat, &out);
    return out;
}

}  // namespace eng
