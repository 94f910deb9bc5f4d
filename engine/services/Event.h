#pragma once
// A list of handlers with removal by id, called in the order they were added.
// Handlers added or removed while the list is being called take effect for
// the next call.
#include <functional>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler fn) {
        const int id = m_nextId++;
        m_handlers.emplace_back(id, std::move(fn));
        return id;
    }
    bool Remove(int id) {
        return std::erase_if(m_handlers, [id](const auto& h) { return h.first == id; }) > 0;
    }
    void Clear() { m_handlers.clear(); }
    bool empty() const { return m_handlers.empty(); }
    std::size_t size() const { return m_handlers.size(); }

    void operator()(Args... args) const {
        const auto snapshot = m_handlers;
        for (const auto& [id, fn] : snapshot) {
            // Removed by an earlier handler of this call: skip.
            bool live = false;
            for (const auto& h : m_handlers) live = live || h.first == id;
            if (live && fn) fn(args...);
        }
    }

private:
    std::vector<std::pair<int, Handler>> m_handlers;
    int m_nextId = 1;
};

}  // namespace eng
