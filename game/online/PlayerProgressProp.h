#pragma once
// Holds the key of the "progress" player property.
#include "engine/core/Component.h"

#include <string_view>

class PlayerProgressProp : public eng::Component {
public:
    static constexpr std::string_view progress = "progress";
};
