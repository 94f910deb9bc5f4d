/*
 * Splits text at '/' and converts the pieces one by one, so a bad field becomes nullopt and its
 * neighbours keep their positions. IsClean goes through the Parse loop, while FieldCount only
 * counts separators and so agrees with an unlimited Parse. Join builds the same form from
 * integers.
 */
#include "game/core/SlashList.h"

#include <charconv>

namespace slash_list {

namespace {
std::optional<int> ParseField(std::string_view f) {
    if (f.empty()) return std::nullopt;
    int value = 0;
    const char* end = f.data() + f.size();
    auto [ptr, ec] = std::from_chars(f.data(), end, value, 10);
    // The whole field must be consumed: "12x" stops at x with ptr short of end, so it reads as
    // absent.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}
}  // namespace

std::vector<std::optional<int>> Parse(std::string_view text) { return Parse(text, std::string_view::npos); }

std::vector<std::optional<int>> Parse(std::string_view text, std::size_t maxFields) {
    std::vector<std::optional<int>> fields;
    std::size_t start = 0;
    while (fields.size() < maxFields) {
        const std::size_t slash = text.find('/', start);
        const std::string_view f = text.substr(start, slash == std::string_view::npos ? std::string_view::npos
                                                                                      : slash - start);
        fields.push_back(ParseField(f));
        if (slash == std::string_view::npos) break;
        // After a trailing slash start equals the text's size, which substr accepts, so "7/" gives
        // 7 and one absent field.
        start = slash + 1;
    }
    return fields;
}

std::size_t FieldCount(std::string_view text) {
    std::size_t n = 1;
    for (char c : text) n += c == '/';
    return n;
}

bool IsClean(std::string_view text) {
    for (const auto& f : Parse(text))
        if (!f) return false;
    return true;
}

std::string Join(std::span<const int> values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += '/';
        out += std::to_string(values[i]);
    }
    return out;
}

}  // namespace slash_list
