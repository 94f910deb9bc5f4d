#pragma once
// Stored slash lists: decimal integers joined by "/". Parsing never throws: a
// field that is not a decimal integer within int range reads as absent.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace slash_list {

std::vector<std::optional<int>> Parse(std::string_view text);
// Only the first maxFields fields: a list longer than its record costs nothing.
std::vector<std::optional<int>> Parse(std::string_view text, std::size_t maxFields);
// The number of fields, without parsing them.
std::size_t FieldCount(std::string_view text);
// True when every field is a decimal integer.
bool IsClean(std::string_view text);
std::string Join(std::span<const int> values);

// Field i clamped to [lo, hi], or fallback when absent or not a number.
inline int Field(const std::vector<std::optional<int>>& fields, std::size_t i, int fallback, int lo, int hi) {
    if (i >= fields.size() || !fields[i]) return fallback;
    const int v = *fields[i];
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace slash_list
