#include "engine/core/Screen.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

Screen::Screen(World& world) : m_width(world.options().width), m_height(world.options().height) {}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        LogWarning("SetResolution ignored: " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    m_reqW = width;
    m_reqH = height;
    m_fullScreen = fullScreen;
    ++m_requests;
    // Headless there is no window to resize: the render size follows at once.
    m_width = width;
    m_height = height;
}

}  // namespace eng
