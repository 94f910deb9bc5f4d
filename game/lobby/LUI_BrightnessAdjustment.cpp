/*
 * Sets the world's ambient light to a grey taken from the slider, whenever the registered bAdj
 * method is called.
 */
#include "game/lobby/LUI_BrightnessAdjustment.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "engine/widgets/Controls.h"

ENG_COMPONENT(LUI_BrightnessAdjustment) {
    r.Field("Brightness", &LUI_BrightnessAdjustment::Brightness);
    r.Field("brightnessValue", &LUI_BrightnessAdjustment::brightnessValue);
    r.Method("bAdj", &LUI_BrightnessAdjustment::bAdj);
}

void LUI_BrightnessAdjustment::bAdj(float) {
    const eng::Slider* slider = Brightness.get();
    if (!slider) return;
    const float v = slider->value();
    // Equal red, green and blue keep the light neutral: a slider at 0.5 gives (0.5, 0.5, 0.5).
    eng::RenderSettings::Of(world()).ambientLight = eng::Color(v, v, v, 1);
}
