/*
 * Pins down how slash-separated integer text is read and written back. A table of inputs goes
 * through the parser, the field counter and bounded reads, which have to agree with each other.
 * Single fields are then read by position with a fallback and a range, and a list is joined again.
 */
#include "game/core/SlashList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

TEST(SlashList, ParsingNeverThrowsAndMarksNonNumbers) {
    using F = std::vector<std::optional<int>>;
    struct Case {
        const char* text;
        F fields;
    };
    const auto n = std::nullopt;
    // A plus sign, a blank beside the digits or a value past the int range gives an empty field,
    // not an error, so later fields keep their positions: "1//3/" has four.
    const Case cases[] = {
        {"0/1", {0, 1}},
        {"5/0/2/0/0/0", {5, 0, 2, 0, 0, 0}},
        {"", {n}},
        {"/", {n, n}},
        {"1//3/", {1, n, 3, n}},
        {"-4/+4/ 4/4 ", {-4, n, n, n}},
        {"2147483647/2147483648/-2147483649", {2147483647, n, n}},
        {"1.5/0x10/1e3/abc", {n, n, n, n}},
        {"\xff\xfe/7", {n, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(slash_list::Parse(c.text), c.fields);
        EXPECT_EQ(slash_list::FieldCount(c.text), c.fields.size());
        // Bounded reads give the same fields, only fewer.
        for (std::size_t k : {std::size_t{0}, std::size_t{2}, std::size_t{9}})
            EXPECT_EQ(slash_list::Parse(c.text, k), F(c.fields.begin(), c.fields.begin() + std::min(k, c.fields.size())));
    }
    EXPECT_TRUE(slash_list::IsClean("1/2/3"));
    EXPECT_FALSE(slash_list::IsClean("1//3"));
    EXPECT_FALSE(slash_list::IsClean(""));
}

TEST(SlashList, FieldsFallBackAndClamp) {
    // Field 1 is no number and field 4 does not exist, so both give the fallback; -3 and 99 are
    // numbers, so they are clamped to 0 and 10.
    const auto f = slash_list::Parse("5/x/-3/99");
    EXPECT_EQ(slash_list::Field(f, 0, 1, 0, 10), 5);
    EXPECT_EQ(slash_list::Field(f, 1, 1, 0, 10), 1);
    EXPECT_EQ(slash_list::Field(f, 2, 1, 0, 10), 0);
    EXPECT_EQ(slash_list::Field(f, 3, 1, 0, 10), 10);
    EXPECT_EQ(slash_list::Field(f, 4, 7, 0, 10), 7);
    const int v[] = {1, 0, -2};
    EXPECT_EQ(slash_list::Join(v), "1/0/-2");
    EXPECT_EQ(slash_list::Join(std::span<const int>()), "");
}

}  // namespace
