#include "game/effects/ColorFilter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/ScreenFilters.h"

ENG_COMPONENT(ColorFilter) {}

void ColorFilter::OnStart() {
    auto* grading = gameObject().AddComponent<eng::ColorGrading>();
    if (!grading) return;
    grading->quality = 0;
    grading->blend = 0.2f;
    if (auto lut = world().resources().Load<eng::Texture2D>("Filter/Setting Sun")) grading->lut = lut;
}
