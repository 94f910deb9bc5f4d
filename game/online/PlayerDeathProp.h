#pragma once
// Holds the key of the "death" player property.
#include "engine/core/Component.h"

#include <string_view>

class PlayerDeathProp : public eng::Component {
public:
    static constexpr std::string_view death = "death";
};
