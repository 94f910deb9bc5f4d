#pragma once
// The device's local date and time, from a source tests can replace.
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class World;

class DateClock {
public:
    explicit DateClock(World& world);
    DateClock() = default;

    // Local time now, from the injected source if one is set.
    std::tm Now() const;
    void SetSource(std::function<std::tm()> source) { m_source = std::move(source); }
    void ResetSource() { m_source = nullptr; }

    // Now() formatted: yyyy (year), MM (month), dd (day), HH (hour, 24 h),
    // mm (minute), ss (second); every other character is copied as is.
    std::string Format(std::string_view pattern) const;
    static std::string Format(const std::tm& t, std::string_view pattern);

    // A normalized date (out-of-range fields carry over, weekday filled in).
    static std::tm MakeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

private:
    std::function<std::tm()> m_source;
};

}  // namespace eng
