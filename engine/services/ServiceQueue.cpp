/*
 * Keeps posted callbacks in a mutex-guarded list, each stamped with the first frame that may run
 * it, and runs them from a hook on the world's Network step. Both ways of posting end in
 * State::Add and differ only in the frame they count from. Pump takes the due items out under the
 * lock, then sorts and calls them without it.
 */
#include "engine/services/ServiceQueue.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

struct ServiceQueue::State {
    struct Item {
        long due = 0;          // first frame that may run it
        std::uint64_t seq = 0; // post order
        std::function<void()> fn;
    };
    mutable std::mutex mutex;  // guards items: workers post into it
    std::vector<Item> items;
    std::uint64_t nextSeq = 0;

    void Add(long due, std::function<void()> fn) {
        std::lock_guard lock(mutex);
        items.push_back(Item{due, nextSeq++, std::move(fn)});
    }
};

ServiceQueue::ServiceQueue(World& world) : m_world(world), m_state(std::make_shared<State>()) {
    m_hook = world.AddHook(FrameStep::Network, [this] { Pump(); });
}

ServiceQueue::~ServiceQueue() { m_world.RemoveHook(m_hook); }

long ServiceQueue::frame() const { return m_world.time().frameCount; }

void ServiceQueue::Post(std::function<void()> fn, int delayFrames) {
    // A delay of 0 or less counts as 1, so a callback that posts again from inside Pump waits for
    // a later frame.
    m_state->Add(frame() + std::max(1, delayFrames), std::move(fn));
}

void ServiceQueue::PostFromAnyThread(std::function<void()> fn, long afterFrame) {
    // World time is not read here, so workers can call this. With afterFrame 10 the item is due at
    // 11; posted as late as frame 50, it runs at the next Pump.
    m_state->Add(afterFrame + 1, std::move(fn));
}

std::size_t ServiceQueue::pending() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->items.size();
}

void ServiceQueue::Pump() {
    const long now = frame();
    std::vector<State::Item> due;
    {
        std::lock_guard lock(m_state->mutex);
        // With now = 12 and due frames 12, 13, 11, the 13 stays in the list and the other two move
        // out.
        auto split = std::stable_partition(m_state->items.begin(), m_state->items.end(),
                                           [now](const State::Item& i) { return i.due > now; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(m_state->items.end()));
        m_state->items.erase(split, m_state->items.end());
    }
    std::sort(due.begin(), due.end(), [](const State::Item& a, const State::Item& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // Callbacks run without the lock: they may post again (for a later frame).
    for (auto& item : due) {
        // Caught per item, so one failing callback does not cost the others their turn.
        try {
            item.fn();
        } catch (const std::exception& e) {
            LogError(std::string("Service callback threw: ") + e.what());
        }
    }
}

}  // namespace eng
