#pragma once
// Removes its own object as soon as it runs (scene helpers that must not
// stay in play).
#include "engine/core/Component.h"

class DeleteNode : public eng::Component {
public:
    void OnStart() override;
};
