/*
 * Measures the screen once at start, turns its aspect into a scale and applies that to the listed
 * canvases. A later change of screen size has no effect until UpdateResolution is called again.
 */
#include "game/lobby/LUI_Resolution.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/widgets/RectTransform.h"

#include <string>

ENG_COMPONENT(LUI_Resolution) { r.Field("m_RTCanvasList", &LUI_Resolution::m_RTCanvasList); }

float LUI_Resolution::ScaleOf(float aspect) {
    // 1024x768 is about 1.33 and gives 0.8; 1500x1000 is exactly 1.5, under the 1.51 limit, and
    // gives 0.9.
    if (aspect < 1.4f) return 0.8f;
    if (aspect < 1.51f) return 0.9f;
    return 1.0f;
}

void LUI_Resolution::OnStart() { UpdateResolution(ScaleOf(GetAspectRatio())); }

float LUI_Resolution::GetAspectRatio() const {
    const auto& screen = world().Service<eng::Screen>();
    // A zero height counts as aspect 1, which ScaleOf turns into 0.8.
    const float aspect = screen.height() > 0 ? static_cast<float>(screen.width()) / static_cast<float>(screen.height()) : 1.0f;
    eng::Log("fAspect = " + std::to_string(aspect) + "(" + std::to_string(screen.width()) + "/" + std::to_string(screen.height()));
    return aspect;
}

void LUI_Resolution::UpdateResolution(float fRatio) {
    m_ffRatio = fRatio;
    for (const auto& ref : m_RTCanvasList)
        if (eng::RectTransform* rt = ref.get()) rt->transform().SetLocalScale({fRatio, fRatio, 1});
}
