#pragma once
// The real window: SDL2 with an OpenGL 3.3 core context (libepoxy). It puts
// the GL backend into the world's render service, pumps SDL events into
// eng::Input at the Input step and presents each finished frame. With
// SDL_VIDEODRIVER=offscreen it runs without a display (EGL), as tests do.
#include <memory>
#include <string>

namespace eng {

class World;
class GlBackend;

struct WindowOptions {
    std::string title = "Murkvale";
    int width = 1280;
    int height = 720;
    bool hidden = false;
    bool vsync = true;
    bool resizable = true;
};

class Window {
public:
    // Null (and a message in error) when SDL or GL cannot start.
    static std::unique_ptr<Window> Open(World& world, const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads pending SDL events into the world (the Input hook calls this).
    void PumpEvents();
    // Shows the finished frame (the render service calls this).
    void Present();
    // Writes the screen image of the last frame as a PNG.
    bool Screenshot(const std::string& path);

    int drawableWidth() const;
    int drawableHeight() const;
    bool minimized() const;
    // Whether presenting waits for the display (the swap interval was granted).
    bool vsync() const;
    GlBackend& backend();

    struct Impl;
private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace eng
