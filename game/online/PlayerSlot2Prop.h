#pragma once
// Holds the key of the "slot2" player property.
#include "engine/core/Component.h"

#include <string_view>

class PlayerSlot2Prop : public eng::Component {
public:
    static constexpr std::string_view slot2 = "slot2";
};
