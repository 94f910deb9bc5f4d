#pragma once
// A slider's direct line to the engine's global audio volume.
#include "engine/core/Component.h"

class LUI_Volume : public eng::Component {
public:
    void VolumeControl(float volumeControl);
};
