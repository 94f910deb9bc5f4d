#pragma once
// Holds the key of the "slot1" player property.
#include "engine/core/Component.h"

#include <string_view>

class PlayerSlot1Prop : public eng::Component {
public:
    static constexpr std::string_view slot1 = "slot1";
};
