/*
 * Runs coroutine sequences by storing what each one waits for and resuming it once that is over. A
 * co_await goes through WaitAwaiter::await_suspend, which writes the kind, frame and wake time
 * into the promise; Seq::Tick later checks them against the current world's clock. A world must
 * therefore be current both when a sequence suspends and when it is ticked. Seq owns its handle
 * and destroys the coroutine with itself.
 */
#include "engine/core/Seq.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <exception>
#include <string>

namespace eng {

Seq& Seq::operator=(Seq&& o) noexcept {
    if (this != &o) {
        if (m_h) m_h.destroy();
        m_h = o.m_h;
        o.m_h = nullptr;
    }
    return *this;
}

Seq::~Seq() {
    if (m_h) m_h.destroy();
}

bool Seq::done() const { return !m_h || m_h.promise().finished; }

void Seq::Tick() {
    if (done()) return;
    auto& p = m_h.promise();
    const World& w = World::current();
    const TimeState& t = w.time();
    bool ready = false;
    switch (p.kind) {
        case detail::WaitKind::None: ready = true; break;
        case detail::WaitKind::NextFrame: ready = t.frameCount > p.frame; break;
        // The tolerance absorbs float steps: Wait(0.1f) at 0.02 s frames is 5 frames.
        case detail::WaitKind::Scaled: ready = t.frameCount > p.frame && t.time + 1e-6 >= p.until; break;
        case detail::WaitKind::Realtime: ready = t.frameCount > p.frame && t.unscaledTime + 1e-6 >= p.until; break;
        case detail::WaitKind::Until: ready = t.frameCount > p.frame && (!p.pred || p.pred()); break;
        case detail::WaitKind::Async: ready = t.frameCount > p.frame && (!p.op || p.op->isDone); break;
    }
    if (!ready) return;
    // The old wait is cleared before resuming: the body may reach its next co_await inside
    // resume() and store a new wait here, which clearing afterwards would wipe out.
    p.kind = detail::WaitKind::None;
    p.pred = nullptr;
    p.op.reset();
    // Must stay the last statement: the body may destroy its host, whose sequence list then drops
    // this Seq.
    m_h.resume();
}

namespace detail {

// The bare throw rethrows the exception being handled to learn its type; the sequence then counts
// as done.
void SeqPromise::unhandled_exception() {
    finished = true;
    try {
        throw;
    } catch (const std::exception& e) {
        LogError(std::string("Timed sequence ended by an exception: ") + e.what());
    } catch (...) {
        LogError("Timed sequence ended by an unknown exception");
    }
}

void WaitAwaiter::await_suspend(std::coroutine_handle<SeqPromise> h) {
    auto& p = h.promise();
    const TimeState& t = World::current().time();
    p.kind = kind;
    p.frame = t.frameCount;
    p.pred = std::move(pred);
    p.op = std::move(op);
    // Scaled waits stand still while the time scale is 0; realtime waits go on.
    if (kind == WaitKind::Scaled) p.until = t.time + seconds;
    if (kind == WaitKind::Realtime) p.until = t.unscaledTime + seconds;
}

}  // namespace detail

detail::WaitAwaiter Wait(float seconds) {
    if (seconds <= 0) return {detail::WaitKind::NextFrame, 0, nullptr, nullptr};
    return {detail::WaitKind::Scaled, seconds, nullptr, nullptr};
}
detail::WaitAwaiter WaitRealtime(float seconds) {
    if (seconds <= 0) return {detail::WaitKind::NextFrame, 0, nullptr, nullptr};
    return {detail::WaitKind::Realtime, seconds, nullptr, nullptr};
}
detail::WaitAwaiter NextFrame() { return {detail::WaitKind::NextFrame, 0, nullptr, nullptr}; }
detail::WaitAwaiter WaitUntil(std::function<bool()> pred) { return {detail::WaitKind::Until, 0, std::move(pred), nullptr}; }
detail::WaitAwaiter Await(AsyncOp op) { return {detail::WaitKind::Async, 0, nullptr, std::move(op)}; }

}  // namespace eng
