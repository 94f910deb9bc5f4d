#pragma once
// Holds the key of the "country" player property.
#include "engine/core/Component.h"

#include <string_view>

class PlayerCountryProp : public eng::Component {
public:
    static constexpr std::string_view country = "country";
};
