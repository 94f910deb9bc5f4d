/*
 * Checks date formatting and date construction against fixed dates, so results do not depend on
 * the day the tests run. A callback set as the clock's source supplies the date that Now and the
 * one-argument Format read, while the two-argument Format takes a date directly.
 */
#include "engine/core/Clock.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

TEST(DateClock, FormatsTheInjectedDate) {
    World world;
    DateClock& clock = world.Service<DateClock>();
    clock.SetSource([] { return DateClock::MakeDate(2026, 3, 7, 9, 5, 2); });
    struct Case {
        const char* pattern;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"yyyyMMdd", "20260307"},
        {"yyyy-MM-dd HH:mm:ss", "2026-03-07 09:05:02"},
        {"HHmmss", "090502"},
        {"day dd of MM", "day 07 of 03"},  // single letters and other text are kept
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(clock.Format(c.pattern), c.expected) << c.pattern;
    EXPECT_EQ(clock.Now().tm_mday, 7);
}

TEST(DateClock, MakeDateNormalizesOverflow) {
    struct Case {
        int y, m, d, h;
        const char* expected;
    };
    // Month and day count from 1 and excess carries upward: month 13 of 2026 becomes January 2027,
    // and hour 24 on 31 December moves day, month and year together.
    const std::vector<Case> cases = {
        {2024, 2, 30, 0, "20240301 00"},  // leap year
        {2023, 2, 29, 0, "20230301 00"},
        {2025, 12, 31, 24, "20260101 00"},
        {2026, 13, 1, 5, "20270101 05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateClock::Format(DateClock::MakeDate(c.y, c.m, c.d, c.h), "yyyyMMdd HH"), c.expected);
    EXPECT_EQ(DateClock::MakeDate(2026, 12, 26).tm_wday, 6);  // a Saturday
}

TEST(DateClock, ResetSourceReturnsToTheSystemClock) {
    DateClock clock;
    clock.SetSource([] { return DateClock::MakeDate(1999, 1, 1); });
    EXPECT_EQ(clock.Format("yyyy"), "1999");
    clock.ResetSource();
    // A lower bound, because the real date keeps moving.
    EXPECT_GE(clock.Now().tm_year + 1900, 2024);
}

}  // namespace
}  // namespace eng
