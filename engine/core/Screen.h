#pragma once
// Screen size, resolution requests and the keep-awake switch.
namespace eng {

class World;

class Screen {
public:
    explicit Screen(World& world);
    int width() const { return m_width; }
    int height() const { return m_height; }
    float dpi() const { return m_dpi; }
    // Sets the render size; the window module applies it.
    void SetResolution(int width, int height, bool fullScreen);
    bool fullScreen() const { return m_fullScreen; }
    int requestedWidth() const { return m_reqW; }
    int requestedHeight() const { return m_reqH; }
    int resolutionRequests() const { return m_requests; }
    void SetKeepAwake(bool on) { m_keepAwake = on; }
    bool keepAwake() const { return m_keepAwake; }
    // The window reports its size here.
    void SetSize(int width, int height) { m_width = width; m_height = height; }
    void SetDpi(float dpi) { m_dpi = dpi; }

private:
    int m_width, m_height;
    int m_reqW = 0, m_reqH = 0, m_requests = 0;
    float m_dpi = 96.0f;
    bool m_fullScreen = false;
    bool m_keepAwake = false;
};

}  // namespace eng
