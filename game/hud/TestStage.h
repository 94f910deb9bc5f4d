#pragma once
// Test scenes have no stage loader: this places the campaign soldier at each
// player marker (objects tagged "Player" with a PlayerAgent) when the scene
// starts, set up as a stage would set it up.
#include "engine/core/Component.h"

class TestStage : public eng::Component {
public:
    void OnStart() override;
};
