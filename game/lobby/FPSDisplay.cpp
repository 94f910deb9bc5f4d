/*
 * Each update blends the newest frame time into a running value, and the GUI pass prints that
 * value as one line of text sized to the screen.
 */
#include "game/lobby/FPSDisplay.h"

#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiStyle.h"

#include <cstdio>

ENG_COMPONENT(FPSDisplay) {}

// Moves a tenth of the way to the newest sample: from 0, steady 0.020 s frames give 0.002, then
// 0.0038, so the reading climbs at first.
void FPSDisplay::OnUpdate() { deltaTime += (world().time().unscaledDeltaTime - deltaTime) * 0.1f; }

std::string FPSDisplay::FormatText(float dt) {
    const float fps = dt > 0 ? 1.0f / dt : 0.0f;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", dt * 1000.0f, fps);
    return text;
}

void FPSDisplay::OnGui() {
    const auto& screen = world().Service<eng::Screen>();
    const int w = screen.width(), h = screen.height();
    // Two percent of the height in whole pixels: 1080 gives 21.
    const int s = h * 2 / 100;
    eng::GuiStyle style = eng::GuiStyle::Named("FPSDisplay");
    style.alignment = eng::TextAnchor::UpperLeft;
    style.fontSize = s;
    style.normal.textColor = eng::Color(0, 0, 0.5f, 1);
    eng::GUI::Label({0, 0, static_cast<float>(w), static_cast<float>(s)}, FormatText(deltaTime), style);
}
