#include "engine/core/FrameClock.h"

#include <chrono>
#include <thread>

namespace eng {

FrameClock::FrameClock(Options options) : m_o(std::move(options)) {
    if (!m_o.now)
        m_o.now = [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        };
    if (!m_o.sleep) m_o.sleep = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
}

float FrameClock::NextDelta() {
    const double now = m_o.now();
    const double last = m_frameStart;
    m_frameStart = now;
    if (m_o.fixed || !m_started) {
        m_started = true;
        return m_o.fixedStep;
    }
    // Sleeps overshoot and frames vary: the measured time keeps game time true
    // (the world caps long frames).
    return static_cast<float>(now - last);
}

void FrameClock::Pace() {
    if (m_o.minFrameSeconds <= 0) return;
    const double left = m_o.minFrameSeconds - (m_o.now() - m_frameStart);
    if (left > 0) m_o.sleep(left);
}

}  // namespace eng
