#pragma once
// Where the world is heard from. One per scene is expected; the first
// enabled one counts. The master volume is the world's, not the listener's.
#include "engine/core/Component.h"

namespace eng {

class AudioListener : public Component {
public:
    void OnCreate() override;

    // Master volume of the current world, 0..1 (0 silences everything).
    static float volume();
    static void SetVolume(float v);
};

}  // namespace eng
