#pragma once
// Chooses the time each frame steps. Fixed: the same step every frame, for
// runs that must repeat exactly (--frames, tests). Measured: the wall-clock
// time since the previous frame began, so game time follows real time at any
// display rate. Where nothing else paces the loop (no vsync), Pace() sleeps
// out the rest of a minimum frame time.
#include <functional>

namespace eng {

class FrameClock {
public:
    using Now = std::function<double()>;        // seconds on a monotonic clock
    using Sleep = std::function<void(double)>;  // seconds

    struct Options {
        bool fixed = true;
        float fixedStep = 1.0f / 60.0f;
        double minFrameSeconds = 0;   // 0: no pacing
        Now now;                      // default: the steady clock
        Sleep sleep;                  // default: sleep the thread
    };

    explicit FrameClock(Options options);

    // The step of the frame that starts now (the first frame: the fixed step).
    float NextDelta();
    // Waits until the frame begun by NextDelta has lasted the minimum frame time.
    void Pace();

    bool fixed() const { return m_o.fixed; }

private:
    Options m_o;
    double m_frameStart = 0;
    bool m_started = false;
};

}  // namespace eng
