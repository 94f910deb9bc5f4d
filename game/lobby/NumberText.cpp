/*
 * Formats through to_chars and integer digits, which ignore the locale. Grouped falls back to
 * Plain for values it cannot hold as a whole number of decimal units.
 */
#include "game/lobby/NumberText.h"

#include <charconv>
#include <cmath>

namespace number_text {

std::string Plain(float value) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string Grouped(double value, int decimals) {
    if (!std::isfinite(value)) return Plain(static_cast<float>(value));
    decimals = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
    const double scale = std::pow(10.0, decimals);
    const double scaled = std::round(std::fabs(value) * scale);
    // Keeps the cast below within the range of unsigned long long.
    if (scaled >= 9.0e18) return Plain(static_cast<float>(value));
    auto units = static_cast<unsigned long long>(scaled);
    const auto factor = static_cast<unsigned long long>(scale);
    const unsigned long long whole = units / factor, frac = units % factor;

    std::string digits = std::to_string(whole);
    std::string out;
    // Length of the first group: 1234567 has seven digits, so lead is 1 and commas go before
    // indexes 1 and 4, giving "1,234,567".
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i >= lead && (i - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    if (decimals > 0) {
        std::string f = std::to_string(frac);
        // Restores leading zeros: 1.05 with two decimals has frac 5, written "05".
        out += '.' + std::string(static_cast<std::size_t>(decimals) - f.size(), '0') + f;
    }
    // A value that rounds to zero gets no minus: -0.04 with one decimal is "0.0".
    if (value < 0 && units != 0) out.insert(out.begin(), '-');
    return out;
}

}  // namespace number_text
