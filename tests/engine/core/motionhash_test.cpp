/*
 * Pins MotionHash to fixed signed values for several layer paths, and checks that a view into a
 * longer text is hashed by its own length.
 */
#include "engine/core/MotionHash.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace eng {
namespace {

TEST(MotionHash, SignedCrcOfThePath) {
    struct Case {
        std::string_view path;
        int hash;
    };
    const std::vector<Case> cases = {
        {"Base Layer.Fall", 1914514016},
        {"Base Layer.Sit_Idle_1", -1673568963},
        {"Base Layer.Death", -1546996312},
        {"Base Layer.Hit", -1005802792},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MotionHash(c.path), c.hash) << c.path;
}

TEST(MotionHash, UsesOnlyTheViewedBytes) {
    const std::string_view text = "Base Layer.FallXYZ";
    // The first 15 characters spell "Base Layer.Fall", but "XYZ" follows instead of a terminator,
    // so reading on to the null would change the result.
    EXPECT_EQ(MotionHash(text.substr(0, 15)), 1914514016);
}

}  // namespace
}  // namespace eng
