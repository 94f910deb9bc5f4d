#pragma once
// Holds the key of the "state" player property. The game writes and compares
// the step values (0 none, 1 ready and loading, 2 map held, 3 in the world)
// as plain integers; the enumeration is kept as declared.
#include "engine/core/Component.h"

#include <string_view>

class PlayerStateProp : public eng::Component {
public:
    enum PLAYERSTATE { NONE = 0, READY = 1, PLAY = 2, MAX = 3 };
    static constexpr std::string_view state = "state";
};
