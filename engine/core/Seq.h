#pragma once
// Timed sequences: C++20 coroutines owned by a host component.
//   eng::Seq WaitSpawn() { co_await eng::Wait(0.3f); ... }
//   StartSequence(WaitSpawn());
// Starting runs the body up to its first co_await. A sequence ends with its
// host's destroy, its host object's deactivation or StopAllSequences.
#include <coroutine>
#include <functional>
#include <memory>

namespace eng {

// Shared state of an asynchronous operation (scene load, HTTP request).
class AsyncOpState {
public:
    virtual ~AsyncOpState() = default;
    bool isDone = false;
    float progress = 0.0f;
    bool allowSceneActivation = true;
};
using AsyncOp = std::shared_ptr<AsyncOpState>;

namespace detail {
enum class WaitKind { None, Scaled, Realtime, NextFrame, Until, Async };
struct SeqPromise;
}  // namespace detail

class Seq {
public:
    using promise_type = detail::SeqPromise;
    Seq() = default;
    explicit Seq(std::coroutine_handle<promise_type> h) : m_h(h) {}
    Seq(Seq&& o) noexcept : m_h(o.m_h) { o.m_h = nullptr; }
    Seq& operator=(Seq&& o) noexcept;
    Seq(const Seq&) = delete;
    Seq& operator=(const Seq&) = delete;
    ~Seq();

    bool done() const;
    bool valid() const { return static_cast<bool>(m_h); }
    // Resumes if its wait is over (called by the world each frame).
    void Tick();

private:
    friend class Component;
    std::coroutine_handle<promise_type> m_h;
};

namespace detail {
struct SeqPromise {
    WaitKind kind = WaitKind::None;
    double until = 0;           // scaled or unscaled time to wake at
    long frame = 0;             // frame of suspension (no resume within it)
    std::function<bool()> pred;
    AsyncOp op;
    bool finished = false;

    Seq get_return_object() { return Seq{std::coroutine_handle<SeqPromise>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { finished = true; return {}; }
    void return_void() {}
    void unhandled_exception();
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> pred;
    AsyncOp op;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<SeqPromise> h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled seconds; 0 resumes on the next frame.
detail::WaitAwaiter Wait(float seconds);
detail::WaitAwaiter WaitRealtime(float seconds);
detail::WaitAwaiter NextFrame();
detail::WaitAwaiter WaitUntil(std::function<bool()> pred);
detail::WaitAwaiter Await(AsyncOp op);
inline detail::WaitAwaiter operator co_await(const AsyncOp& op) { return Await(op); }

}  // namespace eng
