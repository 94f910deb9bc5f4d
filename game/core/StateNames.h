#pragma once
// Names the holders write to the log for enumeration values.
#include "engine/core/Log.h"

#include <string>

// The hard-mode names both mode holders log (NORMAL 0, DARK 1, MAX 2); a value
// outside the enumeration logs its number.
inline std::string HardModeName(int mode) {
    switch (mode) {
        case 0: return "NORMAL";
        case 1: return "DARK";
        case 2: return "MAX";
        default: return std::to_string(mode);
    }
}
