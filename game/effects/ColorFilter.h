#pragma once
// Gives its object a colour grading with the fixed "Filter/Setting Sun" look.
#include "engine/core/Component.h"

class ColorFilter : public eng::Component {
public:
    void OnStart() override;
};
