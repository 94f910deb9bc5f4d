#pragma once
// The brightness slider: the scene's ambient light follows its value.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Slider;
}

class LUI_BrightnessAdjustment : public eng::Component {
public:
    // The slider's own value counts; the argument is not used.
    void bAdj(float brightnessValue);

    eng::Ref<eng::Slider> Brightness;
    float brightnessValue = 0;
};
