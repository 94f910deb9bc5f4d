#pragma once
// Holds the key of the "level" player property.
#include "engine/core/Component.h"

#include <string_view>

class PlayerLevelProp : public eng::Component {
public:
    static constexpr std::string_view level = "level";
};
