#pragma once
// Numbers as the lobby screens show them, the same on every machine whatever
// its locale: a point for decimals and commas between thousands.
#include <string>

namespace number_text {

// The shortest text that reads back as the same float: "18", "0.5", "60.25".
std::string Plain(float value);
// Grouped with the given number of decimals, rounded half away from zero:
// Grouped(1234.5f, 1) is "1,234.5", Grouped(-0.25f, 1) "-0.3".
std::string Grouped(double value, int decimals);

}  // namespace number_text
