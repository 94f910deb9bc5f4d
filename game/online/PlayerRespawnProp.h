#pragma once
// Holds the key of the "respawn" player property.
#include "engine/core/Component.h"

#include <string_view>

class PlayerRespawnProp : public eng::Component {
public:
    static constexpr std::string_view respawn = "respawn";
};
