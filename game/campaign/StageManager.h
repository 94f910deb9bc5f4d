#pragma once
// The lobby's stage choice: remembers which stage the stage loader builds
// after the stage entry has loaded its scene.
#include "engine/core/Component.h"

class StageManager : public eng::Component {
public:
    // The shooting and minigun modes play the character's reached stage,
    // whatever the control passes.
    void SelectStage(int index);
};
