#pragma once
// Main-thread delivery of platform-service callbacks. Services never call
// back inside the request that caused the answer: they post here, and the
// queue runs the callbacks at the world's Network frame step of a later
// frame. Worker threads post through PostFromAnyThread.
#include <cstddef>
#include <functional>
#include <memory>

namespace eng {

class World;

class ServiceQueue {
public:
    explicit ServiceQueue(World& world);
    ~ServiceQueue();
    ServiceQueue(const ServiceQueue&) = delete;
    ServiceQueue& operator=(const ServiceQueue&) = delete;

    // Main thread. Runs fn at the Network step `delayFrames` frames after the
    // current one (at least one). Posts of the same frame run in post order.
    void Post(std::function<void()> fn, int delayFrames = 1);

    // Any thread. Runs fn at the first Network step of a frame later than
    // `afterFrame` (the frame the request was made in, read on the main thread).
    void PostFromAnyThread(std::function<void()> fn, long afterFrame);

    // The current frame number (main thread).
    long frame() const;
    std::size_t pending() const;

    // Runs what is due now; the Network hook calls it each frame.
    void Pump();

private:
    struct State;
    World& m_world;
    std::shared_ptr<State> m_state;
    int m_hook = 0;
};

}  // namespace eng
