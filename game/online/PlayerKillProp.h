#pragma once
// Holds the key of the "kill" player property.
#include "engine/core/Component.h"

#include <string_view>

class PlayerKillProp : public eng::Component {
public:
    static constexpr std::string_view kill = "kill";
};
